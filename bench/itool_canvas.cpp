// The associative tooling window's canvas and shape dialogs against the
// main window's, on the same records in the same run (the twins are one
// code; the ratio shows the tooling session costs no more):
// - a left click to the pop-up menu on a 10,000-record drawing, 50 of whose
//   boxes hold the click (PickEntity, the records drawn by the renderer);
// - Ok of the double-D dialog editing a profile-cut shape with its pierce
//   punch in front of it, among 5,000 records (checkpoint, the shape and
//   its punch rewritten in place, drawn, the dialog unloaded).
// Arg 0 runs on the main session, 1 on the tooling session.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "OffscreenApp.h"
#include "OwnFolder.h"
#include "canvas/Picking.h"
#include "canvas_core/Primitives.h"
#include "canvas_core/RecordMoves.h"
#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "edit/EditState.h"
#include "input/InputForms.h"
#include "input/InputFrame.h"
#include "input/InputLinks.h"
#include "platform/CanvasSurface.h"
#include "platform/Controls.h"
#include "platform/ScriptedDialogs.h"
#include "render/DrawEntity.h"
#include "tooling/ToolingCommands.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/Colours.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace {

namespace fs = std::filesystem;
using core::EntityRecord;

QApplication* App() { return bench::OffscreenApp("bench_itool_canvas"); }

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

EntityRecord PunchAt(float x, float y) {
  EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypePunch;
  r.Name = "Punch";
  r.Points[4] = {x, y};
  core::UpdateEntity(r);
  r.ToolExtents[1] = r.Extents[1] = {x - 2, y - 2};
  r.ToolExtents[2] = r.Extents[2] = {x + 2, y + 2};
  return r;
}

EntityRecord LineThrough(float x, float y, float half) {
  EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeLineProfile;
  r.Name = "Line Profile";
  r.Points[1] = {x - half, y};
  r.Points[3] = {x + half, y};
  core::UpdateEntity(r);
  r.ToolExtents[1] = r.Extents[1] = {x - half, y - half};
  r.ToolExtents[2] = r.Extents[2] = {x + half, y + half};
  return r;
}

core::ToolingBlock Tool(const char* letter, float size, std::int16_t station) {
  core::ToolingBlock t;
  core::ClearToolingBlock(t);
  t.Tooled = -1;
  t.Letter = letter;
  t.Description = std::string("Tool ") + letter;
  t.Sizes[1] = size;
  t.StationNumber = 1;
  t.StationType = station;
  return t;
}

// Both work files in a fresh program folder hold the same `count` records
// after their headers: punches on a grid, the first `around` replaced by
// lines whose boxes hold (1000, 600).
struct Drawings {
  fs::path dir;
  platform::CanvasSurface mainSurface{1200, 600};
  platform::CanvasSurface toolingSurface{1200, 600};

  Drawings(int count, int around) {
    App();
    dir = bench::OwnFolder("strovane_bench_itool_canvas");
    fs::remove_all(dir);
    fs::create_directories(dir / "Undo");
    const std::string d = dir.string() + "/";
    ResetProgramState();
    Config.InstallDir = Config.ProgramDir = d;
    Config.RestorePrefix = d + "Undo\\Restore.";
    Work.DrawMainStem = d + "DrawMain";
    Work.DrawIToolStem = d + "DrawITool";
    Work.UndrawPrefix = d + "Undo\\Undraw";
    Work.UntoolPrefix = d + "Undo\\Untool";
    Material.MaterialName = "Steel";
    Command.InputFormLeft = Command.InputFormTop = -999.0f;
    Machine.Quadrant = 1;
    std::int16_t dark = 1;
    SetDefaultColours(dark);
    workfiles::OpenMainWorkFile();
    workfiles::OpenToolingWorkFile();
    EntityRecord header;
    core::ClearEntity(header);
    header.Type = core::TypeHeader;
    header.Params[1] = 2500;
    header.Params[2] = 1250;
    header.RecordCount = count + 1;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count + 1) * core::kEntityRecordSize);
    core::WriteEntity(header, bytes.data());
    for (int i = 0; i < count; ++i) {
      const EntityRecord r =
          i < around ? LineThrough(1000.0f + static_cast<float>(i % 20), 600.0f, 30.0f + static_cast<float>(i % 7))
                     : PunchAt(static_cast<float>(10 + (i % 200) * 12), static_cast<float>(10 + (i / 200) * 8));
      core::WriteEntity(r, bytes.data() + static_cast<std::size_t>(i + 1) * core::kEntityRecordSize);
    }
    WorkFiles.Main.PutRange(1, bytes);
    WorkFiles.Main.Flush();
    WorkFiles.ITool.PutRange(1, bytes);
    WorkFiles.ITool.Flush();
    for (EditSession* s : {&MainSession, &ToolingSession}) {
      s->RecordCount = s->StoredRecordCount = count + 1;
      s->Links.DrawEntity = [](CanvasWindow w, std::int32_t n, const EntityRecord& r, std::int16_t mode) {
        DrawEntity(w, n, r, mode);
      };
    }
    mainSurface.SetScale(-20, 1270, 2540, -1290);
    toolingSurface.SetScale(-20, 1270, 2540, -1290);
    DrawSurfaces.Main = &mainSurface;
    DrawSurfaces.Tooling = &toolingSurface;
    ToolingSession.WindowOpen = -1;
  }
  ~Drawings() {
    MainSession.Links = WindowLinks{};
    ToolingSession.Links = WindowLinks{};
    ToolingSession.WindowOpen = 0;
    DrawSurfaces.Main = DrawSurfaces.Tooling = nullptr;
    WorkFiles.Main.Close();
    WorkFiles.ITool.Close();
    fs::remove_all(dir);
  }
};

EditSession& SessionOfArg(const benchmark::State& state) {
  return state.range(0) == 0 ? MainSession : ToolingSession;
}

void BM_ClickToPopup(benchmark::State& state) {
  Drawings drawings(10000, 50);
  EditSession& s = SessionOfArg(state);
  std::int32_t opened = 0;
  s.Links.OpenPopupMenu = [&opened, &s](const std::string&) { opened = s.PickedEntity; };
  double total = 0;
  for (auto _ : state) {
    opened = 0;
    const auto t0 = std::chrono::steady_clock::now();
    PickEntity(s, 1, 1000, 600);
    const auto t1 = std::chrono::steady_clock::now();
    total += Seconds(t1 - t0);
    state.SetIterationTime(Seconds(t1 - t0));
    if (opened < 2) state.SkipWithError("no pop-up opened");
  }
  state.counters["click_to_popup_ms"] = total * 1000 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ClickToPopup)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_EditedShapeOkWithPierce(benchmark::State& state) {
  Drawings drawings(5000, 0);
  EditSession& s = SessionOfArg(state);
  platform::ScriptedDialogs dialogs;
  InstallToolingLinks();
  InstallEditLinks();
  Machine.ProfilerPresent = -1;
  Machine.PunchMachine = -1;
  // The tooling dialog stands in: the profile head with a straight
  // lead-in of 30 pierced by a 5 mm round punch.
  InputLinks.ShowShapeTooling = [](EditSession&, const std::string&) {
    EntityRecord& e = Command.CurrentEntity;
    e.Tool = Tool("P", 0, 1);
    e.LeadIn = {1, 30.0f, 0.0f, -1};
    e.Pierce = Tool("A", 5, 10);
    return true;
  };
  InputFrame& dialog = DoubleDDialog(s);
  platform::Form& form = dialog.Form();
  auto type = [&form](int box, const std::string& text) { form.Get<platform::TextBox>("InptBox", box)->SetText(text); };
  s.InputMode = 1;
  dialog.Open();
  type(1, "1000");
  type(2, "600");
  type(3, "40");
  type(4, "30");
  form.Get<platform::CommandButton>("ToolingBttn")->Press();
  dialog.PressOk();
  // The punch and the shape in the middle of the drawing.
  MoveRecord(s, s.RecordCount - 1, 2500);
  MoveRecord(s, s.RecordCount, 2501);
  const std::int32_t shape = 2501;
  float x = 1000.0f;
  double total = 0;
  for (auto _ : state) {
    s.PickedEntity = shape;
    ReadWindowRecord(s.Window, shape, s.PickedCopy);
    s.EditingExisting = -1;
    s.InputMode = 2;
    dialog.Open();
    x += 1.0f;
    type(1, std::to_string(x));
    form.Get<platform::CommandButton>("ToolingBttn")->Press();
    const auto t0 = std::chrono::steady_clock::now();
    dialog.PressOk();
    const auto t1 = std::chrono::steady_clock::now();
    total += Seconds(t1 - t0);
    state.SetIterationTime(Seconds(t1 - t0));
    EntityRecord before;
    core::ClearEntity(before);
    ReadWindowRecord(s.Window, shape - 1, before);
    if (form.Loaded() || before.Type != core::TypePunch || s.RecordCount != 5003)
      state.SkipWithError("the shape was not stored with its pierce punch in front");
  }
  state.counters["ok_ms"] = total * 1000 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EditedShapeOkWithPierce)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
