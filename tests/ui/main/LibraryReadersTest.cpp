// What only reads the shape library leaves it as it was: the snap outline
// of a library shape, Mark by Settings, the pop-up Settings item, the part
// rotation step and the tools in use create no level folder, no
// Tooling.lkp and no copy of 0.drw, whether the level they read is there
// or not.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "CamFixture.h"
#include "core/DrawingToolSettings.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "edit/Marking.h"
#include "edit/Snapping.h"
#include "platform/Files.h"
#include "platform/Menu.h"
#include "tooling/ToolAngles.h"
#include "tooling/ToolsInUse.h"
#include "ui/main/Cam.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

using camtest::CamFixture;
using core::EntityRecord;

namespace {

// A library drawing of the records, its header counting them.
void WriteLibraryDrawing(const std::string& path, const std::vector<EntityRecord>& records) {
  std::filesystem::create_directories(std::filesystem::path(platform::ResolvePath(path)).parent_path());
  EntityRecord header;
  core::ClearEntity(header);
  header.Type = core::TypeHeader;
  header.RecordCount = static_cast<std::int32_t>(records.size()) + 1;
  platform::RecordFile file;
  ASSERT_TRUE(file.OpenOrCreate(path, core::kEntityRecordSize));
  workfiles::WriteRecord(file, 1, header);
  for (std::size_t i = 0; i < records.size(); ++i) workfiles::WriteRecord(file, static_cast<long>(i) + 2, records[i]);
  file.Close();
}

// Every file and folder below the library root, relative to it.
std::vector<std::string> LibraryEntries() {
  std::vector<std::string> entries;
  const std::filesystem::path root = platform::ResolvePath(Machine.ShapeLibraryRoot);
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    entries.push_back(std::filesystem::relative(e.path(), root).generic_string());
  std::sort(entries.begin(), entries.end());
  return entries;
}

EntityRecord SettingsPunch(std::int32_t settings) {
  EntityRecord p = camtest::Punch(0, 0);
  p.Tool.Tooled = -1;
  p.Tool.Letter = "A";
  p.Tool.StationType = 10;
  p.Tool.SettingsNumber = settings;
  core::UpdateEntity(p);
  return p;
}

// A rectangle 50 x 20 inside at (200, 100) with the stored tooling 2.
EntityRecord ToolingShape() {
  EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeRectangle;
  r.Name = "Rectangle";
  r.CompSide = -1;
  r.Points[4] = {200, 100};
  r.Params[1] = 50;
  r.Params[2] = 20;
  r.Tool.Tooled = -1;
  r.Tool.Letter = "U";
  r.Tool.Description = "Corner Notch";
  r.Tool.StationNumber = 2;
  r.Tool.StationType = core::StationTypeAssociative;
  core::UpdateEntity(r);
  return r;
}

class LibraryReaders : public CamFixture {
 protected:
  void SetUp() override {
    CamFixture::SetUp();
    Machine.ProfilerPresent = 0;  // the level is the tool library's name
    Material.ToolLibraryName = "Turret B";
    size = Machine.ShapeLibraryRoot + "Rectangle\\Inside\\50x20\\";
    WriteLibraryDrawing(size + "0.drw", {camtest::Line(-25, -10, 25, -10)});
    // The tooling stored for another tool library only.
    WriteLibraryDrawing(size + "Turret A\\2.drw", {SettingsPunch(4)});
    platform::WriteLines(size + "Turret A\\Tooling.lkp", {"Corner Notch,2,0,90,20240101.000000", "******"});
  }

  // Runs every reader of the library on the record, as the main drawing's
  // record `n`.
  void ReadEverywhere(std::int32_t n) {
    const EntityRecord r = Record(n);
    std::vector<EntityRecord> outline;
    CustomShapeSnapOutline(outline, r);
    SettingsPair pair;
    EntitySettingsPair(r, pair);
    EntityToolingSymmetry(r);
    BuildToolsInUse();
    MainSession.PickedEntity = n;
    platform::Menu* item = CamMenu("PUSettingsItem", 1);
    ASSERT_TRUE(item && item->Click);
    item->Click();
  }

  std::string size;
};

}  // namespace

TEST_F(LibraryReaders, ReadingALevelTheLibraryLacksCreatesNothing) {
  const std::int32_t n = Add(ToolingShape());
  const std::vector<std::string> before = LibraryEntries();
  ReadEverywhere(n);
  EXPECT_EQ(LibraryEntries(), before);
  EXPECT_FALSE(platform::FolderExists(size + "Turret B"));
  // The shape's tooling is only missing: the drawing keeps it.
  EXPECT_EQ(Record(n).Tool.StationNumber, 2);
}

TEST_F(LibraryReaders, ReadingALevelThatLacksItsListAndGeometryCreatesNeither) {
  // The level holds the stored tooling's drawing only.
  WriteLibraryDrawing(size + "Turret B\\2.drw", {SettingsPunch(6)});
  const std::int32_t n = Add(ToolingShape());
  const std::vector<std::string> before = LibraryEntries();
  ReadEverywhere(n);
  EXPECT_EQ(LibraryEntries(), before);
  EXPECT_FALSE(platform::FileExists(size + "Turret B\\Tooling.lkp"));
  EXPECT_FALSE(platform::FileExists(size + "Turret B\\0.drw"));
  // What is there is read.
  SettingsPair pair;
  ASSERT_TRUE(EntitySettingsPair(Record(n), pair));
  EXPECT_EQ(pair.Number, 6);
}

TEST_F(LibraryReaders, ACustomShapesOutlineIsReadFromItsOwnFolderWhenItsLevelHasNone) {
  Machine.CustomShapeDir = Machine.ShapeLibraryRoot + "Custom\\";
  WriteLibraryDrawing(Machine.CustomShapeDir + "Tri60\\0.drw",
                      {camtest::Line(0, 0, 10, 0), camtest::Line(10, 0, 5, 8.66f), camtest::Line(5, 8.66f, 0, 0)});
  EntityRecord custom;
  core::ClearEntity(custom);
  custom.Type = core::TypeCustomShape;
  custom.Name = "Custom Shape";
  custom.Text = "Tri60";
  custom.Points[4] = {100, 100};
  custom.Params[1] = custom.Params[2] = 10;
  custom.Tool.Letter = "U";
  custom.Tool.Description = "Untooled Geometry";
  custom.Tool.StationType = core::StationTypeAssociative;
  core::UpdateEntity(custom);
  const std::int32_t n = Add(custom);
  const std::vector<std::string> before = LibraryEntries();
  std::vector<EntityRecord> outline;
  CustomShapeSnapOutline(outline, Record(n));
  EXPECT_EQ(LibraryEntries(), before);
  ASSERT_EQ(outline.size(), 3u);
  EXPECT_FLOAT_EQ(outline[0].Points[1].X, 100.0f);
  EXPECT_FLOAT_EQ(outline[0].Points[3].X, 110.0f);
}
