#include "CanvasSession.h"

#include <filesystem>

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
  const std::string dir = Dir();
  Config.InstallDir = dir;
  Config.ProgramDir = dir;
  Config.RestorePrefix = dir + "Undo\\Restore.";
  Work.DrawMainStem = dir + "DrawMain";
  Work.DrawPartStem = dir + "DrawPart";
  Work.DrawIToolStem = dir + "DrawITool";
  Work.UndrawPrefix = dir + "Undo\\Undraw";
  Work.RedrawPrefix = dir + "Undo\\Redraw";
  Work.UntoolPrefix = dir + "Undo\\Untool";
  Work.RetoolPrefix = dir + "Undo\\Retool";
  std::filesystem::create_directories(folder.path() / "Undo");
  Machine.Quadrant = 1;
  Machine.LimitMinX = -100.0f;
  Machine.LimitMaxX = 3000.0f;
  Drawing.ChainTolerance = 0.1;
  Drawing.RecordCount = 1;
  Drawing.StoredRecordCount = 1;
  workfiles::OpenMainWorkFile();
  workfiles::WriteRecord(WorkFiles.Main, 1, Header(sheetX, sheetY));
  WorkFiles.Main.Flush();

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

std::string CanvasSession::Dir() const { return folder.path().string() + "/"; }

std::int32_t CanvasSession::Add(const core::EntityRecord& record) {
  Drawing.RecordCount++;
  Put(Drawing.RecordCount, record);
  Drawing.StoredRecordCount = Drawing.RecordCount;
  core::EntityRecord header = Record(1);
  header.RecordCount = Drawing.RecordCount;
  Put(1, header);
  return Drawing.RecordCount;
}

core::EntityRecord CanvasSession::Record(std::int32_t n) const {
  core::EntityRecord r;
  core::ClearEntity(r);
  ReadMainRecord(n, r);
  return r;
}

void CanvasSession::Put(std::int32_t n, const core::EntityRecord& record) { WriteMainRecord(n, record); }

core::EntityRecord Header(float sheetX, float sheetY) {
  core::EntityRecord h;
  core::ClearEntity(h);
  h.Type = core::TypeHeader;
  h.Name = "Sheet";
  h.RecordCount = 1;
  h.Params[1] = sheetX;
  h.Params[2] = sheetY;
  return h;
}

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
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeLineProfile;
  r.Name = "Line Profile";
  r.Points[1] = {x1, y1};
  r.Points[3] = {x2, y2};
  double length = 0.0, angle = 0.0;
  core::XYToPolar(static_cast<double>(x2) - x1, static_cast<double>(y2) - y1, length, angle);
  r.Params[1] = static_cast<float>(length);
  r.Params[10] = static_cast<float>(angle);
  r.CompSide = side;
  return r;
}

core::EntityRecord Punch(float x, float y) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypePunch;
  r.Name = "Punch";
  r.Points[1] = r.Points[3] = r.Points[4] = {x, y};
  return r;
}

}  // namespace canvastest
