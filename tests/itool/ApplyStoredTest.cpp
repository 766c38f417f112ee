// Stored toolings applied outside the window: the newest fitting one, the
// references cleared when their files are gone, the question whether a
// drawing refers to any, and the settings numbers inside a stored drawing.
#include <filesystem>
#include <string>
#include <vector>

#include "FileSizeLimit.h"
#include "IToolFixture.h"
#include "core/Settings.h"
#include "itool/ToolingWindow.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "shapes/LibraryFiles.h"
#include "shapes/ShapeCommands.h"
#include "shapes/ShapeLibrary.h"
#include "workfiles/EditSession.h"
#include "workfiles/WorkFiles.h"
#include "edit/MarkedTooling.h"
#include "files/DrawingFile.h"
#include "files/DrawingLoad.h"
#include "files/DrawingSave.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"

namespace itooltest {
namespace {

using core::EntityRecord;

// A reference to stored tooling n, not a real tool. The letter "U" and the associative station
// type mark it as one, and StationNumber names the file in the shape's library folder, so
// UBlock(2) stands for "2.drw".
core::ToolingBlock UBlock(std::int16_t n) {
  core::ToolingBlock t;
  core::ClearToolingBlock(t);
  t.Tooled = -1;
  t.Letter = "U";
  t.Description = "Stored";
  t.StationNumber = n;
  t.StationType = core::StationTypeAssociative;
  return t;
}

// A real tool that carries a settings number, in contrast to the reference above. The letter
// decides which kind of settings it belongs to.
core::ToolingBlock Tool(const char* letter, std::int32_t settings) {
  core::ToolingBlock t;
  core::ClearToolingBlock(t);
  t.Tooled = -1;
  t.Letter = letter;
  t.SettingsNumber = settings;
  return t;
}

// Gives the cases one circle and the places in the library that belong to it. The list of its
// stored toolings is at Lkp(). The drawings lie under LevelFolder(), to which a file name such as
// "2.drw" is appended directly.
class ApplyStored : public IToolFixture {
 protected:
  EntityRecord circle = Shape(core::TypeCircle, 5, 0, 0, 0, -1);
  std::string Lkp() { return ShapeLibraryPath(circle, 3, Material.MaterialTitle, Material.ToolLibraryName); }
  std::string LevelFolder() { return ShapeLibraryPath(circle, 1, Material.MaterialTitle, Material.ToolLibraryName); }
};

TEST_F(ApplyStored, TheNewestEntryThatFitsTheAngleIsApplied) {
  // As the cases read them, the fields are the name, the number of the stored tooling, its angle,
  // the step at which that angle repeats, and a stamp by which the newest is found. The row of
  // asterisks ends the list.
  Write(Lkp(),
        "At 270,2,270,360,20240301.000000\r\nAt 180,3,180,180,20240201.000000\r\n"
        "At 0,4,0,90,20240101.000000\r\n******\r\n");
  struct Case {
    float angle;
    std::int16_t index;  // 0: none applied
    float toolAngle;
  };
  // At 270 entries 2 and 4 both fit and 2 is newer. At 0 entry 3 fits, because 180 repeats every
  // 180, and it is newer than 4. At 90 only 4 is left, which repeats every 90. 45 is a multiple of
  // none of them.
  for (const Case c : {Case{270, 2, 270}, Case{0, 3, 180}, Case{90, 4, 0}, Case{45, 0, 0}}) {
    SCOPED_TRACE(c.angle);
    EntityRecord e = circle;
    e.Params[10] = c.angle;
    // A lead-in is set beforehand, so that the cases show it cleared when a tooling is applied and
    // kept when none fits.
    e.LeadIn.Kind = 1;
    const EntityRecord before = e;
    const bool applied = ApplyLatestTooling(e);
    EXPECT_EQ(applied, c.index != 0);
    if (c.index == 0) {
      // The whole record is compared: a search without a result must not leave a half-changed
      // entity behind.
      EXPECT_EQ(e, before);
      continue;
    }
    EXPECT_TRUE(e.Tool.Letter == "U");
    EXPECT_EQ(e.Tool.Tooled, -1);
    EXPECT_EQ(e.Tool.StationNumber, c.index);
    EXPECT_EQ(e.Tool.StationType, 100);
    // The angle comes from the entry and not from the shape: the circle at 0 receives 180 from
    // entry 3.
    EXPECT_EQ(e.Tool.ToolAngle, c.toolAngle);
    EXPECT_EQ(e.LeadIn.Kind, 0);
  }
}

TEST_F(ApplyStored, TheUntooledGeometryNewestAppliesNothing) {
  // The untooled entry, number 0, is the newer one and settles the answer. The search does not
  // fall back to the older "Hits", so the result is false and the circle stays untooled.
  Write(Lkp(), "Hits,2,0,360,20240101.000000\r\nUntooled Geometry,0,0,360,20250101.000000\r\n******\r\n");
  EntityRecord e = circle;
  EXPECT_FALSE(ApplyLatestTooling(e));
  EXPECT_EQ(e.Tool.Tooled, 0);
}

TEST_F(ApplyStored, TheOptionToolsWithoutOpeningTheWindow) {
  Write(Lkp(), "Hits,2,0,360,20240101.000000\r\n******\r\n");
  InstallIToolLinks();
  // The link is empty until it is installed, and calling an empty std::function throws, so the
  // test stops here rather than at the call.
  ASSERT_TRUE(MarkedToolingLinks.ApplyLatestTooling);
  Command.CurrentEntity = circle;
  EXPECT_TRUE(MarkedToolingLinks.ApplyLatestTooling(Command.CurrentEntity));
  EXPECT_EQ(Command.CurrentEntity.Tool.StationNumber, 2);
  EXPECT_FALSE(IToolingForm().Loaded());
}

TEST_F(ApplyStored, ReferencesWhoseFilesAreGoneAreCleared) {
  const std::string folder = LevelFolder();
  // Numbers 0 and 2 are there for the circle and 3 is not: references to 2 stand and those to 3
  // are cleared.
  WriteLibraryDrawing(folder + "0.drw", core::EntityRecord{}, {circle});
  WriteLibraryDrawing(folder + "2.drw", core::EntityRecord{}, {circle});
  EntityRecord kept = circle;
  kept.Tool = UBlock(2);
  EntityRecord gone = circle;
  gone.Tool = UBlock(3);
  gone.Pierce = Tool("A", 1);
  // A custom shape is looked up under its own name, so the circle's "2.drw" does not serve
  // "Bracket" although the number is the same.
  EntityRecord custom = Shape(core::TypeCustomShape, 10, 10, 0, 0, 0);
  custom.Text = "Bracket";
  custom.Tool = UBlock(2);
  EntityRecord outside = custom;
  // This name reads as a path up and into another folder. Its reference is expected to be reset
  // just like Bracket's, whatever lies at the place it points to.
  outside.Text = "..\\..\\Circle";
  const std::int32_t nKept = session.Add(kept), nGone = session.Add(gone), nCustom = session.Add(custom),
                     nOutside = session.Add(outside);
  InstallIToolLinks();
  ASSERT_TRUE(DrawingFileHooks.CheckToolingReferences);
  DrawingFileHooks.CheckToolingReferences(Material.MaterialTitle, Material.ToolLibraryName);
  EXPECT_EQ(session.Record(nKept), kept);
  // A standard shape loses its tooling altogether: the letter becomes a blank, and the pierce
  // punch goes with it.
  EXPECT_EQ(session.Record(nGone).Tool.Tooled, 0);
  EXPECT_TRUE(session.Record(nGone).Tool.Letter == " ");
  EXPECT_EQ(session.Record(nGone).Pierce.Tooled, 0);
  // A custom shape stays a "U" reference but is set to number 0, its untooled geometry, and no
  // longer counts as tooled. The description is trimmed before it is compared, so padding does not
  // matter.
  for (const std::int32_t n : {nCustom, nOutside}) {
    const core::ToolingBlock t = session.Record(n).Tool;
    EXPECT_EQ(t.Tooled, 0);
    EXPECT_TRUE(t.Letter == "U");
    EXPECT_EQ(t.Description.Trimmed(), "Untooled Geometry");
    EXPECT_EQ(t.StationNumber, 0);
  }
}

// A drawing of two shapes whose stored tooling "Gone" (number 3) is not in
// the library and one whose tooling 2 stands, cleared when it is saved and
// when it is loaded: one box each time tells that two entities lost their
// tooling and names the missing one; the third keeps its tooling.
class ClearedReferences : public ApplyStored {
 protected:
  // The base set-up runs first, since the paths below build on it. The job folder is created on
  // disk and the settings are pointed at the same place, because the cases save into it and load
  // from it.
  void SetUp() override {
    ApplyStored::SetUp();
    const std::string folder = LevelFolder();
    WriteLibraryDrawing(folder + "0.drw", core::EntityRecord{}, {circle});
    WriteLibraryDrawing(folder + "2.drw", core::EntityRecord{}, {circle});
    std::filesystem::create_directories(session.Dir() + "jobs/M1/Jobs1");
    Config.JobsRoot = session.Dir() + "jobs\\";
    Machine.MachineFolder = "M1";
    Config.JobSubDir = "Jobs1";
    Config.JobDir = Config.JobsRoot + "M1\\Jobs1\\";
    kept.Tool = UBlock(2);
    gone.Tool = UBlock(3);
    gone.Tool.Description = "Gone";
    // The pierce punch is there to show that it is cleared together with the tooling.
    gone.Pierce = Tool("A", 1);
  }
  // The boxes that tell of cleared toolings.
  std::vector<std::string> Cleared() const {
    // Only the boxes about removed toolings are picked out, so other messages of a save or load do
    // not disturb the comparison.
    std::vector<std::string> told;
    for (const std::string& text : dialogs.Texts())
      if (text.find("Associative Tooling Removed") != std::string::npos) told.push_back(text);
    return told;
  }

  // Both start as copies of the base class's circle, which is constructed before them. Their
  // toolings are set in SetUp.
  EntityRecord kept = circle;
  EntityRecord gone = circle;
  const std::string told =
      "Associative Tooling Removed From 2 Entities !\n\nMissing From The Shape Library :\nGone (2)";
};

TEST_F(ClearedReferences, ASaveAndALoadTellWhichToolingsWereCleared) {
  struct Case {
    const char* how;
    bool load;
  };
  // Saved first, from the fresh drawing; then loaded over it.
  for (const Case c : {Case{"saved", false}, Case{"loaded", true}}) {
    SCOPED_TRACE(c.how);
    dialogs.messages.clear();
    if (c.load) {
      core::EntityRecord header = canvastest::Header(1000, 500);
      // The count includes the header itself: 1 + 3 shapes = 4.
      header.RecordCount = 4;
      // The file is written directly and not through SaveDrawing, which would clear the missing
      // references before the load could meet them.
      ASSERT_TRUE(WriteDrawingFile(session.Dir() + "jobs/M1/Jobs1/Stored.drw", header, {gone, kept, gone}));
      ASSERT_TRUE(LoadDrawing("Jobs1", "Stored"));
    } else {
      // The order gone, kept, gone gives records 2, 3 and 4, the same as in the file that is
      // loaded, so one set of checks serves both cases.
      session.Add(gone);
      session.Add(kept);
      session.Add(gone);
      ASSERT_EQ(SaveDrawing("Jobs1", "Saved"), SaveResult::Saved);
    }
    ASSERT_EQ(MainSession.RecordCount, 4);
    EXPECT_EQ(Cleared(), std::vector<std::string>{told});
    for (const auto& m : dialogs.messages)
      if (m.text == told) EXPECT_EQ(m.title, "Strovane");
    EXPECT_EQ(session.Record(3), kept);
    for (const std::int32_t n : {2, 4}) {
      EXPECT_EQ(session.Record(n).Tool.Tooled, 0);
      EXPECT_EQ(session.Record(n).Pierce.Tooled, 0);
    }
  }
}

// Nothing is said when every reference stands, nor a second time once the
// missing ones are cleared.
TEST_F(ClearedReferences, NothingIsToldWhenNothingIsCleared) {
  session.Add(kept);
  session.Add(kept);
  CheckToolingReferences(Material.MaterialTitle, Material.ToolLibraryName);
  EXPECT_TRUE(dialogs.messages.empty());
  // With a single entity the wording changes to "1 Entity", and the two kept ones are not counted.
  session.Add(gone);
  CheckToolingReferences(Material.MaterialTitle, Material.ToolLibraryName);
  EXPECT_EQ(Cleared(), (std::vector<std::string>{
                           "Associative Tooling Removed From 1 Entity !\n\nMissing From The Shape Library :\nGone (1)"}));
  dialogs.messages.clear();
  // The cleared record is no longer a reference, so a second run finds nothing missing and stays
  // silent.
  CheckToolingReferences(Material.MaterialTitle, Material.ToolLibraryName);
  EXPECT_TRUE(dialogs.messages.empty());
}

// Toolings of different names are each named with their count, in the
// order first met.
TEST_F(ClearedReferences, EachMissingToolingIsNamedWithItsCount) {
  EntityRecord other = gone;
  // Number 5 has no file either, so this one goes missing under a name of its own.
  other.Tool.Description = "Old Hits";
  other.Tool.StationNumber = 5;
  // Gone comes first and occurs twice, Old Hits follows with three, which makes 5 in all. The kept
  // one adds nothing to the total.
  for (const EntityRecord& r : {gone, kept, other, gone, other, other}) session.Add(r);
  CheckToolingReferences(Material.MaterialTitle, Material.ToolLibraryName);
  EXPECT_EQ(Cleared(), (std::vector<std::string>{"Associative Tooling Removed From 5 Entities !\n\n"
                                                 "Missing From The Shape Library :\nGone (2)\nOld Hits (3)"}));
}

// On a full disk (the file-size limit below the main work file's records)
// the records keep their tooling and only "Disk Error !" is said: when no
// record can be written, and when the first cleared one was written but the
// last could not be (the first is put back).
TEST_F(ClearedReferences, AWriteThatFailsChangesNothingAndSaysSo) {
  for (const EntityRecord& r : {gone, kept, gone}) session.Add(r);
  const std::vector<EntityRecord> before = {session.Record(2), session.Record(3), session.Record(4)};
  std::vector<std::string> warnings;
  UndoHooks.ShowWarning = [&warnings](const std::string& text) { warnings.push_back(text); };
  // The file holds the header and three shapes, four records. With room for one, writing record 2
  // fails at once. With room for three, record 2 is written, 3 needs no change and 4 fails, so
  // record 2 has to be put back.
  for (const long long records : {1LL, 3LL}) {
    SCOPED_TRACE(records);
    warnings.clear();
    dialogs.messages.clear();
    {
      // The limit lasts to the end of this block, so it is lifted before the records are compared
      // and the next round starts.
      testsupport::FileSizeLimit full(records * core::kEntityRecordSize);
      CheckToolingReferences(Material.MaterialTitle, Material.ToolLibraryName);
    }
    EXPECT_EQ(warnings, std::vector<std::string>{"Disk Error !"});
    EXPECT_TRUE(Cleared().empty());
    EXPECT_EQ((std::vector<EntityRecord>{session.Record(2), session.Record(3), session.Record(4)}), before);
  }
  // The hook is global and refers to the local list of warnings, so it must not outlive this test.
  UndoHooks.ShowWarning = nullptr;
}

TEST_F(ApplyStored, WhetherADrawingRefersToAStoredTooling) {
  EntityRecord tooled = circle;
  tooled.Tool = UBlock(2);
  const std::string saved = session.Dir() + "Part.drw";
  // One referring shape among two is enough for a yes.
  WriteLibraryDrawing(saved, core::EntityRecord{}, {circle, tooled});
  const std::string plain = session.Dir() + "Plain.drw";
  WriteLibraryDrawing(plain, core::EntityRecord{}, {circle});
  EXPECT_TRUE(HasAssociativeTooling(saved));
  EXPECT_FALSE(HasAssociativeTooling(plain));
  // An empty name asks about the open drawing, which holds no shape yet. Once the tooled circle is
  // added below, the same question gives true, while "Plain.drw" is still answered from its own
  // contents.
  EXPECT_FALSE(HasAssociativeTooling(""));
  session.Add(tooled);
  EXPECT_TRUE(HasAssociativeTooling(""));
  EXPECT_TRUE(HasAssociativeTooling(session.Dir() + "Missing.drw"));
  EXPECT_FALSE(HasAssociativeTooling(plain));
}

TEST_F(ApplyStored, SettingsNumbersChangeOnlyTheirKindOfTool) {
  const std::string folder = LevelFolder();
  EntityRecord punched = circle;
  punched.Tool = Tool("A", 1);
  punched.Pierce = Tool("A", 1);
  EntityRecord profiled = circle;
  profiled.Tool = Tool("P", 1);
  WriteLibraryDrawing(folder + "2.drw", core::EntityRecord{}, {punched, profiled});
  EntityRecord reference = circle;
  reference.Tool = UBlock(2);
  // Taken after the library drawing is written, so that a file left behind by the calls below
  // would show as a difference.
  const std::vector<std::string> before = platform::ListFiles(session.Dir());

  // The reference says which file to change, here "2.drw". Kind 2 reaches the tool with letter "P"
  // and leaves the "A" punch at 1.
  SetLibraryToolingSettings(reference, 2, 7);
  core::EntityRecord header;
  std::vector<EntityRecord> records;
  ASSERT_TRUE(ReadLibraryDrawing(folder + "2.drw", header, records));
  EXPECT_EQ(records[0].Tool.SettingsNumber, 1);
  EXPECT_EQ(records[1].Tool.SettingsNumber, 7);

  // Kind 1 reaches the "A" punch and the pierce punch of the same shape, while the profiled record
  // keeps the 7 from the call before.
  SetLibraryToolingSettings(reference, 1, 9);
  ASSERT_TRUE(ReadLibraryDrawing(folder + "2.drw", header, records));
  EXPECT_EQ(records[0].Tool.SettingsNumber, 9);
  EXPECT_EQ(records[0].Pierce.SettingsNumber, 9);
  EXPECT_EQ(records[1].Tool.SettingsNumber, 7);
  // No scratch file is left, and the window's work file is never made.
  EXPECT_EQ(platform::ListFiles(session.Dir()), before);
  EXPECT_FALSE(platform::FileExists(workfiles::ToolingWorkFilePath()));
}

}  // namespace
}  // namespace itooltest
