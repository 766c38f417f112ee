// Exploding and splitting a multi-part from the main window's menus and
// pop-up: each command changes the drawing in one step that one Undo takes
// back.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CamFixture.h"
#include "canvas/CommandMenus.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "multipart/GroupBuild.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Menu.h"
#include "ui/main/Cam.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

using camtest::CamFixture;

namespace {

class MultiPartCommands : public CamFixture {
 protected:
  void SetUp() override {
    CamFixture::SetUp();
    const std::string folder = install.Jobs() + Machine.MachineFolder + "/JOBS/";
    std::filesystem::create_directories(folder);
    platform::RecordFile file;
    ASSERT_TRUE(file.Open(folder + "P.drw", core::kEntityRecordSize));
    core::EntityRecord header;
    core::ClearEntity(header);
    header.Type = core::TypeHeader;
    header.RecordCount = 3;
    header.StatusCode = 1000;
    header.EndComp = Machine.Quadrant;
    workfiles::WriteRecord(file, 1, header);
    core::EntityRecord line = camtest::Line(0, 0, 40, 0);
    core::EntityRecord punch = camtest::Punch(20, 10);
    core::UpdateEntity(line);
    core::UpdateEntity(punch);
    workfiles::WriteRecord(file, 2, line);
    workfiles::WriteRecord(file, 3, punch);
    file.Close();

    Add(camtest::Line(-10, -10, -5, -5));
    core::EntityRecord grid;
    core::ClearEntity(grid);
    grid.Type = core::TypeMultiPart;
    grid.Name = "Multi-Part";
    grid.Text = "JOBS\\P";
    grid.TypeOption = 1;
    PartGrid g;
    g.X0 = 100;
    g.Y0 = 100;
    g.SX = 40;
    g.SY = 20;
    g.GX = g.GY = 10;
    g.PX = 50;
    g.PY = 30;
    g.NX = 2;
    g.NY = 2;
    SetMultiPartGeometry(grid, g);
    SetPlainExtents(grid);
    group = Add(grid);
    Add(camtest::Punch(500, 500));
    Drawing.MultiPartSheet = -1;
    std::int16_t refresh = 0;
    UpdateCommandMenus(refresh);
  }

  std::vector<std::int16_t> Types() const {
    std::vector<std::int16_t> types;
    for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) types.push_back(Record(n).Type);
    return types;
  }
  void Yes() { dialogs.answers.push_back(platform::AnswerYes); }
  bool Pick(const std::string& name, int index = -1) {
    MainSession.PickedEntity = group;
    platform::Menu* item = CamMenu(name, index);
    if (!item || !item->Click) return false;
    item->Click();
    return true;
  }
  void ExpectUndoGivesBackTheGroup() {
    ASSERT_TRUE(Choose("RundoItem", 1));
    EXPECT_EQ(Types(), before);
    EXPECT_EQ(Record(group).IntParams[1], 2);
  }

  std::int32_t group = 0;
  const std::vector<std::int16_t> before{core::TypeLineProfile, core::TypeMultiPart, core::TypePunch};
};

}  // namespace


TEST_F(MultiPartCommands, ExplodeAllFromTheMenuIsOneUndoStep) {
  Yes();
  ASSERT_TRUE(Choose("ExplodeItem"));
  ASSERT_EQ(MainSession.RecordCount, 1 + 1 + 8 + 1);
  EXPECT_EQ(Record(group).Type, core::TypeLineProfile);
  EXPECT_FLOAT_EQ(Record(group).Points[1].X, 100);
  EXPECT_EQ(Record(group + 7).Type, core::TypePunch);
  EXPECT_EQ(Drawing.MultiPartSheet, 0);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Explode All Parts / Multi-Parts ?"});
  ExpectUndoGivesBackTheGroup();
}

TEST_F(MultiPartCommands, ThePopupExplodeIsOneUndoStep) {
  Yes();
  ASSERT_TRUE(Pick("PUExplodeItem"));
  ASSERT_EQ(MainSession.RecordCount, 11);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  ExpectUndoGivesBackTheGroup();
}

TEST_F(MultiPartCommands, ThePopupSplitIsOneUndoStep) {
  Yes();
  ASSERT_TRUE(Pick("PUSplitItem", 4));
  ASSERT_EQ(MainSession.RecordCount, 7);
  for (std::int32_t n = group; n < group + 4; ++n) {
    EXPECT_EQ(Record(n).Type, core::TypeMultiPart) << n;
    EXPECT_EQ(Record(n).IntParams[1], 1) << n;
  }
  ExpectUndoGivesBackTheGroup();
}

TEST_F(MultiPartCommands, SplitAndExplodeMarkedFromTheTransformMenuAreOneUndoStepEach) {
  core::EntityRecord r = Record(group);
  r.MarkFlag = -1;
  Put(group, r);
  MainSession.MarkedCount = 1;
  Yes();
  ASSERT_TRUE(Choose("TransSplitItem", 3));
  ASSERT_EQ(MainSession.RecordCount, 7);
  EXPECT_EQ(MainSession.MarkedCount, 0);
  ExpectUndoGivesBackTheGroup();

  r = Record(group);
  r.MarkFlag = -1;
  Put(group, r);
  MainSession.MarkedCount = 1;
  Yes();
  ASSERT_TRUE(Choose("TransSplitItem", 4));
  ASSERT_EQ(MainSession.RecordCount, 11);
  EXPECT_EQ(MainSession.MarkedCount, 0);
  ExpectUndoGivesBackTheGroup();
}
