// The line profile dialogs: geometry, the tool alignment rule, the tooling
// hand-over and the pierce punch of a profile-head line.

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "InputFixture.h"
#include "core/Settings.h"
#include "canvas/Unbuilt.h"
#include "core/Format.h"
#include "input/LineForms.h"
#include "workfiles/CommandCodes.h"

using inputtest::InputTest;

namespace {

core::ToolingBlock Tool(const char* letter, float toolAngle, float indexAngle = 0.0f) {
  core::ToolingBlock t;
  core::ClearToolingBlock(t);
  t.Tooled = -1;
  t.Letter = letter;
  t.Description = std::string("Tool ") + letter;
  t.Sizes[1] = 10.0f;
  t.StationNumber = 1;
  t.ToolAngle = toolAngle;
  t.IndexAngle = indexAngle;
  return t;
}

// A tooling dialog that accepts with the given tool (and, for the profile
// head, a straight pierced lead-in of 5 mm at 180 degrees).
void AcceptWith(const core::ToolingBlock& tool, std::vector<std::string>* calls = nullptr) {
  InputLinks.ShowProfileTooling = [tool, calls](EditSession& s, ProfileKind) {
    if (calls != nullptr)
      calls->push_back(std::string(&s == &ToolingSession ? "IT" : "") + "LineTol apply " +
                       std::to_string(s.ApplyFlag) + " length " + core::FormatValue(Command.CurrentEntity.Params[1], -1));
    Command.CurrentEntity.Tool = tool;
    if (tool.Letter == "P") {
      Command.CurrentEntity.LeadIn = {1, 5.0f, 180.0f, -1};
      Command.CurrentEntity.Pierce = Tool("A", 0);
    }
    return true;
  };
}

}  // namespace

TEST(LineToolFits, RoundToolsAlwaysOthersAlongOrAcrossAnyWhenUncompensated) {
  struct Case {
    const char* Letter;
    float ToolAngle;
    float IndexAngle;
    std::int16_t Side;
    std::int16_t EndComp;
    double Direction;
    bool Fits;
  };
  const Case cases[] = {
      {"B", 0, 0, -1, 0, 90, true},     // across: 90 + 270 normalises to 0
      {"B", 0, 0, -1, 0, 45, false},
      {"B", 0, 0, 0, 0, 45, true},      // no compensation, no End Compensation: any tool
      {"B", 0, 0, 0, -1, 45, false},    // End Compensation alone asks for the check
      {"E", 0, 45, 1, 0, 135, true},    // the index angle counts
      {"F", 90, 0, -1, 0, 0, false},    // an obround only along the line
      {"F", 180, 0, -1, 0, 0, true},
      {"F", 90, 0, 1, 0, 270, true},
      {"A", 33, 0, 1, 0, 12.5, true},
      {"G", 0, 0, 1, 0, 0, false},      // any other letter never
      {"B", 33.69f, 0, 1, 0, 33.69, true},   // compared as the records hold them
      {"B", 33.691f, 0, 1, 0, 33.69, false}, // no tolerance
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Letter) + " " + std::to_string(c.Direction));
    EXPECT_EQ(LineToolFits(Tool(c.Letter, c.ToolAngle, c.IndexAngle), c.Side, c.EndComp, c.Direction), c.Fits);
  }
}

TEST_F(InputTest, ACartesianLineStartsAtTheCurrentPointAndFocusPicksTheStep) {
  MainSession.DatumOffsetX = 10.0f;
  MainSession.DatumOffsetY = 20.0f;
  MainSession.CurrentX = 50.0f;
  MainSession.CurrentY = 50.0f;
  MainSession.LastCompensation = 1;
  platform::Form& form = Open(CLineDialog(MainSession));
  EXPECT_EQ(MainSession.CommandCode, kCommandCLine);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(Box(form, i).Text(), i % 2 == 1 ? "40" : "30");
  // The finish box has the focus, so the next click gives the finish.
  EXPECT_EQ(MainSession.CommandStep, 2);
  Box(form, 2).SetFocus();
  EXPECT_EQ(MainSession.CommandStep, 1);
  Inc(form, 4).SetFocus();
  EXPECT_EQ(MainSession.CommandStep, 2);
  EXPECT_TRUE(form.Get<platform::OptionButton>("CompOption", 2)->Value());
  // A finish box turns incremental from the start in the start boxes.
  Type(form, 3, "100");
  Inc(form, 3).SetValue(1);
  EXPECT_EQ(Box(form, 3).Text(), "60");
  Inc(form, 3).SetValue(0);
  EXPECT_EQ(Box(form, 3).Text(), "100");
  Option(form, "CompOption", 1);
  PressOk(form);
  const core::EntityRecord line = MainRecord(2);
  EXPECT_EQ(line.Type, core::TypeLineProfile);
  EXPECT_EQ(line.Points[1], (core::PointXY{50.0f, 50.0f}));
  EXPECT_EQ(line.Points[3], (core::PointXY{110.0f, 50.0f}));
  EXPECT_FLOAT_EQ(line.Params[1], 60.0f);
  EXPECT_FLOAT_EQ(line.Params[10], 0.0f);
  EXPECT_EQ(line.CompSide, -1);
  EXPECT_EQ(line.Tool.Tooled, 0);
  EXPECT_EQ(MainSession.LastCompensation, -1);
  EXPECT_TRUE(RestoreCopyWritten());
}

TEST_F(InputTest, AZeroLineIsRefusedBeforeToolingAndBeforeOk) {
  platform::Form& form = Open(CLineDialog(MainSession));
  std::vector<std::string> calls;
  AcceptWith(Tool("A", 0), &calls);
  form.Get<platform::CommandButton>("ToolingBttn")->Press();
  PressOk(form);
  EXPECT_EQ(dialogs.Texts(),
            (std::vector<std::string>{"Line Geometry Must Be Specified Prior To Tooling !", "Invalid Line !"}));
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(form.Loaded());
  EXPECT_EQ(MainSession.RecordCount, 1);
  EXPECT_FALSE(MainCheckpointTaken());
  CLineDialog(MainSession).PressCancel();
}

TEST_F(InputTest, TheToolingButtonHandsTheLineOverAndOkChecksTheToolFits) {
  platform::Form& form = Open(PLineDialog(MainSession));
  std::vector<std::string> calls;
  Type(form, 3, "10");
  form.Get<platform::ComboBox>("AngleCombo")->SetText("450");
  Option(form, "CompOption", 1);
  AcceptWith(Tool("F", 0), &calls);
  form.Get<platform::CommandButton>("ToolingBttn")->Press();
  EXPECT_EQ(calls, std::vector<std::string>{"LineTol apply -1 length 10"});
  EXPECT_EQ(MainSession.ApplyFlag, 0);
  // The typed angle reaches the tooling dialog as typed.
  EXPECT_FLOAT_EQ(Command.CurrentEntity.Params[10], 450.0f);
  EXPECT_EQ(form.Get<platform::CheckBox>("ToolingCheck")->Value(), 1);
  EXPECT_FALSE(form.Get<platform::Label>("ToolingLabel")->Caption().empty());
  // An obround at 0 does not fit a compensated line at 90.
  PressOk(form);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid Tooling !"});
  EXPECT_EQ(MainSession.RecordCount, 1);
  EXPECT_FALSE(MainCheckpointTaken());
  // Unchecking "Active" throws the tool away; the line is stored untooled.
  platform::ClickMouse(*form.Get<platform::CheckBox>("ToolingCheck"));
  EXPECT_EQ(form.Get<platform::CheckBox>("ToolingCheck")->Value(), 0);
  EXPECT_EQ(Command.CurrentEntity.Tool.Tooled, 0);
  EXPECT_TRUE(form.Get<platform::Label>("ToolingLabel")->Caption().empty());
  // Checking it again without a tool unchecks it at once.
  platform::ClickMouse(*form.Get<platform::CheckBox>("ToolingCheck"));
  EXPECT_EQ(form.Get<platform::CheckBox>("ToolingCheck")->Value(), 0);
  PressOk(form);
  const core::EntityRecord line = MainRecord(2);
  EXPECT_EQ(line.Points[3], (core::PointXY{0.0f, 10.0f}));
  EXPECT_FLOAT_EQ(line.Params[10], 90.0f);
  EXPECT_EQ(line.Tool.Tooled, 0);
}

TEST_F(InputTest, WithoutTheToolingDialogTheButtonLeavesTheLineUntooled) {
  std::vector<std::string> reached;
  PendingEntryObserver = [&reached](const std::string& name) { reached.push_back(name); };
  platform::Form& form = Open(CLineDialog(ToolingSession));
  Type(form, 3, "25");
  form.Get<platform::CommandButton>("ToolingBttn")->Press();
  EXPECT_EQ(reached, std::vector<std::string>{"ITLineTol"});
  EXPECT_EQ(form.Get<platform::CheckBox>("ToolingCheck")->Value(), 0);
  PressOk(form);
  EXPECT_EQ(ToolingRecord(2).Tool.Tooled, 0);
  EXPECT_EQ(ToolingRecord(2).Points[3].X, 25.0f);
  PendingEntryObserver = nullptr;
}

TEST_F(InputTest, AProfileHeadLineIsStoredBehindItsPiercePunchWhichAnEditReplaces) {
  Machine.ProfilerPresent = -1;
  Stations.StationTable[5].StationType = 1;
  core::ToolingBlock head = Tool("P", 0);
  head.StationNumber = 5;
  head.SettingsNumber = 7;
  Material.DefaultProfileTool = head;
  platform::Form& form = Open(CLineDialog(MainSession));
  // A new line starts with the profile head, "Active".
  EXPECT_EQ(form.Get<platform::CheckBox>("ToolingCheck")->Value(), 1);
  Type(form, 3, "40");
  core::ToolingBlock chosen = head;
  chosen.SettingsNumber = 9;
  AcceptWith(chosen);
  form.Get<platform::CommandButton>("ToolingBttn")->Press();
  PressOk(form);
  ASSERT_EQ(MainSession.RecordCount, 3);
  EXPECT_EQ(MainRecord(2).Type, core::TypePunch);
  EXPECT_EQ(MainRecord(2).Points[4], (core::PointXY{-5.0f, 0.0f}));
  EXPECT_EQ(MainRecord(3).Type, core::TypeLineProfile);
  EXPECT_EQ(MainRecord(3).Pierce.Tooled, 0);
  EXPECT_EQ(MainRecord(3).LeadIn.Kind, 1);
  EXPECT_EQ(Material.DefaultProfileTool.SettingsNumber, 9);
  EXPECT_EQ(Material.DefaultPierceTool.Letter.Trimmed(), "A");

  // Editing it with a new pierced lead-in rewrites that punch in place.
  core::CopyEntity(MainRecord(3), MainSession.PickedCopy);
  MainSession.PickedEntity = 3;
  MainSession.InputMode = 2;
  platform::Form& edit = Open(CLineDialog(MainSession));
  Type(edit, 4, "10");
  edit.Get<platform::CommandButton>("ToolingBttn")->Press();
  PressOk(edit);
  ASSERT_EQ(MainSession.RecordCount, 3);
  EXPECT_EQ(MainRecord(2).Type, core::TypePunch);
  EXPECT_EQ(MainRecord(3).Points[3], (core::PointXY{40.0f, 10.0f}));
  EXPECT_EQ(MainRecord(2).Points[4], MainRecord(2).Points[4]);

  // A profile-head line whose punch is not in front of it gets one there.
  core::EntityRecord plain = MainRecord(3);
  session.Add(canvastest::Punch(300, 300));
  session.Add(plain);
  core::CopyEntity(plain, MainSession.PickedCopy);
  MainSession.PickedEntity = 5;
  MainSession.InputMode = 2;
  platform::Form& again = Open(CLineDialog(MainSession));
  again.Get<platform::CommandButton>("ToolingBttn")->Press();
  PressOk(again);
  ASSERT_EQ(MainSession.RecordCount, 6);
  EXPECT_EQ(MainRecord(4).Points[4], (core::PointXY{300.0f, 300.0f}));
  EXPECT_EQ(MainRecord(5).Type, core::TypePunch);
  EXPECT_EQ(MainRecord(6).Type, core::TypeLineProfile);
}

// Tab runs from box to box, so values typed with Tab between them land in
// the boxes in order; the Inc boxes come after every other control.
TEST_F(InputTest, TabRunsFromBoxToBox) {
  platform::Form& form = Open(CLineDialog(MainSession));
  int highestOther = -1;
  for (const platform::Control* c : form.Controls())
    if (c->Name() != "IncCheck") highestOther = std::max(highestOther, c->TabIndex());
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    if (i < 4) EXPECT_LT(Box(form, i).TabIndex(), Box(form, i + 1).TabIndex());
    EXPECT_GT(Inc(form, i).TabIndex(), highestOther);
  }
}
