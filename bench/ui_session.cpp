// A user's session in the real program: the main window started in a
// fresh process (offscreen, on a screen of 1920 x 1080, the window
// maximised) from its start-up file, over the tooled drawing saved as a
// job, driven through the platform's keys and clicks as a user drives it.
// Each step is timed from its key or click to the painted canvas (the
// window's pending events, its paint among them, run), and each comes right
// after the one before it, with no pause: the background work the steps
// before started (the snap set, the copies made aside, the removal of
// files let go of) goes on as it does for a user who does not wait.
// - load_ms: F11, "Large" chosen in the load dialog and its Ok;
//   load_cpu_ms: the processor time the process spent meanwhile, on all
//   its threads;
// - snap_load_ms: with mouse snap on, the circle dialog opened for its
//   centre and a click a little off the start of a nibbled line;
// - mark_all_ms: Ctrl+A; unmark_all_ms: Shift+Ctrl+A;
// - ok_ms: the circle dialog's Ok (its boxes' text replaced by the values
//   typed), which enters a circle on the canvas;
// - snap_ok_ms: the dialog opened again and a snapped click on another line;
// - undo_ms: Ctrl+U with the dialog open, which takes the circle back;
// - snap_undo_ms: a snapped click on a third line;
// - redraw_ms: F1, the whole drawing drawn again (the paint alone);
// - save_ms: F12, the name "Saved" typed, Return to the dialog gone;
// - exit_ms: File > Exit to the end of the process;
// - keys_ms: the baseline of the same number of key events with no command
//   behind them (Shift+A, which does nothing);
// - peak_MB: the peak resident memory of the session before its exit,
//   against the bytes of the drawing's files ("peak_to_files");
//   "growth_to_files" is its growth over what the program held once started;
// - layout_ok_ms and layout_ms, in a process of their own: the part with
//   library-drawn shapes (seven shapes among 300 punches, about 310 hits),
//   saved as the job "Shapes", loaded (F11), laid out 20 x 20 by Modify >
//   Multi-Part and the dialog's Ok, then redrawn (F1).
// BM_UserSessionHeaderChanged runs the same session on a drawing whose
// header the load changes: its 4 bytes of the nibble increment differ from
// the material's, as in a drawing saved before the material's increment
// was changed.
// Baselines in the same run, once after each session: `cp` of the
// drawing's files into a new folder ("copy_ms"), the same bytes read from
// the page cache ("cached_read_ms"), a durable copy of them (each file
// written, synced, the folder synced: "durable_copy_ms"), and the least a
// marking of every record writes ("flag_rewrite_ms"): the drawing copied
// by `cp` has every record's mark flag written in place through the page
// cache, as Ctrl+A and Unmark All write the work file's, a piece of records
// at a time (its bytes read, its flags put in, written back) on two
// threads, each taking the next piece. And, in a fresh process of its own,
// the least the room of the decoded records costs ("room_fill_ms"): fresh
// memory of their size, its pages asked for at once a piece at a time and
// then written, on two threads.
// Each figure is the median of the runs (at least 5 fresh processes),
// printed with its range. Run it pinned to two cores
// (`taskset -c 0,1 build/bench/bench_ui_session`) and unpinned.
#include <fcntl.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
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
#include "platform/Memory.h"
#include "platform/Menu.h"
#include "platform/ScriptedDialogs.h"
#include "render/DrawEntity.h"
#include "render/LibraryOutlines.h"
#include "shapes/ShapeLibrary.h"
#include "platform/Testing.h"
#include "ui/main/Cam.h"
#include "workfiles/MarkFlagWriter.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

namespace {

namespace fs = std::filesystem;
using bench::Ms;

constexpr int kScreenWidth = 1920, kScreenHeight = 1080;
constexpr int kRuns = 5;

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

// The wait between the load and the first step: none, unless
// STROVANE_BENCH_AFTER_LOAD_MS sets one (8000: the steps then come once
// whatever the load left to the background has ended), the window's events
// and the background work going on meanwhile.
void WaitAfterLoad() {
  const char* set = std::getenv("STROVANE_BENCH_AFTER_LOAD_MS");
  if (set == nullptr) return;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atoi(set));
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

// The time on the clock every process of the machine shares, in ms.
double ClockMs() { return Ms(std::chrono::steady_clock::now().time_since_epoch()); }

template <class Step>
double Timed(Step step) {
  const auto t0 = std::chrono::steady_clock::now();
  step();
  Settle();
  return Ms(std::chrono::steady_clock::now() - t0);
}

// The window started on a new program folder `name`, shown maximised as a
// user keeps it on the screen; false when it did not start.
bool StartWindow(const std::string& name) {
  if (!StartMainWindow(MakeProgramFolder(name))) {
    std::fprintf(stderr, "start-up failed: %s\n", Config.StartupError.c_str());
    return false;
  }
  ShowMainWindow();
  Cam().SetWindowState(platform::WindowMaximized);
  Settle();
  return true;
}

// The nibble increment of the header of the drawing at `path` made other
// than the material's; false when it could not be.
bool ChangeNibbleIncrement(const std::string& path) {
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  std::vector<std::uint8_t> bytes(core::kEntityRecordSize);
  if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return false;
  core::EntityRecord header;
  core::ReadEntity(bytes.data(), header);
  header.Params[16] = static_cast<float>(Material.DefaultNibbleIncrement + 0.5);
  bytes = core::EntityToBytes(header);
  file.seekp(0);
  return static_cast<bool>(file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())));
}

// In a child: the window started on a new program folder and the tooled
// drawing of `entities` saved as the job "Large" of its machine, its header
// changed after (`headerChanged`) so that the load changes it back.
int PrepareChild(int entities, bool headerChanged) {
  platform::ScriptedDialogs dialogs;
  if (!StartWindow("prepare")) return 1;
  bench::WriteTooledDrawing(entities);
  const double scale = std::sqrt(static_cast<double>(entities) / 20000.0);
  MainSession.ViewExtents = {-10.0f, static_cast<float>(1260 * scale), static_cast<float>(2510 * scale), -10.0f};
  dialogs.answers.push_back(platform::AnswerYes);
  bool saved = SaveDrawing(Config.JobSubDir, "Large") == SaveResult::Saved;
  std::printf("%s\n", platform::ResolvePath(Config.JobDir).c_str());
  if (headerChanged) saved = saved && ChangeNibbleIncrement(platform::ResolvePath(Config.JobDir + "Large.drw"));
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

// F11, the job chosen, Ok: its time, or -1 when it was not chosen.
double LoadJob(const std::string& job) {
  platform::Form& load = LoadForm();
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
  const double ms = Timed([&] { platform::PressKey(Cam(), platform::KeyF1 + 10); });
  return chosen ? ms : -1;
}

// The figures of a child, printed as "name=value" words on one line; a
// step that did not do what it does for a user is -1.
using Figures = std::vector<std::pair<std::string, double>>;

void PrintFigures(const Figures& figures) {
  for (const auto& [name, value] : figures) std::printf("%s=%f ", name.c_str(), value);
  std::printf("\n");
  std::fflush(stdout);
}

// In a child: the session on the job "Large" of `entities`, its steps one
// right after the other, its figures printed, then its exit.
int SessionChild(int entities) {
  platform::ScriptedDialogs dialogs;
  if (!StartWindow("session")) return 1;
  // The snap options the user keeps: profile intersections and punch
  // centres, and mouse snap on (Options, Mouse Snap).
  View.SnapOptions[1] = -1;
  View.SnapOptions[2] = -1;
  if (platform::Menu* item = CamMenu("SnapItem"); item != nullptr && MainSession.SnapSwitch == 0) item->Choose();
  Settle();
  platform::Form& cam = Cam();
  Figures figures;
  figures.emplace_back("canvas_width", CamCanvas().PixelWidth());
  figures.emplace_back("canvas_height", CamCanvas().PixelHeight());
  // What the program holds once started, before the drawing comes.
  const long long started = bench::StatusBytes("VmRSS");

  const double loadCpu0 = ProcessCpuMs();
  double loadMs = LoadJob("Large");
  const double loadCpuMs = ProcessCpuMs() - loadCpu0;
  if (MainSession.RecordCount != entities + 1) loadMs = -1;
  figures.emplace_back("load_ms", loadMs);
  figures.emplace_back("load_cpu_ms", loadCpuMs);
  WaitAfterLoad();

  // The circle dialog (Shape > Circle), open for its centre; its Ok closes it.
  platform::Form* circle = nullptr;
  const auto openCircle = [&] {
    circle = nullptr;
    if (platform::Menu* item = CamMenu("ShapeItem", 1); item != nullptr && item->Choose()) {
      Settle();
      if (CircleDialog().Form().Loaded()) circle = &CircleDialog().Form();
    }
  };
  openCircle();
  // A click a little off the start of nibbled line `k` of the middle rows;
  // its time, or -1 when it did not fill the centre's box.
  const double scale = std::sqrt(static_cast<double>(entities) / 20000.0);
  const int columns = static_cast<int>(std::lround(100 * scale));
  const auto snappedClick = [&](int k) {
    if (circle == nullptr || MainSession.SnapSwitch == 0) return -1.0;
    const core::EntityRecord line = bench::TooledEntity(entities / 2 / 10 * 10 + 10 * k, columns);
    auto* x = circle->Get<platform::TextBox>("InptBox", 1);
    x->SetText("");
    const double ms = Timed([&] {
      CamCanvas().Simulate(platform::MouseAction::Down, 1, 0, line.Points[1].X + 0.3, line.Points[1].Y - 0.2);
      CamCanvas().Simulate(platform::MouseAction::Up, 1, 0, line.Points[1].X + 0.3, line.Points[1].Y - 0.2);
    });
    return std::abs(std::atof(x->Text().c_str()) - line.Points[1].X) < 1e-3 ? ms : -1.0;
  };
  figures.emplace_back("snap_load_ms", snappedClick(0));

  double markMs = Timed([&] { platform::PressKey(cam, 'A', platform::CtrlMask); });
  if (MainSession.MarkedCount != entities) markMs = -1;
  figures.emplace_back("mark_all_ms", markMs);
  double unmarkMs = Timed([&] { platform::PressKey(cam, 'A', platform::CtrlMask | platform::ShiftMask); });
  if (MainSession.MarkedCount != 0) unmarkMs = -1;
  figures.emplace_back("unmark_all_ms", unmarkMs);

  double okMs = -1;
  if (circle != nullptr) {
    // Each box's text (the centre the snapped click filled in) replaced
    // by the value typed.
    for (const auto& [box, value] : {std::pair{1, "100"}, std::pair{2, "100"}, std::pair{3, "10"}}) {
      platform::TextBox& text = *circle->Get<platform::TextBox>("InptBox", box);
      text.SetText("");
      platform::TypeText(text, value);
    }
    okMs = Timed([&] { platform::ClickMouse(*circle->Get<platform::CommandButton>("InptOk")); });
    // The circle entered where typed, on the canvas: the Ok draws it.
    const core::EntityRecord entered = workfiles::ReadRecord(WorkFiles.Main, entities + 2);
    const std::array<float, 4>& view = MainSession.ViewExtents;
    const auto within = [](double p, double a, double b) { return std::min(a, b) < p && p < std::max(a, b); };
    if (MainSession.RecordCount != entities + 2 || circle->Loaded() || entered.Type != core::TypeCircle ||
        entered.Points[4].X != 100 || entered.Points[4].Y != 100 || !within(100, view[0], view[2]) ||
        !within(100, view[1], view[3]))
      okMs = -1;
  }
  figures.emplace_back("ok_ms", okMs);
  openCircle();
  figures.emplace_back("snap_ok_ms", snappedClick(3));

  double undoMs = Timed([&] { platform::PressKey(cam, 'U', platform::CtrlMask); });
  if (MainSession.RecordCount != entities + 1) undoMs = -1;
  figures.emplace_back("undo_ms", undoMs);
  figures.emplace_back("snap_undo_ms", snappedClick(7));
  if (circle != nullptr && circle->Loaded()) circle->Get<platform::CommandButton>("InptCncl")->Press();
  // F1 draws every record again: each is tried.
  RedrawRecordsTried = 0;
  double redrawMs = Timed([&] { platform::PressKey(cam, platform::KeyF1); });
  if (RedrawRecordsTried != entities) redrawMs = -1;
  figures.emplace_back("redraw_ms", redrawMs);

  // F12, "Saved" typed, Return: timed from the Return to the window painted.
  double saveMs = -1;
  platform::Form& save = SaveForm();
  std::chrono::steady_clock::time_point saveStart;
  platform::CallLater(0, [&] {
    // The name shown (the job loaded) replaced by the one typed.
    save.Get<platform::ComboBox>("NameCombo")->SetText("");
    platform::TypeText(*save.Get<platform::ComboBox>("NameCombo"), "Saved");
    saveStart = std::chrono::steady_clock::now();
    platform::PressKey(*save.Get<platform::ComboBox>("NameCombo"), platform::KeyReturn);
    if (save.Loaded()) save.Get<platform::CommandButton>("SaveCncl")->Press();
  });
  platform::PressKey(cam, platform::KeyF1 + 11);
  Settle();
  if (Drawing.DrawingSaved != 0 && Drawing.JobName == "Saved")
    saveMs = Ms(std::chrono::steady_clock::now() - saveStart);
  figures.emplace_back("save_ms", saveMs);
  // A save that failed leaves the drawing unsaved: the exit's question
  // whether to save it is answered No.
  if (saveMs < 0) dialogs.answers.push_back(platform::AnswerNo);

  figures.emplace_back("keys_ms", Timed([&] {
                         for (int k = 0; k < 5; ++k) platform::PressKey(cam, 'A', platform::ShiftMask);
                       }));
  figures.emplace_back("peak_bytes", static_cast<double>(bench::StatusBytes("VmHWM")));
  figures.emplace_back("started_bytes", static_cast<double>(started));
  // File > Exit, as the program ends when its window has closed: its end
  // is taken by the benchmark when the process is gone.
  figures.emplace_back("exit_at", ClockMs());
  PrintFigures(figures);
  EndProgram = nullptr;
  if (platform::Menu* item = CamMenu("ExitItem"); item != nullptr) item->Choose();
  DestroyMainWindow();
  platform::WaitForReplacedFilesFreed();
  return 0;
}

// In a child: the part with library-drawn shapes loaded, laid out 20 x 20
// by Modify > Multi-Part and the dialog's Ok, then redrawn.
int LayoutChild() {
  platform::ScriptedDialogs dialogs;
  if (!StartWindow("layout")) return 1;
  double layoutOkMs = -1, layoutMs = -1;
  const std::int32_t partRecords = static_cast<std::int32_t>(bench::LibraryPartRecords(true).size()) + 1;
  if (LoadJob("Shapes") >= 0 && MainSession.RecordCount == partRecords) {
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
      if (layoutOkMs >= 0) layoutMs = Timed([&] { platform::PressKey(Cam(), platform::KeyF1); });
    }
  }
  PrintFigures({{"layout_ok_ms", layoutOkMs}, {"layout_ms", layoutMs}});
  DestroyMainWindow();
  platform::WaitForReplacedFilesFreed();
  return 0;
}

// In a child, so that its memory is fresh: the room of `records` decoded
// records made and filled as the load fills it (see the top).
int RoomChild(long records) {
  const std::size_t bytes = static_cast<std::size_t>(records) * sizeof(core::EntityRecord);
  const auto t0 = std::chrono::steady_clock::now();
  void* room = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (room == MAP_FAILED) return 1;
  const auto fill = [&](int half) {
    char* from = static_cast<char*>(room) + bytes / 2 * static_cast<std::size_t>(half);
    const std::size_t size = half == 0 ? bytes / 2 : bytes - bytes / 2;
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    for (std::size_t at = 0; at < size; at += kPiece) {
      const std::size_t n = std::min(kPiece, size - at);
      platform::PopulatePages(from + at, n);
      std::memset(from + at, 1, n);
    }
  };
  std::thread other(fill, 1);
  fill(0);
  other.join();
  const double ms = Ms(std::chrono::steady_clock::now() - t0);
  ::munmap(room, bytes);
  PrintFigures({{"room_fill_ms", ms}});
  return 0;
}

// Runs this program as a child with `args`; its figures added to
// `figures`, and false when it failed. `ended` is the clock when it ended.
bool Child(const std::vector<std::string>& args, std::map<std::string, std::vector<double>>& figures,
           double& ended) {
  std::string text;
  const bool ran = bench::ChildOutput(args, text);
  ended = ClockMs();
  if (!ran) return false;
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    const std::size_t eq = word.find('=');
    if (eq == std::string::npos) return false;
    figures[word.substr(0, eq)].push_back(std::atof(word.c_str() + eq + 1));
  }
  return true;
}

// Every record's mark flag of the drawing file at `path` made `flag`, in
// place, a piece of records at a time on two threads (see the top); its
// time, or -1 when a read or write failed.
double FlagRewriteMs(const std::string& path, std::int16_t flag) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return -1;
  constexpr std::size_t length = core::kEntityRecordSize, piece = workfiles::kMarkFlagPieceRecords;
  const std::size_t records = static_cast<std::size_t>(fs::file_size(path)) / length;
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  const auto write = [&] {
    std::vector<std::uint8_t> bytes(piece * length);
    for (std::size_t from; (from = next.fetch_add(piece)) < records;) {
      const std::size_t n = std::min(piece, records - from), size = (n - 1) * length + 2;
      const off_t at = static_cast<off_t>(from * length + workfiles::kMarkFlagOffset);
      if (::pread(fd, bytes.data(), size, at) != static_cast<ssize_t>(size)) failed = true;
      for (std::size_t j = 0; j < n; ++j) std::memcpy(bytes.data() + j * length, &flag, sizeof flag);
      if (::pwrite(fd, bytes.data(), size, at) != static_cast<ssize_t>(size)) failed = true;
    }
  };
  const auto t0 = std::chrono::steady_clock::now();
  std::thread other(write);
  write();
  other.join();
  const double ms = Ms(std::chrono::steady_clock::now() - t0);
  ::close(fd);
  return failed ? -1 : ms;
}

// The baselines over the drawing's `files`: cp into a new folder, every
// record's flag of the drawing copied rewritten in place, the bytes read
// from the page cache, and a durable copy.
bool Baselines(const std::vector<std::string>& files, std::map<std::string, std::vector<double>>& figures) {
  const fs::path into = Dir() / "copied";
  fs::remove_all(into);
  fs::create_directories(into);
  std::vector<std::string> cp = {"cp"};
  cp.insert(cp.end(), files.begin(), files.end());
  cp.push_back(into.string());
  const auto t0 = std::chrono::steady_clock::now();
  const bool copied = bench::RunProgram(cp) == 0;
  figures["copy_ms"].push_back(Ms(std::chrono::steady_clock::now() - t0));
  for (const std::string& f : files)
    if (fs::path(f).extension() == ".drw")
      figures["flag_rewrite_ms"].push_back(FlagRewriteMs((into / fs::path(f).filename()).string(), -1));
  fs::remove_all(into);

  // Read into memory read into before: the time is the page cache's, not
  // that of fresh pages.
  double readMs = 0;
  std::vector<char> bytes;
  for (const std::string& f : files) {
    bench::ReadFileMs(f, bytes);
    readMs += bench::ReadFileMs(f, bytes);
  }
  figures["cached_read_ms"].push_back(readMs);

  const double durableMs = bench::DurableCopyMs(files, Dir() / "durable");
  figures["durable_copy_ms"].push_back(durableMs);
  fs::remove_all(Dir() / "durable");
  return copied && durableMs >= 0;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n == 0 ? 0 : n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void RunUserSession(benchmark::State& state, bool headerChanged) {
  const int entities = static_cast<int>(state.range(0));
  fs::remove_all(Dir());
  fs::create_directories(Jobs());
  fs::copy(fs::path(STROVANE_SOURCE_DIR) / "sample" / "Data", Data(), fs::copy_options::recursive);
  std::string prepared;
  if (!bench::ChildOutput({"--prepare-child", Dir().string(), std::to_string(entities), headerChanged ? "1" : "0"},
                          prepared)) {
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
  std::map<std::string, std::vector<double>> figures;
  bool failed = false;
  for (auto _ : state) {
    double ended = 0;
    const std::size_t before = figures["exit_at"].size();
    failed = !Child({"--session-child", Dir().string(), std::to_string(entities)}, figures, ended) || failed;
    if (figures["exit_at"].size() == before + 1) figures["exit_ms"].push_back(ended - figures["exit_at"].back());
    // The job saved goes, so that the next session saves it anew.
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
      if (e.path().stem() == "Saved") fs::remove(e.path());
    failed = !Child({"--layout-child", Dir().string()}, figures, ended) || failed;
    failed = !Baselines(files, figures) || failed;
    failed = !Child({"--room-child", Dir().string(), std::to_string(entities + 1)}, figures, ended) || failed;
    state.SetIterationTime(figures["load_ms"].empty() ? 0 : figures["load_ms"].back() / 1000.0);
  }
  figures.erase("exit_at");
  for (const auto& [name, values] : figures)
    failed = failed || values.size() != static_cast<std::size_t>(state.iterations()) ||
             std::any_of(values.begin(), values.end(), [](double v) { return v < 0; });
  if (failed) state.SkipWithError("a step did not do what it does for a user");
  // Memory in MB, against the files.
  for (const char* name : {"peak", "started"}) {
    std::vector<double>& mb = figures[std::string(name) + "_MB"];
    for (double bytes : figures[std::string(name) + "_bytes"]) mb.push_back(bytes / 1e6);
    figures.erase(std::string(name) + "_bytes");
  }
  const std::vector<double> peaks = figures["peak_MB"], starts = figures["started_MB"];
  for (std::size_t k = 0; k < peaks.size() && k < starts.size(); ++k) {
    figures["peak_to_files"].push_back(peaks[k] * 1e6 / filesBytes);
    figures["growth_to_files"].push_back((peaks[k] - starts[k]) * 1e6 / filesBytes);
  }
  std::printf("%d entities, %.1f MB of files, %lld fresh processes: median [lowest .. highest]\n", entities,
              filesBytes / 1e6, static_cast<long long>(state.iterations()));
  for (const auto& [name, values] : figures) {
    if (values.empty()) continue;
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    std::printf("  %-16s %10.2f  [%.2f .. %.2f]\n", name.c_str(), Median(values), *lo, *hi);
    state.counters[name] = Median(values);
  }
  std::fflush(stdout);
  state.counters["files_MB"] = filesBytes / 1e6;
}
void BM_UserSession(benchmark::State& state) { RunUserSession(state, false); }
void BM_UserSessionHeaderChanged(benchmark::State& state) { RunUserSession(state, true); }
BENCHMARK(BM_UserSession)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(300000)
    ->Arg(1000000)
    ->Iterations(kRuns)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserSessionHeaderChanged)
    ->Arg(300000)
    ->Arg(1000000)
    ->Iterations(kRuns)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The offscreen platform's screen of 1920 x 1080, from a configuration
// file in a folder of its own (the benchmark's folder is made anew for each
// drawing); the children take it from the setting of the platform they
// inherit.
fs::path ScreenDir() { return bench::OwnFolder("strovane_bench_screen"); }

void UseFullHdScreen() {
  fs::create_directories(ScreenDir());
  const fs::path file = ScreenDir() / "screen.json";
  std::ofstream(file) << "{\"screens\": [{\"name\": \"Screen\", \"x\": 0, \"y\": 0, \"width\": " << kScreenWidth
                      << ", \"height\": " << kScreenHeight
                      << ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n";
  setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + file.string()).c_str(), 1);
}

}  // namespace

int main(int argc, char** argv) {
  const bool child = argc >= 3 && std::strncmp(argv[1], "--", 2) == 0 && std::strstr(argv[1], "-child") != nullptr;
  if (!child) UseFullHdScreen();
  platform::InitApplication(argc, argv);
  if (child) Dir() = argv[2];
  if (argc >= 4 && std::strcmp(argv[1], "--prepare-child") == 0)
    return PrepareChild(std::atoi(argv[3]), argc >= 5 && std::strcmp(argv[4], "1") == 0);
  if (argc >= 4 && std::strcmp(argv[1], "--session-child") == 0) return SessionChild(std::atoi(argv[3]));
  if (argc >= 3 && std::strcmp(argv[1], "--layout-child") == 0) return LayoutChild();
  if (argc >= 4 && std::strcmp(argv[1], "--room-child") == 0) return RoomChild(std::atol(argv[3]));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  fs::remove_all(Dir());
  fs::remove_all(ScreenDir());
  return 0;
}
