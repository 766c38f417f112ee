/*
 * Sends key presses to the drawing canvas and checks what they leave in the session, in the record
 * flags and on the canvas itself. The key table runs all its rows in one window, so its loop puts
 * the shared session state back by hand before each key. The marking tests add records through the
 * fixture, redraw, mark by key or menu, and read the records back. Record 1 is the header
 * throughout, so entities start at record 2.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "CamFixture.h"
#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "platform/Keys.h"
#include "platform/Testing.h"
#include "ui/main/Cam.h"
#include "workfiles/SessionState.h"

using camtest::CamFixture;

namespace {

// One key press and its outcome. Before runs once the lines are added and the menus enabled,
// Expect right after the key. Beeps counts only what the key itself caused.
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
         // Code 5 is what the F5 row expects of a running zoom window; with a saved code of 0,
         // Escape has to land on 0.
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
    // Cuts the work file back to its header, so the lines of the previous row no longer count.
    MainSession.RecordCount = 1;
    for (int i = 0; i < row.Entities; ++i) Add(camtest::Line(0, 10.0f * i, 100, 10.0f * i));
    Command.ActiveQuickPanel = 1;
    for (int i = 1; i <= 3; ++i) Cam().Get<platform::CommandButton>("QuickButton", i)->SetValue(false);
    // Set again after the buttons, so that whatever releasing them does to the remembered panel,
    // the Tab row starts from panel 1.
    Command.ActiveQuickPanel = 1;
    EnableMenus();
    row.Before();
    // The beep counter runs on through all rows, so each row compares the difference.
    const int beeps = dialogs.beeps;
    platform::PressKey(CamCanvas(), row.Key, row.Shift);
    EXPECT_TRUE(row.Expect());
    EXPECT_EQ(dialogs.beeps - beeps, row.Beeps);
  }
}

// The line, the reposition and the punch land in records 2, 3 and 4. Marking must pass over record
// 3 in the middle, and the marked count must be 2, not 3.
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

namespace {

// Returns the bytes of the saved picture file, read in binary mode so that nothing is translated.
// Two canvases count as equal when their files are identical byte for byte.
std::string CanvasPicture(const std::string& path) {
  EXPECT_TRUE(CamCanvas().SaveView(path));
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// The markings of the whole drawing, on a few entities (each drawn over as
// it is marked) and on many (the canvas drawn once at the end): the flags
// are as the marking gives them, and the canvas shows what a redraw of the
// drawing shows.
TEST_F(CamFixture, MarkingsOfTheWholeDrawingLeaveTheCanvasAsARedrawDrawsIt) {
  const struct {
    const char* why;
    int lines;
  } drawings[] = {{"a few entities", 40}, {"many entities", 1300}};
  // The order matters: each marking starts from what the one before it left, and flips every flag.
  // From unmarked, the flags go to -1, 0, -1 and back to 0, so the picture has to change each
  // time.
  const struct {
    const char* why;
    std::function<void()> mark;
    std::int16_t flag;  // of every entity after
  } markings[] = {
      {"Ctrl+A", [] { platform::PressKey(CamCanvas(), 'A', platform::CtrlMask); }, -1},
      {"Invert Marking", [this] { ASSERT_TRUE(Choose("InvertMarkItem")); }, 0},
      {"Mark All", [this] { ASSERT_TRUE(Choose("MarkItem", 1)); }, -1},
      {"Unmark All", [this] { ASSERT_TRUE(Choose("UnmarkItem", 1)); }, 0},
  };
  for (const auto& drawing : drawings) {
    SCOPED_TRACE(drawing.why);
    MainSession.RecordCount = 1;
    MainSession.MarkedCount = 0;
    for (int i = 0; i < drawing.lines; ++i) {
      // Cells of 20 by 12, fifty to a row: entity 1299 falls in column 49, row 25, at 980, 300. A
      // line spans only 15 by 8, so neighbours do not touch.
      const float x = static_cast<float>(i % 50) * 20.0f, y = static_cast<float>(i / 50) * 12.0f;
      // Every fourth entity is a punch: 10 of the 40, with 30 lines.
      Add(i % 4 == 3 ? camtest::Punch(x + 5, y + 5) : camtest::Line(x, y, x + 15, y + 8));
    }
    // Brings the new drawing onto the canvas before the first picture is taken.
    Redraw(-1);
    for (const auto& marking : markings) {
      SCOPED_TRACE(marking.why);
      // Every marking here changes every entity's flag: the canvas shows it.
      const std::string before = CanvasPicture(install.Root() + "before.png");
      marking.mark();
      for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) ASSERT_EQ(Record(n).MarkFlag, marking.flag) << n;
      EXPECT_EQ(MainSession.MarkedCount, marking.flag != 0 ? drawing.lines : 0);
      const std::string marked = CanvasPicture(install.Root() + "marked.png");
      // Comparing inside EXPECT_FALSE keeps the raw picture bytes out of a failure message, which
      // EXPECT_NE would print.
      EXPECT_FALSE(marked == before);
      // The full redraw comes only after the marked picture is saved; otherwise it would hide
      // anything the marking itself had drawn wrongly.
      Redraw(-1);
      EXPECT_TRUE(CanvasPicture(install.Root() + "redrawn.png") == marked);
    }
  }
}
