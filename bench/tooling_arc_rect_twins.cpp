// The first focus of the arc and rectangle tooling dialogs in the Apply mode,
// on the main window and on the tooling window (its twins, the same
// classes): a square rectangle that no punch matches, so all six passes run
// over 2,000-record "B" and "D" libraries with a 60-place active turret, and
// an outside arc with a 2,000-record "A" library. Each opening reads the
// libraries and the turret afresh. Beside them, a plain read of the same
// library files (read each file and look at each record once).

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "OffscreenApp.h"
#include "OwnFolder.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "core/ToolLibrary.h"
#include "platform/Controls.h"
#include "platform/Files.h"
#include "platform/ScriptedDialogs.h"
#include "tooling/ToolingEngine.h"
#include "tooling/ToolingFrame.h"
#include "tooling/ToolsInUse.h"
#include "tooling/TurretFiles.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

namespace {

namespace fs = std::filesystem;

// Qt needs its application object before any widget exists, so Set calls this ahead of everything
// else.
QApplication* App() { return bench::OffscreenApp("bench_tooling_arc_rect_twins"); }

// Builds one tool with two slots, the first at 0 degrees and the second at 90. Stations run from 1
// to 60 and wrap: k = 59 gives station 60 in the first slot, and 60 % 60 + 1 = 1 in the second.
// The arrays are used from index 1.
ToolRecord Punch(const std::string& letter, int k, float size1, float size2) {
  ToolRecord t;
  t.Letter = letter;
  t.ToolName = letter + " " + std::to_string(k);
  t.Sizes[1] = size1;
  t.Sizes[2] = size2;
  // This has to come before the two angle assignments below, because it overwrites entries 1 and 2
  // as well.
  for (int n = 1; n <= 6; ++n) t.Angles[n] = -1;
  const auto station = static_cast<std::int16_t>(1 + k % 60);
  t.Slots[1] = {station, 10};
  t.Angles[1] = 0;
  t.Slots[2] = {static_cast<std::int16_t>(station % 60 + 1), 10};
  t.Angles[2] = 90;
  return t;
}

// Writes the 2,000 records as one file and also hands them back, so that the turret can be built
// from the very tools in the library. Material.ToolLibraryPrefix must be set before the call.
std::vector<ToolRecord> WriteLibrary(const std::string& letter) {
  std::vector<ToolRecord> tools;
  for (int k = 0; k < 2000; ++k) {
    // Sizes run from 1.0 to 50.9 in steps of 0.1, and each occurs four times in the 2,000 records.
    // The tool names still differ, since they carry k.
    const float size1 = 1.0f + static_cast<float>(k % 500) / 10.0f;
    // "D" tools get a second size from 1.0 to 4.9 on a shorter cycle, so equal first sizes can
    // differ in the second: k = 40 gives 5.0 by 1.0 and k = 540 gives 5.0 by 3.0. "B" tools are
    // square, and other letters have no second size.
    const float size2 = letter == "D" ? 1.0f + static_cast<float>(k % 40) / 10.0f : letter == "B" ? size1 : 0.0f;
    tools.push_back(Punch(letter, k, size1, size2));
  }
  std::vector<std::uint8_t> bytes;
  for (const ToolRecord& t : tools) {
    const std::vector<std::uint8_t> one = ToolRecordToBytes(t);
    bytes.insert(bytes.end(), one.begin(), one.end());
  }
  platform::RecordFile file;
  file.OpenOrCreate(Material.ToolLibraryPrefix + letter, kToolRecordBytes);
  // Record numbers start at 1, and the joined bytes go out in one write. Each tool must therefore
  // take exactly kToolRecordBytes, or the records after it would shift.
  file.PutRange(1, bytes);
  return tools;
}

// Holds the folder, settings and work files of one benchmark for as long as it is in scope. The
// constructor fills shared program state, so two of these must not be alive at once.
struct Set {
  fs::path dir;
  Set() {
    App();
    dir = bench::OwnFolder("strovane_bench_tooling_arc_rect_twins");
    // Clears what a run that ended early may have left, since the destructor did not get to remove
    // it.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The reset comes ahead of the assignments below, which it could otherwise wipe out.
    ResetProgramState();
    // The trailing slash matters because the paths below are made by plain joining, as in d +
    // "DrawMain".
    const std::string d = dir.string() + "/";
    Config.ProgramDir = d;
    Work.DrawMainStem = d + "DrawMain";
    Work.DrawIToolStem = d + "DrawITool";
    Machine.PunchMachine = -1;
    Machine.ProfilerPresent = 0;  // the punch passes run
    Material.ToolLibraryPrefix = d + "Full Library.";
    Material.TurretPrefix = d + "Turret.";
    Material.DefaultNibbleIncrement = 0;
    for (int n = 1; n <= 64; ++n) {
      StationRecord& st = Stations.StationTable[static_cast<std::size_t>(n)];
      st.StationNumber = static_cast<std::int16_t>(n);
      st.StationName = "Station " + std::to_string(n);
      st.StationType = 10;
      st.Capacity = st.Free = 4;
    }
    ClearToolsInUse(kMainDrawing, ToolsInUse);
    ClearToolsInUse(kToolingDrawing, ToolingToolsInUse);
    const std::vector<ToolRecord> rounds = WriteLibrary("A");
    const std::vector<ToolRecord> squares = WriteLibrary("B");
    const std::vector<ToolRecord> rects = WriteLibrary("D");
    // The turret holds 20 tools of each letter.
    std::vector<std::string> turret;
    for (int k = 0; k < 60; ++k) {
      const std::vector<ToolRecord>& lib = k < 20 ? rounds : k < 40 ? squares : rects;
      // Takes tools spread over the library, with the highest index at 19 * 97 = 1843, below
      // 2,000. For example, k = 25 becomes turret place 26 and holds the "B" tool at index 485,
      // whose side is 49.5.
      const ToolRecord& t = lib[static_cast<std::size_t>((k % 20) * 97)];
      turret.push_back(std::to_string(k + 1) + "," +
                       ToolKey(t.Letter.Str(), t.ToolName.Trimmed(), t.Sizes, "0", t.Slots[1].StationNumber));
    }
    platform::WriteLines(TurretFilePath(Material.TurretPrefix, 1), turret);
    Machine.TurretStationCount = 60;
    // The number must be the one passed to TurretFilePath above, or the lines just written would
    // belong to another turret.
    Drawing.ActiveTurret.Number = 1;
    // Both drawings: a header only.
    workfiles::OpenMainWorkFile();
    workfiles::OpenToolingWorkFile();
    core::EntityRecord header;
    core::ClearEntity(header);
    header.Type = core::TypeHeader;
    header.Params[1] = 2500;
    header.Params[2] = 1250;
    header.Params[3] = 2;
    header.RecordCount = 1;
    workfiles::WriteRecord(WorkFiles.Main, 1, header);
    workfiles::WriteRecord(WorkFiles.ITool, 1, header);
    WorkFiles.Main.Flush();
    WorkFiles.ITool.Flush();
    // Both sessions get a count of one record, in step with the RecordCount in the header and with
    // the single record in each work file.
    for (EditSession* s : {&MainSession, &ToolingSession}) {
      s->RecordCount = s->StoredRecordCount = 1;
      s->InputMode = 1;
      s->PickedEntity = 0;
    }
    ToolingSession.WindowOpen = -1;
  }
  // Puts the shared window flag back for the next benchmark, and closes both work files before the
  // folder that holds them is deleted.
  ~Set() {
    ToolingSession.WindowOpen = 0;
    WorkFiles.Main.Close();
    WorkFiles.ITool.Close();
    fs::remove_all(dir);
  }
};

EditSession& SessionOfArg(const benchmark::State& state) {
  return state.range(0) == 0 ? MainSession : ToolingSession;
}

// The largest "B" punch has a side of 1 + 499 / 10 = 50.9, and twice that is 101.8, well under
// 200. Larger library sizes could give this rectangle a match and cut the passes short.
core::EntityRecord Square() {
  core::EntityRecord e;
  core::ClearEntity(e);
  e.Type = core::TypeRectangle;
  e.Name = "Rectangle";
  e.Params[1] = e.Params[2] = 200;  // larger than twice every square punch
  e.CompSide = -1;
  return e;
}

core::EntityRecord OutsideArc() {
  core::EntityRecord e;
  core::ClearEntity(e);
  e.Type = core::TypeArcProfile;
  e.Params[1] = 50;
  // A quarter of the circumference at radius 50, about 78.54. It has to agree with the radius
  // above and the 0 and 90 degrees below, so change them together.
  e.Params[2] = static_cast<float>(2 * 3.14159265358979 * 50 / 4);
  e.Params[10] = 0;
  e.Params[11] = 90;
  e.CompSide = 1;
  return e;
}

// The dialog is fetched once, outside the loop, so the timing covers opening it, reading the list
// and cancelling. The counters show the last opening only.
void FirstFocus(benchmark::State& state, ToolingFrame& (*dialog)(EditSession&), const core::EntityRecord& entity,
                const char* listName) {
  Set set;
  platform::ScriptedDialogs dialogs;
  EditSession& s = SessionOfArg(state);
  // Any entity that is not a rectangle gets the arc command, so a further entity type needs its
  // own case here.
  s.CommandCode = entity.Type == core::TypeRectangle ? kCommandRectangle : kCommandPArc;
  ToolingFrame& d = dialog(s);
  int listed = 0, chosen = -1;
  for (auto _ : state) {
    // The entity and the flag are shared state, so both are set again before each opening to give
    // it the same start, whatever the previous one left behind.
    Command.CurrentEntity = entity;
    s.ApplyFlag = -1;
    d.Begin();
    listed = d.Form().Get<platform::ComboBox>(listName)->ListCount();
    chosen = d.Form().Get<platform::ComboBox>(listName)->ListIndex();
    d.PressCancel();
  }
  // The session outlives this function, and Set does not assign this flag itself.
  s.ApplyFlag = 0;
  state.counters["listed"] = listed;
  state.counters["chosen"] = chosen;  // the proposed size's row, -1 for none
  state.SetLabel(&s == &ToolingSession ? "tooling window" : "main window");
}

void RectSquareFirstFocus(benchmark::State& state) { FirstFocus(state, RectTol1Dialog, Square(), "SizeList"); }
BENCHMARK(RectSquareFirstFocus)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void ArcFirstFocus(benchmark::State& state) { FirstFocus(state, ArcTolDialog, OutsideArc(), "SizeList"); }
BENCHMARK(ArcFirstFocus)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A plain read of the same library files: each file read and each record
// looked at once.
void PlainRead(benchmark::State& state, const std::vector<std::string>& letters) {
  Set set;
  for (auto _ : state) {
    int listable = 0;
    for (const std::string& letter : letters) {
      const ToolLibrary lib = ReadToolLibrary(letter);
      // Library records are numbered from 1 up to and including Count(). Summing the answers and
      // passing the sum to DoNotOptimize keeps the compiler from dropping the loop.
      for (std::int32_t n = 1; n <= lib.Count(); ++n) listable += Listable(letter, lib.At(n)) ? 1 : 0;
    }
    benchmark::DoNotOptimize(listable);
  }
}

// The letters match the libraries the rectangle benchmark depends on; the arc's counterpart below
// reads "A" alone.
void PlainReadBAndD(benchmark::State& state) { PlainRead(state, {"B", "D"}); }
BENCHMARK(PlainReadBAndD)->Unit(benchmark::kMillisecond);

void PlainReadA(benchmark::State& state) { PlainRead(state, {"A"}); }
BENCHMARK(PlainReadA)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
