// A user's session in the real program: the main window started in a
// fresh process (offscreen) from its start-up file, over the 300,000-entity
// tooled drawing saved as a job, driven through the platform's keys and
// clicks as a user drives it. Each step is timed from its key or click to
// the painted canvas (the window's pending events, its paint among them,
// run), with the background work the program starts meanwhile (the snap
// set built aside, the copy of the work file made aside, the removal of
// files let go of) running as it does for a user, who waits half a second
// between steps:
// - load_ms: F11, "Large" chosen in the load dialog and its Ok;
//   load_cpu_ms: the processor time the process spent meanwhile, on all
//   its threads (less shaken than load_ms by other work on the machine);
// - ok_ms: the circle dialog's Ok (opened from the Shape menu, its boxes
//   typed), which enters a circle;
// - undo_ms: Ctrl+U, which takes the circle back;
// - mark_all_ms: Ctrl+A;
// - snap_click_ms: with mouse snap on (Options, Mouse Snap), a click beside the start of a
//   nibbled line while the circle dialog waits for its centre;
// - layout_ok_ms and layout_ms: the part with library-drawn shapes of the
//   multi-part benchmark (seven shapes among 300 punches, about 310 hits),
//   saved as the job "Shapes", loaded (F11), laid out 20 x 20 by Modify >
//   Multi-Part and the dialog's Ok ("layout_ok_ms", the Ok to the painted
//   layout), then redrawn (F1, "layout_ms");
// - peak_MB: the peak resident memory of the session, against the bytes
//   of the drawing's files ("peak_to_files"); "growth_to_files" is its
//   growth over what the program held once started ("started_MB").
// Their baselines in the same run: `cp` of the drawing's files into a new
// folder ("copy_ms", and "load_to_copy"), and a plain loop of the same
// number of key events with no command behind them (Shift+A, which does
// nothing: "keys_ms", all of them).
#include <time.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchDrawing.h"
#include "LibraryPart.h"
#include "OwnFolder.h"
#include "TooledJob.h"
#include "core/Settings.h"
#include "files/DrawingSave.h"
#include "files/FileForms.h"
#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "input/InputForms.h"
#include "input/InputFrame.h"
#include "multipart/MultiPartForms.h"
#include "platform/Files.h"
#include "platform/Keys.h"
#include "platform/Menu.h"
#include "platform/ScriptedDialogs.h"
#include "render/LibraryOutlines.h"
#include "shapes/ShapeLibrary.h"
#include "platform/Testing.h"
#include "ui/main/Cam.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

namespace {

namespace fs = std::filesystem;
using bench::Ms;

fs::path& Dir() {
  static fs::path dir = bench::OwnFolder("strovane_bench_ui_session");
  return dir;
}
fs::path Data() { return Dir() / "data"; }
fs::path Jobs() { return Dir() / "jobs"; }

// A program folder of its own under the benchmark's folder: its start-up
// file naming the shared data and jobs folders, the machine list and the
// programs that make it a full system.
std::string MakeProgramFolder(const std::string& name) {
  const fs::path prog = Dir() / name;
  fs::remove_all(prog);
  fs::create_directories(prog);
  const fs::path sample = fs::path(STROVANE_SOURCE_DIR) / "sample";
  fs::copy_file(sample / "Program" / "Machine.lst", prog / "Machine.lst");
  std::ofstream(prog / "Strovdrw.exe").flush();
  std::ofstream(prog / "Strovprg.exe").flush();
  std::ofstream cfg(prog / "Strovane.cfg", std::ios::binary);
  for (const std::string& line :
       {prog.string() + "/", Data().string() + "/", Jobs().string() + "/", std::string("1"), std::string("Strovane")})
    cfg << line << "\r\n";
  return prog.string() + "/";
}

// Lets the window's pending events run (its paint among them).
void Settle() { platform::YieldToEvents(); }

// What a user does between two steps: half a second in which the
// program's events and its background work go on.
void Pause() {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  while (std::chrono::steady_clock::now() < until) {
    platform::YieldToEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// The processor time of the whole process, all its threads, so far.
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

template <class Step>
double Timed(Step step) {
  const auto t0 = std::chrono::steady_clock::now();
  step();
  Settle();
  return Ms(std::chrono::steady_clock::now() - t0);
}

// In a child: the window started on a new program folder and the tooled
// drawing of `entities` saved as the job "Large" of its machine.
int PrepareChild(int entities) {
  platform::ScriptedDialogs dialogs;
  if (!StartMainWindow(MakeProgramFolder("prepare"))) {
    std::fprintf(stderr, "start-up failed: %s\n", Config.StartupError.c_str());
    return 1;
  }
  ShowMainWindow();
  bench::WriteTooledDrawing(entities);
  const double scale = std::sqrt(static_cast<double>(entities) / 20000.0);
  MainSession.ViewExtents = {-10.0f, static_cast<float>(1260 * scale), static_cast<float>(2510 * scale), -10.0f};
  dialogs.answers.push_back(platform::AnswerYes);
  bool saved = SaveDrawing(Config.JobSubDir, "Large") == SaveResult::Saved;
  std::printf("%s\n", platform::ResolvePath(Config.JobDir).c_str());
  // The part with library-drawn shapes, saved as the job "Shapes", and its
  // shapes in the machine's shape library (the circles' stored toolings in
  // the folder of the material's level).
  const std::vector<core::EntityRecord> part = bench::LibraryPartRecords(true);
  const auto circle = std::find_if(part.begin(), part.end(),
                                   [](const core::EntityRecord& r) { return r.Type == core::TypeCircle; });
  bench::WriteShapeLibrary(ShapeLibraryPath(*circle, 1, Material.MaterialTitle, Material.ToolLibraryName));
  // Under the header of the drawing saved, which names its material.
  core::EntityRecord header = workfiles::ReadRecord(WorkFiles.Main, 1);
  header.Params[1] = header.Params[2] = 45;
  header.RecordCount = static_cast<std::int32_t>(part.size() + 1);
  WorkFiles.Main.Truncate(0);
  workfiles::WriteRecord(WorkFiles.Main, 1, header);
  for (std::size_t k = 0; k < part.size(); ++k)
    workfiles::WriteRecord(WorkFiles.Main, static_cast<long>(k) + 2, part[k]);
  WorkFiles.Main.Flush();
  MainSession.RecordCount = MainSession.StoredRecordCount = header.RecordCount;
  dialogs.answers.push_back(platform::AnswerYes);
  saved = saved && SaveDrawing(Config.JobSubDir, "Shapes") == SaveResult::Saved;
  DestroyMainWindow();
  return saved ? 0 : 1;
}

// In a child: the session, its times printed in one line (load, Ok, undo,
// Ctrl+A, snapped click, the key loop, the peak memory and the memory held
// once started, in bytes, the layout's Ok and its redraw, the processor time
// of the load), or -1 for a step that did not do what it does for a user.
int SessionChild(int entities) {
  platform::ScriptedDialogs dialogs;
  if (!StartMainWindow(MakeProgramFolder("session"))) {
    std::fprintf(stderr, "start-up failed: %s\n", Config.StartupError.c_str());
    return 1;
  }
  ShowMainWindow();
  Settle();
  // The snap options the user keeps: profile intersections and punch centres.
  View.SnapOptions[1] = -1;
  View.SnapOptions[2] = -1;
  platform::Form& cam = Cam();
  // What the program holds once started, before the drawing comes.
  const long long started = bench::StatusBytes("VmRSS");

  // F11, the job chosen, Ok: its time, or -1 when it was not chosen.
  platform::Form& load = LoadForm();
  const auto loadJob = [&](const std::string& job) {
    bool chosen = false;
    platform::CallLater(0, [&] {
      auto& list = *load.Get<platform::ListBox>("DrawingList");
      for (int i = 0; i < list.ListCount(); ++i)
        if (list.List(i) == job) {
          list.SetListIndex(i);
          chosen = true;
        }
      platform::ClickMouse(*load.Get<platform::CommandButton>("LoadOk"));
      if (load.Loaded()) load.Get<platform::CommandButton>("LoadCncl")->Press();
    });
    const double ms = Timed([&] { platform::PressKey(cam, platform::KeyF1 + 10); });
    return chosen ? ms : -1;
  };
  const double loadCpu0 = ProcessCpuMs();
  double loadMs = loadJob("Large");
  const double loadCpuMs = ProcessCpuMs() - loadCpu0;
  if (MainSession.RecordCount != entities + 1) loadMs = -1;
  Pause();

  // The circle dialog's Ok.
  const auto openCircle = [&]() -> platform::Form* {
    platform::Menu* item = CamMenu("ShapeItem", 1);
    if (item == nullptr || !item->Choose()) return nullptr;
    Settle();
    platform::Form& form = CircleDialog().Form();
    return form.Loaded() ? &form : nullptr;
  };
  double okMs = -1;
  if (platform::Form* circle = openCircle()) {
    platform::TypeText(*circle->Get<platform::TextBox>("InptBox", 1), "100");
    platform::TypeText(*circle->Get<platform::TextBox>("InptBox", 2), "100");
    platform::TypeText(*circle->Get<platform::TextBox>("InptBox", 3), "10");
    Settle();
    okMs = Timed([&] { platform::ClickMouse(*circle->Get<platform::CommandButton>("InptOk")); });
    if (MainSession.RecordCount != entities + 2) okMs = -1;
    if (circle->Loaded()) circle->Get<platform::CommandButton>("InptCncl")->Press();
  }
  Pause();

  // Ctrl+U takes the circle back.
  double undoMs = Timed([&] { platform::PressKey(cam, 'U', platform::CtrlMask); });
  if (MainSession.RecordCount != entities + 1) undoMs = -1;
  Pause();

  // Ctrl+A marks every entity.
  double markMs = Timed([&] { platform::PressKey(cam, 'A', platform::CtrlMask); });
  if (MainSession.MarkedCount != entities) markMs = -1;
  Pause();

  // Mouse snap on, the circle dialog open for its centre, and a click a
  // little off the start of a nibbled line of the middle rows.
  if (platform::Menu* item = CamMenu("SnapItem"); item != nullptr && MainSession.SnapSwitch == 0) item->Choose();
  Settle();
  double snapMs = -1;
  if (platform::Form* circle = openCircle()) {
    Pause();
    const double scale = std::sqrt(static_cast<double>(entities) / 20000.0);
    const int columns = static_cast<int>(std::lround(100 * scale));
    const core::EntityRecord line = bench::TooledEntity(entities / 2 / 10 * 10, columns);
    auto* x = circle->Get<platform::TextBox>("InptBox", 1);
    const std::string before = x->Text();
    snapMs = Timed([&] {
      CamCanvas().Simulate(platform::MouseAction::Down, 1, 0, line.Points[1].X + 0.3, line.Points[1].Y - 0.2);
      CamCanvas().Simulate(platform::MouseAction::Up, 1, 0, line.Points[1].X + 0.3, line.Points[1].Y - 0.2);
    });
    if (MainSession.SnapSwitch == 0 || x->Text() == before) snapMs = -1;
    circle->Get<platform::CommandButton>("InptCncl")->Press();
  }
  Pause();

  // The part with library-drawn shapes loaded, laid out 20 x 20 by
  // Modify > Multi-Part and the dialog's Ok, then redrawn.
  double layoutOkMs = -1, layoutMs = -1;
  const std::int32_t partRecords = static_cast<std::int32_t>(bench::LibraryPartRecords(true).size()) + 1;
  // The changes made above are not kept: the load's question whether to
  // save them first is answered No.
  if (MainSession.RecordCount > 1 && Drawing.DrawingSaved == 0) dialogs.answers.push_back(platform::AnswerNo);
  if (loadJob("Shapes") >= 0 && MainSession.RecordCount == partRecords) {
    Pause();
    platform::Form& layout = MultiPartForm();
    if (platform::Menu* item = CamMenu("MultipartItem"); item != nullptr && item->Choose()) Settle();
    if (layout.Loaded()) {
      for (int i : {3, 4}) {
        platform::TextBox& box = *layout.Get<platform::TextBox>("PartBox", i);
        box.GotFocus();
        box.SetSelStart(0);
        box.SetSelLength(static_cast<int>(box.Text().size()));
        platform::TypeText(box, "20");
        box.LostFocus();
      }
      Settle();
      layoutOkMs = Timed([&] { platform::ClickMouse(*layout.Get<platform::CommandButton>("InptOk")); });
      const core::EntityRecord group = workfiles::ReadRecord(WorkFiles.Main, 2);
      // Laid out and drawn with its shapes read from the library.
      if (MultiPartDialogOpen() || group.Type != core::TypeMultiPart || group.IntParams[1] != 20 ||
          group.IntParams[2] != 20 || LibraryDrawingReads() < 7)
        layoutOkMs = -1;
      Pause();
      if (layoutOkMs >= 0) layoutMs = Timed([&] { platform::PressKey(cam, platform::KeyF1); });
    }
  }
  Pause();

  // The baseline: the same number of key events with nothing behind them.
  const double keysMs = Timed([&] {
    for (int k = 0; k < 5; ++k) platform::PressKey(cam, 'A', platform::ShiftMask);
  });

  const long long peak = bench::StatusBytes("VmHWM");
  std::printf("%f %f %f %f %f %f %lld %lld %f %f %f\n", loadMs, okMs, undoMs, markMs, snapMs, keysMs, peak, started,
              layoutOkMs, layoutMs, loadCpuMs);
  std::fflush(stdout);
  DestroyMainWindow();
  platform::WaitForReplacedFilesFreed();
  return 0;
}

// Runs this program as a child with `args`; what it printed, empty when it
// failed.
std::string Child(const std::vector<std::string>& args) {
  std::string text;
  return bench::ChildOutput(args, text) ? text : std::string();
}

void BM_UserSession(benchmark::State& state) {
  const int entities = static_cast<int>(state.range(0));
  fs::remove_all(Dir());
  fs::create_directories(Jobs());
  fs::copy(fs::path(STROVANE_SOURCE_DIR) / "sample" / "Data", Data(), fs::copy_options::recursive);
  const std::string prepared = Child({"--prepare-child", Dir().string(), std::to_string(entities)});
  if (prepared.empty()) {
    state.SkipWithError("the job was not saved");
    return;
  }
  // The job's folder, as the program names it.
  const std::string folder = prepared.substr(0, prepared.find('\n'));
  std::vector<std::string> files;
  double filesBytes = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(folder))
    if (e.path().stem() == "Large") {
      files.push_back(e.path().string());
      filesBytes += static_cast<double>(e.file_size());
    }
  double sums[11] = {}, copyMs = 0;
  int copies = 0;
  bool failed = false;
  for (auto _ : state) {
    std::istringstream line(Child({"--session-child", Dir().string(), std::to_string(entities)}));
    double values[11];
    for (double& v : values)
      if (!(line >> v)) v = -1;
    for (int k = 0; k < 11; ++k) {
      failed = failed || values[k] < 0;
      sums[k] += values[k];
    }
    const fs::path into = Dir() / ("copied" + std::to_string(++copies));
    fs::create_directories(into);
    std::vector<std::string> cp = {"cp"};
    cp.insert(cp.end(), files.begin(), files.end());
    cp.push_back(into.string());
    const auto t0 = std::chrono::steady_clock::now();
    if (bench::RunProgram(cp) != 0) failed = true;
    copyMs += Ms(std::chrono::steady_clock::now() - t0);
    fs::remove_all(into);
    state.SetIterationTime(values[0] / 1000.0);
  }
  if (failed) state.SkipWithError("a step did not do what it does for a user");
  const double n = static_cast<double>(state.iterations());
  const char* names[] = {"load_ms", "ok_ms", "undo_ms", "mark_all_ms", "snap_click_ms", "keys_ms"};
  for (int k = 0; k < 6; ++k) state.counters[names[k]] = sums[k] / n;
  state.counters["layout_ok_ms"] = sums[8] / n;
  state.counters["layout_ms"] = sums[9] / n;
  state.counters["load_cpu_ms"] = sums[10] / n;
  state.counters["copy_ms"] = copyMs / n;
  state.counters["load_to_copy"] = copyMs > 0 ? sums[0] / copyMs : 0;
  state.counters["peak_MB"] = sums[6] / n / 1e6;
  state.counters["files_MB"] = filesBytes / 1e6;
  state.counters["peak_to_files"] = sums[6] / n / filesBytes;
  state.counters["started_MB"] = sums[7] / n / 1e6;
  state.counters["growth_to_files"] = (sums[6] - sums[7]) / n / filesBytes;
}
BENCHMARK(BM_UserSession)->Arg(10000)->Arg(100000)->Arg(300000)->Arg(1000000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  platform::InitApplication(argc, argv);
  if (argc >= 4 && std::strcmp(argv[1], "--prepare-child") == 0) {
    Dir() = argv[2];
    return PrepareChild(std::atoi(argv[3]));
  }
  if (argc >= 4 && std::strcmp(argv[1], "--session-child") == 0) {
    Dir() = argv[2];
    return SessionChild(std::atoi(argv[3]));
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  fs::remove_all(Dir());
  return 0;
}
