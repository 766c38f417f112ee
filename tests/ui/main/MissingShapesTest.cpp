// A drawing or a part whose custom shapes or stored toolings this machine's
// shape library lacks says so once, at its load and when it is added as a
// part, by name and count; its records stay, but for the references to
// missing stored toolings that a load clears, told in a box of their own.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "CamFixture.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "core/JobFolders.h"
#include "files/DrawingLoad.h"
#include "files/DrawingSave.h"
#include "itool/ToolingWindow.h"
#include "machine/MachineForms.h"
#include "shapes/ShapeCommands.h"
#include "ModalSteps.h"
#include "TestSupport.h"
#include "platform/Menu.h"
#include "multipart/MultiPartForms.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "render/DrawEntity.h"
#include "ui/main/Cam.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

using camtest::CamFixture;
using core::EntityRecord;

namespace {

bool WriteDrawingFile(const std::string& path, const std::vector<EntityRecord>& records) {
  std::filesystem::create_directories(std::filesystem::path(platform::ResolvePath(path)).parent_path());
  EntityRecord header;
  core::ClearEntity(header);
  header.Type = core::TypeHeader;
  header.RecordCount = static_cast<std::int32_t>(records.size()) + 1;
  header.StatusCode = 1000;
  header.EndComp = Machine.Quadrant;
  header.Params[1] = 1000;
  header.Params[2] = 500;
  header.Text = Material.MaterialName;
  platform::RecordFile file;
  if (!file.OpenOrCreate(path, core::kEntityRecordSize)) return false;
  bool written = workfiles::WriteRecord(file, 1, header);
  for (std::size_t i = 0; i < records.size(); ++i)
    written = workfiles::WriteRecord(file, static_cast<long>(i) + 2, records[i]) && written;
  file.Close();
  return written;
}

// Once the part chooser is up, chooses the part "Holes" in it, then Ok.
void ChooseHolesOnceShown() {
  platform::CallLater(0, [] {
    platform::Form& chooser = PartForm();
    ASSERT_TRUE(chooser.IsModal());
    platform::ListBox& drawings = *chooser.Get<platform::ListBox>("DrawingList");
    for (int i = 0; i < drawings.ListCount(); ++i)
      if (drawings.List(i) == "Holes") drawings.SetListIndex(i);
    ASSERT_EQ(drawings.Text(), "Holes");
    chooser.Get<platform::CommandButton>("LoadOk")->Press();
  });
}

EntityRecord CustomShape(const std::string& name, float x) {
  EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeCustomShape;
  r.Name = "Custom Shape";
  r.Text = name;
  r.Points[4] = {x, 100};
  r.Params[1] = r.Params[2] = 10;
  r.Tool.Letter = "U";
  r.Tool.Description = "Untooled Geometry";
  r.Tool.StationType = core::StationTypeAssociative;
  core::UpdateEntity(r);
  return r;
}

// A rectangle 50 x 20 inside with the stored tooling `index`.
EntityRecord ToolingShape(const std::string& description, std::int16_t index, float x) {
  EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeRectangle;
  r.Name = "Rectangle";
  r.CompSide = -1;
  r.Points[4] = {x, 300};
  r.Params[1] = 50;
  r.Params[2] = 20;
  r.Tool.Tooled = -1;
  r.Tool.Letter = "U";
  r.Tool.Description = description;
  r.Tool.StationNumber = index;
  r.Tool.StationType = core::StationTypeAssociative;
  core::UpdateEntity(r);
  return r;
}

const char* const kToldMissing =
    "Shapes Missing From The Shape Library: Tri60 (2)\n\n"
    "Stored Toolings Missing From The Shape Library: Corner Notch (3)";
// At a load the missing toolings are not told there: the load clears their
// references, and says so first, once.
const char* const kToldShapesMissing = "Shapes Missing From The Shape Library: Tri60 (2)";
// A load also clears the references to the missing tooling, and says so
// first.
const char* const kToldCleared =
    "Associative Tooling Removed From 3 Entities !\n\nMissing From The Shape Library :\nCorner Notch (3)";

class MissingShapes : public CamFixture {
 protected:
  void SetUp() override {
    CamFixture::SetUp();
    Machine.ProfilerPresent = 0;  // the level is the tool library's name
    const std::string level =
        core::Trim(Material.ToolLibraryName).empty() ? "Full Library" : core::Trim(Material.ToolLibraryName);
    // The library holds the custom shape Star and the tooling Edge Notch
    // (index 2) of the rectangle 50 x 20; it lacks Tri60 and index 5.
    ASSERT_TRUE(WriteDrawingFile(Machine.CustomShapeDir + "Star\\0.drw", {camtest::Line(0, 0, 10, 0)}));
    const std::string size = Machine.ShapeLibraryRoot + "Rectangle\\Inside\\50x20\\";
    ASSERT_TRUE(WriteDrawingFile(size + "0.drw", {camtest::Line(-25, -10, 25, -10)}));
    ASSERT_TRUE(WriteDrawingFile(size + level + "\\0.drw", {camtest::Line(-25, -10, 25, -10)}));
    ASSERT_TRUE(WriteDrawingFile(size + level + "\\2.drw", {camtest::Punch(0, 0)}));
    ASSERT_TRUE(platform::WriteLines(size + level + "\\Tooling.lkp", {"Edge Notch,2,0,90,20240101.000000", "******"}));
    folder = install.Jobs() + Machine.MachineFolder + "/Strovane/";
    std::filesystem::create_directories(folder);
    SelectJobFolder("Strovane");
  }

  // Two missing custom shapes, one present; three shapes of a missing
  // tooling, one of a present one; a line.
  std::vector<EntityRecord> PartRecords() const {
    return {CustomShape("Tri60", 100),
            CustomShape("Star", 200),
            ToolingShape("Corner Notch", 5, 100),
            CustomShape("Tri60", 300),
            ToolingShape("Corner Notch", 5, 200),
            ToolingShape("Edge Notch", 2, 300),
            ToolingShape("Corner Notch", 5, 400),
            camtest::Line(0, 0, 500, 0)};
  }

  // Loads the drawing `name` of `records` from the job folder: the load
  // tells `told` (in boxes titled "Strovane") and keeps every record.
  void LoadTells(const std::string& name, const std::vector<EntityRecord>& records,
                 const std::vector<std::string>& told) {
    ASSERT_TRUE(WriteDrawingFile(folder + name + ".drw", records));
    dialogs.messages.clear();
    Drawing.DrawingSaved = -1;
    ASSERT_TRUE(LoadDrawing("Strovane", name));
    EXPECT_EQ(dialogs.Texts(), told);
    for (const auto& m : dialogs.messages) EXPECT_EQ(m.title, "Strovane");
    ASSERT_EQ(MainSession.RecordCount, static_cast<std::int32_t>(records.size()) + 1);
    for (std::size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(Record(static_cast<std::int32_t>(i) + 2).Type, records[i].Type);
      EXPECT_EQ(Record(static_cast<std::int32_t>(i) + 2).Text.Trimmed(), records[i].Text.Trimmed());
    }
  }

  std::string folder;
};

}  // namespace

TEST_F(MissingShapes, TheLoadTellsOnceWhatTheLibraryLacksAndKeepsTheRecords) {
  const std::string level =
      core::Trim(Material.ToolLibraryName).empty() ? "Full Library" : core::Trim(Material.ToolLibraryName);
  struct Case {
    const char* what;
    std::vector<EntityRecord> records;
    std::vector<std::string> told;
  };
  const std::vector<Case> cases = {
      {"shapes and toolings missing", PartRecords(), {kToldCleared, kToldShapesMissing}},
      {"only what the library holds",
       {CustomShape("Star", 100), ToolingShape("Edge Notch", 2, 200), camtest::Line(0, 0, 5, 0)},
       {}},
      {"a custom shape alone", {CustomShape("Tri60", 100)}, {"Shapes Missing From The Shape Library: Tri60 (1)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadTells("Holes", c.records, c.told);
    // Drawing what the library lacks only reads it: no folder, list or
    // drawing of a missing shape or tooling is made on the way.
    RedrawDrawing(0);
    EXPECT_FALSE(platform::FolderExists(Machine.CustomShapeDir + "Tri60"));
    EXPECT_FALSE(platform::FileExists(Machine.ShapeLibraryRoot + "Rectangle\\Inside\\50x20\\" + level + "\\5.drw"));
    EXPECT_EQ(platform::ReadLines(Machine.ShapeLibraryRoot + "Rectangle\\Inside\\50x20\\" + level + "\\Tooling.lkp"),
              (std::vector<std::string>{"Edge Notch,2,0,90,20240101.000000", "******"}));
  }
}

TEST_F(MissingShapes, AddingThePartAsAMultiPartTellsWhatTheLibraryLacks) {
  ASSERT_TRUE(WriteDrawingFile(folder + "Holes.drw", PartRecords()));
  Add(camtest::Line(0, 0, 300, 0));
  dialogs.messages.clear();
  ChooseHolesOnceShown();
  ASSERT_TRUE(Choose("AddPartItem"));
  ASSERT_TRUE(AddPartDialogOpen());
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{kToldMissing});
  AddPartForm().Get<platform::CommandButton>("InptCncl")->Press();
  EXPECT_FALSE(AddPartDialogOpen());
  EXPECT_EQ(MainSession.RecordCount, 2);
}

TEST_F(MissingShapes, AMultiPartOfAChosenPartTellsAndOneOfTheDrawingLoadedDoesNotTellAgain) {
  ASSERT_TRUE(WriteDrawingFile(folder + "Holes.drw", PartRecords()));
  // A part chosen for an empty sheet.
  Drawing.JobPath.clear();
  ChooseHolesOnceShown();
  ASSERT_TRUE(Choose("MultipartItem"));
  ASSERT_TRUE(MultiPartDialogOpen());
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{kToldMissing});
  MultiPartForm().Get<platform::CommandButton>("InptCncl")->Press();
  ASSERT_FALSE(MultiPartDialogOpen());

  // The drawing loaded told at its load; its layout says nothing more.
  dialogs.messages.clear();
  ASSERT_TRUE(LoadDrawing("Strovane", "Holes"));
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{kToldCleared, kToldShapesMissing}));
  dialogs.messages.clear();
  ASSERT_TRUE(Choose("MultipartItem"));
  ASSERT_TRUE(MultiPartDialogOpen());
  EXPECT_TRUE(dialogs.Texts().empty());
  MultiPartForm().Get<platform::CommandButton>("InptCncl")->Press();
}

// A layout whose part drawings the job folders lack says so once at its
// load, by the part's path with the number of groups naming it; the groups
// stay.
TEST_F(MissingShapes, ALayoutWhosePartDrawingIsMissingSaysSoAtItsLoad) {
  ASSERT_TRUE(camtest::WritePartOfALineAndAPunch(install.Jobs()));
  EntityRecord present = camtest::TwoByTwoGridOfThePart();
  EntityRecord missing = present;
  missing.Text = "JOBS\\DPART";
  EntityRecord outside = present;
  outside.Text = "..\\DPART";
  struct Case {
    const char* what;
    std::vector<EntityRecord> records;
    std::vector<std::string> told;
  };
  const std::vector<Case> cases = {
      {"one part missing, named by two groups", {missing, present, missing},
       {"Part Drawings Missing From The Job Folders: JOBS\\DPART (2)"}},
      {"a part path leading out of the folders", {outside, present}, {"Part Drawings Missing From The Job Folders: ..\\DPART (1)"}},
      {"with a custom shape missing", {CustomShape("Tri60", 100), missing},
       {"Shapes Missing From The Shape Library: Tri60 (1)\n\nPart Drawings Missing From The Job Folders: JOBS\\DPART (1)"}},
      {"every part there", {present, present}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadTells("JOB1", c.records, c.told);
  }
}

namespace {

// Every folder and file below `root`, each file with its bytes.
std::map<std::string, std::string> Tree(const std::string& root) {
  std::map<std::string, std::string> tree;
  const std::filesystem::path top(platform::ResolvePath(root));
  if (!std::filesystem::exists(top)) return tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) {
    const std::string name = std::filesystem::relative(entry.path(), top).generic_string();
    tree[name] = entry.is_directory() ? std::string("<folder>") : testsupport::ReadWholeFile(entry.path().string());
  }
  return tree;
}

}  // namespace

// A drawing tooled on a library level the library lacks, with a size and a
// custom shape it lacks too: its load, save and Sheet Ok, its redraw, and
// what reads a stored tooling (the newest fitting tooling, a tooling's
// settings numbers) only read the library: every folder and file in it
// stays as it was, byte for byte.
TEST_F(MissingShapes, WhatOnlyReadsTheLibraryLeavesItAsItWas) {
  Material.ToolLibraryName = "Other Level";
  EntityRecord lacking = ToolingShape("Wide Notch", 3, 200);
  lacking.Params[1] = 70;
  lacking.Params[2] = 30;
  core::UpdateEntity(lacking);
  EntityRecord untooled = lacking;
  core::ClearToolingBlock(untooled.Tool);
  untooled.Tool.Letter = "U";
  untooled.Tool.StationType = core::StationTypeAssociative;
  core::UpdateEntity(untooled);
  const std::vector<EntityRecord> records = {ToolingShape("Edge Notch", 2, 100), lacking, untooled,
                                             CustomShape("Tri60", 300), camtest::Line(0, 0, 500, 0)};
  ASSERT_TRUE(WriteDrawingFile(folder + "Holes.drw", records));
  const auto library = Tree(Machine.ShapeLibraryRoot), custom = Tree(Machine.CustomShapeDir);
  ASSERT_FALSE(library.empty());

  Drawing.DrawingSaved = -1;
  ASSERT_TRUE(LoadDrawing("Strovane", "Holes"));
  ASSERT_EQ(Material.ToolLibraryName, "Other Level");
  RedrawDrawing(0);
  EXPECT_EQ(SaveDrawing("Strovane", "Holes Saved"), SaveResult::Saved);
  platform::Form& sheet = SheetDialogForm();
  testsupport::WhenShown(sheet, [&sheet] { sheet.Get<platform::CommandButton>("SheetOk")->Press(); });
  ASSERT_TRUE(Choose("SheetItem", 1));
  EXPECT_FALSE(sheet.Loaded());
  // The sheet's Ok takes the material's own levels again.
  Material.ToolLibraryName = "Other Level";
  for (const EntityRecord& r : records) {
    SCOPED_TRACE(r.Tool.Description.Trimmed() + " " + r.Text.Trimmed());
    EntityRecord copy = r;
    EXPECT_FALSE(ApplyLatestTooling(copy));
    copy = r;
    SetLibraryToolingSettings(copy, 1, 7);
    SetLibraryToolingSettings(copy, 2, 7);
  }
  RedrawDrawing(0);
  EXPECT_EQ(Tree(Machine.ShapeLibraryRoot), library);
  EXPECT_EQ(Tree(Machine.CustomShapeDir), custom);
}
