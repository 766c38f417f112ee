// Exploding and splitting a multi-part from the main window's menus and
// pop-up: each command changes the drawing in one step that one Undo takes
// back.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <string>

#include "CamFixture.h"
#include "FileSizeLimit.h"
#include "TestSupport.h"
#include "canvas/CommandMenus.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "multipart/GroupBuild.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Menu.h"
#include "ui/main/Cam.h"
#include "workfiles/SessionFiles.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/Generations.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

using camtest::CamFixture;

namespace {

// A case's name for the test's: the letters and digits of its Why.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char* p = info.param.Why; *p != '\0'; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
  return name;
}

class MultiPartCommands : public CamFixture {
 protected:
  void SetUp() override {
    CamFixture::SetUp();
    ASSERT_TRUE(camtest::WritePartOfALineAndAPunch(install.Jobs()));
    Add(camtest::Line(-10, -10, -5, -5));
    group = Add(camtest::TwoByTwoGridOfThePart());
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
  // The group marked, as the Transform menu's commands want it.
  void MarkGroup() {
    core::EntityRecord r = Record(group);
    r.MarkFlag = -1;
    Put(group, r);
    MainSession.MarkedCount = 1;
  }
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
  MarkGroup();
  Yes();
  ASSERT_TRUE(Choose("TransSplitItem", 3));
  ASSERT_EQ(MainSession.RecordCount, 7);
  EXPECT_EQ(MainSession.MarkedCount, 0);
  ExpectUndoGivesBackTheGroup();

  MarkGroup();
  Yes();
  ASSERT_TRUE(Choose("TransSplitItem", 4));
  ASSERT_EQ(MainSession.RecordCount, 11);
  EXPECT_EQ(MainSession.MarkedCount, 0);
  ExpectUndoGivesBackTheGroup();
}

// A part that cannot be processed is refused at Explode with the missing
// part's message, and the group stays: a multi-part sheet, the drawing
// itself as saved (a multi-part sheet holding the group), a part cut short.
TEST_F(MultiPartCommands, ExplodeRefusesAPartThatIsAMultiPartSheetOrCutShortAndKeepsTheGroup) {
  const std::string folder = install.Jobs() + Machine.MachineFolder + "/JOBS/";
  const std::string part = testsupport::ReadWholeFile(folder + "P.drw");
  struct Case {
    const char* Why;
    const char* Name;
    std::function<void(const std::string& path)> Make;
  };
  const std::vector<Case> cases = {
      {"a multi-part sheet", "SHEET",
       [&](const std::string& path) {
         std::string bytes = part;
         core::EntityRecord header;
         core::ReadEntity(reinterpret_cast<const std::uint8_t*>(bytes.data()), header);
         header.StatusCode = 500;
         const std::vector<std::uint8_t> b = core::EntityToBytes(header);
         bytes.replace(0, b.size(), reinterpret_cast<const char*>(b.data()), b.size());
         testsupport::WriteTextFile(path, bytes);
       }},
      {"the drawing itself", "SELF",
       [&](const std::string& path) {
         // The drawing as the program writes it out, its group naming it.
         SaveRestoreCopy();
         testsupport::WriteTextFile(path, testsupport::ReadWholeFile(workfiles::RestoreStem() + ".drw"));
       }},
      {"cut short", "SHORT",
       [&](const std::string& path) { testsupport::WriteTextFile(path, part.substr(0, part.size() - 200)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    core::EntityRecord grid = Record(group);
    grid.Text = std::string("JOBS\\") + c.Name;
    Put(group, grid);
    c.Make(folder + c.Name + ".drw");
    dialogs.messages.clear();
    Yes();
    ASSERT_TRUE(Choose("ExplodeItem"));
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Explode All Parts / Multi-Parts ?",
                                                         "Single Part Missing or Moved!\n\nRedo Multi-Part"}));
    EXPECT_EQ(Types(), before);
    EXPECT_EQ(core::EntityToBytes(Record(group)), core::EntityToBytes(grid));
    EXPECT_EQ(Drawing.MultiPartSheet, -1);
    EXPECT_TRUE(CamMenu("ModifyMenu")->Enabled());
  }
}

namespace {

// A multi-part command answered No, from a menu or from the group's pop-up.
struct NoCase {
  const char* Why;
  const char* Item;
  int Index;
  bool Marked;  // the group is marked first (the Transform menu's commands)
  bool Popup;   // chosen from the group's pop-up menu
  const char* Question;
};

class MultiPartAnsweredNo : public MultiPartCommands, public ::testing::WithParamInterface<NoCase> {};

}  // namespace

// A No changes nothing: the records, the marks and the undo set stay, the
// drawing stays saved and no restore copy is made; the question is the only
// message and the menus come back.
TEST_P(MultiPartAnsweredNo, ANoChangesNothingAndLeavesTheDrawingSaved) {
  const NoCase& c = GetParam();
  if (c.Marked) MarkGroup();
  Drawing.DrawingSaved = -1;
  const std::string restore = workfiles::RestoreStem() + ".drw";
  ASSERT_FALSE(platform::FileExists(restore));
  const std::string bytes = testsupport::ReadWholeFile(WorkFiles.Main.Path());
  const bool couldUndo = workfiles::SessionFilesOf(MainSession).CanUndo();
  dialogs.answers.push_back(platform::AnswerNo);
  ASSERT_TRUE(c.Popup ? Pick(c.Item, c.Index) : Choose(c.Item, c.Index));
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{c.Question});
  EXPECT_TRUE(testsupport::ReadWholeFile(WorkFiles.Main.Path()).substr(core::kEntityRecordSize) ==
              bytes.substr(core::kEntityRecordSize))
      << "the records changed";
  EXPECT_EQ(Types(), before);
  EXPECT_EQ(MainSession.MarkedCount, c.Marked ? 1 : 0);
  EXPECT_EQ(Drawing.DrawingSaved, -1);
  EXPECT_FALSE(platform::FileExists(restore)) << "a restore copy was made";
  EXPECT_EQ(workfiles::SessionFilesOf(MainSession).CanUndo(), couldUndo);
  EXPECT_TRUE(CamMenu("ModifyMenu")->Enabled());
}

INSTANTIATE_TEST_SUITE_P(
    ExplodeAndSplit, MultiPartAnsweredNo,
    ::testing::Values(NoCase{"explode all", "ExplodeItem", -1, false, false, "Explode All Parts / Multi-Parts ?"},
                      NoCase{"split all", "SplitMultItem", -1, false, false, "Split All Multi-Part Grids ?"},
                      NoCase{"explode marked", "TransSplitItem", 4, true, false,
                             "Explode Marked Parts / Multi-Parts ?"},
                      NoCase{"split marked", "TransSplitItem", 3, true, false, "Split Marked Multi-Part Grids ?"},
                      NoCase{"pop-up explode", "PUExplodeItem", -1, false, true, "Explode Multi-Part ?"},
                      NoCase{"pop-up split", "PUSplitItem", 4, false, true, "Split Multi-Part Grid ?"},
                      NoCase{"pop-up split entity", "PUSplitItem", 3, false, true, "Split Multi-Part ?"},
                      NoCase{"pop-up delete", "PUDeleteItem", -1, false, true, "Delete Multi-Part ?"}),
    CaseName<NoCase>);

namespace {

// A command on a full disk: `room` bytes past the work file's size may be
// written by a file of the process (the file-size limit), so that with a
// negative room the undo checkpoint cannot be copied and with a small one
// it can, but not the larger rewritten drawing. With `linked` the restore
// copy is made first, so the checkpoint is that copy under a second name
// and needs no room, while neither the rewrite nor a new restore copy fits.
struct FullDiskCase {
  const char* Why;
  const char* Item;
  int Index;
  bool Marked;  // the group is marked first (the Transform menu's commands)
  bool Popup;   // chosen from the group's pop-up menu
  long long Room;
  bool Linked = false;
};

class MultiPartFullDisk : public MultiPartCommands, public ::testing::WithParamInterface<FullDiskCase> {};

}  // namespace

// Nothing changes: the records, the count and the marks stay, "Disk Error
// !" is said once (no "Single Part Missing" for the rewrite that did not
// fit, no restore copy tried after it), the drawing stays saved and the
// menus come back. With room the same command goes in. One case a fresh
// fixture: after a change the next checkpoint may be a link that needs no
// room.
TEST_P(MultiPartFullDisk, ACommandThatCannotBeWrittenChangesNothingAndSaysDiskErrorOnce) {
  const FullDiskCase& c = GetParam();
  if (c.Marked) MarkGroup();
  if (c.Linked) SaveRestoreCopy();
  Drawing.DrawingSaved = -1;
  const std::string work = WorkFiles.Main.Path();
  const std::string bytes = testsupport::ReadWholeFile(work);
  std::vector<std::string> warnings;
  UndoHooks.ShowWarning = [&warnings](const std::string& text) { warnings.push_back(text); };
  const auto choose = [&] { return c.Popup ? Pick(c.Item, c.Index) : Choose(c.Item, c.Index); };
  Yes();
  {
    testsupport::FileSizeLimit full(static_cast<long long>(bytes.size()) + c.Room);
    ASSERT_TRUE(choose());
  }
  EXPECT_EQ(warnings, std::vector<std::string>{"Disk Error !"});
  ASSERT_EQ(dialogs.Texts().size(), 1u) << dialogs.Texts().back();  // the question alone
  EXPECT_TRUE(testsupport::ReadWholeFile(work).substr(core::kEntityRecordSize) ==
              bytes.substr(core::kEntityRecordSize))
      << "the records changed";
  EXPECT_EQ(Types(), before);
  EXPECT_EQ(MainSession.MarkedCount, c.Marked ? 1 : 0);
  EXPECT_EQ(Drawing.DrawingSaved, -1);
  EXPECT_TRUE(CamMenu("ModifyMenu")->Enabled());

  warnings.clear();
  Yes();
  ASSERT_TRUE(choose());
  EXPECT_TRUE(warnings.empty());
  EXPECT_NE(Types(), before);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  UndoHooks.ShowWarning = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    ExplodeAndSplit, MultiPartFullDisk,
    ::testing::Values(FullDiskCase{"explode all, no checkpoint", "ExplodeItem", -1, false, false, -100},
                      FullDiskCase{"explode all, no rewrite", "ExplodeItem", -1, false, false, 100},
                      FullDiskCase{"split all, no checkpoint", "SplitMultItem", -1, false, false, -100},
                      FullDiskCase{"split all, no rewrite", "SplitMultItem", -1, false, false, 100},
                      FullDiskCase{"split marked, no checkpoint", "TransSplitItem", 3, true, false, -100},
                      FullDiskCase{"explode marked, no checkpoint", "TransSplitItem", 4, true, false, -100},
                      FullDiskCase{"explode marked, no rewrite", "TransSplitItem", 4, true, false, 100},
                      FullDiskCase{"pop-up explode, no checkpoint", "PUExplodeItem", -1, false, true, -100},
                      FullDiskCase{"pop-up explode, no rewrite", "PUExplodeItem", -1, false, true, 100},
                      FullDiskCase{"pop-up split, no checkpoint", "PUSplitItem", 4, false, true, -100},
                      FullDiskCase{"pop-up split, no rewrite", "PUSplitItem", 4, false, true, 100},
                      FullDiskCase{"explode all, no rewrite nor copy", "ExplodeItem", -1, false, false, -100, true},
                      FullDiskCase{"split marked, no rewrite nor copy", "TransSplitItem", 3, true, false, -100, true},
                      FullDiskCase{"pop-up explode, no rewrite nor copy", "PUExplodeItem", -1, false, true, -100, true},
                      FullDiskCase{"pop-up split, no rewrite nor copy", "PUSplitItem", 4, false, true, -100, true}),
    CaseName<FullDiskCase>);
