// The Ok of a geometry input dialog on a large drawing: the cartesian move
// dialog appends a move to a 30,000-record drawing whose undo set already
// holds 30 generations (checkpoint shifting them all, the record appended,
// the restore copy, the draw of the new entity). Baseline: one plain copy
// of the work file, in the same run.
//
// Ok-to-close of the circle dialog on drawings of 1,000 to 100,000
// records with 30 undo generations (untooled punches, and tooled ones with
// three punch tools): the whole Ok (checkpoint, append, draw,
// restore copy, unload with the tools in use rebuilt), and its two file
// steps alone to show their shares, against the same plain copy. The edit
// links the program installs are installed, so the restore copy runs the
// snap-file hook as it does in the program.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/EntityRecord.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "edit/EditState.h"
#include "input/InputForms.h"
#include "input/InputFrame.h"
#include "tooling/ToolingCommands.h"
#include "platform/Controls.h"
#include "platform/ScriptedDialogs.h"
#include "render/DrawEntity.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace {

namespace fs = std::filesystem;

constexpr long kRecords = 30000;

QApplication* App() {
  static int argc = 1;
  static char name[] = "bench_input_ok";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QApplication* app = new QApplication(argc, argv);
  return app;
}

// With `tooled`, every punch carries one of three punch tools, as a
// tooled drawing's records do: the Ok's rebuild of the tools in use then
// counts each one.
fs::path SetUpDrawing(long records = kRecords, bool tooled = false) {
  const fs::path dir = fs::temp_directory_path() / "strovane_bench_input_ok";
  fs::remove_all(dir);
  fs::create_directories(dir / "Undo");
  const std::string d = dir.string() + "/";
  ResetProgramState();
  Config.InstallDir = d;
  Config.ProgramDir = d;
  Config.RestorePrefix = d + "Undo\\Restore.";
  Work.DrawMainStem = d + "DrawMain";
  Work.DrawIToolStem = d + "DrawITool";
  Work.UndrawPrefix = d + "Undo\\Undraw";
  Work.RedrawPrefix = d + "Undo\\Redraw";
  Work.UntoolPrefix = d + "Undo\\Untool";
  Work.RetoolPrefix = d + "Undo\\Retool";
  Material.MaterialName = "Steel";
  Command.InputFormLeft = -999.0f;
  Command.InputFormTop = -999.0f;

  workfiles::OpenMainWorkFile();
  core::EntityRecord record;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(records) * core::kEntityRecordSize);
  for (long n = 1; n <= records; ++n) {
    core::ClearEntity(record);
    record.Type = n == 1 ? core::TypeHeader : core::TypePunch;
    record.RecordCount = n == 1 ? records : 0;
    if (n == 1) record.Params[1] = 2500.0f, record.Params[2] = 1250.0f;
    record.Points[4] = {static_cast<float>(n % 100), static_cast<float>(n / 100)};
    if (tooled && n > 1) {
      const int k = static_cast<int>(n % 3);
      record.Tool.Tooled = -1;
      record.Tool.Letter = "B";
      record.Tool.Description = k == 0 ? "Square 5" : k == 1 ? "Square 10" : "Square 15";
      record.Tool.Sizes[1] = 5.0f * static_cast<float>(k + 1);
      record.Tool.StationNumber = static_cast<std::int16_t>(k + 1);
      record.Tool.StationType = 10;
    }
    core::WriteEntity(record, bytes.data() + (n - 1) * core::kEntityRecordSize);
  }
  WorkFiles.Main.PutRange(1, bytes);
  WorkFiles.Main.Flush();
  MainSession.RecordCount = records;
  MainSession.StoredRecordCount = records;
  MainSession.Links.DrawEntity = [](CanvasWindow w, std::int32_t n, const core::EntityRecord& r, std::int16_t m) {
    DrawEntity(w, n, r, m);
  };
  InstallToolingLinks();
  // The links the program installs at start-up, the restore copy's snap
  // file hook among them (which marks the snap files stale).
  InstallEditLinks();
  for (int i = 0; i < 30; ++i) SaveUndoState(-1);
  return dir;
}

void BM_MoveDialogOk(benchmark::State& state) {
  App();
  const fs::path dir = SetUpDrawing();
  platform::ScriptedDialogs dialogs;
  InputFrame& dialog = CMoveDialog(MainSession);
  float x = 0.0f;
  for (auto _ : state) {
    state.PauseTiming();
    MainSession.InputMode = 1;
    dialog.Open();
    x += 1.0f;
    dialog.Form().Get<platform::TextBox>("InptBox", 1)->SetText(std::to_string(x));
    dialog.Form().Get<platform::TextBox>("InptBox", 2)->SetText("10");
    state.ResumeTiming();
    dialog.PressOk();
  }
  if (dialog.Form().Loaded() || dialogs.messages.size() > 0) state.SkipWithError("the move was not entered");
  WorkFiles.Main.Close();
  fs::remove_all(dir);
}
BENCHMARK(BM_MoveDialogOk)->Unit(benchmark::kMillisecond);

void CircleDialogOk(benchmark::State& state, bool tooled) {
  App();
  const fs::path dir = SetUpDrawing(state.range(0), tooled);
  platform::ScriptedDialogs dialogs;
  InputFrame& dialog = CircleDialog();
  float x = 0.0f;
  for (auto _ : state) {
    state.PauseTiming();
    MainSession.InputMode = 1;
    dialog.Open();
    x += 1.0f;
    dialog.Form().Get<platform::TextBox>("InptBox", 1)->SetText(std::to_string(x));
    dialog.Form().Get<platform::TextBox>("InptBox", 3)->SetText("10");
    state.ResumeTiming();
    dialog.PressOk();
  }
  if (dialog.Form().Loaded() || dialogs.messages.size() > 0) state.SkipWithError("the circle was not entered");
  WorkFiles.Main.Close();
  fs::remove_all(dir);
}
void BM_CircleDialogOk(benchmark::State& state) { CircleDialogOk(state, false); }
BENCHMARK(BM_CircleDialogOk)->Arg(1000)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
// The same on a drawing whose punches are tooled.
void BM_CircleDialogOkTooled(benchmark::State& state) { CircleDialogOk(state, true); }
BENCHMARK(BM_CircleDialogOkTooled)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The undo checkpoint alone (generations shifted, the work file copied).
void BM_CheckpointStep(benchmark::State& state) {
  App();
  const fs::path dir = SetUpDrawing(state.range(0));
  for (auto _ : state) SaveUndoState(-1);
  WorkFiles.Main.Close();
  fs::remove_all(dir);
}
BENCHMARK(BM_CheckpointStep)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The restore copy alone.
void BM_RestoreCopyStep(benchmark::State& state) {
  App();
  const fs::path dir = SetUpDrawing(state.range(0));
  for (auto _ : state) SaveRestoreCopy();
  WorkFiles.Main.Close();
  fs::remove_all(dir);
}
BENCHMARK(BM_RestoreCopyStep)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_CopyWorkFileBaseline(benchmark::State& state) {
  const fs::path dir = SetUpDrawing(state.range(0));
  const fs::path work = dir / "DrawMain.drw";
  const fs::path copy = dir / "Copy.drw";
  for (auto _ : state) fs::copy_file(work, copy, fs::copy_options::overwrite_existing);
  WorkFiles.Main.Close();
  fs::remove_all(dir);
}
BENCHMARK(BM_CopyWorkFileBaseline)->Arg(1000)->Arg(10000)->Arg(30000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
