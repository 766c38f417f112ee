/*
 * Gives canvas tests a fresh session whose outside effects can be read back as plain lists. The
 * constructor resets the shared global state, starts a main work file holding a sheet header, and
 * then points the host, render and status callbacks at recording lists. A test adds records, runs
 * a command and compares those lists and the stored records. The destructor takes the callbacks
 * out of the globals again, because they hold a pointer to this object. The free functions at the
 * end build sample records.
 */
#include "CanvasSession.h"

#include "Session.h"
#include "canvas/CanvasHost.h"
#include "canvas/ChainForm.h"
#include "canvas/EntityText.h"
#include "canvas/PendingSeams.h"
#include "canvas/RenderCalls.h"
#include "canvas/SheetTransform.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "render/RenderHost.h"
#include "workfiles/SessionHost.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace canvastest {

namespace {

// The chain dialog's own Load handler, kept before a session wraps it.
const std::function<void()>& DesignLoad() {
  // The static is filled on the first call and then stays fixed. If that call came after LoadEvent
  // had been wrapped, the wrapper would be stored and would call itself without end.
  static const std::function<void()> load = ChainForm().LoadEvent;
  return load;
}

}  // namespace

CanvasSession::CanvasSession(float sheetX, float sheetY) {
  ClearSessionState();
  ResetSettings();
  SheetScan.Reset();
  UndoControls.Reset();
  UndoHooks = UndoHookSet{};
  SetSettingsNameSource(nullptr);
  testsupport::UseProgramFolder(Dir());
  Machine.Quadrant = 1;
  // Tests rely on these limits: a reposition of 200 is expected to yield -100 - 200 = -300 and
  // 3000 - 200 = 2800.
  Machine.LimitMinX = -100.0f;
  Machine.LimitMaxX = 3000.0f;
  Drawing.ChainTolerance = 0.1;
  // The header takes record 1, so the first entity a test adds becomes record 2.
  testsupport::StartMainWorkFile(Header(sheetX, sheetY));

  pending::Hooks = pending::SeamHooks{};
  canvasdraw::Tap.DrawEntity = [this](CanvasWindow w, std::int32_t n, const core::EntityRecord& r, std::int16_t m) {
    draws.push_back({w, n, m, r});
  };
  canvasdraw::Tap.RedrawDrawing = [this](std::int16_t flag) { redraws.push_back(flag); };
  Host = CanvasHost{};
  Host.ShowModeless = [this](const std::string& f) { shown.push_back(f); };
  Host.ShowModal = [this](const std::string& f) { modal.push_back(f); };
  Host.FocusControl = [this](const std::string& f, const std::string& c) { focused.push_back(f + "." + c); };
  Host.Beep = [this] { beeps++; };
  // The chain dialog records itself and is closed with its Ok at once.
  DesignLoad();  // kept before it is wrapped
  // The original handler runs first. The Ok press is queued rather than made here, so it comes
  // after loading instead of in the middle of it.
  ChainForm().LoadEvent = [this] {
    DesignLoad()();
    modal.push_back("ChainForm");
    platform::CallLater(0, [] { ChainForm().Get<platform::CommandButton>("InptOk")->Press(); });
  };
  Host.SetText = [this](const std::string& f, const std::string& c, const std::string& t) {
    texts.push_back(f + "." + c + "=" + t);
  };
  Host.SetEnabled = [this](const std::string& c, bool on) { enabled.emplace_back(c, on); };
  Host.SetVisible = [this](const std::string& c, bool on) { visible.emplace_back(c, on); };
  Host.SetChecked = [this](const std::string& c, bool on) { checked.emplace_back(c, on); };
  // The status line records its texts: the left one is printed at x = 0.
  Host.Status.Clear = [this] { statusLeft.clear(); };
  // An entry is added when the right text arrives, joined to the last left text, as in "  Measure|
  // X : 30   Y : 40  ". A left text alone adds nothing to status.
  Host.Status.Print = [this](double x, double, const std::string& t) {
    if (x == 0.0) {
      statusLeft = t;
    } else {
      status.push_back(statusLeft + "|" + t);
    }
  };
  Host.Status.ScaleWidth = [] { return 1000.0; };
  Host.Status.TextWidth = [](const std::string& t) { return static_cast<double>(t.size()); };
}

// The load handler goes back first, since the wrapper captures this object. The work files are
// closed while their folder still exists.
CanvasSession::~CanvasSession() {
  ChainForm().LoadEvent = DesignLoad();
  WorkFiles.Main.Close();
  WorkFiles.ITool.Close();
  Host = CanvasHost{};
  MainHost = SessionHost{};
  RenderLinks.Reset();
  pending::Hooks = pending::SeamHooks{};
  canvasdraw::Tap = canvasdraw::RenderTap{};
  UndoHooks = UndoHookSet{};
  SetSettingsNameSource(nullptr);
}

// Ends in a slash so that a file name can be appended directly.
std::string CanvasSession::Dir() const { return folder.path().string() + "/"; }

std::int32_t CanvasSession::Add(const core::EntityRecord& record) { return testsupport::AddMainRecord(record); }

core::EntityRecord CanvasSession::Record(std::int32_t n) const { return testsupport::MainRecord(n); }

void CanvasSession::Put(std::int32_t n, const core::EntityRecord& record) { testsupport::PutMainRecord(n, record); }

core::EntityRecord Header(float sheetX, float sheetY) { return testsupport::SheetHeader(sheetX, sheetY); }

core::EntityRecord FlipRotate(float turn, int flipX, int flipY) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeFlipRotate;
  r.Name = "Flip / Rotate";
  r.Params[10] = turn;
  r.IntParams[1] = static_cast<std::int16_t>(flipX);
  r.IntParams[2] = static_cast<std::int16_t>(flipY);
  return r;
}

// Sets just the distance; the limits in Params[3] and Params[4] are left for the code under test
// to fill.
core::EntityRecord Reposition(float distance) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeReposition;
  r.Name = "Reposition";
  r.Params[1] = distance;
  return r;
}

core::EntityRecord Line(float x1, float y1, float x2, float y2, std::int16_t side) {
  return testsupport::LineRecord(x1, y1, x2, y2, side);
}

core::EntityRecord Punch(float x, float y) { return testsupport::PunchRecord(x, y); }

}  // namespace canvastest
