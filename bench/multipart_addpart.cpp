// The Add Part dialog on large drawings, each against a plain baseline in
// the same run ("ratio"):
// - Ok of an edited 20 x 10 group of a part with 8 tools and auto-cut that
//   stands in the middle of a 30,000-record drawing: the boxes taken, the
//   layout chained, the undo checkpoint, the group with its 8 tool passes
//   and slitting cuts built and put in place of the old one in one rewrite
//   (the records after it shifted, and with argument 1 a bend file
//   renumbered), the part list
//   line, the restore copy and the closing; against a plain rewrite of the
//   same work file (every record kept) through the same rewrite routine.
// - Opening the dialog for a new group on a part of 5,000 records with 40
//   tools: the working copy and its companions, the part's size and tools,
//   the first layout order, the settings and the slitting tools, the boxes
//   and the window; against a plain copy of the part drawing and one read
//   of its records.
// - Ok of the same edited group and the undo after it, beside another
//   program that writes to the disk (bench/BusyDisk.h: a large file filled
//   and deleted in a loop, bounded in time), against the same Ok and undo
//   on a quiet disk and a plain rewrite, in the same run. These install
//   the links and hooks the program installs at start-up
//   (AttachMainSessionBehaviour and InstallSubsystemLinks of the main
//   window) and draw on a 1600 x 900 canvas, so the Ok's closing redraw and
//   the undo's redraw are in the figures.
// The main window's full redraw at the end of Ok is the renderer's and is
// not part of the first two figures (see bench_render_redraw and
// bench_multipart_expand).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "OffscreenApp.h"
#include "OwnFolder.h"
#include "BenchDrawing.h"
#include "BusyDisk.h"
#include "PartJob.h"
#include "canvas_core/Primitives.h"
#include "platform/CanvasSurface.h"
#include "ui/main/HostAdapters.h"
#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "core/ToolLibrary.h"
#include "edit/EditState.h"
#include "edit/RecordRewrite.h"
#include "multipart/MultiPart.h"
#include "multipart/MultiPartForms.h"
#include "multipart/MultiPartJob.h"
#include "multipart/MultiPartLayout.h"
#include "platform/Controls.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "platform/ScriptedDialogs.h"
#include "tooling/ToolingCommands.h"
#include "workfiles/BendLinks.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace {

namespace fs = std::filesystem;

QApplication* App() { return bench::OffscreenApp("bench_multipart_addpart"); }

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The part job (bench/PartJob.h) with the links of the subsystems the
// dialog reaches.
std::string SetUp(const fs::path& dir, int records, int tools, float sizeX, float sizeY) {
  const std::string d = bench::SetUpPartJob(dir, records, tools, sizeX, sizeY);
  InstallToolingLinks();
  InstallEditLinks();
  InstallMultiPartLinks();
  return d;
}

void PrepareNewGroup() {
  Drawing.PartName = "PART";
  Drawing.PartRelativePath = "JOBS\\PART";
  MainSession.PickedEntity = 0;
  MainSession.InputMode = 0;
  MainSession.EditingExisting = 0;
  core::ClearEntity(Command.CurrentEntity);
  Command.CurrentEntity.Type = core::TypeMultiPart;
  Command.CurrentEntity.Name = "Multi-Part";
  Command.CurrentEntity.Text = Drawing.PartRelativePath;
}

void PrepareEdit(std::int32_t n) {
  const core::EntityRecord r = workfiles::ReadRecord(WorkFiles.Main, n);
  MainSession.PickedEntity = n;
  core::CopyEntity(r, MainSession.PickedCopy);
  MainSession.EditingExisting = -1;
  MainSession.InputMode = 2;
  core::CopyEntity(r, Command.CurrentEntity);
  Drawing.PartName = "PART";
  Drawing.PartRelativePath = r.Text.Trimmed();
}

void SetCount(platform::Form& form, int box, int value) {
  auto* b = form.Get<platform::TextBox>("PartBox", box);
  b->GotFocus();
  b->SetText(std::to_string(value));
  b->LostFocus();
}

// The dialog opened on the group at record `group` with its Y gap typed as
// `gap`; false (the benchmark skipped) when the dialog did not open.
bool EditGap(benchmark::State& state, std::int32_t group, int gap) {
  PrepareEdit(group);
  ShowAddPart();
  if (!AddPartDialogOpen()) {
    state.SkipWithError("the dialog did not open");
    return false;
  }
  SetCount(AddPartForm(), 6, gap);
  return true;
}

// The work file's records, every one kept, in a rewrite of `total` records.
RecordRewrite KeepAll(std::size_t total) {
  RecordRewrite rewrite(workfiles::ReadRecord(WorkFiles.Main, 1), total);
  for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) rewrite.Keep(n, workfiles::ReadRecord(WorkFiles.Main, n));
  return rewrite;
}

// The records before the group: 15,000 punches with the header.
constexpr std::int32_t kBefore = 15000;

// The drawing of the Ok benchmarks: 15,000 punches, the 20 x 10 group with
// auto-cut added through the dialog (its record `kBefore + 1`), then
// punches up to 30,000 records. Returns the group's records, 0 when it was
// not written (the benchmark skipped).
std::int32_t WriteDrawingWithGroup(benchmark::State& state) {
  bench::WriteMainDrawing(kBefore - 1, 2500, 1250, [](std::int32_t k) {
    core::EntityRecord r;
    core::ClearEntity(r);
    r.Type = core::TypePunch;
    r.Points[4] = {static_cast<float>(k % 2500), static_cast<float>(k % 1250)};
    return r;
  });
  PrepareNewGroup();
  ShowAddPart();
  platform::Form& form = AddPartForm();
  SetCount(form, 3, 20);
  SetCount(form, 4, 10);
  form.Get<platform::CommandButton>("InptOk")->Press();
  if (workfiles::ReadRecord(WorkFiles.Main, kBefore + 1).Type != core::TypeMultiPart) {
    state.SkipWithError("the group was not written");
    return 0;
  }
  const std::int32_t groupSize = MainSession.RecordCount - kBefore;
  core::EntityRecord punch;
  core::ClearEntity(punch);
  punch.Type = core::TypePunch;
  RecordRewrite filled = KeepAll(30000);
  while (filled.NextNumber() <= 30000) filled.Add(punch);
  WriteRewrite(MainSession, filled);
  return groupSize;
}

void OkOfEditedGroup(benchmark::State& state) {
  App();
  const fs::path dir = bench::OwnFolder("strovane_bench_addpart_ok");
  SetUp(dir, 16, 8, 100, 50);
  platform::ScriptedDialogs dialogs;
  // The drawing with the group; a bend file naming a record after it.
  const std::int32_t groupSize = WriteDrawingWithGroup(state);
  if (groupSize == 0) return;
  platform::Form& form = AddPartForm();
  const std::int32_t group = kBefore + 1;
  if (state.range(0) != 0)
    workfiles::WriteBendLinks(Work.DrawMainStem + ".b01", {{MainSession.RecordCount, 1}, {0, 0}});
  for (int i = 0; i < 30; ++i) SaveUndoState(-1);
  const std::int32_t tail = MainSession.RecordCount - kBefore - groupSize;
  double okSeconds = 0, plainSeconds = 0;
  bool wide = false;
  for (auto _ : state) {
    // The gap in Y changed, so the layout is chained afresh and the X cuts
    // go from one down each gap to two (or back): the group grows or
    // shrinks by 180 records and the records after it shift.
    if (!EditGap(state, group, wide ? 5 : 6)) break;
    wide = !wide;
    const auto t0 = std::chrono::steady_clock::now();
    form.Get<platform::CommandButton>("InptOk")->Press();
    const auto t1 = std::chrono::steady_clock::now();
    RecordRewrite rewrite = KeepAll(static_cast<std::size_t>(MainSession.RecordCount));
    WriteRewrite(MainSession, rewrite);
    const auto t2 = std::chrono::steady_clock::now();
    okSeconds += Seconds(t1 - t0);
    plainSeconds += Seconds(t2 - t1);
    state.SetIterationTime(Seconds(t1 - t0));
  }
  const std::int32_t size = MainSession.RecordCount - kBefore - tail;
  if (AddPartDialogOpen() || !dialogs.messages.empty() || size != (wide ? groupSize + 180 : groupSize) ||
      workfiles::ReadRecord(WorkFiles.Main, group).Type != core::TypeMultiPart ||
      workfiles::ReadRecord(WorkFiles.Main, group + size).Type != core::TypePunch ||
      workfiles::ReadRecord(WorkFiles.Main, group + size - 1).TypeOption != 1 ||
      (state.range(0) != 0 &&
       workfiles::ReadBendLinks(Work.DrawMainStem + ".b01").at(0).RecordNumber != MainSession.RecordCount))
    state.SkipWithError(("the group was not replaced in place: " + std::to_string(MainSession.RecordCount) + " " +
                         std::to_string(groupSize) + " " + std::to_string(dialogs.messages.size()) +
                         (dialogs.messages.empty() ? "" : dialogs.messages[0].text))
                            .c_str());
  const double n = static_cast<double>(state.iterations());
  state.counters["records"] = MainSession.RecordCount;
  state.counters["group_records"] = groupSize;
  state.counters["ok_ms"] = okSeconds * 1000 / n;
  state.counters["plain_rewrite_ms"] = plainSeconds * 1000 / n;
  state.counters["ratio"] = plainSeconds > 0 ? okSeconds / plainSeconds : 0;
  WorkFiles.Main.Close();
  // Replaced files are removed in the background; the folder goes after them.
  platform::WaitForReplacedFilesFreed();
  fs::remove_all(dir);
}
// Argument 0: no bend files; 1: a bend file naming the last record.
BENCHMARK(OkOfEditedGroup)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Ok of the edited group and the undo after it, on a quiet disk
// (argument 0) or beside a busy one (1): each Ok widens the Y gap of the
// group as it stood before (the undo puts it back), so every Ok grows the
// group by 180 records and shifts the records after it.
void OkAndUndoBesideBusyDisk(benchmark::State& state) {
  App();
  const fs::path dir = bench::OwnFolder("strovane_bench_addpart_busy");
  SetUp(dir, 16, 8, 100, 50);
  static platform::CanvasSurface* canvas = new platform::CanvasSurface(1600, 900);
  DrawSurfaces.Main = canvas;
  AttachMainSessionBehaviour();
  InstallSubsystemLinks();
  platform::ScriptedDialogs dialogs;
  if (WriteDrawingWithGroup(state) == 0) return;
  platform::Form& form = AddPartForm();
  const std::int32_t group = kBefore + 1;
  for (int i = 0; i < 30; ++i) SaveUndoState(-1);
  SaveRestoreCopy();
  const std::int32_t records = MainSession.RecordCount;
  std::unique_ptr<bench::BusyDisk> busy;
  if (state.range(0) != 0) {
    busy = std::make_unique<bench::BusyDisk>();
    std::this_thread::sleep_for(std::chrono::seconds(2));  // the writer under way
  }
  double okSeconds = 0, undoSeconds = 0, plainSeconds = 0, worstOk = 0, worstUndo = 0;
  bool grew = true, undone = true;
  for (auto _ : state) {
    if (!EditGap(state, group, 6)) break;
    const auto t0 = std::chrono::steady_clock::now();
    form.Get<platform::CommandButton>("InptOk")->Press();
    const auto t1 = std::chrono::steady_clock::now();
    grew = grew && MainSession.RecordCount == records + 180;
    UndoChange();
    const auto t2 = std::chrono::steady_clock::now();
    undone = undone && MainSession.RecordCount == records;
    RecordRewrite rewrite = KeepAll(static_cast<std::size_t>(MainSession.RecordCount));
    const auto t3 = std::chrono::steady_clock::now();
    WriteRewrite(MainSession, rewrite);
    const auto t4 = std::chrono::steady_clock::now();
    okSeconds += Seconds(t1 - t0);
    undoSeconds += Seconds(t2 - t1);
    plainSeconds += Seconds(t4 - t3);
    worstOk = std::max(worstOk, Seconds(t1 - t0));
    worstUndo = std::max(worstUndo, Seconds(t2 - t1));
    state.SetIterationTime(Seconds(t2 - t0));
  }
  const long rounds = busy ? busy->Rounds() : 0;
  busy.reset();
  if (AddPartDialogOpen() || !dialogs.messages.empty() || !grew || !undone ||
      workfiles::ReadRecord(WorkFiles.Main, group).Type != core::TypeMultiPart)
    state.SkipWithError(("the group was not replaced and put back: " + std::to_string(MainSession.RecordCount) + " " +
                         std::to_string(dialogs.messages.size()) +
                         (dialogs.messages.empty() ? "" : dialogs.messages[0].text))
                            .c_str());
  const double n = static_cast<double>(state.iterations());
  state.counters["records"] = records;
  state.counters["ok_ms"] = okSeconds * 1000 / n;
  state.counters["ok_worst_ms"] = worstOk * 1000;
  state.counters["undo_ms"] = undoSeconds * 1000 / n;
  state.counters["undo_worst_ms"] = worstUndo * 1000;
  state.counters["plain_rewrite_ms"] = plainSeconds * 1000 / n;
  state.counters["ratio"] = plainSeconds > 0 ? okSeconds / plainSeconds : 0;
  state.counters["writer_rounds"] = static_cast<double>(rounds);
  DrawSurfaces.Reset();
  WorkFiles.Main.Close();
  platform::WaitForReplacedFilesFreed();
  fs::remove_all(dir);
}
// Argument 0: a quiet disk; 1: beside a busy one.
BENCHMARK(OkAndUndoBesideBusyDisk)->Arg(0)->Arg(1)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

void OpeningOnALargePart(benchmark::State& state) {
  App();
  const fs::path dir = bench::OwnFolder("strovane_bench_addpart_open");
  const std::string d = SetUp(dir, 5000, 40, 100, 50);
  platform::ScriptedDialogs dialogs;
  bench::WriteMainDrawing(0, 2500, 1250, [](std::int32_t) { return core::EntityRecord{}; });
  const std::string part = d + "Jobs/Demo/JOBS/PART.drw";
  double openSeconds = 0, plainSeconds = 0;
  std::size_t lines = 0;
  for (auto _ : state) {
    PrepareNewGroup();
    const auto t0 = std::chrono::steady_clock::now();
    ShowAddPart();
    const auto t1 = std::chrono::steady_clock::now();
    if (!AddPartDialogOpen()) {
      state.SkipWithError("the dialog did not open");
      break;
    }
    lines = platform::ReadLines(d + "Multi.seq").size();
    AddPartForm().Get<platform::CommandButton>("InptCncl")->Press();
    const auto t2 = std::chrono::steady_clock::now();
    platform::CopyFileTo(part, d + "Plain.drw");
    platform::RecordFile copy;
    copy.OpenOrCreate(d + "Plain.drw", core::kEntityRecordSize);
    std::vector<std::uint8_t> bytes;
    copy.GetRange(1, copy.Count(), bytes);
    std::int32_t tooled = 0;
    for (long n = 1; n < copy.Count(); ++n) {
      core::EntityRecord r;
      core::ReadEntity(bytes.data() + static_cast<std::size_t>(n) * core::kEntityRecordSize, r);
      tooled += r.Tool.Tooled != 0 ? 1 : 0;
    }
    copy.Close();
    benchmark::DoNotOptimize(tooled);
    const auto t3 = std::chrono::steady_clock::now();
    openSeconds += Seconds(t1 - t0);
    plainSeconds += Seconds(t3 - t2);
    state.SetIterationTime(Seconds(t1 - t0));
  }
  if (!dialogs.messages.empty() || lines != 40) state.SkipWithError("the part's layout was not written");
  const double n = static_cast<double>(state.iterations());
  state.counters["layout_lines"] = static_cast<double>(lines);
  state.counters["open_ms"] = openSeconds * 1000 / n;
  state.counters["plain_copy_read_ms"] = plainSeconds * 1000 / n;
  state.counters["ratio"] = plainSeconds > 0 ? openSeconds / plainSeconds : 0;
  WorkFiles.Main.Close();
  platform::WaitForReplacedFilesFreed();
  fs::remove_all(dir);
}
BENCHMARK(OpeningOnALargePart)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
