#include <gtest/gtest.h>

#include <functional>

#include "CamFixture.h"
#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "platform/Keys.h"
#include "platform/Testing.h"
#include "ui/main/Cam.h"
#include "workfiles/SessionState.h"

using camtest::CamFixture;

namespace {

struct KeyRow {
  const char* Name;
  int Key;
  int Shift;
  int Entities;  // lines added first
  std::function<void()> Before;
  std::function<bool()> Expect;
  int Beeps;
};

bool Ribbon(int i) { return Cam().Get<platform::CommandButton>("QuickButton", i)->Value(); }

}  // namespace

TEST_F(CamFixture, KeysRunTheirCommands) {
  const KeyRow rows[] = {
      {"Tab presses the remembered panel", platform::KeyTab, 0, 0, [] {}, [] { return Ribbon(1); }, 0},
      {"Escape releases the panel", platform::KeyEscape, 0, 0,
       [] { Cam().Get<platform::CommandButton>("QuickButton", 2)->SetValue(true); },
       [] { return !Ribbon(2) && Command.ActiveQuickPanel == 2; }, 0},
      {"Escape ends mark by window", platform::KeyEscape, 0, 1, [] { MainSession.CommandCode = 21; },
       [] { return MainSession.CommandCode == 0; }, 0},
      {"Escape during zoom resumes", platform::KeyEscape, 0, 0,
       [] {
         MainSession.CommandCode = 5;
         MainSession.SavedCommandCode = 0;
       },
       [] { return MainSession.CommandCode == 0; }, 0},
      {"Pause while tooling is applied", 19, 0, 0, [] { MainSession.ApplyFlag = -1; },
       [] { return MainSession.CancelRequested == -1; }, 0},
      {"Ctrl+A marks all", 'A', platform::CtrlMask, 2, [] {},
       [] { return MainSession.MarkedCount == 2; }, 0},
      {"Ctrl+A with no entity beeps", 'A', platform::CtrlMask, 0, [] {},
       [] { return MainSession.MarkedCount == 0; }, 1},
      {"Shift+Ctrl+A with nothing marked beeps", 'A', platform::CtrlMask | platform::ShiftMask, 2, [] {},
       [] { return MainSession.MarkedCount == 0; }, 1},
      {"Ctrl+U without undo beeps", 'U', platform::CtrlMask, 0, [] {}, [] { return true; }, 1},
      {"Ctrl+W starts mark by window", 'W', platform::CtrlMask, 1, [] {},
       [] { return MainSession.CommandCode == 21; }, 0},
      {"Shift+Ctrl+W starts unmark by window", 'W', platform::CtrlMask | platform::ShiftMask, 1,
       [] { MainSession.MarkedCount = 1; }, [] { return MainSession.CommandCode == 22; }, 0},
      {"Shift+A does nothing", 'A', platform::ShiftMask, 2, [] {},
       [] { return MainSession.MarkedCount == 0 && MainSession.CommandCode == 0; }, 0},
      {"Alt+A does nothing", 'A', platform::AltMask, 2, [] {},
       [] { return MainSession.MarkedCount == 0 && MainSession.CommandCode == 0; }, 0},
      {"F5 starts the zoom window", platform::KeyF1 + 4, 0, 0, [] {},
       [] { return MainSession.CommandCode == 5; }, 0},
      {"F7 starts the pan", platform::KeyF1 + 6, 0, 0, [] {}, [] { return MainSession.CommandCode == 7; }, 0},
      {"F8 starts measuring", platform::KeyF1 + 7, 0, 0, [] {},
       [] { return MainSession.CommandCode == 8 && MainSession.CommandStep == 5; }, 0},
  };
  for (const KeyRow& row : rows) {
    SCOPED_TRACE(row.Name);
    // Each row starts from an idle window with an empty drawing.
    MainSession.CommandCode = MainSession.SavedCommandCode = MainSession.CommandStep = 0;
    MainSession.ApplyFlag = MainSession.CancelRequested = 0;
    MainSession.MarkedCount = 0;
    MainSession.RecordCount = 1;
    for (int i = 0; i < row.Entities; ++i) Add(camtest::Line(0, 10.0f * i, 100, 10.0f * i));
    Command.ActiveQuickPanel = 1;
    for (int i = 1; i <= 3; ++i) Cam().Get<platform::CommandButton>("QuickButton", i)->SetValue(false);
    Command.ActiveQuickPanel = 1;
    EnableMenus();
    row.Before();
    const int beeps = dialogs.beeps;
    platform::PressKey(CamCanvas(), row.Key, row.Shift);
    EXPECT_TRUE(row.Expect());
    EXPECT_EQ(dialogs.beeps - beeps, row.Beeps);
  }
}

TEST_F(CamFixture, CtrlAMarksEveryEntityButTheSheetRecords) {
  Add(camtest::Line(0, 0, 100, 0));
  core::EntityRecord reposition;
  core::ClearEntity(reposition);
  reposition.Type = core::TypeReposition;
  Add(reposition);
  Add(camtest::Punch(50, 50));
  // The redraw's scan counts the reposition, as after any command.
  Redraw(-1);
  platform::PressKey(CamCanvas(), 'A', platform::CtrlMask);
  EXPECT_EQ(Record(2).MarkFlag, -1);
  EXPECT_EQ(Record(3).MarkFlag, 0);
  EXPECT_EQ(Record(4).MarkFlag, -1);
  EXPECT_EQ(MainSession.MarkedCount, 2);
  platform::PressKey(CamCanvas(), 'A', platform::CtrlMask | platform::ShiftMask);
  EXPECT_EQ(Record(2).MarkFlag, 0);
  EXPECT_EQ(Record(4).MarkFlag, 0);
  EXPECT_EQ(MainSession.MarkedCount, 0);
}
