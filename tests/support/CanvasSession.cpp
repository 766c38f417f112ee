/*
 * Builds a temporary drawing session for tests and turns what the canvas commands ask of their
 * windows into lists a test can check. The constructor resets the program state, points it at the
 * temporary folder, starts a main work file and then replaces the session links with lambdas that
 * append to the session's own members. Tests add and read records through the support functions,
 * and the free functions below make the records and tools they feed in. The links, limits and
 * tolerances are global, so sessions must not overlap in time.
 */
#include "CanvasSession.h"

#include "Session.h"
#include "core/ProgramState.h"
#include "workfiles/EditSession.h"
#include "canvas/ChainForm.h"
#include "canvas/CommandMenus.h"
#include "workfiles/SubsystemLinks.h"
#include "canvas_core/EntityText.h"
#include "workfiles/SheetTransform.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace canvastest {

namespace {

// The chain dialog's own Load handler, kept before a session wraps it.
const std::function<void()>& DesignLoad() {
  // Initialised on the first call only, so that call must come while LoadEvent still holds the
  // dialog's own handler. Later sessions get the same copy back.
  static const std::function<void()> load = ChainForm().LoadEvent;
  return load;
}

}  // namespace

CanvasSession::CanvasSession(float sheetX, float sheetY) {
  ResetProgramState();
  SetSettingsNameSource(nullptr);
  testsupport::UseProgramFolder(Dir());
  Machine.Quadrant = 1;
  Machine.LimitMinX = -100.0f;
  Machine.LimitMaxX = 3000.0f;
  Tolerances.ChainTolerance = 0.1;
  testsupport::StartMainWorkFile(Header(sheetX, sheetY));

  // Both links below get a copy of this lambda, so the draws of the two sessions land in one list
  // in the order they were made.
  auto draw = [this](CanvasWindow w, std::int32_t n, const core::EntityRecord& r, std::int16_t m) {
    draws.push_back({w, n, m, r});
  };
  MainSession.Links.DrawEntity = draw;
  ToolingSession.Links.DrawEntity = draw;
  // Records found in view are recorded through the same link.
  MainSession.Links.DrawEntityInView = nullptr;
  ToolingSession.Links.DrawEntityInView = nullptr;
  MainSession.Links.Redraw = [this](std::int16_t flag) { redraws.push_back(flag); };
  MainSession.Links.DisableMenus = [] { DisableCommandMenus(); };
  MainSession.Links.UpdateMenus = [](std::int16_t& refresh) { UpdateCommandMenus(refresh); };
  MainSession.Links.ShowModeless = [this](const std::string& f) { shown.push_back(f); };
  MainSession.Links.ShowModal = [this](const std::string& f) { modal.push_back(f); };
  MainSession.Links.FocusControl = [this](const std::string& f, const std::string& c) { focused.push_back(f + "." + c); };
  MainSession.Links.Beep = [this] { beeps++; };
  // The chain dialog records itself and is closed with its Ok at once.
  DesignLoad();  // kept before it is wrapped
  // The dialog's own handler runs first, through the kept copy; calling LoadEvent here would
  // recurse. The press is queued, not made here, so that Load has returned before Ok is handled.
  ChainForm().LoadEvent = [this] {
    DesignLoad()();
    modal.push_back("ChainForm");
    platform::CallLater(0, [] { ChainForm().Get<platform::CommandButton>("InptOk")->Press(); });
  };
  MainSession.Links.SetText = [this](const std::string& f, const std::string& c, const std::string& t) {
    texts.push_back(f + "." + c + "=" + t);
  };
  MainSession.Links.SetEnabled = [this](const std::string& c, bool on) { enabled.emplace_back(c, on); };
  MainSession.Links.SetVisible = [this](const std::string& c, bool on) { visible.emplace_back(c, on); };
  MainSession.Links.SetChecked = [this](const std::string& c, bool on) { checked.emplace_back(c, on); };
  // The status line records its texts: the left one is printed at x = 0.
  MainSession.Links.Status.Clear = [this] { statusLeft.clear(); };
  // Printing "A" at 0 and then "B" at 500 records "A|B"; without a left text since the last clear
  // it records "|B". A left text alone adds nothing to the list.
  MainSession.Links.Status.Print = [this](double x, double, const std::string& t) {
    if (x == 0.0) {
      statusLeft = t;
    } else {
      status.push_back(statusLeft + "|" + t);
    }
  };
  MainSession.Links.Status.ScaleWidth = [] { return 1000.0; };
  // One unit per character: a text of 12 characters measures 12 of the 1000 above, whatever the
  // font.
  MainSession.Links.Status.TextWidth = [](const std::string& t) { return static_cast<double>(t.size()); };
}

// The wrapped Load handler captures this session, so it is put back before the members it writes
// to are destroyed. The temporary folder still exists while the state is reset, as members go
// after this body.
CanvasSession::~CanvasSession() {
  ChainForm().LoadEvent = DesignLoad();
  ResetProgramState();
  SetSettingsNameSource(nullptr);
}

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

core::ToolingBlock FixedTool(const char* letter, const char* name, float size1, float size2, std::int16_t station,
                             float angle) {
  core::ToolingBlock b;
  b.Tooled = -1;
  b.Letter = letter;
  b.Description = name;
  b.Sizes[1] = size1;
  b.Sizes[2] = size2;
  b.StationNumber = station;
  b.StationType = 10;
  b.ToolAngle = angle;
  return b;
}

// Params[2] is the spacing and Params[1] the angle, so the fourth hit lies 3 x 30 = 90 from the
// first.
core::EntityRecord LinePattern(float x, float y) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeLinePattern;
  r.Name = "Line Pattern";
  r.Points[1] = r.Points[5] = {x, y};
  r.Params[2] = 30;
  r.Params[1] = 90;
  r.IntParams[1] = 4;
  return r;
}

// The punch comes by value, so the changes never reach the caller's record. A rectangle keeps the
// punch's other fields, a line pattern takes nothing from it, and any other type returns it
// unchanged.
core::EntityRecord PunchPatternOrRectangle(std::int16_t type, float x, float y, core::EntityRecord punch) {
  if (type == core::TypeLinePattern) return LinePattern(x, y);
  core::EntityRecord& r = punch;
  if (type == core::TypeRectangle) {
    r.Type = core::TypeRectangle;
    r.Name = "Rectangle";
    r.Params[1] = 100;
    r.Params[2] = 60;
    r.Params[10] = 45;
    r.CompSide = -1;
  }
  return r;
}

}  // namespace canvastest
