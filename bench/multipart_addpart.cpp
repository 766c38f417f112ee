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
// The main window's full redraw at the end of Ok is the renderer's and is
// not part of these figures (see bench_render_redraw and
// bench_multipart_expand).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "OwnFolder.h"
#include "BenchDrawing.h"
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

QApplication* App() {
  static int argc = 1;
  static char name[] = "bench_multipart_addpart";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QApplication* app = new QApplication(argc, argv);
  return app;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

core::EntityRecord ToolPunch(float x, float y, int k) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypePunch;
  r.Name = "Punch";
  r.Points[4] = {x, y};
  r.Tool.Tooled = -1;
  r.Tool.Letter = "A";
  r.Tool.Description = "RD " + std::to_string(k + 1);
  r.Tool.Sizes[1] = 1.0f + 0.25f * static_cast<float>(k);
  r.Tool.StationNumber = static_cast<std::int16_t>(k + 1);
  r.Tool.StationType = 10;
  core::UpdateEntity(r);
  return r;
}

// The program folder, the machine's jobs folder and settings, and a part
// drawing JOBS\PART of `records` punches spread over `tools` tools.
std::string SetUp(const fs::path& dir, int records, int tools, float sizeX, float sizeY) {
  const std::string d = bench::StartProgramFolder(dir);
  ResetProgramState();
  Config.InstallDir = Config.ProgramDir = d;
  Config.RestorePrefix = d + "Undo\\Restore.";
  Work.DrawMainStem = d + "DrawMain";
  Work.DrawPartStem = d + "DrawPart";
  Work.UndrawPrefix = d + "Undo\\Undraw";
  Work.RedrawPrefix = d + "Undo\\Redraw";
  Config.JobsRoot = d + "Jobs\\";
  Config.JobSubDir = "JOBS";
  Machine.MachineFolder = "Demo";
  Machine.MachineFilePrefix = d + "Demo.";
  Material.ToolLibraryPrefix = d + "Tools.";
  Material.MaterialName = "Steel";
  Machine.Quadrant = 1;
  Machine.PunchMachine = -1;
  fs::create_directories(dir / "Jobs" / "Demo" / "JOBS");
  platform::WriteLines(d + "Demo.mlt", {"Sheet X : 2500", "Sheet Y : 1250", "Gap X : 5", "Gap Y : 5", "Margin X : 10",
                                        "Margin Y : 10", "Start Y : 20", "Notch : 2", "Clamps : no", "Reverse : no",
                                        "Explode : no"});
  // Two slitting tools in a station with room.
  std::vector<ToolRecord> slit(2);
  for (int k = 0; k < 2; ++k) {
    slit[static_cast<std::size_t>(k)].Letter = "D";
    slit[static_cast<std::size_t>(k)].Sizes[1] = 10;
    slit[static_cast<std::size_t>(k)].Sizes[2] = 5;
    slit[static_cast<std::size_t>(k)].Slots[1] = {30, 10};
  }
  platform::RecordFile library;
  library.Open(Material.ToolLibraryPrefix + "D", kToolRecordBytes);
  for (std::size_t i = 0; i < slit.size(); ++i) library.Put(static_cast<long>(i) + 1, ToolRecordToBytes(slit[i]));
  library.Close();
  StationRecord& station = Stations.StationTable[30];
  station.StationNumber = 30;
  station.StationType = 10;
  station.Capacity = station.Free = 2;
  for (int k = 1; k <= 2; ++k) {
    LibraryDefaultRecord& def = Material.LibraryDefaults[static_cast<std::size_t>(k)];
    def.ToolNumber = static_cast<std::int16_t>(k);
    def.Letter = "D";
    def.ToolName = k == 1 ? "SLIT X" : "SLIT Y";
    def.Sizes = slit[static_cast<std::size_t>(k - 1)].Sizes;
    def.Station = {30, 10};
  }
  platform::RecordFile part;
  part.Open((dir / "Jobs" / "Demo" / "JOBS" / "PART.drw").string(), core::kEntityRecordSize);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(records + 1) * core::kEntityRecordSize);
  core::EntityRecord header;
  core::ClearEntity(header);
  header.Type = core::TypeHeader;
  header.Name = "Sheet";
  header.RecordCount = records + 1;
  header.Params[1] = sizeX;
  header.Params[2] = sizeY;
  core::WriteEntity(header, bytes.data());
  for (int n = 0; n < records; ++n)
    core::WriteEntity(ToolPunch(5.0f + static_cast<float>(n % 90), 5.0f + static_cast<float>(n % 40), n % tools),
                      bytes.data() + static_cast<std::size_t>(n + 1) * core::kEntityRecordSize);
  part.PutRange(1, bytes);
  part.Close();
  workfiles::OpenMainWorkFile();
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

void OkOfEditedGroup(benchmark::State& state) {
  App();
  const fs::path dir = bench::OwnFolder("strovane_bench_addpart_ok");
  SetUp(dir, 16, 8, 100, 50);
  platform::ScriptedDialogs dialogs;
  // 15,000 punches, the 20 x 10 group with auto-cut, then punches up to
  // 30,000 records; a bend file naming a record after the group.
  constexpr std::int32_t kBefore = 15000;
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
  const std::int32_t group = kBefore + 1;
  if (workfiles::ReadRecord(WorkFiles.Main, group).Type != core::TypeMultiPart) {
    state.SkipWithError("the group was not written");
    return;
  }
  const std::int32_t groupSize = MainSession.RecordCount - kBefore;
  core::EntityRecord punch;
  core::ClearEntity(punch);
  punch.Type = core::TypePunch;
  {
    RecordRewrite filled(workfiles::ReadRecord(WorkFiles.Main, 1), 30000);
    for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) filled.Keep(n, workfiles::ReadRecord(WorkFiles.Main, n));
    while (filled.NextNumber() <= 30000) filled.Add(punch);
    WriteRewrite(MainSession, filled);
  }
  if (state.range(0) != 0)
    workfiles::WriteBendLinks(Work.DrawMainStem + ".b01", {{MainSession.RecordCount, 1}, {0, 0}});
  for (int i = 0; i < 30; ++i) SaveUndoState(-1);
  const std::int32_t tail = MainSession.RecordCount - kBefore - groupSize;
  double okSeconds = 0, plainSeconds = 0;
  bool wide = false;
  for (auto _ : state) {
    PrepareEdit(group);
    ShowAddPart();
    if (!AddPartDialogOpen()) {
      state.SkipWithError("the dialog did not open");
      break;
    }
    // The gap in Y changed, so the layout is chained afresh and the X cuts
    // go from one down each gap to two (or back): the group grows or
    // shrinks by 180 records and the records after it shift.
    wide = !wide;
    form.Get<platform::TextBox>("PartBox", 6)->GotFocus();
    form.Get<platform::TextBox>("PartBox", 6)->SetText(wide ? "6" : "5");
    form.Get<platform::TextBox>("PartBox", 6)->LostFocus();
    const auto t0 = std::chrono::steady_clock::now();
    form.Get<platform::CommandButton>("InptOk")->Press();
    const auto t1 = std::chrono::steady_clock::now();
    RecordRewrite rewrite(workfiles::ReadRecord(WorkFiles.Main, 1), static_cast<std::size_t>(MainSession.RecordCount));
    for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) rewrite.Keep(n, workfiles::ReadRecord(WorkFiles.Main, n));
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
  fs::remove_all(dir);
}
// Argument 0: no bend files; 1: a bend file naming the last record.
BENCHMARK(OkOfEditedGroup)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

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
    copy.Open(d + "Plain.drw", core::kEntityRecordSize);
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
  fs::remove_all(dir);
}
BENCHMARK(OpeningOnALargePart)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
