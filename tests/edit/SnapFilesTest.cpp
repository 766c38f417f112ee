// The snap file sets of small drawings: what each file holds, record by
// record, against values worked out by hand; the files on disk; missing
// drawings; builds asked for while one runs.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "CanvasSession.h"
#include "SplitTestSupport.h"
#include "core/Settings.h"
#include "edit/EditCommands.h"
#include "edit/EditState.h"
#include "edit/Snapping.h"
#include "files/DrawingLoad.h"
#include "files/DrawingFile.h"
#include "files/DrawingSave.h"
#include "files/DxfImport.h"
#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/ScriptedDialogs.h"
#include "workfiles/FileNames.h"
#include "workfiles/MarkWrites.h"
#include "workfiles/SessionState.h"
#include "workfiles/SubsystemLinks.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

using canvastest::CanvasSession;
using core::EntityRecord;
using namespace splittest;

namespace {

const std::vector<EntityRecord>& File(SnapFile f, std::int16_t window = 1) { return SnapFiles(window).Records(f); }

std::vector<std::int16_t> Types(const std::vector<EntityRecord>& file) {
  std::vector<std::int16_t> types;
  for (std::size_t i = 1; i < file.size(); ++i) types.push_back(file[i].Type);
  return types;
}

std::vector<std::int32_t> Sources(const std::vector<EntityRecord>& file) {
  std::vector<std::int32_t> sources;
  for (std::size_t i = 1; i < file.size(); ++i) sources.push_back(file[i].RecordCount);
  return sources;
}

std::string Bytes(const std::string& path) {
  platform::RecordFile f;
  std::vector<std::uint8_t> bytes;
  if (!f.OpenOrCreate(path, core::kEntityRecordSize)) return "";
  f.GetRange(1, f.Count(), bytes);
  return std::string(bytes.begin(), bytes.end());
}

void PunchingMachine() {
  Machine.MachineType = 10;
  Machine.Quadrant = 1;
}

EntityRecord HeadLineWithLeadIn() {
  EntityRecord line = LineProfile(10, 10, 110, 10);
  line.Tool = ProfileHead();
  line.LeadIn.Kind = 1;
  line.LeadIn.Length = 5;
  line.LeadIn.Angle = 90;
  line.MachFunction = 1;
  core::UpdateEntity(line);
  return line;
}

}  // namespace

TEST(SnapFiles, NewDrawingHoldsTheHeaderAndTheSheetEdges) {
  CanvasSession s(1000, 500);
  BuildSnapFiles(1, 3);
  for (SnapFile f : {SnapFile::Copy, SnapFile::PlainPoints, SnapFile::ToolPoints}) {
    ASSERT_EQ(File(f).size(), 1u);
    EXPECT_EQ(File(f)[0].RecordCount, 1);
    EXPECT_EQ(File(f)[0].Type, core::TypeHeader);
  }
  for (SnapFile f : {SnapFile::Outline, SnapFile::Crossings}) {
    const std::vector<EntityRecord>& file = File(f);
    ASSERT_EQ(file.size(), 5u);
    EXPECT_EQ(file[0].RecordCount, 5);
    const Want edges[4] = {{core::TypeLineProfile, 0, 0, 1000, 0, 0, 0, 0},
                           {core::TypeLineProfile, 1000, 0, 1000, 500, 90, 0, 0},
                           {core::TypeLineProfile, 1000, 500, 0, 500, 180, 0, 0},
                           {core::TypeLineProfile, 0, 500, 0, 0, 270, 0, 0}};
    for (int k = 0; k < 4; ++k) {
      ExpectPiece(file[static_cast<std::size_t>(k + 1)], edges[k]);
      EXPECT_EQ(file[static_cast<std::size_t>(k + 1)].RecordCount, 1);
      EXPECT_EQ(file[static_cast<std::size_t>(k + 1)].Name, "Line Profile");
    }
  }
  // On disk the second intersection file is the same file byte for byte.
  const std::string wti = SnapFilePath(1, SnapFile::Crossings);
  ASSERT_FALSE(wti.empty());
  EXPECT_EQ(Bytes(wti).size(), 5u * core::kEntityRecordSize);
  EXPECT_EQ(Bytes(wti), Bytes(Work.DrawMainStem + ".nti"));
}

TEST(SnapFiles, EachFileHoldsItsDecompositionOfASmallDrawing) {
  CanvasSession s(1000, 500);
  PunchingMachine();
  EntityRecord bend = LineProfile(0, 250, 1000, 250);
  bend.Type = core::TypeBendLine;
  bend.Name = "Bend Line";
  s.Add(bend);                                                                      // 2
  s.Add(HeadLineWithLeadIn());                                                      // 3
  s.Add(Shape(core::TypeCircle, "Circle", 500, 100, 20, 0, 3, 0, -1, Tool("B", 10)));  // 4
  s.Add(canvastest::Punch(300, 300));                                                // 5
  BuildSnapFiles(1, 3);

  EXPECT_EQ(Sources(File(SnapFile::Copy)), (std::vector<std::int32_t>{2, 3, 4, 5}));
  // Outline: the sheet edges, the bend as a line keeping its name, the
  // line untooled, the circle's untooled outline, the punch.
  const std::vector<EntityRecord>& outline = File(SnapFile::Outline);
  EXPECT_EQ(Types(outline), (std::vector<std::int16_t>{120, 120, 120, 120, 120, 120, 130, 210}));
  EXPECT_EQ(Sources(outline), (std::vector<std::int32_t>{1, 1, 1, 1, 2, 3, 4, 5}));
  EXPECT_EQ(outline[5].Name, "Bend Line");
  EXPECT_EQ(outline[6].Tool.Tooled, 0);
  EXPECT_EQ(outline[7].Params[11], 360);  // untooled, no cut direction
  // The intersection file has no punches.
  EXPECT_EQ(Types(File(SnapFile::Crossings)), (std::vector<std::int16_t>{120, 120, 120, 120, 120, 120, 130}));
  // Without tooling: the bend stays a bend, the line is plain, the circle
  // is its centre punch and outline.
  const std::vector<EntityRecord>& plain = File(SnapFile::PlainPoints);
  EXPECT_EQ(Types(plain), (std::vector<std::int16_t>{105, 120, 210, 130, 210}));
  EXPECT_EQ(plain[3].Name, "Centre Punch");
  EXPECT_EQ(Sources(plain), (std::vector<std::int32_t>{2, 3, 4, 4, 5}));
  // With tooling: the lead-in as a line of its own before the line, which
  // loses its leads and function; the circle's centre punch, outline and
  // nibbled hits.
  const std::vector<EntityRecord>& tool = File(SnapFile::ToolPoints);
  EXPECT_EQ(Types(tool), (std::vector<std::int16_t>{105, 120, 120, 210, 130, 130, 210}));
  EXPECT_EQ(Sources(tool), (std::vector<std::int32_t>{2, 3, 3, 4, 4, 4, 5}));
  EXPECT_EQ(tool[2].IntParams[8], 1);
  EXPECT_NEAR(tool[2].Points[1].Y, 15, 1e-4);
  EXPECT_EQ(tool[3].LeadIn.Kind, 0);
  EXPECT_EQ(tool[3].MachFunction, 0);
  EXPECT_EQ(tool[3].Tool.Letter, "P");
  EXPECT_EQ(tool[5].Tool.Tooled, 0);
  EXPECT_EQ(tool[6].Tool.Tooled, -1);
  EXPECT_EQ(tool[6].IntParams[1], 32);
  for (SnapFile f : {SnapFile::Copy, SnapFile::Outline, SnapFile::Crossings, SnapFile::PlainPoints,
                     SnapFile::ToolPoints})
    EXPECT_EQ(File(f)[0].RecordCount, static_cast<std::int32_t>(File(f).size()));
}

TEST(SnapFiles, RectangleMirrorStateIsResolvedBeforeItsOutline) {
  CanvasSession s(1000, 500);
  EntityRecord r = Shape(core::TypeRectangle, "Rectangle", 100, 100, 40, 20, 0, 0, 0);
  r.IntParams[2] = 4;
  s.Add(r);
  BuildSnapFiles(1, 1);
  const std::vector<EntityRecord>& plain = File(SnapFile::PlainPoints);
  ASSERT_EQ(plain.size(), 6u);
  // Both sizes negated: the outline starts at the corner (+X, +Y).
  EXPECT_NEAR(plain[2].Points[1].X, 120, 1e-4);
  EXPECT_NEAR(plain[2].Points[1].Y, 110, 1e-4);
  EXPECT_FALSE(SnapFiles(1).Has(SnapFile::ToolPoints));
}

TEST(SnapFiles, DecomposingAFileOfPlainRecordsChangesNothing) {
  std::vector<EntityRecord> file = {Blank(core::TypeHeader, ""), LineProfile(0, 0, 10, 0),
                                    ArcProfile(0, 0, 5, 0, 90), canvastest::Punch(3, 3)};
  file[0].RecordCount = 4;
  const std::vector<EntityRecord> before = file;
  DecomposeSnapFile(file, 0);
  EXPECT_EQ(file, before);
}

TEST(SnapFiles, ToolingWindowSetHasNoSheetEdgesNoSecondCopyAndNoPlainPoints) {
  CanvasSession s(1000, 500);
  ASSERT_TRUE(workfiles::OpenToolingWorkFile());
  workfiles::WriteRecord(WorkFiles.ITool, 1, canvastest::Header(0, 0));
  workfiles::WriteRecord(WorkFiles.ITool, 2, LineProfile(-10, 0, 10, 0));
  ToolingSession.RecordCount = 2;
  BuildSnapFiles(2, 3);
  EXPECT_EQ(Types(File(SnapFile::Outline, 2)), (std::vector<std::int16_t>{120}));
  EXPECT_FALSE(SnapFiles(2).Has(SnapFile::PlainPoints));
  EXPECT_FALSE(SnapFilePath(2, SnapFile::Crossings).empty());
  EXPECT_FALSE(platform::FileExists(Work.DrawIToolStem + ".nti"));
  EXPECT_TRUE(SnapFilePath(2, SnapFile::PlainPoints).empty());
}

TEST(SnapFiles, WithoutTheWorkDrawingNoFileIsLeftBehind) {
  CanvasSession s(1000, 500);
  BuildSnapFiles(1, 3);
  for (SnapFile f : {SnapFile::Copy, SnapFile::Outline, SnapFile::Crossings, SnapFile::PlainPoints,
                     SnapFile::ToolPoints})
    ASSERT_FALSE(SnapFilePath(1, f).empty());
  WorkFiles.Main.Close();
  ASSERT_TRUE(platform::DeleteFile(Work.DrawMainStem + ".drw"));
  BuildSnapFiles(1, 3);
  EXPECT_FALSE(SnapFiles(1).Built);
  for (const char* ext : {".snp", ".tmp", ".wti", ".nti", ".nts", ".wts"})
    EXPECT_FALSE(platform::FileExists(Work.DrawMainStem + ext)) << ext;
}

// A mark leaves no snap file of the drawing before, whatever the case of
// its name, and only those.
TEST(SnapFiles, AMarkDeletesTheSnapFilesInAnyCaseAndNoOtherFileOfTheDrawing) {
  CanvasSession s(1000, 500);
  const std::string folder = workfiles::FolderOf(Work.DrawMainStem), base = workfiles::NameOf(Work.DrawMainStem);
  for (const std::string& name : {base + ".SNP", base + ".nts", base + ".Wti", base + ".tmp", base + ".inf",
                                  base + ".snp.old", base + "X.snp"})
    ASSERT_TRUE(platform::WriteLines(platform::JoinPath(folder, name), {"x"}));
  MarkSnapFilesStale(1, 3);
  for (const char* ext : {".snp", ".nts", ".wti", ".tmp"})
    EXPECT_FALSE(platform::FileExists(Work.DrawMainStem + ext)) << ext;
  for (const std::string& name : {base + ".inf", base + ".snp.old", base + "X.snp"})
    EXPECT_TRUE(platform::FileExists(platform::JoinPath(folder, name))) << name;
}

TEST(SnapFiles, AFileDeletedFromDiskIsWrittenAgainWhenAskedFor) {
  CanvasSession s(1000, 500);
  s.Add(canvastest::Punch(10, 10));
  BuildSnapFiles(1, 3);
  const std::string path = SnapFilePath(1, SnapFile::ToolPoints);
  ASSERT_TRUE(platform::DeleteFile(path));
  EXPECT_EQ(SnapFilePath(1, SnapFile::ToolPoints), path);
  EXPECT_EQ(Bytes(path).size(), 2u * core::kEntityRecordSize);
}

// The multi-part expansion lets window events run; a build or a search
// started from them must wait for the build under way.
TEST(SnapFiles, ABuildAskedForDuringABuildRunsAfterItAndASearchWaits) {
  CanvasSession s(1000, 500);
  EntityRecord header = s.Record(1);
  header.StatusCode = 500;
  s.Put(1, header);
  s.Add(canvastest::Punch(10, 10));
  int depth = 0, deepest = 0, calls = 0;
  double best = 99999, bx = 0, by = 0;
  SubsystemLinks.ExplodeMultiPartsForSnap = [&](const std::string& path) {
    ++calls;
    deepest = std::max(deepest, ++depth);
    EXPECT_TRUE(platform::FileExists(path));
    if (calls == 1) {
      EXPECT_TRUE(SnapBuildRunning());
      BuildSnapFiles(1, 3);
      SnapToDrawing(MainSession, 10, 10, best, bx, by);
    }
    --depth;
  };
  BuildSnapFiles(1, 3);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(best, 99999);
  EXPECT_FALSE(SnapBuildRunning());
  EXPECT_TRUE(SnapFiles(1).Built);
  EXPECT_FALSE(platform::FileExists(Work.DrawMainStem + ".snp"));
}

// A build after shapes moved and were added writes what a build from
// nothing writes, also after a setting the outlines depend on has changed.
TEST(SnapFiles, ABuildAfterChangesOfShapesAndSettingsIsABuildFromNothing) {
  CanvasSession s(1000, 500);
  PunchingMachine();
  Machine.ProfilerPresent = -1;
  s.Add(Shape(core::TypeObround, "Obround", 100, 100, 40, 10, 3, 0, -1));
  s.Add(Shape(core::TypeRadRect, "Rad-Rect", 200, 100, 60, 40, 5, 30, -1, Tool("A", 5)));
  s.Add(Shape(core::TypeCircle, "Circle", 300, 100, 20, 0, 3, 0, -1, Tool("B", 10)));
  const auto fresh = [] {
    ForgetSnapOutlines();
    BuildSnapFiles(1, 3);
    return std::vector<EntityRecord>(File(SnapFile::ToolPoints));
  };
  BuildSnapFiles(1, 3);
  // The circle moves and a shape goes in before it: numbers shift.
  EntityRecord moved = s.Record(4);
  moved.Points[4] = {350, 120};
  core::UpdateEntity(moved);
  s.Put(4, s.Record(3));
  s.Put(3, moved);
  s.Add(Shape(core::TypeSingleD, "Single-D", 400, 100, 10, 15, 3, 0, 0));
  BuildSnapFiles(1, 3);
  const std::vector<EntityRecord> taken = File(SnapFile::ToolPoints);
  EXPECT_EQ(taken, fresh());
  EXPECT_EQ(Sources(taken).back(), 5);

  Material.CutDirection = 1;  // the obround now runs the other way
  BuildSnapFiles(1, 3);
  const std::vector<EntityRecord> turned = File(SnapFile::ToolPoints);
  EXPECT_NE(turned, taken);
  EXPECT_EQ(turned, fresh());
}

TEST(SnapFiles, TheRestoreCopyAfterAChangeRebuildsTheMainSet) {
  CanvasSession s(1000, 500);
  InstallEditLinks();
  s.Add(canvastest::Punch(10, 10));
  SaveRestoreCopy();
  EXPECT_EQ(Types(File(SnapFile::ToolPoints)), (std::vector<std::int16_t>{210}));
  EXPECT_EQ(Types(File(SnapFile::PlainPoints)), (std::vector<std::int16_t>{210}));
}

// Every file of the main set, as a snap reads it.
std::vector<std::vector<EntityRecord>> MainSet() {
  std::vector<std::vector<EntityRecord>> files;
  for (SnapFile f : {SnapFile::Copy, SnapFile::Outline, SnapFile::Crossings, SnapFile::PlainPoints, SnapFile::ToolPoints})
    files.push_back(File(f));
  return files;
}

// An Ok, an undo or a redo marks the main set stale without building it;
// the set a snap then reads equals a build from nothing, after every step
// of a sequence of Oks (appends and rewrites), undos and redos.
TEST(SnapFiles, AfterOksAndUndosTheSetBuiltWhenNeededEqualsABuildFromNothing) {
  CanvasSession s(1000, 500);
  PunchingMachine();
  InstallEditLinks();
  s.Add(canvastest::Punch(10, 10));
  SaveRestoreCopy();
  const auto check = [&](const char* step) {
    SCOPED_TRACE(step);
    EXPECT_TRUE(SnapFilesStale(1));
    EXPECT_FALSE(platform::FileExists(Work.DrawMainStem + ".snp"));
    const std::vector<std::vector<EntityRecord>> lazy = MainSet();
    EXPECT_FALSE(SnapFilesStale(1));
    EXPECT_EQ(SnapFiles(1).SourceCount, MainSession.RecordCount);
    ForgetSnapOutlines();
    BuildSnapFiles(1, 3);
    EXPECT_EQ(lazy, MainSet());
    // The paths a snap writes are those of the set built.
    EXPECT_FALSE(SnapFilePath(1, SnapFile::ToolPoints).empty());
  };
  check("first Ok");
  const auto ok = [&](const std::function<void()>& change, const char* step) {
    SaveUndoState(-1);
    change();
    SaveRestoreCopy();
    check(step);
  };
  ok([&] { s.Add(Shape(core::TypeCircle, "Circle", 300, 100, 20, 0, 3, 0, -1, Tool("B", 10))); }, "circle added");
  ok([&] { s.Add(LineProfile(10, 10, 110, 10)); }, "line added");
  ok([&] {
       EntityRecord moved = s.Record(3);
       moved.Points[4] = {350, 120};
       core::UpdateEntity(moved);
       s.Put(3, moved);
     },
     "circle moved");
  ok([&] { s.Add(Shape(core::TypeObround, "Obround", 100, 100, 40, 10, 3, 0, -1)); }, "obround added");
  const std::int32_t before = MainSession.RecordCount;
  UndoOrRedo(1);
  check("undo");
  EXPECT_EQ(MainSession.RecordCount, before - 1);
  UndoOrRedo(1);
  check("second undo");
  UndoOrRedo(2);
  check("redo");
  ok([&] { s.Add(canvastest::Punch(500, 200)); }, "punch added after the undos");
}

namespace {

// What a snap reads of the main set: the crossing and point files, and
// what it asks of the set besides.
struct ReadSet {
  bool Built, HasPlain, HasTool;
  std::int16_t FlipCount;
  std::int32_t SourceCount;
  std::vector<SnapPiece> Crossings, PlainPoints, ToolPoints;
  bool operator==(const ReadSet&) const = default;
};

ReadSet ReadMainSet() {
  const SnapFileSet& set = SnapFiles(1);
  return {set.Built,
          set.HasPlain,
          set.HasTool,
          set.FlipCount,
          set.SourceCount,
          set.Pieces(set.Crossings),
          set.Pieces(set.PlainPoints),
          set.Pieces(set.ToolPoints)};
}

// The main set as a build from nothing gives it, the outlines read again.
ReadSet MainSetFromNothing() {
  ForgetSnapOutlines();
  BuildSnapFiles(1, 3);
  return ReadMainSet();
}

// Waits (a few seconds at most) until the set built aside is done, not
// taking it over, the window's events running meanwhile as between a
// user's commands (its thread starts once they have run).
void AwaitBuiltAside() {
  for (int k = 0; k < 5000 && SnapFilesBuildingAside(1); ++k) {
    platform::YieldToEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(SnapFilesBuildingAside(1));
}

// Once the build aside is done, its set is that of the whole drawing and
// the one a build from nothing gives.
void ExpectBuiltAsideAsFromNothing() {
  AwaitBuiltAside();
  const ReadSet aside = ReadMainSet();
  EXPECT_EQ(aside.SourceCount, MainSession.RecordCount);
  EXPECT_TRUE(aside == MainSetFromNothing());
}

// A steps of a sequence: an Ok (its checkpoint, the change, the restore
// copy), an undo or redo, or the load of a saved drawing.
using Step = std::function<void(CanvasSession&)>;

void Ok(CanvasSession& s, const std::function<void()>& change) {
  SaveUndoState(-1);
  change();
  SaveRestoreCopy();
}

const std::map<std::string, Step>& Steps() {
  static const std::map<std::string, Step> steps = {
      {"add circle", [](CanvasSession& s) {
         Ok(s, [&] { s.Add(Shape(core::TypeCircle, "Circle", 300, 100, 20, 0, 3, 0, -1, Tool("B", 10))); });
       }},
      {"add head line", [](CanvasSession& s) { Ok(s, [&] { s.Add(HeadLineWithLeadIn()); }); }},
      {"add obround", [](CanvasSession& s) {
         Ok(s, [&] { s.Add(Shape(core::TypeObround, "Obround", 100, 100, 40, 10, 3, 0, -1)); });
       }},
      {"add flip", [](CanvasSession& s) {
         Ok(s, [&] {
           EntityRecord flip = canvastest::Punch(0, 0);
           flip.Type = core::TypeFlipRotate;
           flip.Name = "Flip/Rotate";
           s.Add(flip);
         });
       }},
      {"move last", [](CanvasSession& s) {
         Ok(s, [&] {
           EntityRecord moved = s.Record(MainSession.RecordCount);
           moved.Points[4].X += 25;
           moved.Points[1].X += 25;
           moved.Points[3].X += 25;
           core::UpdateEntity(moved);
           s.Put(MainSession.RecordCount, moved);
         });
       }},
      {"undo", [](CanvasSession&) { UndoOrRedo(1); }},
      {"redo", [](CanvasSession&) { UndoOrRedo(2); }},
      {"load A", [](CanvasSession&) { ASSERT_TRUE(LoadDrawing("Jobs1", "A")); }},
      {"load B", [](CanvasSession&) { ASSERT_TRUE(LoadDrawing("Jobs1", "B")); }},
      {"import", [](CanvasSession& s) { ASSERT_TRUE(ImportDxfFile(s.Dir() + "dxf/", "part.dxf", 1.0)); }},
      // The set built aside after a mark, an Ok or a write without a mark
      // coming while it runs.
      {"Ok while built aside", [](CanvasSession& s) {
         MarkSnapFilesStale(1, 3);
         Ok(s, [&] { s.Add(canvastest::Punch(40, 40)); });
       }},
      {"Ok after built aside", [](CanvasSession& s) {
         MarkSnapFilesStale(1, 3);
         AwaitBuiltAside();
         Ok(s, [&] { s.Put(2, canvastest::Punch(50, 45)); });
       }},
      {"write after built aside", [](CanvasSession& s) {
         MarkSnapFilesChanged(1, 3);
         AwaitBuiltAside();
         EntityRecord moved = s.Record(2);
         moved.Points[4].Y += 5;
         moved.Points[1].Y += 5;
         moved.Points[3].Y += 5;
         core::UpdateEntity(moved);
         s.Put(2, moved);
       }},
  };
  return steps;
}

}  // namespace

// After every step of each sequence of Oks, undos, redos, loads and
// imports, the set a snap reads (built or brought up to date aside after
// each mark, or when it first asks) equals a build from nothing of the
// drawing as it then is, also when an Ok or a write came while it was
// built aside. Drawings A and B have as many
// records, different ones.
TEST(SnapFiles, AfterAnySequenceOfOksUndosAndLoadsTheSetEqualsABuildFromNothing) {
  const std::vector<std::vector<std::string>> sequences = {
      {"add circle", "add head line", "undo", "redo", "move last", "undo", "undo"},
      {"load A", "add obround", "move last", "load B", "undo", "add flip", "move last"},
      {"add flip", "load B", "load A", "add circle", "undo", "redo", "load B"},
      {"add obround", "add obround", "move last", "undo", "load A", "add head line", "move last", "undo", "redo"},
      {"import", "add circle", "Ok while built aside", "undo", "write after built aside", "load A", "import",
       "move last", "Ok after built aside", "redo"},
      {"load B", "write after built aside", "Ok while built aside", "import", "undo", "Ok while built aside",
       "add head line", "write after built aside"},
  };
  for (const std::vector<std::string>& sequence : sequences) {
    CanvasSession s(1000, 500);
    PunchingMachine();
    Machine.ProfilerPresent = -1;
    for (const char* sub : {"jobs/M1/Jobs1", "Tools"}) std::filesystem::create_directories(s.Dir() + sub);
    Config.JobsRoot = s.Dir() + "jobs\\";
    Machine.MachineFolder = "M1";
    Config.JobSubDir = "Jobs1";
    Config.JobDir = Config.JobsRoot + "M1\\Jobs1\\";
    Material.MaterialName = Material.MaterialTitle = "Default";
    Material.ToolLibraryPrefix = s.Dir() + "Tools\\Lib.";
    UndoHooks.SelectMaterial = [](const std::string&) {};
    UndoHooks.SetMainCaption = [] {};
    // A file to import: a square of lines, a circle and an arc.
    Machine.MaxSheetX = 3000.0f;
    Machine.MaxSheetY = 1500.0f;
    std::filesystem::create_directories(s.Dir() + "dxf");
    {
      const auto line = [](const char* x1, const char* y1, const char* x2, const char* y2) {
        return std::string("  0\nLINE\n  8\n0\n 10\n") + x1 + "\n 20\n" + y1 + "\n 11\n" + x2 + "\n 21\n" + y2 + "\n";
      };
      std::ofstream dxf(s.Dir() + "dxf/part.dxf");
      dxf << "  0\nSECTION\n  2\nENTITIES\n" << line("0", "0", "200", "0") << line("200", "0", "200", "120")
          << line("200", "120", "0", "120") << line("0", "120", "0", "0")
          << "  0\nCIRCLE\n 10\n60\n 20\n60\n 40\n15\n  0\nARC\n 10\n140\n 20\n60\n 40\n25\n 50\n10\n 51\n250\n"
          << "  0\nENDSEC\n  0\nEOF\n";
    }
    // The hooks the program installs: the restore copy's and the load's.
    InstallEditLinks();
    // The two saved drawings, then the drawing the sequence starts from.
    s.Add(Shape(core::TypeRadRect, "Rad-Rect", 200, 100, 60, 40, 5, 30, -1, Tool("A", 5)));
    s.Add(canvastest::Punch(400, 300));
    ASSERT_EQ(SaveDrawing("Jobs1", "A"), SaveResult::Saved);
    s.Put(2, Shape(core::TypeCircle, "Circle", 600, 200, 30, 0, 3, 0, -1, Tool("B", 10)));
    s.Put(3, HeadLineWithLeadIn());
    ASSERT_EQ(SaveDrawing("Jobs1", "B"), SaveResult::Saved);
    s.Put(2, canvastest::Punch(10, 10));
    SaveRestoreCopy();
    ASSERT_TRUE(SnapFiles(1).Built);
    std::string done;
    for (const std::string& step : sequence) {
      done += (done.empty() ? "" : ", ") + step;
      SCOPED_TRACE(done);
      Steps().at(step)(s);
      const ReadSet lazy = ReadMainSet();
      EXPECT_EQ(lazy.SourceCount, MainSession.RecordCount);
      EXPECT_TRUE(lazy == MainSetFromNothing());
    }
  }
}

namespace {

// Entity k of a drawing of every kind a snap reads, in cells 60 mm wide,
// ten a row: shapes untooled, punched and cut with leads, nibbled lines
// and arcs, line, grid and arc patterns, punches and bend lines.
EntityRecord EveryKind(int k) {
  const float x = 30.0f + 60.0f * static_cast<float>(k % 10), y = 30.0f + 60.0f * static_cast<float>(k / 10);
  EntityRecord r;
  switch (k % 15) {
    case 0: return Shape(core::TypeCircle, "Circle", x, y, 24, 0, 3, 0, -1, Tool("A", 5));
    case 1: return Shape(core::TypeRectangle, "Rectangle", x, y, 40, 20, 0, 30, -1, Tool("B", 10, 5));
    case 2: {
      r = Shape(core::TypeObround, "Obround", x, y, 40, 12, 0, 0, -1, ProfileHead());
      r.LeadIn.Kind = 1;
      r.LeadIn.Length = 5;
      r.LeadOut = r.LeadIn;
      core::UpdateEntity(r);
      return r;
    }
    case 3: return Shape(core::TypeRadRect, "Rad-Rect", x, y, 40, 24, 4, 15, 0);
    case 4: return Shape(core::TypeSingleD, "Single-D", x, y, 10, 15, 3, 0, 0, Tool("G", 20, 15));
    case 5: return Shape(core::TypeDoubleD, "Double-D", x, y, 10, 15, 3, 45, -1);
    case 6: {
      r = LineProfile(x - 25, y - 10, x + 25, y + 12);
      r.Tool = Tool("A", 3, 0, 10);
      r.Params[2] = 2;
      core::UpdateEntity(r);
      return r;
    }
    case 7: {
      r = ArcProfile(x, y, 18, 30, 250);
      r.Tool = Tool("A", 3, 0, 10);
      r.Params[2] = 3;
      core::UpdateEntity(r);
      return r;
    }
    case 8: return HeadLineWithLeadIn();
    case 9: {
      r = Blank(core::TypeLinePattern, "Line Pattern");
      r.Points[1] = r.Points[5] = {x - 20, y};
      r.Points[3] = r.Points[6] = {x + 20, y + 8};
      r.Tool = Tool("B", 1.5f);
      core::UpdateEntity(r);
      r.IntParams[1] = 9;
      r.Params[2] = 4.5f;
      r.Params[10] = 11;
      return r;
    }
    case 10: {
      r = Shape(core::TypeGridPattern, "Grid Pattern", x, y, 0, 5, 0, 20, 0, Tool("A", 3));
      r.Points[1] = {x - 12, y - 12};
      r.Params[4] = 6;
      r.IntParams[1] = 5;
      r.IntParams[2] = 4;
      r.IntParams[3] = k % 2 == 0 ? 0 : -1;
      core::UpdateEntity(r);
      return r;
    }
    case 11: {
      r = Blank(core::TypeArcPattern, "Arc Pattern");
      r.Points[4] = {x, y};
      r.Params[1] = 15;
      r.Params[11] = 300;
      r.Tool = Tool("D", 1, 0.5f);
      core::UpdateEntity(r);
      r.IntParams[1] = 10;
      r.Params[5] = 15;
      r.Params[12] = 30;
      r.Params[13] = 5;
      return r;
    }
    case 12: {
      r = LineProfile(x - 28, y + 20, x + 28, y - 20);
      r.Type = core::TypeBendLine;
      r.Name = "Bend Line";
      core::UpdateEntity(r);
      return r;
    }
    case 13: return ArcProfile(x + 5, y - 5, 22, 100, -200);
    default: return canvastest::Punch(x, y);
  }
}

// The drawing of EveryKind entities 0 to 59 and long lines across it.
void AddEveryKind(CanvasSession& s) {
  for (int k = 0; k < 60; ++k) s.Add(EveryKind(k));
  for (int k = 0; k < 6; ++k) s.Add(LineProfile(0, 10.0f + 57.0f * k, 620, 40.0f + 61.0f * k));
  s.Add(LineProfile(15, 0, 250, 380));
}

struct Snapped {
  double Best, X, Y;
  bool operator==(const Snapped&) const = default;
};

Snapped SnapOn(const SnapFileSet& set, double x, double y) {
  Snapped r{99999, x, y};
  SnapToSet(MainSession, set, x, y, r.Best, r.X, r.Y);
  return r;
}

}  // namespace

// A click before the set is built is snapped to the pieces of the records
// near it alone: over a grid of clicks across a drawing of every kind, with
// and without tooling, crossings and punch centres, the answer is that of
// the whole set, and each piece is offered as its whole record offers it.
TEST(SnapFiles, TheRecordsNearAClickGiveTheAnswerOfTheWholeSet) {
  CanvasSession s(700, 400);
  PunchingMachine();
  Machine.ProfilerPresent = -1;
  AddEveryKind(s);
  BuildSnapFiles(1, 3);
  const SnapFileSet& whole = SnapFiles(1);
  ASSERT_TRUE(whole.Has(SnapFile::ToolPoints));
  struct Options {
    bool ShowTooling, Crossings, PunchCentres;
  };
  for (const Options o : {Options{true, true, true}, Options{false, true, false}, Options{true, false, false},
                          Options{false, false, true}}) {
    SCOPED_TRACE(testing::Message() << "tooling " << o.ShowTooling << ", crossings " << o.Crossings
                                    << ", punch centres " << o.PunchCentres);
    View.ShowOptions[2] = o.ShowTooling ? -1 : 0;
    View.SnapOptions[1] = o.Crossings ? -1 : 0;
    View.SnapOptions[2] = o.PunchCentres ? -1 : 0;
    const SnapFile kind = o.ShowTooling ? SnapFile::ToolPoints : SnapFile::PlainPoints;
    int snapped = 0, differ = 0;
    for (double y = -3.1; y < 410; y += 9.3) {
      for (double x = -2.7; x < 640; x += 8.9) {
        SnapFileSet near;
        ASSERT_TRUE(MakeNearSnapSet(1, x, y, o.ShowTooling ? 2 : 1, near)) << x << ", " << y;
        const Snapped want = SnapOn(whole, x, y), got = SnapOn(near, x, y);
        if (want.Best < 99999) ++snapped;
        if (!(got == want) && differ++ == 0)
          ADD_FAILURE() << "at " << x << ", " << y << ": near " << got.X << ", " << got.Y << ", whole " << want.X
                        << ", " << want.Y;
      }
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(snapped, 1200);
    // The pieces as their whole records offer them, one by one.
    const std::vector<EntityRecord>& records = whole.Records(kind);
    const std::vector<SnapPiece> pieces = o.ShowTooling ? whole.Pieces(whole.ToolPoints) : whole.PlainPieces();
    ASSERT_EQ(records.size(), pieces.size());
    for (std::size_t i = 1; i < records.size(); ++i) {
      double a = 99999, ax = 0, ay = 0, b = 99999, bx = 0, by = 0;
      const double x = records[i].Points[4].X + 0.37, y = records[i].Points[4].Y - 0.21;
      SnapToEntity(records[i], x, y, a, ax, ay);
      SnapToEntity(pieces[i].Record(), x, y, b, bx, by);
      EXPECT_TRUE(a == b && ax == bx && ay == by) << "piece " << i;
    }
  }
  // With a Flip / Rotate in the drawing the records near are no answer.
  EntityRecord flip = canvastest::Punch(0, 0);
  flip.Type = core::TypeFlipRotate;
  s.Add(flip);
  SnapFileSet near;
  EXPECT_FALSE(MakeNearSnapSet(1, 100, 100, 3, near));
}

namespace {

// The pieces of a file made whole from the drawing, by the record they
// number.
std::map<std::int32_t, std::vector<SnapPiece>> PiecesBySource(const std::vector<EntityRecord>& file) {
  std::map<std::int32_t, std::vector<SnapPiece>> pieces;
  for (std::size_t i = 1; i < file.size(); ++i) pieces[file[i].RecordCount].push_back(SnapPiece::Of(file[i]));
  return pieces;
}

bool SamePieces(const std::vector<SnapPiece>& a, const std::vector<SnapPiece>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SamePiece);
}

}  // namespace

// Each file a snap reads holds, piece for piece, the file made whole from
// the drawing by the decomposition passes: over every kind of record, auto
// cut lines and a profile-head line without leads among them, and a piece
// file without tooling held whole (no point file with tooling beside it) as
// well as one read from the file with tooling.
TEST(SnapFiles, EachPieceFileIsTheFileTheDecompositionMakesWhole) {
  for (const std::int16_t files : {std::int16_t{3}, std::int16_t{1}, std::int16_t{2}}) {
    SCOPED_TRACE(files);
    CanvasSession s(1000, 800);
    PunchingMachine();
    Machine.ProfilerPresent = -1;
    AddEveryKind(s);
    for (const std::int16_t type : {core::TypeAutoCutLine1, core::TypeAutoCutLine2}) {
      EntityRecord cut = LineProfile(40, 700, 400, 760);
      cut.Type = type;
      core::UpdateEntity(cut);
      s.Add(cut);
    }
    EntityRecord head = LineProfile(500, 700, 900, 720);
    head.Tool = ProfileHead();
    core::UpdateEntity(head);
    s.Add(head);
    BuildSnapFiles(1, files);
    const SnapFileSet& set = SnapFiles(1);
    const auto whole = [&](SnapFile f) {
      std::vector<SnapPiece> pieces;
      for (const EntityRecord& r : set.Records(f)) pieces.push_back(SnapPiece::Of(r));
      return pieces;
    };
    EXPECT_TRUE(SamePieces(set.Pieces(set.Crossings), whole(SnapFile::Crossings)));
    EXPECT_EQ(set.HasTool, (files & 2) != 0);
    EXPECT_EQ(set.HasPlain, (files & 1) != 0);
    if (set.HasTool) EXPECT_TRUE(SamePieces(set.Pieces(set.ToolPoints), whole(SnapFile::ToolPoints)));
    if (set.HasPlain) EXPECT_TRUE(SamePieces(set.PlainPieces(), whole(SnapFile::PlainPoints)));
  }
}

// The main set holds the points without tooling of only the records whose
// points with tooling, their tooling cleared, are not the same, and reads
// the others' from the points with tooling: the file is still, piece for
// piece, the one made whole from the drawing, and a click with tooling
// hidden snaps as it does on a set that holds every piece, with and without
// a Flip / Rotate turning the sheet.
TEST(SnapFiles, PointsWithoutToolingAreHeldOnlyWhereTheyAreNotThoseWithToolingUntooled) {
  struct Drawing {
    const char* Name;
    bool EveryKind, Flip;
  };
  for (const Drawing d : {Drawing{"every kind", true, false}, Drawing{"every kind and a flip", true, true},
                          Drawing{"nibbled lines and punches", false, false}}) {
    SCOPED_TRACE(d.Name);
    CanvasSession s(700, 400);
    PunchingMachine();
    Machine.ProfilerPresent = -1;
    if (d.EveryKind) {
      AddEveryKind(s);
    } else {
      for (int k = 0; k < 40; ++k) {
        EntityRecord line = LineProfile(10, 10.0f + 9.0f * k, 300, 14.0f + 9.0f * k);
        line.Tool = Tool("A", 3, 0, 10);
        line.Params[2] = 2;
        core::UpdateEntity(line);
        s.Add(line);
        s.Add(canvastest::Punch(320, 12.0f + 9.0f * k));
      }
    }
    if (d.Flip) {
      // A flip about X, and records after it that it turns.
      EntityRecord flip = canvastest::Punch(200, 150);
      flip.Type = core::TypeFlipRotate;
      flip.IntParams[1] = -1;
      s.Add(flip);
      for (int k = 0; k < 15; ++k) s.Add(EveryKind(k));
    }
    BuildSnapFiles(1, 3);
    const SnapFileSet& set = SnapFiles(1);
    ASSERT_TRUE(set.Has(SnapFile::PlainPoints) && set.Has(SnapFile::ToolPoints));
    // What it holds, record by record, against the two files made whole.
    const std::map<std::int32_t, std::vector<SnapPiece>> plain = PiecesBySource(set.Records(SnapFile::PlainPoints));
    const std::map<std::int32_t, std::vector<SnapPiece>> tool = PiecesBySource(set.Records(SnapFile::ToolPoints));
    std::vector<SnapPiece> held;
    int differ = 0;
    for (const auto& [source, pieces] : plain) {
      std::vector<SnapPiece> untooled;
      if (const auto t = tool.find(source); t != tool.end())
        for (const SnapPiece& p : t->second) untooled.push_back(Untooled(p));
      if (SamePieces(pieces, untooled)) continue;
      ++differ;
      held.insert(held.end(), pieces.begin(), pieces.end());
    }
    ASSERT_FALSE(set.PlainPoints.empty());
    const std::vector<SnapPiece> own = set.Pieces(set.PlainPoints);
    EXPECT_TRUE(SamePieces(std::vector<SnapPiece>(own.begin() + 1, own.end()), held));
    // Both kinds of record are there.
    if (d.EveryKind) {
      EXPECT_GE(differ, 20);
      EXPECT_GE(static_cast<int>(plain.size()) - differ, 20);
    } else {
      EXPECT_EQ(set.PlainPoints.size(), 1u);
    }
    // The file whole, header first.
    std::vector<SnapPiece> whole;
    for (const EntityRecord& r : set.Records(SnapFile::PlainPoints)) whole.push_back(SnapPiece::Of(r));
    EXPECT_TRUE(SamePieces(set.PlainPieces(), whole));
    // Clicks with tooling hidden, against a set of the same records that
    // holds every piece.
    std::vector<EntityRecord> records;
    for (std::int32_t k = 2; k <= MainSession.RecordCount; ++k) {
      records.push_back(s.Record(k));
      records.back().RecordCount = k;
    }
    SnapFileSet full;
    MakeSnapSetOf(records, 1, full);
    ASSERT_FALSE(full.PlainFromTool);
    View.ShowOptions[2] = 0;
    View.SnapOptions[1] = 0;
    for (const bool centres : {true, false}) {
      View.SnapOptions[2] = centres ? -1 : 0;
      int snapped = 0, wrong = 0;
      for (double y = -3.1; y < 410; y += 9.3) {
        for (double x = -2.7; x < 640; x += 8.9) {
          const Snapped want = SnapOn(full, x, y), got = SnapOn(set, x, y);
          if (want.Best < 99999) ++snapped;
          if (!(got == want) && wrong++ == 0)
            ADD_FAILURE() << "punch centres " << centres << " at " << x << ", " << y << ": " << got.X << ", "
                          << got.Y << " for " << want.X << ", " << want.Y;
        }
      }
      EXPECT_EQ(wrong, 0);
      EXPECT_GT(snapped, d.EveryKind ? 1000 : 100);
    }
  }
}

namespace {

// The drawing of 24000 EveryKind entities, the cells of 60 repeated six
// across and on up, written as the main work file; its records, the
// header first.
std::vector<EntityRecord> WriteManyOfEveryKind(CanvasSession& s) {
  std::vector<EntityRecord> records(1, s.Record(1));
  for (int k = 0; k < 24000; ++k) {
    EntityRecord r = EveryKind(k % 60);
    const float dx = 610.0f * static_cast<float>((k / 60) % 6), dy = 400.0f * static_cast<float>(k / 360);
    for (core::PointXY* p : {&r.Points[1], &r.Points[2], &r.Points[3], &r.Points[4], &r.Points[5], &r.Points[6]}) {
      p->X += dx;
      p->Y += dy;
    }
    core::UpdateEntity(r);
    records.push_back(r);
  }
  records[0].RecordCount = static_cast<std::int32_t>(records.size());
  if (WorkFiles.Main.WriteRecords(1, records))
    MainSession.RecordCount = MainSession.StoredRecordCount = static_cast<std::int32_t>(records.size());
  return records;
}

// Clicks beside a circle's centre, a punch, a grid's first hit, a line's
// middle, an arc's centre and an obround's centre far apart, of the records
// WriteManyOfEveryKind gave.
std::vector<std::pair<double, double>> ClicksBesideEveryKind(const std::vector<EntityRecord>& records) {
  std::vector<std::pair<double, double>> clicks;
  for (const int k : {0, 14 + 360 * 3 + 60, 10 + 360 * 10 + 300, 6 + 360 * 20, 7 + 360 * 30 + 120, 2 + 360 * 50}) {
    const EntityRecord& r = records[static_cast<std::size_t>(k + 1)];
    const core::PointXY p = r.Type == core::TypeLineProfile ? r.Points[2] : r.Points[4];
    clicks.emplace_back(p.X + 0.4, p.Y - 0.3);
  }
  return clicks;
}

// The job folder Jobs1 of machine M1 under the session's folder, the one
// saved to and loaded from.
void UseJobFolder(CanvasSession& s) {
  std::filesystem::create_directories(s.Dir() + "jobs/M1/Jobs1");
  Config.JobsRoot = s.Dir() + "jobs\\";
  Machine.MachineFolder = "M1";
  Config.JobSubDir = "Jobs1";
  Config.JobDir = Config.JobsRoot + "M1\\Jobs1\\";
  Material.MaterialName = Material.MaterialTitle = "Default";
}

// What each click snaps to in the main window.
std::vector<Snapped> SnapAll(const std::vector<std::pair<double, double>>& clicks) {
  std::vector<Snapped> out;
  for (const auto& [x, y] : clicks) {
    Snapped r{99999, x, y};
    SnapToDrawing(MainSession, x, y, r.Best, r.X, r.Y);
    out.push_back(r);
  }
  return out;
}

}  // namespace

// After a load the set is built aside: clicks that come before it is done
// read the records near them, and give what the set built gives after.
TEST(SnapFiles, ClicksBeforeTheSetBuiltAsideIsDoneGiveTheAnswersOfTheSetBuilt) {
  CanvasSession s(4000, 4000);
  PunchingMachine();
  InstallEditLinks();
  View.ShowOptions[2] = -1;
  View.SnapOptions[1] = -1;
  // Enough records that the build aside is not done at the first clicks.
  const std::vector<EntityRecord> records = WriteManyOfEveryKind(s);
  ASSERT_EQ(MainSession.RecordCount, static_cast<std::int32_t>(records.size()));
  const std::vector<std::pair<double, double>> clicks = ClicksBesideEveryKind(records);
  const auto snapAll = [&] { return SnapAll(clicks); };
  MarkSnapFilesStale(1, 3);
  ASSERT_TRUE(SnapFilesBuildingAside(1));
  // The tooling window's set, built for each of its clicks, leaves it be.
  BuildSnapFiles(2, 3);
  EXPECT_TRUE(SnapFilesBuildingAside(1));
  const std::vector<Snapped> before = snapAll();
  EXPECT_TRUE(SnapFilesStale(1));
  // A reader of the whole set waits for it.
  EXPECT_EQ(SnapFiles(1).SourceCount, MainSession.RecordCount);
  EXPECT_FALSE(SnapFilesStale(1));
  EXPECT_FALSE(SnapFilesBuildingAside(1));
  const std::vector<Snapped> after = snapAll();
  EXPECT_EQ(before, after);
  int snapped = 0;
  for (const Snapped& r : after) snapped += r.Best < 99999 ? 1 : 0;
  EXPECT_EQ(snapped, static_cast<int>(clicks.size()));
  // An Ok while the set is built aside starts it again on the drawing as
  // the Ok left it.
  MarkSnapFilesStale(1, 3);
  SaveUndoState(-1);
  const auto [px, py] = clicks[0];
  EntityRecord punch = canvastest::Punch(static_cast<float>(px), static_cast<float>(py));
  core::UpdateEntity(punch);
  s.Add(punch);
  EntityRecord header = s.Record(1);
  header.RecordCount = MainSession.RecordCount;
  s.Put(1, header);
  SaveRestoreCopy();
  const std::vector<Snapped> changed = snapAll();
  EXPECT_EQ(changed[0].X, static_cast<float>(px));
  EXPECT_EQ(changed[0].Y, static_cast<float>(py));
  const ReadSet aside = ReadMainSet();
  EXPECT_TRUE(aside == MainSetFromNothing());
}

// A load stops the build aside of the drawing it replaces before it reads
// the new one (the set would be thrown away, and the build would take the
// processors the load works on), and builds the new drawing's set aside
// after; a load refused once its records are read starts the build of the
// drawing that stays again, and that set is the one a build from nothing
// gives.
TEST(SnapFiles, ALoadStopsTheBuildAsideOfTheDrawingItReplaces) {
  CanvasSession s(4000, 4000);
  PunchingMachine();
  UseJobFolder(s);
  InstallEditLinks();
  // Enough records that a build aside is not done when the next load starts.
  const std::vector<EntityRecord> records = WriteManyOfEveryKind(s);
  ASSERT_EQ(MainSession.RecordCount, static_cast<std::int32_t>(records.size()));
  ASSERT_EQ(SaveDrawing("Jobs1", "Large"), SaveResult::Saved);
  // A drawing refused once its records are read: more sheet moves than
  // reposition ranges.
  EntityRecord header = canvastest::Header(1000, 500);
  header.RecordCount = 62;
  ASSERT_TRUE(WriteDrawingFile(s.Dir() + "jobs/M1/Jobs1/Moves.drw", header,
                               std::vector<EntityRecord>(61, canvastest::Reposition(10))));
  // Whether a build aside ran when the load began to read the drawing.
  std::vector<bool> asideWhileRead;
  struct PutBack {
    decltype(DrawingFileHooks.StartToolCount) hook = DrawingFileHooks.StartToolCount;
    ~PutBack() { DrawingFileHooks.StartToolCount = hook; }
  } putBack;
  DrawingFileHooks.StartToolCount = [&](std::size_t) { asideWhileRead.push_back(SnapFilesBuildingAside(1)); };
  ASSERT_TRUE(LoadDrawing("Jobs1", "Large"));
  ASSERT_TRUE(SnapFilesBuildingAside(1));
  ASSERT_TRUE(LoadDrawing("Jobs1", "Large"));
  EXPECT_TRUE(SnapFilesBuildingAside(1));
  platform::ScriptedDialogs dialogs;
  EXPECT_FALSE(LoadDrawing("Jobs1", "Moves"));
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Load Error !"});
  EXPECT_EQ(asideWhileRead, (std::vector<bool>{false, false, false}));
  // The drawing that stays is built aside again.
  EXPECT_TRUE(SnapFilesBuildingAside(1));
  ExpectBuiltAsideAsFromNothing();
}

// A snapped click right after a load, while the snap set is still built
// aside, finds its point from the records near it, as it does once the
// build is done.
TEST(SnapFiles, AClickRightAfterALoadFindsItsPointWhileTheSnapSetIsBuiltAside) {
  CanvasSession s(4000, 4000);
  PunchingMachine();
  UseJobFolder(s);
  InstallEditLinks();
  View.ShowOptions[2] = -1;
  View.SnapOptions[1] = -1;
  const std::vector<EntityRecord> records = WriteManyOfEveryKind(s);
  ASSERT_EQ(SaveDrawing("Jobs1", "Large"), SaveResult::Saved);
  // Another drawing in the work file, which the load replaces.
  s.Put(1, canvastest::Header(1000, 500));
  MainSession.RecordCount = 1;
  s.Add(canvastest::Line(1, 2, 3, 4));
  const std::vector<std::pair<double, double>> clicks = ClicksBesideEveryKind(records);
  const auto snapAll = [&] { return SnapAll(clicks); };
  ASSERT_TRUE(LoadDrawing("Jobs1", "Large"));
  ASSERT_TRUE(SnapFilesBuildingAside(1));
  const std::vector<Snapped> right = snapAll();
  EXPECT_EQ(right, snapAll());
  for (std::size_t k = 0; k < clicks.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_LT(right[k].Best, 1.0) << "no point was found";
  }
}

// An undo or redo made in place holds the build aside of the drawing it
// changes while it draws the drawing it brought back (the build would take
// the processors the redraw works on), and lets it go on after; one that
// fails lets it go on as well, and the set is the one a build from nothing
// gives.
TEST(SnapFiles, AnUndoHoldsTheBuildAsideOfTheDrawingItChanges) {
  CanvasSession s(4000, 4000);
  PunchingMachine();
  InstallEditLinks();
  // Enough records that a build aside is not done when the undo comes.
  WriteManyOfEveryKind(s);
  SaveUndoState(-1);
  s.Put(2, canvastest::Punch(50, 45));
  SaveRestoreCopy();
  ASSERT_TRUE(SnapFilesBuildingAside(1));
  // Whether a build aside ran when the drawing was drawn.
  std::vector<bool> asideWhileDrawn;
  struct PutBack {
    decltype(MainSession.Links.Redraw) hook = MainSession.Links.Redraw;
    ~PutBack() { MainSession.Links.Redraw = hook; }
  } putBack;
  MainSession.Links.Redraw = [&](std::int16_t) { asideWhileDrawn.push_back(SnapFilesBuildingAside(1)); };
  UndoOrRedo(1);
  EXPECT_EQ(asideWhileDrawn, std::vector<bool>{false});
  EXPECT_TRUE(SnapFilesBuildingAside(1));
  const core::PointXY undone = s.Record(2).Points[4];
  ASSERT_NE(undone.X, canvastest::Punch(50, 45).Points[4].X);
  // A redo whose records cannot be written into the work file (a full
  // disk): the drawing stays as the undo left it.
  platform::ScriptedDialogs dialogs;
  platform::ArmWriteFaultOn(platform::ResolvePath(WorkStemOf(MainSession) + ".drw"));
  UndoOrRedo(2);
  const bool reached = !platform::FailedWrite().empty();
  platform::DisarmWriteFault();
  EXPECT_TRUE(reached);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Disk Error !"});
  EXPECT_EQ(s.Record(2).Points[4].X, undone.X);
  EXPECT_EQ(s.Record(2).Points[4].Y, undone.Y);
  EXPECT_TRUE(SnapFilesBuildingAside(1));
  ExpectBuiltAsideAsFromNothing();
}

// An Ok and an undo that come while the set is built from nothing aside
// let that build go on, and the set is then brought up to date from the
// records they wrote: the drawing's records are decomposed once, not once
// for each change that came while the build ran, and the set is the one a
// build from nothing gives, also when it is read at once, before the
// window's events have run.
TEST(SnapFiles, ChangesWhileTheSetIsBuiltAsideLetTheBuildGoOn) {
  enum class Then { Ok, Undo, UndoAndRead };
  for (const Then then : {Then::Ok, Then::Undo, Then::UndoAndRead}) {
    SCOPED_TRACE(then == Then::Ok     ? "an Ok"
                 : then == Then::Undo ? "an Ok and its undo"
                                      : "an Ok and its undo, the set read at once");
    const bool undo = then != Then::Ok;
    CanvasSession s(4000, 4000);
    PunchingMachine();
    InstallEditLinks();
    const std::vector<EntityRecord> records = WriteManyOfEveryKind(s);
    const long before = SnapRecordsDecomposed();
    SaveRestoreCopy();
    ASSERT_TRUE(SnapFilesBuildingAside(1));
    // The build has begun on its thread, and is far from done.
    for (int k = 0; k < 5000 && SnapRecordsDecomposed() == before; ++k) {
      platform::YieldToEvents();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_GT(SnapRecordsDecomposed(), before);
    ASSERT_TRUE(SnapFilesBuildingAside(1));
    Ok(s, [&] { s.Add(canvastest::Punch(40, 40)); });
    if (undo) UndoOrRedo(1);
    if (then == Then::UndoAndRead) {
      const ReadSet read = ReadMainSet();
      EXPECT_EQ(read.SourceCount, MainSession.RecordCount);
    }
    ExpectBuiltAsideAsFromNothing();
    // The build from nothing read every record once, the update the few
    // records the changes wrote (the check's own build from nothing aside).
    const long drawn = static_cast<long>(records.size()) - 1;
    const long aside = SnapRecordsDecomposed() - before - (MainSession.RecordCount - 1);
    EXPECT_LE(aside, drawn + 4) << "records decomposed more than once";
  }
}

// A setting the outlines depend on, changed at once after the set's build
// aside starts and put back once it is done, reaches none of that build:
// the set taken is the one a build from nothing gives under the setting
// as it stood when the build started.
TEST(SnapFiles, ASettingChangedWhileTheSetIsBuiltAsideReachesNoneOfThatBuild) {
  CanvasSession s(4000, 4000);
  PunchingMachine();
  Machine.ProfilerPresent = -1;
  InstallEditLinks();
  WriteManyOfEveryKind(s);
  Material.CutDirection = 1;
  const ReadSet turned = MainSetFromNothing();
  Material.CutDirection = 0;
  const ReadSet plain = MainSetFromNothing();
  ASSERT_FALSE(turned == plain);
  MarkSnapFilesStale(1, 3);
  ASSERT_TRUE(SnapFilesBuildingAside(1));
  Material.CutDirection = 1;
  AwaitBuiltAside();
  Material.CutDirection = 0;
  EXPECT_TRUE(ReadMainSet() == plain);
}

// A set built aside is not taken once a setting it was built with has
// changed since (the match tolerance, the cut direction): the set a snap reads is the one a build from
// nothing gives under the settings as they now are, whether the change
// came before the build was done or after, and also after an Ok that the
// set is brought up to date for.
TEST(SnapFiles, ASetBuiltAsideIsNotTakenOnceTheSettingsItWasBuiltWithChanged) {
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"match tolerance", [] { Tolerances.MatchTolerance = 0.2; }},
      {"cut direction", [] { Material.CutDirection = 1; }},
  };
  for (const auto& c : changes) {
    for (const int when : {0, 1, 2}) {
      SCOPED_TRACE(std::string(c.what) + (when == 0 ? ", the build done" : when == 1 ? ", the build under way" : ", after an Ok"));
      CanvasSession s(1000, 500);
      PunchingMachine();
      Machine.ProfilerPresent = -1;
      InstallEditLinks();
      // A rectangle a tenth larger than its tool, its mirror state still to
      // be resolved (which fits it again): one hit within a match tolerance
      // of 0.2, several without.
      EntityRecord rectangle = Shape(core::TypeRectangle, "Rectangle", 400, 100, 40, 20, 0, 0, -1, Tool("B", 39.9f, 19.9f));
      rectangle.IntParams[2] = 1;
      s.Add(rectangle);
      s.Add(Shape(core::TypeObround, "Obround", 100, 100, 40, 10, 3, 0, -1));
      for (int k = 0; k < 200; ++k) s.Add(canvastest::Punch(static_cast<float>(500 + k % 20), static_cast<float>(k / 20)));
      const ReadSet before = MainSetFromNothing();
      if (when == 2) {
        MarkSnapFilesChanged(1, 3);
        AwaitBuiltAside();
        Ok(s, [&] { s.Add(canvastest::Punch(700, 400)); });
      } else {
        MarkSnapFilesStale(1, 3);
        if (when == 0) AwaitBuiltAside();
      }
      c.change();
      const ReadSet read = ReadMainSet();
      const ReadSet now = MainSetFromNothing();
      ASSERT_FALSE(now == before) << "the change changes the set";
      EXPECT_TRUE(read == now);
    }
  }
}

// A change brings the set up to date from the records it changed alone,
// whether the set was read since its build aside was done or not (a build
// done is kept when the next change comes): a record moved, one added, the
// last one cut off, one whose pieces change in number, and the undo of a
// move. The set read then, and the answers of clicks across the drawing
// through its grids, are those of a build from nothing.
TEST(SnapFiles, AChangeBringsTheSetUpToDateFromTheRecordsItChanged) {
  const auto moved = [](CanvasSession& s, std::int32_t n) {
    EntityRecord r = s.Record(n);
    for (core::PointXY* p : {&r.Points[1], &r.Points[2], &r.Points[3], &r.Points[4], &r.Points[5], &r.Points[6]})
      p->X += 37;
    core::UpdateEntity(r);
    return r;
  };
  // Ctrl+A's writes: the flag of every record.
  const auto markAll = [] {
    MarkWrites marks(MainSession);
    for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) ASSERT_TRUE(marks.Write(n, std::int16_t{-1}));
    ASSERT_TRUE(marks.Finish());
    MainSession.MarkedCount = MainSession.RecordCount - 1;
  };
  const struct {
    const char* what;
    std::function<void(CanvasSession&)> change;
    long most;  // records decomposed at most (the move's and its undo's)
  } changes[] = {
      {"a record moved", [&](CanvasSession& s) { Ok(s, [&] { s.Put(40, moved(s, 40)); }); }, 1},
      {"a record added", [](CanvasSession& s) { Ok(s, [&] { s.Add(canvastest::Punch(333, 222)); }); }, 1},
      {"the last record cut off",
       [](CanvasSession& s) {
         Ok(s, [&] {
           --MainSession.RecordCount;
           ASSERT_TRUE(WorkFiles.Main.Truncate(MainSession.RecordCount));
           EntityRecord header = s.Record(1);
           header.RecordCount = MainSession.RecordCount;
           s.Put(1, header);
         });
       },
       0},
      {"a punch made a punched circle",
       [](CanvasSession& s) {
         Ok(s, [&] {
           const EntityRecord punch = s.Record(31);
           s.Put(31, Shape(core::TypeCircle, "Circle", punch.Points[4].X, punch.Points[4].Y, 20, 0, 3, 0, -1, Tool("A", 5)));
         });
       },
       1},
      {"the undo of a move",
       [&](CanvasSession& s) {
         Ok(s, [&] { s.Put(45, moved(s, 45)); });
         ReadMainSet();
         UndoOrRedo(1);
       },
       2},
      // A marking changes no piece: the set stands as it was made.
      {"every record marked", [&](CanvasSession&) { markAll(); }, 0},
      {"every record marked, then one moved",
       [&](CanvasSession& s) {
         markAll();
         Ok(s, [&] { s.Put(50, moved(s, 50)); });
       },
       1},
      // More writes than the store keeps apart (70 records among 700): the
      // records between a few of them are decomposed again too, none far
      // from them.
      {"seventy records moved one at a time",
       [&](CanvasSession& s) {
         Ok(s, [&] {
           for (std::int32_t n = 100; n < 800; n += 10) s.Put(n, moved(s, n));
         });
       },
       200},
  };
  for (const auto& c : changes) {
    for (const bool readBefore : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (readBefore ? ", the set read before" : ", the set built aside only"));
      CanvasSession s(4000, 4000);
      PunchingMachine();
      InstallEditLinks();
      View.ShowOptions[2] = -1;
      View.SnapOptions[1] = -1;
      std::vector<EntityRecord> records(1, s.Record(1));
      for (int k = 0; k < 3000; ++k) {
        EntityRecord r = EveryKind(k % 60);
        if (r.Type == core::TypeFlipRotate) r = canvastest::Punch(0, 0);
        for (core::PointXY* p : {&r.Points[1], &r.Points[2], &r.Points[3], &r.Points[4], &r.Points[5], &r.Points[6]})
          p->Y += 400.0f * static_cast<float>(k / 60);
        core::UpdateEntity(r);
        records.push_back(r);
      }
      records[0].RecordCount = static_cast<std::int32_t>(records.size());
      ASSERT_TRUE(WorkFiles.Main.WriteRecords(1, records));
      MainSession.RecordCount = MainSession.StoredRecordCount = static_cast<std::int32_t>(records.size());
      SaveRestoreCopy();
      AwaitBuiltAside();
      if (readBefore) BuildSnapGrids(SnapFiles(1));
      const long before = SnapRecordsDecomposed();
      c.change(s);
      const ReadSet read = ReadMainSet();
      EXPECT_LE(SnapRecordsDecomposed() - before, c.most);
      EXPECT_EQ(read.SourceCount, MainSession.RecordCount);
      // Clicks over the drawing's left part, through the set's grids.
      std::vector<Snapped> clicks;
      for (int k = 0; k < 400; ++k) clicks.push_back(SnapOn(SnapFiles(1), 7.3 + 19.1 * (k % 40), 11.7 + 97.9 * (k / 40)));
      EXPECT_TRUE(read == MainSetFromNothing());
      for (int k = 0; k < 400; ++k)
        ASSERT_EQ(clicks[static_cast<std::size_t>(k)], SnapOn(SnapFiles(1), 7.3 + 19.1 * (k % 40), 11.7 + 97.9 * (k / 40)))
            << "click " << k;
    }
  }
}

namespace {

// A punch at x, y with a round tool of 10, whose box holds the clicks
// beside its centre.
EntityRecord RoundPunch(float x, float y) {
  EntityRecord p = canvastest::Punch(x, y);
  p.Tool = Tool("B", 10);
  core::UpdateEntity(p);
  return p;
}

// A drawing of 600 such punches 20 apart on a machine that punches, its
// set built aside and the set's click grids built, as a user's clicks
// find them.
void PunchesWithTheirSetBuilt(CanvasSession& s) {
  PunchingMachine();
  InstallEditLinks();
  View.SnapOptions[2] = -1;
  for (int k = 0; k < 600; ++k)
    s.Add(RoundPunch(10.0f + 20.0f * static_cast<float>(k % 30), 10.0f + 20.0f * static_cast<float>(k / 30)));
  SaveRestoreCopy();
  AwaitBuiltAside();
  BuildSnapGrids(SnapFiles(1));
}

// A click beside a point, within the box of a record there, through the
// click search.
Snapped ClickBeside(core::PointXY p) {
  Snapped r{99999, p.X - 0.4, p.Y - 0.3};
  SnapToDrawing(MainSession, r.X, r.Y, r.Best, r.X, r.Y);
  return r;
}

}  // namespace

// A piece file holds whole only the pieces a decomposition made (those of
// shapes, and of profiles cut with leads, and the sheet edges); the piece
// of a record that decomposes to itself is its entry alone, read from the
// record: each file still gives, piece for piece and record number for
// record number, the file made whole from the drawing, after a build and
// after Oks that move a record, make a punch a circle and add records.
TEST(SnapFiles, APieceFileHoldsWholeOnlyThePiecesADecompositionMade) {
  CanvasSession s(1000, 800);
  PunchingMachine();
  Machine.ProfilerPresent = -1;
  InstallEditLinks();
  AddEveryKind(s);
  // Records the decompositions break down: shapes, and profiles the
  // profile head cuts with leads.
  const auto made = [](const EntityRecord& r) {
    const bool shape = (r.Type >= core::TypeCircle && r.Type <= core::TypeRectangle) ||
                       r.Type == core::TypeUndefinedShape || r.Type == core::TypeCustomShape;
    const bool profile = r.Type == core::TypeLineProfile || r.Type == core::TypeArcProfile;
    return shape || (profile && r.Tool.Letter == "P" && (r.LeadIn.Kind != 0 || r.LeadOut.Kind != 0));
  };
  const auto check = [&](const char* after) {
    SCOPED_TRACE(after);
    const SnapFileSet& set = SnapFiles(1);
    ASSERT_TRUE(set.Has(SnapFile::ToolPoints) && set.Has(SnapFile::PlainPoints));
    const struct {
      const char* name;
      const PieceFile& file;
      SnapFile whole;
    } files[] = {{"crossings", set.Crossings, SnapFile::Crossings},
                 {"points with tooling", set.ToolPoints, SnapFile::ToolPoints}};
    for (const auto& f : files) {
      SCOPED_TRACE(f.name);
      std::vector<SnapPiece> whole;
      for (const EntityRecord& r : set.Records(f.whole)) whole.push_back(SnapPiece::Of(r));
      EXPECT_TRUE(SamePieces(set.Pieces(f.file), whole));
      ASSERT_GT(f.file.size(), 100u);
      int held = 0, read = 0;
      for (std::size_t i = 1; i < f.file.size(); ++i) {
        const std::int32_t source = f.file[i].Source;
        // The sheet edges number the header.
        const bool wanted = source == 1 || made(s.Record(source));
        EXPECT_EQ(f.file.Held(i) != nullptr, wanted) << "piece " << i << " of record " << source;
        (f.file.Held(i) != nullptr ? held : read)++;
      }
      EXPECT_EQ(f.file.HeldCount(), static_cast<std::size_t>(held) + 1);
      EXPECT_GE(read, 20);
    }
    // The plain points hold whole none of their own.
    std::vector<SnapPiece> plain;
    for (const EntityRecord& r : set.Records(SnapFile::PlainPoints)) plain.push_back(SnapPiece::Of(r));
    EXPECT_TRUE(SamePieces(set.PlainPieces(), plain));
  };
  BuildSnapFiles(1, 3);
  check("a build");
  // Record 8 is a nibbled line, 16 a punch (EveryKind 6 and 14).
  ASSERT_EQ(s.Record(8).Type, core::TypeLineProfile);
  ASSERT_EQ(s.Record(16).Type, core::TypePunch);
  EntityRecord line = s.Record(8);
  line.Points[3].X += 7;
  core::UpdateEntity(line);
  Ok(s, [&] { s.Put(8, line); });
  check("a line moved");
  const Snapped end = ClickBeside(line.Points[3]);
  EXPECT_EQ(end.X, line.Points[3].X);
  EXPECT_EQ(end.Y, line.Points[3].Y);
  const EntityRecord punch = s.Record(16);
  Ok(s, [&] {
    s.Put(16, Shape(core::TypeCircle, "Circle", punch.Points[4].X, punch.Points[4].Y, 20, 0, 3, 0, -1, Tool("A", 5)));
  });
  check("a punch made a circle");
  Ok(s, [&] {
    s.Add(canvastest::Punch(700, 700));
    s.Add(LineProfile(650, 650, 750, 760));
  });
  check("records added");
}

// A change that replaces the work file whole and its undo, which opens
// the work file again: the store cannot tell which records they wrote, and
// after each a click at the record they moved snaps to where it now is,
// with the set's grids built before, as a build from nothing gives it.
TEST(SnapFiles, AfterAnUndoThatOpensTheWorkFileAgainAClickSnapsToTheRecordWhereItNowIs) {
  CanvasSession s(4000, 4000);
  View.ShowOptions[2] = -1;
  PunchesWithTheirSetBuilt(s);
  const std::int32_t at = 300;
  const core::PointXY was = s.Record(at).Points[4], now{3503, 3201};
  // Record `at` moved, the work file replaced by the drawing so changed.
  Ok(s, [&] {
    std::vector<EntityRecord> records;
    WorkFiles.Main.ReadRecords(1, MainSession.RecordCount, records);
    records[static_cast<std::size_t>(at - 1)] = RoundPunch(now.X, now.Y);
    std::vector<std::uint8_t> bytes(records.size() * core::kEntityRecordSize);
    for (std::size_t k = 0; k < records.size(); ++k) core::WriteEntity(records[k], bytes.data() + k * core::kEntityRecordSize);
    ASSERT_TRUE(WorkFiles.Main.ReplaceContent(bytes.data(), bytes.size()));
  });
  // The click once the set is brought up to date (not one that reads the
  // records near it while that is under way).
  const auto expectAt = [&](core::PointXY p, const char* step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(SnapFiles(1).SourceCount, MainSession.RecordCount);
    ASSERT_FALSE(SnapFilesBuildingAside(1));
    const Snapped r = ClickBeside(p);
    EXPECT_EQ(r.X, p.X);
    EXPECT_EQ(r.Y, p.Y);
    const ReadSet read = ReadMainSet();
    EXPECT_TRUE(read == MainSetFromNothing());
    BuildSnapGrids(SnapFiles(1));
  };
  expectAt(now, "after the Ok");
  std::vector<std::pair<long, long>> writes;
  const unsigned long beforeUndo = WorkFiles.Main.Changes();
  UndoOrRedo(1);
  ASSERT_FALSE(WorkFiles.Main.WritesSince(beforeUndo, writes)) << "the undo did not open the work file again";
  EXPECT_EQ(s.Record(at).Points[4].X, was.X);
  EXPECT_EQ(s.Record(at).Points[4].Y, was.Y);
  expectAt(was, "after the undo");
  // Where the record was moved to, nothing snaps now.
  SnapFiles(1);
  const Snapped gone = ClickBeside(now);
  EXPECT_FALSE(gone.X == now.X && gone.Y == now.Y);
  UndoOrRedo(2);
  expectAt(now, "after the redo");
}

// A record added by an Ok is in the set brought up to date from the
// records the store wrote (the set's grids built before the Ok): a click at
// its point, through the click search, snaps to it. Every kind of record,
// with and without tooling shown.
TEST(SnapFiles, AClickAtARecordAddedSnapsToItOnceTheSetIsBroughtUpToDate) {
  for (const bool tooling : {true, false}) {
    SCOPED_TRACE(tooling ? "tooling shown" : "tooling not shown");
    CanvasSession s(4000, 4000);
    View.ShowOptions[2] = tooling ? -1 : 0;
    PunchesWithTheirSetBuilt(s);
    ASSERT_FALSE(SnapFilesStale(1));
    const struct {
      const char* what;
      EntityRecord record;
      core::PointXY point;  // the point it snaps to
    } added[] = {
        {"a punch", RoundPunch(1503, 1201), {1503, 1201}},
        {"a circle's centre", Shape(core::TypeCircle, "Circle", 2207, 1807, 20, 0, 3, 0, -1, Tool("B", 10)), {2207, 1807}},
        {"a line's end", LineProfile(3001, 2501, 3301, 2701), {3301, 2701}},
    };
    for (const auto& a : added) {
      SCOPED_TRACE(a.what);
      const long before = SnapRecordsDecomposed();
      Ok(s, [&] { s.Add(a.record); });
      const SnapFileSet& set = SnapFiles(1);
      EXPECT_EQ(set.SourceCount, MainSession.RecordCount);
      EXPECT_EQ(SnapRecordsDecomposed() - before, 1) << "the set was not brought up to date from the record added";
      const Snapped r = ClickBeside(a.point);
      EXPECT_EQ(r.X, a.point.X);
      EXPECT_EQ(r.Y, a.point.Y);
    }
  }
}

// A click right after an Ok that moves a punch far, and right after its
// undo, each before the set's update aside has begun: the update of the
// record written is made for the click, which reads the whole set brought
// up to date (no update is left aside), and snaps to the punch where it
// went, then where the undo put it back.
TEST(SnapFiles, AClickRightAfterAnOkOrItsUndoReadsTheSetBroughtUpToDateForIt) {
  CanvasSession s(4000, 4000);
  PunchesWithTheirSetBuilt(s);
  const core::PointXY was = s.Record(2).Points[4];
  const core::PointXY went{1503, 1201};
  const struct {
    const char* what;
    std::function<void()> change;
    core::PointXY point;  // where the punch stands after it
  } steps[] = {
      {"the Ok", [&] { Ok(s, [&] { s.Put(2, RoundPunch(went.X, went.Y)); }); }, went},
      {"its undo", [] { UndoOrRedo(1); }, was},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    ASSERT_TRUE(SnapFilesBuildingAside(1));
    const long before = SnapRecordsDecomposed();
    const Snapped r = ClickBeside(step.point);
    EXPECT_FALSE(SnapFilesBuildingAside(1)) << "the set's update was left aside";
    EXPECT_FALSE(SnapFilesStale(1));
    EXPECT_EQ(SnapRecordsDecomposed() - before, 1);
    EXPECT_EQ(r.X, step.point.X);
    EXPECT_EQ(r.Y, step.point.Y);
  }
  EXPECT_TRUE(ReadMainSet() == MainSetFromNothing());
}

// The sheet's Y size changed alone (the header's, by an Ok): the set is the
// new sheet's, and a click at the crossing of a line with the top edge
// snaps to the crossing with the new edge.
TEST(SnapFiles, AfterTheSheetsYSizeAloneChangesACrossingWithTheTopEdgeIsOnTheNewEdge) {
  CanvasSession s(1000, 500);
  InstallEditLinks();
  View.SnapOptions[1] = -1;
  s.Add(LineProfile(300, 100, 300, 700));
  SaveRestoreCopy();
  AwaitBuiltAside();
  BuildSnapGrids(SnapFiles(1));
  Snapped before{99999, 300.3, 499.8};
  SnapToDrawing(MainSession, before.X, before.Y, before.Best, before.X, before.Y);
  EXPECT_EQ(before.X, 300);
  EXPECT_EQ(before.Y, 500);
  Ok(s, [&] {
    EntityRecord header = s.Record(1);
    header.Params[2] = 600;
    s.Put(1, header);
    Drawing.SheetY = 600;
  });
  Snapped after{99999, 300.3, 599.8};
  SnapToDrawing(MainSession, after.X, after.Y, after.Best, after.X, after.Y);
  EXPECT_EQ(after.X, 300);
  EXPECT_EQ(after.Y, 600);
  EXPECT_TRUE(ReadMainSet() == MainSetFromNothing());
}

// The piece files' memory is kept from build to build: a build of the
// drawing a record larger writes its pieces where the last build wrote
// theirs, rather than take fresh memory (whose pages come a page fault at
// a time) and free the old (which holds the process's address space while
// its pages go), and gives the set a build from nothing gives.
TEST(SnapFiles, ABuildOfTheDrawingARecordLargerKeepsThePiecesWhereTheyWere) {
  CanvasSession s(1000, 500);
  PunchingMachine();
  for (int k = 0; k < 300; ++k) s.Add(canvastest::Punch(10.0f + 3.0f * static_cast<float>(k % 100), 10.0f + 5.0f * static_cast<float>(k / 100)));
  BuildSnapFiles(1, 3);
  const SnapEntry* const crossings = SnapFiles(1).Crossings.data();
  const SnapEntry* const tool = SnapFiles(1).ToolPoints.data();
  const std::size_t pieces = SnapFiles(1).ToolPoints.size();
  ASSERT_GT(pieces, 300u);
  s.Add(canvastest::Punch(500, 300));
  BuildSnapFiles(1, 3);
  EXPECT_EQ(SnapFiles(1).Crossings.data(), crossings);
  EXPECT_EQ(SnapFiles(1).ToolPoints.data(), tool);
  EXPECT_GT(SnapFiles(1).ToolPoints.size(), pieces);
  const ReadSet kept = ReadMainSet();
  EXPECT_TRUE(kept == MainSetFromNothing());
}

// A build aside from nothing after an Ok writes its pieces in the memory of
// the stale set it replaces, and gives the set a build from nothing gives.
TEST(SnapFiles, ABuildAsideAfterAnOkWritesItsPiecesWhereTheStaleSetHadThem) {
  CanvasSession s(4000, 4000);
  PunchingMachine();
  InstallEditLinks();
  WriteManyOfEveryKind(s);
  BuildSnapFiles(1, 3);
  const SnapEntry* const tool = SnapFiles(1).ToolPoints.data();
  SaveUndoState(-1);
  EntityRecord punch = canvastest::Punch(100, 100);
  core::UpdateEntity(punch);
  s.Add(punch);
  MarkSnapFilesStale(1, 3);
  ASSERT_TRUE(SnapFilesBuildingAside(1));
  EXPECT_EQ(SnapFiles(1).SourceCount, MainSession.RecordCount);
  EXPECT_EQ(SnapFiles(1).ToolPoints.data(), tool);
  ExpectBuiltAsideAsFromNothing();
}
