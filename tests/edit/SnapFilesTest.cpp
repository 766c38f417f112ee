// The snap file sets of small drawings: what each file holds, record by
// record, against values worked out by hand; the files on disk; missing
// drawings; builds asked for while one runs.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CanvasSession.h"
#include "SplitTestSupport.h"
#include "core/Settings.h"
#include "edit/EditCommands.h"
#include "edit/EditState.h"
#include "edit/Snapping.h"
#include "files/DrawingLoad.h"
#include "files/DrawingSave.h"
#include "platform/Files.h"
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
  if (!f.Open(path, core::kEntityRecordSize)) return "";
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

// A build takes over the outlines of the shapes that did not change; what
// it writes is what a build from nothing writes, also after a setting the
// outlines depend on has changed.
TEST(SnapFiles, OutlinesTakenOverFromTheBuildBeforeAreThoseOfABuildFromNothing) {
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
  return {set.Built,     set.HasPlain,    set.HasTool,      set.FlipCount,
          set.SourceCount, set.Crossings, set.PlainPoints, set.ToolPoints};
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
  };
  return steps;
}

}  // namespace

// After every step of each sequence of Oks, undos, redos and loads, the set
// a snap reads (built when it first asks, with the outlines taken over from
// the builds before) equals a build from nothing of the drawing as it then
// is. Drawings A and B have as many records, different ones.
TEST(SnapFiles, AfterAnySequenceOfOksUndosAndLoadsTheSetEqualsABuildFromNothing) {
  const std::vector<std::vector<std::string>> sequences = {
      {"add circle", "add head line", "undo", "redo", "move last", "undo", "undo"},
      {"load A", "add obround", "move last", "load B", "undo", "add flip", "move last"},
      {"add flip", "load B", "load A", "add circle", "undo", "redo", "load B"},
      {"add obround", "add obround", "move last", "undo", "load A", "add head line", "move last", "undo", "redo"},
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
      ForgetSnapOutlines();
      BuildSnapFiles(1, 3);
      EXPECT_TRUE(lazy == ReadMainSet());
    }
  }
}
