// Dwells, part chutes and program stops in both windows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputFixture.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "workfiles/CommandCodes.h"

using inputtest::InputTest;

// Runs the dwell, part chute and program stop dialogs headless and checks the messages they show
// and the records they write. One dialog serves both dwells and chutes, and the session's
// CommandCode, set before each opening, decides which it is. A refused Ok shows a message, adds no
// record and leaves the form loaded. An accepted one appends a record, read back at number 2 where
// the session began with one, or rewrites the picked record when InputMode is 2.
TEST_F(InputTest, ADwellNeedsATimeAndRemembersItsLastEntry) {
  MainSession.CommandCode = kCommandDwell;
  MainSession.CurrentX = 100.0f;
  MainSession.CurrentY = 50.0f;
  platform::Form& form = Open(DwellDialog(MainSession));
  EXPECT_EQ(form.Caption(), "Input Dwell");
  EXPECT_EQ(MainSession.CommandStep, 4);
  EXPECT_TRUE(Box(form, 3).HasFocus());
  EXPECT_EQ(MainSession.CommandStep, 4);  // the boxes leave the step alone
  // A positive time can still be too small: 0.0004 is refused just like 0 and an empty box. The
  // form stays open between tries, so the three messages add up.
  for (const char* time : {"0", "", "0.0004"}) {
    Type(form, 3, time);
    PressOk(form);
  }
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>(3, "Invalid Dwell Time !"));
  EXPECT_EQ(MainSession.RecordCount, 1);
  // With Inc set, the box counts from the current point: 100 + 5 gives X 105, while Y stays at 50.
  Inc(form, 1).SetValue(1);
  Type(form, 1, "5");
  // The time box takes an expression, so 2*1.5 is stored as 3 and shown as 3 at the next opening.
  Type(form, 3, "2*1.5");
  PressOk(form);
  const core::EntityRecord dwell = MainRecord(2);
  EXPECT_EQ(dwell.Type, core::TypeDwell);
  EXPECT_EQ(dwell.Points[4], (core::PointXY{105.0f, 50.0f}));
  EXPECT_EQ(dwell.Points[1], dwell.Points[4]);
  EXPECT_FLOAT_EQ(dwell.Params[1], 3.0f);

  // The next dwell opens with that time; a chute keeps its own.
  MainSession.CommandCode = kCommandDwell;
  platform::Form& next = Open(DwellDialog(MainSession));
  EXPECT_EQ(Box(next, 3).Text(), "3");
  DwellDialog(MainSession).PressCancel();
  MainSession.CommandCode = kCommandPartChute;
  platform::Form& chute = Open(DwellDialog(MainSession));
  EXPECT_EQ(chute.Caption(), "Input Part Chute");
  EXPECT_EQ(Box(chute, 3).Text(), "0");
  EXPECT_FALSE(chute.Get<platform::Frame>("TabreakFrame")->Visible());
  // Messages pile up over the whole test, so the three dwell refusals must go before the chute's
  // single message can be compared.
  dialogs.messages.clear();
  PressOk(chute);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid Chute Time !"});
  DwellDialog(MainSession).PressCancel();
}

TEST_F(InputTest, APartChuteOnABehrensMachineNeedsATimeOrAnOption) {
  Machine.BehrensMachine = -1;
  MainSession.CommandCode = kCommandPartChute;
  platform::Form& form = Open(DwellDialog(MainSession));
  EXPECT_TRUE(form.Get<platform::Frame>("TabreakFrame")->Visible());
  PressOk(form);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"No Options Selected !"});
  // The stop option is enough without a time: the record keeps 0 in Params[1] and carries the
  // choice as -1 in IntParams[3].
  form.Get<platform::CheckBox>("StopCheck")->SetValue(1);
  PressOk(form);
  const core::EntityRecord chute = MainRecord(2);
  EXPECT_EQ(chute.Type, core::TypePartChute);
  EXPECT_EQ(chute.Name.Trimmed(), "Part Chute");
  EXPECT_EQ(chute.IntParams[1], 0);
  EXPECT_EQ(chute.IntParams[3], -1);
  EXPECT_FLOAT_EQ(chute.Params[1], 0.0f);
}

TEST_F(InputTest, APartChuteWithTabBreakerOptionsRefusesANegativeTime) {
  Machine.BehrensMachine = -1;
  struct Case {
    const char* Time;
    int Option;  // 1, 2 tab breakers, 3 stop, 0 none
    const char* Message;
  };
  // The sign of the time is tested before the options: -2 with nothing checked reports the time,
  // not the missing option. Zero passes only with an option, and 1.5 passes without one.
  const Case cases[] = {
      {"-1.5", 1, "Invalid Chute Time !"}, {"-0.001", 3, "Invalid Chute Time !"},
      {"-2", 0, "Invalid Chute Time !"},   {"0", 0, "No Options Selected !"},
      {"0", 2, nullptr},                   {"1.5", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Time) + " " + std::to_string(c.Option));
    dialogs.messages.clear();
    const std::int32_t before = MainSession.RecordCount;
    MainSession.CommandCode = kCommandPartChute;
    platform::Form& form = Open(DwellDialog(MainSession));
    Type(form, 3, c.Time);
    // All three check boxes are written in each case, checked or not, so no case depends on what
    // an earlier one left behind.
    for (int n = 1; n <= 3; ++n) {
      auto* option = n <= 2 ? form.Get<platform::CheckBox>("TabreakCheck", n) : form.Get<platform::CheckBox>("StopCheck");
      option->SetValue(n == c.Option ? 1 : 0);
    }
    PressOk(form);
    if (c.Message != nullptr) {
      EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{c.Message});
      EXPECT_EQ(MainSession.RecordCount, before);
      EXPECT_TRUE(form.Loaded());
      DwellDialog(MainSession).PressCancel();
    } else {
      EXPECT_TRUE(dialogs.Texts().empty());
      ASSERT_EQ(MainSession.RecordCount, before + 1);
      EXPECT_GE(MainRecord(before + 1).Params[1], 0.0f);
    }
  }
}

TEST_F(InputTest, EditingAStopKeepsItsFlagsPlaceAndMark) {
  core::EntityRecord stop;
  core::ClearEntity(stop);
  stop.Type = core::TypeProgramStop;
  stop.Name = "Program Stop";
  stop.Points[4] = {20.0f, 30.0f};
  stop.IntParams[1] = -1;
  stop.MarkFlag = -1;
  core::UpdateEntity(stop);
  session.Add(stop);
  // A punch behind the stop shows that the edit rewrites record 2 in place: the count stays 3
  // instead of growing.
  session.Add(canvastest::Punch(80, 80));
  core::CopyEntity(stop, MainSession.PickedCopy);
  MainSession.PickedEntity = 2;
  MainSession.InputMode = 2;
  // Records hold millimetres and only the boxes change unit: X 20 shows as 20 / 25.4 = 0.7874, and
  // a typed 1 is stored as 25.4.
  Machine.InchUnits = -1;
  platform::Form& form = Open(StopDialog(MainSession));
  EXPECT_EQ(form.Caption(), "Edit Program Stop");
  EXPECT_EQ(form.Get<platform::CheckBox>("OptionalCheck")->Value(), 1);
  EXPECT_EQ(form.Get<platform::CheckBox>("MoveCheck")->Value(), 0);
  EXPECT_EQ(Box(form, 1).Text(), "0.7874");
  // An edit measures Inc from the stop's own position, so Y 30 shows as 0, and Ok still stores 30.
  Inc(form, 2).SetValue(1);
  EXPECT_EQ(Box(form, 2).Text(), "0");
  Type(form, 1, "1");
  PressOk(form);
  const core::EntityRecord edited = MainRecord(2);
  EXPECT_EQ(edited.Points[4], (core::PointXY{25.4f, 30.0f}));
  EXPECT_EQ(edited.IntParams[1], -1);
  EXPECT_EQ(edited.IntParams[2], 0);
  EXPECT_EQ(edited.MarkFlag, -1);
  EXPECT_EQ(MainSession.RecordCount, 3);
}

TEST_F(InputTest, TheToolingWindowsDwellHasItsOwnDefaultsAndDrawing) {
  ToolingSession.CommandCode = kCommandDwell;
  platform::Form& form = Open(DwellDialog(ToolingSession));
  EXPECT_EQ(form.Name(), "ITDwellForm");
  Type(form, 3, "4");
  PressOk(form);
  EXPECT_EQ(ToolingRecord(2).Type, core::TypeDwell);
  // Each session keeps its own dialog defaults, so the 4 typed here must not show up as the main
  // window's next dwell time.
  EXPECT_FLOAT_EQ(ToolingSession.DialogDefaults[11].Params[1], 4.0f);
  EXPECT_FLOAT_EQ(MainSession.DialogDefaults[11].Params[1], 0.0f);
  EXPECT_EQ(MainSession.RecordCount, 1);
  EXPECT_FALSE(RestoreCopyWritten());
}
