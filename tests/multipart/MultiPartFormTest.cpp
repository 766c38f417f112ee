// The Multi Part dialog driven headless: its opening on a saved part, the
// boxes, Ok with the group it writes, Cancel and the close box putting the
// part drawing back, and the refusals.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CanvasSession.h"
#include "FailKthWrite.h"
#include "FileSizeLimit.h"
#include "Session.h"
#include "SlittingTools.h"
#include "canvas/CanvasMouse.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "core/ToolLibrary.h"
#include "platform/Application.h"
#include <algorithm>
#include <functional>
#include "multipart/LayoutOrder.h"
#include "multipart/MultiPart.h"
#include "multipart/MultiPartForms.h"
#include "multipart/MultiPartJob.h"
#include "multipart/MultiPartLayout.h"
#include "multipart/PartWindow.h"
#include "tooling/ToolingFrame.h"
#include "platform/Controls.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Testing.h"
#include "workfiles/SessionFiles.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"
#include "DemoMachine.h"
#include "ModalSteps.h"

namespace {

core::EntityRecord ToolPunch(float x, float y, const char* letter, const char* name, float size) {
  core::EntityRecord r = canvastest::Punch(x, y);
  r.Tool.Tooled = -1;
  r.Tool.Letter = letter;
  r.Tool.Description = name;
  r.Tool.Sizes[1] = size;
  r.Tool.StationNumber = 1;
  r.Tool.StationType = 10;
  core::UpdateEntity(r);
  return r;
}

class MultiPartFormTest : public ::testing::Test {
 protected:
  MultiPartFormTest() {
    multiparttest::UseDemoMachine(session.Dir());
    WriteMlt("10", "10", "20");
    Drawing.PartName = "BRACKET";
    Drawing.PartRelativePath = "JOBS\\BRACKET";
    Drawing.PartPathStem = Config.JobsRoot + "Demo\\JOBS\\BRACKET";
    WritePart(400, 300);
    // The work drawing is the part as loaded, saved.
    for (std::int32_t n = 2; n <= 3; ++n) session.Add(PartRecord(n));
    Drawing.DrawingSaved = -1;
    multiparttest::StartMultiPartOfTheSavedDrawing();
  }
  ~MultiPartFormTest() override {
    if (MultiPartForm().Loaded()) MultiPartForm().Unload();
  }

  static core::EntityRecord PartRecord(std::int32_t n) {
    return n == 2 ? ToolPunch(50, 50, "A", "RD 5", 5) : ToolPunch(150, 50, "B", "SQ 10", 10);
  }

  std::string PartPath(const std::string& ext) const {
    return session.Dir() + "Jobs/Demo/JOBS/BRACKET." + ext;
  }

  void WritePart(float x, float y) {
    platform::RecordFile file;
    ASSERT_TRUE(file.OpenOrCreate(PartPath("drw"), core::kEntityRecordSize));
    core::EntityRecord header = canvastest::Header(x, y);
    header.RecordCount = 3;
    workfiles::WriteRecord(file, 1, header);
    workfiles::WriteRecord(file, 2, PartRecord(2));
    workfiles::WriteRecord(file, 3, PartRecord(3));
    file.Close();
    testsupport::WriteTextFile(PartPath("b01"), "bend");
    testsupport::WriteTextFile(PartPath("bmp"), "preview");
  }

  void WriteMlt(const char* marginX, const char* marginY, const char* startY, const char* explode = "NO") {
    testsupport::WriteTextFile(session.Dir() + "Demo.mlt",
                               std::string("Sheet X : 2500\nSheet Y : 1250\nGap X : 5\nGap Y : 5\nMargin X : ") +
                                   marginX + "\nMargin Y : " + marginY + "\nStart Y : " + startY +
                                   "\nNotch : 2\nClamps : no\nReverse : no\nExplode : " + explode + "\n");
  }

  platform::Form& Form() { return MultiPartForm(); }
  platform::TextBox& Box(const char* name, int i) { return *Form().Get<platform::TextBox>(name, i); }
  std::string Text(const char* name, int i) { return Box(name, i).Text(); }
  // Types into a box as a user does and leaves it.
  void Enter(const char* name, int i, const std::string& text) {
    platform::TextBox& box = Box(name, i);
    box.GotFocus();
    box.SetSelStart(0);
    box.SetSelLength(static_cast<int>(box.Text().size()));
    platform::TypeText(box, text);
    box.LostFocus();
  }
  void Press(const char* button) { Form().Get<platform::CommandButton>(button)->Press(); }
  static core::EntityRecord Main(std::int32_t n) { return testsupport::MainRecord(n); }

  // An Ok on a full disk, with `room` bytes for a file to grow.
  void OkOnAFullDisk(long long room);

  canvastest::CanvasSession session{3000, 1500};
  platform::ScriptedDialogs dialogs;
};

}  // namespace

TEST_F(MultiPartFormTest, OpeningProposesTheLargestGridOnANewSheet) {
  ShowMultiPart();
  ASSERT_TRUE(MultiPartDialogOpen());
  EXPECT_TRUE(dialogs.Texts().empty());
  EXPECT_EQ(Form().Caption(), "Multi-Part");
  EXPECT_EQ(MainSession.CommandCode, kCommandMultiPart);
  // 2500 x 1250, margins 10, start Y 20, gaps 5, part 400 x 300: 6 x 4.
  EXPECT_EQ(PartWindow.CountX[1], 6);
  EXPECT_EQ(PartWindow.CountY[1], 4);
  EXPECT_FLOAT_EQ(PartWindow.OverallX[1], 2425);
  EXPECT_FLOAT_EQ(PartWindow.OverallY[1], 1215);
  EXPECT_FLOAT_EQ(PartWindow.Width, 2480);
  EXPECT_FLOAT_EQ(PartWindow.Height, 1220);
  EXPECT_EQ(Text("PartBox", 3), "6");
  EXPECT_EQ(Text("PartBox", 4), "4");
  EXPECT_EQ(Text("WindowBox", 1), "10");
  EXPECT_EQ(Text("WindowBox", 2), "20");
  EXPECT_EQ(Text("SheetBox", 1), "2500");
  EXPECT_EQ(Form().Get<platform::OptionButton>("SwapOption", 2)->Caption(), "300 x 400");
  EXPECT_TRUE(Form().Find("SwapPanel")->Visible());
  // The work drawing is an empty sheet of that size; the opening's change
  // is open, to give back the part drawing.
  EXPECT_EQ(MainSession.RecordCount, 1);
  EXPECT_FLOAT_EQ(Main(1).Params[1], 2500);
  EXPECT_FLOAT_EQ(Main(1).Params[2], 1250);
  EXPECT_TRUE(workfiles::ChangeOpen(MainSession));
  // The working copy and the first layout order: one line per tool.
  EXPECT_TRUE(std::filesystem::exists(Work.DrawPartStem + ".drw"));
  EXPECT_FALSE(std::filesystem::exists(Work.DrawPartStem + ".bmp"));
  const std::vector<LayoutLine> lines = ReadLayoutFile(LayoutFilePath());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Letter, "A");
  EXPECT_EQ(lines[0].Start, -1);
}

TEST_F(MultiPartFormTest, ACountTypedSizesTheWindowAndTheSheetFollows) {
  ShowMultiPart();
  Enter("PartBox", 3, "4");
  EXPECT_EQ(PartWindow.CountX[1], 4);
  EXPECT_FLOAT_EQ(PartWindow.Width, 4 * 405 - 5);
  EXPECT_FLOAT_EQ(PartWindow.Corner2X, 10 + 1615);
  EXPECT_FLOAT_EQ(PartWindow.FitLimitX, 1635);  // corner 2 plus the margin
  EXPECT_FLOAT_EQ(Main(1).Params[1], 1635);
  EXPECT_EQ(Text("SheetBox", 1), "1635");
  EXPECT_EQ(Text("WindowBox", 5), "1615");
  // A sheet typed re-fits the window into it.
  Enter("SheetBox", 1, "2000");
  EXPECT_FLOAT_EQ(PartWindow.Width, 1980);
  EXPECT_EQ(PartWindow.CountX[1], 4);  // (1980 + 5) / 405
  EXPECT_FLOAT_EQ(Main(1).Params[1], 2000);
  // A count too large is refused at the box and the grid stays.
  Enter("PartBox", 3, "40000");
  EXPECT_EQ(PartWindow.CountX[1], 4);
  EXPECT_EQ(Text("PartBox", 3), "4");
  // The spin button steps the count, never below 1.
  Form().Get<platform::SpinButton>("UpDown", 4)->ClickDown();
  EXPECT_EQ(Text("PartBox", 4), "3");
  for (int k = 0; k < 5; ++k) Form().Get<platform::SpinButton>("UpDown", 4)->ClickDown();
  EXPECT_EQ(Text("PartBox", 4), "1");
  EXPECT_FLOAT_EQ(PartWindow.Height, 300);
}

TEST_F(MultiPartFormTest, OkWritesTheGroupThePartListAndCloses) {
  ShowMultiPart();
  Enter("PartBox", 3, "3");
  Enter("PartBox", 4, "2");
  Press("InptOk");
  EXPECT_FALSE(MultiPartDialogOpen());
  EXPECT_TRUE(dialogs.Texts().empty()) << (dialogs.Texts().empty() ? "" : dialogs.Texts()[0]);
  // Header, the multi-part, one tool record per tool of the part.
  ASSERT_EQ(MainSession.RecordCount, 4);
  const core::EntityRecord m = Main(2);
  EXPECT_EQ(m.Type, core::TypeMultiPart);
  EXPECT_EQ(m.Text, "JOBS\\BRACKET");
  EXPECT_EQ(m.TypeOption, 1);
  EXPECT_EQ(m.IntParams[1], 3);
  EXPECT_EQ(m.IntParams[2], 2);
  EXPECT_FLOAT_EQ(m.Points[1].X, 10);
  EXPECT_FLOAT_EQ(m.Points[1].Y, 20);
  EXPECT_FLOAT_EQ(m.Points[3].X, 10 + 3 * 400 + 2 * 5);
  EXPECT_FLOAT_EQ(m.Params[1], 405);
  const core::EntityRecord a = Main(3), b = Main(4);
  EXPECT_EQ(a.Type, core::TypeMultiPartCopy);
  EXPECT_EQ(a.Tool.Letter, "A");
  EXPECT_EQ(b.Tool.Letter, "B");
  EXPECT_EQ(a.TypeOption, 1);
  // The default layout: A over two rows from corner 3 ends at 1, where B
  // starts.
  EXPECT_EQ(a.IntParams[3], 3);
  EXPECT_EQ(b.IntParams[3], 1);
  EXPECT_FLOAT_EQ(a.Points[1].X, 10 + 2 * 405);
  EXPECT_FLOAT_EQ(a.Params[1], -405);
  EXPECT_EQ(Drawing.MultiPartSheet, -1);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  EXPECT_EQ(MainSession.CommandCode, 0);
  EXPECT_EQ(testsupport::ReadWholeFile(Work.DrawMainStem + ".prt"), "BRACKET  (6)\r\n");
  EXPECT_FALSE(std::filesystem::exists(LayoutFilePath()));
  EXPECT_FALSE(std::filesystem::exists(Work.DrawPartStem + ".drw"));
  EXPECT_FALSE(std::filesystem::exists(session.Dir() + "Multi.tmp"));
}

// An Ok on a full disk (the process's file-size limit, `room` bytes past
// the work file's size now) writes no part of the group: "Disk Error !"
// once, the drawing as it was, the dialog open; with room again the same
// Ok goes in.
void MultiPartFormTest::OkOnAFullDisk(long long room) {
  MultiPartFormTest& t = *this;
  ShowMultiPart();
  t.Enter("PartBox", 3, "3");
  t.Enter("PartBox", 4, "2");
  const std::string work = WorkFiles.Main.Path();
  const std::string before = testsupport::ReadWholeFile(work);
  std::vector<std::string> warnings;
  UndoHooks.ShowWarning = [&warnings](const std::string& text) { warnings.push_back(text); };
  {
    testsupport::FileSizeLimit full(static_cast<long long>(before.size()) + room);
    t.Press("InptOk");
  }
  std::vector<std::string> shown = warnings;
  for (const std::string& text : t.dialogs.Texts()) shown.push_back(text);
  EXPECT_EQ(shown, std::vector<std::string>{"Disk Error !"});
  EXPECT_EQ(MainSession.RecordCount, 1);
  EXPECT_EQ(MainSession.StoredRecordCount, 1);
  EXPECT_EQ(testsupport::ReadWholeFile(work), before);
  EXPECT_TRUE(MultiPartDialogOpen());
  EXPECT_FALSE(std::filesystem::exists(t.session.Dir() + "Multi.tmp"));
  t.Press("InptOk");
  EXPECT_FALSE(MultiPartDialogOpen());
  EXPECT_EQ(MainSession.RecordCount, 4);
  EXPECT_EQ(t.Main(2).Type, core::TypeMultiPart);
  EXPECT_EQ(t.Main(4).Tool.Letter, "B");
  UndoHooks.ShowWarning = nullptr;
}

TEST_F(MultiPartFormTest, AnOkWhoseBuildFileCannotBeWrittenWritesNoPartOfTheGroup) { OkOnAFullDisk(100); }

TEST_F(MultiPartFormTest, AnOkWhoseDrawingTakesOnlyPartOfTheGroupWritesNoneOfIt) {
  // Room for two of the group's three records.
  OkOnAFullDisk(2 * core::kEntityRecordSize + 100);
}

TEST_F(MultiPartFormTest, AnInvalidGridIsRefusedAndTheDialogStays) {
  ShowMultiPart();
  // Gaps of minus the part's sides: both pitches 0.
  Enter("PartBox", 5, "-400");
  Enter("PartBox", 6, "-300");
  Press("InptOk");
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid Multi-Part !"});
  EXPECT_TRUE(MultiPartDialogOpen());
  EXPECT_EQ(MainSession.RecordCount, 1);
}

// A count of 0 typed into either box is refused there (a beep, the refusal
// told, the box back at its count) and leaves the other box alone; every later edit works, so
// the dialog is never held at no parts, and Ok lays the grid out.
TEST_F(MultiPartFormTest, ACountOfZeroIsRefusedAtItsBoxAndNeverTrapsTheDialog) {
  struct Case {
    int Box;
    const char* Typed;
  } cases[] = {{3, "0"}, {4, "0"}, {3, "00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Box) + " " + c.Typed);
    ShowMultiPart();
    Enter("PartBox", 3, "3");
    Enter("PartBox", 4, "2");
    dialogs.beeps = 0;
    dialogs.messages.clear();
    Enter("PartBox", c.Box, c.Typed);
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid Multi-Part !"});
    EXPECT_EQ(Text("PartBox", 3), "3");
    EXPECT_EQ(Text("PartBox", 4), "2");
    EXPECT_EQ(PartWindow.CountX[1], 3);
    EXPECT_EQ(PartWindow.CountY[1], 2);
    // A count refused as the focus goes to Ok (a click on it) ends that Ok.
    platform::CommandButton& ok = *Form().Get<platform::CommandButton>("InptOk");
    dialogs.messages.clear();
    Box("PartBox", c.Box).SetFocus();
    Box("PartBox", c.Box).SetText("0");
    ok.SetFocus();
    ASSERT_TRUE(ok.HasFocus());
    Press("InptOk");
    EXPECT_EQ(dialogs.beeps, 2);
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid Multi-Part !"});
    EXPECT_TRUE(MultiPartDialogOpen());
    EXPECT_EQ(MainSession.RecordCount, 1);
    EXPECT_EQ(Text("PartBox", c.Box), c.Box == 3 ? "3" : "2");
    // The other box and the spin buttons go on as before.
    Enter("PartBox", 7 - c.Box, "4");
    EXPECT_EQ(PartWindow.PartCount[1], c.Box == 3 ? 3 * 4 : 4 * 2);
    Form().Get<platform::SpinButton>("UpDown", c.Box)->ClickUp();
    dialogs.messages.clear();
    Press("InptOk");
    EXPECT_TRUE(dialogs.Texts().empty());
    ASSERT_FALSE(MultiPartDialogOpen());
    EXPECT_EQ(Main(2).IntParams[1], 4);
    EXPECT_EQ(Main(2).IntParams[2], c.Box == 3 ? 4 : 3);
  }
}

// A count whose grid holds more parts than a count can hold is refused at
// its box and told; the boxes show the grid as it was.
TEST_F(MultiPartFormTest, ACountWithTooManyPartsIsToldAtItsBox) {
  struct Case {
    const char* why;
    int box;
    const char* typed;
  } cases[] = {
      {"1000 rows of 40 columns", 4, "1000"},
      {"more rows than a count holds", 4, "40000"},
      {"more columns than a count holds", 3, "40000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ShowMultiPart();
    Enter("PartBox", 3, "40");
    Enter("PartBox", 4, "4");
    dialogs.messages.clear();
    Enter("PartBox", c.box, c.typed);
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Too Many Parts !\n\n32767 Parts Maximum"});
    EXPECT_EQ(Text("PartBox", 3), "40");
    EXPECT_EQ(Text("PartBox", 4), "4");
    EXPECT_EQ(PartWindow.PartCount[1], 160);
    Press("InptCncl");
    ASSERT_FALSE(MultiPartDialogOpen());
  }
}

// A layout whose sheet, following the window, grows past the largest sheet
// the machine takes (1000 parts of 405 in X: a sheet of 405 m; or longer
// in Y alone) is told before anything is built; No leaves the dialog with
// its values, Yes builds it.
TEST_F(MultiPartFormTest, ALayoutLargerThanTheMachinesSheetIsToldBeforeItIsBuilt) {
  Machine.MaxSheetX = 3000;
  Machine.MaxSheetY = 1500;
  struct Case {
    const char* why;
    const char* columns;
    const char* rows;
    int answer;
    bool built;
  } cases[] = {
      {"1000 columns, No", "1000", "2", platform::AnswerNo, false},
      {"longer in Y alone: 2 columns of 100 rows, No", "2", "100", platform::AnswerNo, false},
      {"1000 columns, Yes", "1000", "2", platform::AnswerYes, true},  // last: the drawing is the sheet then
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ShowMultiPart();
    Enter("PartBox", 3, c.columns);
    Enter("PartBox", 4, c.rows);
    const std::int32_t count = MainSession.RecordCount;
    dialogs.messages.clear();
    dialogs.answers = {c.answer};
    Press("InptOk");
    const std::vector<std::string> texts = dialogs.Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("Sheet Too Large For The Machine !", 0), 0u) << texts[0];
    EXPECT_NE(texts[0].find("For At Most 3000 x 1500"), std::string::npos) << texts[0];
    EXPECT_EQ(MultiPartDialogOpen(), !c.built);
    if (c.built) {
      EXPECT_EQ(Main(2).Type, core::TypeMultiPart);
      EXPECT_EQ(Main(2).IntParams[1], std::stoi(c.columns));
    } else {
      EXPECT_EQ(MainSession.RecordCount, count);
      EXPECT_EQ(Text("PartBox", 3), c.columns);
      Press("InptCncl");
    }
    ASSERT_FALSE(MultiPartDialogOpen());
  }
}

// Sizes made from many pitches are shown to the dialog's decimals, as the
// pitch shown makes them: 100 rows at a pitch of 301.9 are 30190 less the
// gap, not that less a float's noise.
TEST_F(MultiPartFormTest, SizesOfManyPitchesShowNoFloatNoise) {
  ShowMultiPart();
  Enter("PartBox", 5, "1.9");
  Enter("PartBox", 6, "1.9");
  Enter("PartBox", 3, "100");
  Enter("PartBox", 4, "100");
  ASSERT_EQ(Text("PartBox", 7), "401.9");
  ASSERT_EQ(Text("PartBox", 8), "301.9");
  struct Case {
    const char* name;
    int index;
    const char* shown;
  } cases[] = {
      {"PartBox", 9, "40188.1"},  {"PartBox", 10, "30188.1"}, {"WindowBox", 5, "40188.1"},
      {"WindowBox", 6, "30188.1"}, {"InfoBox", 5, "40188.1"}, {"InfoBox", 6, "30188.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "(" + std::to_string(c.index) + ")");
    EXPECT_EQ(Form().Find(c.name, c.index)->Text(), c.shown);
  }
  // Every caption the dialog shows is whole, these sizes too.
  for (platform::Control* c : Form().Controls()) {
    if (!c->Visible()) continue;
    SCOPED_TRACE(c->Name() + "(" + std::to_string(c->Index()) + ") " + c->Text());
    EXPECT_TRUE(platform::CaptionShownWhole(*c));
  }
  Press("InptCncl");
}

TEST_F(MultiPartFormTest, ALayoutLineWhoseToolIsNotInThePartBuildsNothing) {
  ShowMultiPart();
  Enter("PartBox", 3, "3");
  std::vector<std::string> lines = ReadLayoutFileLines(LayoutFilePath());
  ASSERT_EQ(lines.size(), 2u);
  lines[0].replace(lines[0].find("RD 5"), 4, "RD 6");
  ASSERT_TRUE(WriteLayoutFile(lines));
  Press("InptOk");
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Tool A RD 6 Not In Part !"});
  EXPECT_TRUE(MultiPartDialogOpen());
  EXPECT_EQ(MainSession.RecordCount, 1);
  EXPECT_FALSE(std::filesystem::exists(session.Dir() + "Multi.tmp"));
}

TEST_F(MultiPartFormTest, ATurnedGridIsCheckedBeforeThePartIsTurned) {
  ShowMultiPart();
  Form().Get<platform::OptionButton>("SwapOption", 2)->SetValue(true);
  EXPECT_EQ(PartWindow.Orientation, 2);
  // The turned part is 300 x 400: gaps of minus that give no pitch.
  Enter("PartBox", 5, "-300");
  Enter("PartBox", 6, "-400");
  const std::string before = testsupport::ReadWholeFile(Work.DrawPartStem + ".drw");
  Press("InptOk");
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid Multi-Part !"});
  // No save dialog was asked and the working copy is not turned.
  EXPECT_EQ(testsupport::ReadWholeFile(Work.DrawPartStem + ".drw"), before);
  EXPECT_TRUE(MultiPartDialogOpen());
}

// Cancel puts the part drawing back from its file; the opening's change
// ends with it, one undo step that gives back the drawing the dialog
// opened on.
TEST_F(MultiPartFormTest, CancelPutsThePartDrawingBack) {
  // The work drawing differs from the part file in one record.
  core::EntityRecord moved = Main(3);
  moved.Points[4].X += 7;
  session.Put(3, moved);
  const std::string opened = testsupport::ReadWholeFile(WorkFiles.Main.Path()).substr(core::kEntityRecordSize);
  const std::size_t steps = workfiles::SessionFilesOf(MainSession).UndoStack().size();
  ShowMultiPart();
  Enter("PartBox", 3, "2");  // the header's sheet changes meanwhile
  Press("InptCncl");
  EXPECT_FALSE(MultiPartDialogOpen());
  ASSERT_EQ(MainSession.RecordCount, 3);
  EXPECT_FLOAT_EQ(Main(1).Params[1], 400);
  EXPECT_EQ(Main(2).Tool.Letter, "A");
  EXPECT_EQ(Main(3).Tool.Letter, "B");
  EXPECT_FALSE(Main(3) == moved);
  // The bend files travel back, the preview does not.
  EXPECT_TRUE(std::filesystem::exists(Work.DrawMainStem + ".b01"));
  EXPECT_FALSE(std::filesystem::exists(Work.DrawMainStem + ".bmp"));
  EXPECT_FALSE(std::filesystem::exists(LayoutFilePath()));
  EXPECT_EQ(MainSession.CommandCode, 0);
  EXPECT_EQ(Drawing.MultiPartSheet, 0);
  EXPECT_FALSE(workfiles::ChangeOpen(MainSession)) << "the opening's change was left open";
  EXPECT_EQ(workfiles::SessionFilesOf(MainSession).UndoStack().size(), steps + 1);
  UndoChange();
  EXPECT_TRUE(testsupport::ReadWholeFile(WorkFiles.Main.Path()).substr(core::kEntityRecordSize) == opened);
  EXPECT_EQ(Main(3), moved);
}

// The dialog stands over the window it was opened from, where the geometry
// input dialogs stand: the first one to open centred over that window, and
// each where the last one was left.
TEST_F(MultiPartFormTest, TheDialogOpensWhereTheInputDialogsStand) {
  platform::Form owner("MultiPartOwner");
  owner.SetResizable(true);
  owner.Move(1500, 1200, 15000, 10500);
  owner.Show();
  ASSERT_EQ(platform::ActiveForm(), &owner);
  Command.InputFormLeft = Command.InputFormTop = -999.0f;
  ShowMultiPart();
  EXPECT_TRUE(Form().IsFixedDialog());
  const int ownerX = owner.Left() + owner.Width() / 2, ownerY = owner.Top() + owner.Height() / 2;
  EXPECT_NEAR(Form().Left() + Form().Width() / 2, ownerX, 600);
  EXPECT_NEAR(Form().Top() + Form().Height() / 2, ownerY, 600);
  EXPECT_EQ(Command.InputFormLeft, static_cast<float>(Form().Left()));
  EXPECT_EQ(Command.InputFormTop, static_cast<float>(Form().Top()));
  // Moved and closed, it leaves its place to the next dialog.
  Form().Move(4500, 1500);
  Press("InptCncl");
  EXPECT_EQ(Command.InputFormLeft, 4500.0f);
  EXPECT_EQ(Command.InputFormTop, 1500.0f);
  Command.CurrentEntity.Type = core::TypeMultiPart;
  Command.CurrentEntity.Text = Drawing.PartRelativePath;
  ShowMultiPart();
  EXPECT_EQ(Form().Left(), 4500);
  EXPECT_EQ(Form().Top(), 1500);
  Press("InptCncl");
  owner.Unload();
}

// A part whose path would not fit the 72-character text of the group's
// records is refused by both layout dialogs before anything is opened or
// written; the command state is left as a closed dialog leaves it.
TEST_F(MultiPartFormTest, BothDialogsRefuseAPartPathTooLongForTheRecords) {
  const std::string work = testsupport::ReadWholeFile(Work.DrawMainStem + ".drw");
  const struct {
    const char* name;
    void (*show)();
    bool (*open)();
    platform::Form& (*form)();
  } rows[] = {{"Multi Part", ShowMultiPart, MultiPartDialogOpen, MultiPartForm},
              {"Add Part", ShowAddPart, AddPartDialogOpen, AddPartForm}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    dialogs.messages.clear();
    Drawing.PartRelativePath = "JOBS\\" + std::string(68, 'P');
    MainSession.InputMode = 0;
    row.show();
    EXPECT_FALSE(row.open());
    EXPECT_FALSE(row.form().Loaded());
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Part Path Too Long For A Multi-Part !"});
    EXPECT_EQ(MainSession.InputMode, 1);
    EXPECT_EQ(MainSession.PickedEntity, 0);
    EXPECT_EQ(testsupport::ReadWholeFile(Work.DrawMainStem + ".drw"), work);
  }
}

TEST_F(MultiPartFormTest, TheCloseBoxPutsThePartDrawingBackAndThePartStaysOnDisk) {
  const std::string part = testsupport::ReadWholeFile(PartPath("drw"));
  ShowMultiPart();
  Enter("PartBox", 3, "2");
  platform::CloseByUser(Form());
  EXPECT_FALSE(MultiPartDialogOpen());
  EXPECT_EQ(MainSession.RecordCount, 3);
  EXPECT_EQ(testsupport::ReadWholeFile(PartPath("drw")), part);
}

TEST_F(MultiPartFormTest, CancelByTheProgramLeavesThePartUnchanged) {
  // What the main window's exit does while the dialog is open.
  const std::string part = testsupport::ReadWholeFile(PartPath("drw"));
  ShowMultiPart();
  Enter("SheetBox", 2, "900");
  CancelMultiPart();
  EXPECT_FALSE(MultiPartDialogOpen());
  EXPECT_EQ(MainSession.CommandCode, 0);
  EXPECT_EQ(testsupport::ReadWholeFile(PartPath("drw")), part);
  EXPECT_FLOAT_EQ(Main(1).Params[2], 300);
}

TEST_F(MultiPartFormTest, AMissingPartClosesTheDialogWithAnEmptyDrawing) {
  platform::DeleteFile(PartPath("drw"));
  ShowMultiPart();
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Single Part Missing or Moved!\n\nRedo Multi-Part"});
  EXPECT_FALSE(MultiPartDialogOpen());
  EXPECT_EQ(MainSession.RecordCount, 1);
  EXPECT_EQ(Main(1).Type, core::TypeHeader);
  EXPECT_EQ(MainSession.CommandCode, 0);
}

// An opening whose checkpoint cannot be written (the header's refresh, its
// first write, fails as on a full disk): the part drawing is not given up
// for the sheet, as that could not be taken back.
// "Disk Error !" is said once (no "Single Part Missing"), the dialog closes
// and the work drawing stays as it was, records and count; the menus come
// back. With room the dialog opens.
TEST_F(MultiPartFormTest, AnOpeningWhoseCheckpointCannotBeWrittenKeepsTheWorkDrawing) {
  const std::string work = WorkFiles.Main.Path();
  const std::string before = testsupport::ReadWholeFile(work);
  std::vector<std::string> warnings;
  UndoHooks.ShowWarning = [&warnings](const std::string& text) { warnings.push_back(text); };
  session.enabled.clear();
  {
    testsupport::FailKthWrite full(1);
    ShowMultiPart();
    EXPECT_NE(full.Failed().find("DrawMain.drw"), std::string::npos) << full.Failed();
  }
  EXPECT_EQ(warnings, std::vector<std::string>{"Disk Error !"});
  EXPECT_TRUE(dialogs.Texts().empty());
  EXPECT_FALSE(MultiPartDialogOpen());
  EXPECT_FALSE(workfiles::ChangeOpen(MainSession));
  EXPECT_EQ(MainSession.RecordCount, 3);
  EXPECT_TRUE(testsupport::ReadWholeFile(work).substr(core::kEntityRecordSize) == before.substr(core::kEntityRecordSize))
      << "the work drawing changed";
  EXPECT_EQ(Main(2).Tool.Letter, "A");
  EXPECT_EQ(MainSession.CommandCode, 0);
  EXPECT_FALSE(session.enabled.empty()) << "the menus were not given back";

  warnings.clear();
  ShowMultiPart();
  EXPECT_TRUE(warnings.empty());
  EXPECT_TRUE(MultiPartDialogOpen());
  EXPECT_EQ(MainSession.RecordCount, 1);  // the new sheet
  Press("InptCncl");
  EXPECT_EQ(MainSession.RecordCount, 3);
  UndoHooks.ShowWarning = nullptr;
}

// An opening on a full disk whose part is there (the file-size limit lets
// the opening's checkpoint through but not the working copy of the part,
// or not one of its companions): "Disk Error !" once, not the missing-part
// message; the dialog closes, the part drawing stays the work drawing as it
// stands and the opening's checkpoint is taken back. With room it opens.
TEST_F(MultiPartFormTest, AnOpeningWhosePartCannotBeCopiedSaysDiskError) {
  struct Case {
    const char* What;
    bool BigDrawing;  // else a big companion
  } cases[] = {{"the part drawing", true}, {"a companion", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    WritePart(400, 300);
    platform::DeleteFile(PartPath("prt"));
    if (c.BigDrawing) {
      // Room to spare past the records the header counts.
      platform::RecordFile file;
      ASSERT_TRUE(file.OpenOrCreate(PartPath("drw"), core::kEntityRecordSize));
      workfiles::WriteRecord(file, 12, PartRecord(2));
      file.Close();
    }
    const std::string work = WorkFiles.Main.Path();
    const std::string before = testsupport::ReadWholeFile(work);
    if (!c.BigDrawing) testsupport::WriteTextFile(PartPath("prt"), std::string(before.size() + 4000, 'p'));
    const auto generations = [] {
      int n = 0;
      n = static_cast<int>(workfiles::SessionFilesOf(MainSession).UndoStack().size());
      return n;
    };
    const int kept = generations();
    std::vector<std::string> warnings;
    UndoHooks.ShowWarning = [&warnings](const std::string& text) { warnings.push_back(text); };
    dialogs.messages.clear();
    {
      testsupport::FileSizeLimit full(static_cast<long long>(before.size()) + 1500);
      ShowMultiPart();
    }
    std::vector<std::string> shown = warnings;
    for (const std::string& text : dialogs.Texts()) shown.push_back(text);
    EXPECT_EQ(shown, std::vector<std::string>{"Disk Error !"});
    EXPECT_FALSE(MultiPartDialogOpen());
    EXPECT_EQ(MainSession.RecordCount, 3);
    EXPECT_EQ(Main(2).Tool.Letter, "A");
    EXPECT_EQ(Main(3).Tool.Letter, "B");
    EXPECT_EQ(generations(), kept);
    EXPECT_EQ(MainSession.CommandCode, 0);

    warnings.clear();
    ShowMultiPart();
    EXPECT_TRUE(warnings.empty());
    EXPECT_TRUE(MultiPartDialogOpen());
    Press("InptCncl");
    EXPECT_EQ(MainSession.RecordCount, 3);
    UndoHooks.ShowWarning = nullptr;
  }
}

TEST_F(MultiPartFormTest, AMissingSettingsFileFailsTheOpening) {
  platform::DeleteFile(session.Dir() + "Demo.mlt");
  ShowMultiPart();
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Single Part Missing or Moved!\n\nRedo Multi-Part"});
  EXPECT_FALSE(MultiPartDialogOpen());
  // The part drawing is back.
  EXPECT_EQ(MainSession.RecordCount, 3);
}

TEST_F(MultiPartFormTest, APartPathTooLongForTheRecordIsRefused) {
  Drawing.PartRelativePath = "JOBS\\" + std::string(70, 'P');
  ShowMultiPart();
  EXPECT_EQ(dialogs.Texts().size(), 1u);
  EXPECT_FALSE(MultiPartDialogOpen());
  EXPECT_EQ(MainSession.RecordCount, 3);  // nothing was touched
  EXPECT_FALSE(std::filesystem::exists(LayoutFilePath()));
}

TEST_F(MultiPartFormTest, TheCanvasMovesAndSizesTheWindow) {
  ShowMultiPart();
  double x = 100, y = 200;
  CanvasMouseDown(MainSession, 1, 0, x, y);
  EXPECT_FLOAT_EQ(PartWindow.Corner1X, 100);
  EXPECT_FLOAT_EQ(PartWindow.Corner1Y, 200);
  EXPECT_FLOAT_EQ(PartWindow.Width, 2480);  // the size is kept
  EXPECT_EQ(Text("WindowBox", 1), "100");
  x = 950;
  y = 900;
  CanvasMouseDown(MainSession, 2, 0, x, y);
  CanvasMouseUp(MainSession, 2, 0, x, y);
  EXPECT_FLOAT_EQ(PartWindow.Width, 850);
  EXPECT_EQ(PartWindow.CountX[1], 2);  // (850 + 5) / 405
  // The sheet follows corner 2 on the release.
  EXPECT_FLOAT_EQ(PartWindow.FitLimitX, 960);
  EXPECT_FLOAT_EQ(Main(1).Params[1], 960);
  EXPECT_NE(session.statusLeft.find("Multi-Part"), std::string::npos);
}

namespace {

// A punching machine whose library defaults name two slitting tools that
// the part's sides allow, in a station with a free place.
class AutoCutFormTest : public MultiPartFormTest {
 protected:
  AutoCutFormTest() {
    Machine.PunchMachine = -1;
    Machine.ProfilerPresent = 0;
    testsupport::InstallSlittingTools(3, {20, 5}, {5, 20});
  }

  // Runs `step` once a modal dialog is up; closes it if the step left it.
  static void WhenShown(platform::Form& form, std::function<void()> step) {
    testsupport::WhenShown(form, std::move(step));
  }
};

}  // namespace

TEST_F(AutoCutFormTest, OkWritesTheSlittingCutsInTheLayoutOrder) {
  ShowMultiPart();
  EXPECT_EQ(Form().Get<platform::CheckBox>("ACutFlag")->Value(), 1);
  EXPECT_EQ(Command.CurrentEntity.IntParams[4], 2);  // the Y line first
  EXPECT_EQ(AutoCutLines[1].Tool.Description, "SLIT X");
  EXPECT_FLOAT_EQ(AutoCutLines[1].Params[3], 2);  // the notch of the settings in the tags
  Enter("PartBox", 3, "3");
  Enter("PartBox", 4, "2");
  Press("InptOk");
  ASSERT_FALSE(MultiPartDialogOpen());
  // The multi-part, its two tools, 4 columns of 2 Y cuts, 3 rows of 3 X cuts.
  ASSERT_EQ(MainSession.RecordCount, 1 + 1 + 2 + 8 + 9);
  std::vector<std::int16_t> types;
  for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) types.push_back(Main(n).Type);
  EXPECT_EQ(std::count(types.begin() + 3, types.begin() + 11, core::TypeAutoCutLine2), 8);
  EXPECT_EQ(std::count(types.begin() + 11, types.end(), core::TypeAutoCutLine1), 9);
  const core::EntityRecord m = Main(2);
  EXPECT_EQ(m.IntParams[4], 2);
  EXPECT_EQ(m.Tool.Description, "SLIT X");
  // Widened by half of each tool's Sizes(2): 20 for the Y tool, 5 for the X.
  EXPECT_FLOAT_EQ(m.Extents[1].X, 0);
  EXPECT_FLOAT_EQ(m.Extents[1].Y, 17.5f);
  EXPECT_FLOAT_EQ(m.ToolExtents[1].Y, 15);
  for (std::int32_t n = 3; n <= MainSession.RecordCount; ++n) EXPECT_EQ(Main(n).TypeOption, m.TypeOption) << n;
  // The X line ends the chain at its corner 2: the first X cut on the top
  // edge of the grid, from the left; the Y line before it starts at 3.
  const core::EntityRecord firstY = Main(5), firstX = Main(13);
  EXPECT_FLOAT_EQ(firstY.Points[1].X, 10 + 2 * 405 + 400 + 2.5f);
  EXPECT_FLOAT_EQ(firstX.Points[1].Y, 20 + 305 + 300 + 2.5f);
  EXPECT_FLOAT_EQ(firstX.Points[1].X, 10);
  EXPECT_FLOAT_EQ(firstX.Params[1], 400);  // no notches confirmed
}

TEST_F(AutoCutFormTest, TheAutoCutDialogRefusesLargeNotchesAndMissingTools) {
  ShowMultiPart();
  platform::Form& cut = AutoCutForm();
  WhenShown(cut, [&] {
    platform::TextBox& x = *cut.Get<platform::TextBox>("InptBox", 1);
    EXPECT_EQ(x.Text(), "0");
    x.SetText("200");  // half the part's 400
    cut.Get<platform::CommandButton>("ToolBttn", 1)->Press();
    x.SetText("-3");
    cut.Get<platform::CommandButton>("InptOk")->Press();
    cut.Get<platform::CommandButton>("InptCncl")->Press();
  });
  Press("ACutBttn");
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Invalid X Notch Size !", "Invalid Tooling !"}));
  // The changed notch untooled the X line: auto-cut goes off.
  EXPECT_EQ(AutoCutLines[1].Tool.Tooled, 0);
  EXPECT_EQ(Form().Get<platform::CheckBox>("ACutFlag")->Value(), 0);
  EXPECT_FLOAT_EQ(Command.CurrentEntity.Params[8], 0);  // Cancel keeps the notch
}

// The part is 400 x 300: each notch is checked against its own side, and
// the slitting line a side's button hands to the line tooling runs along
// that side, its length the side less both notches.
TEST_F(AutoCutFormTest, EachNotchIsCheckedAgainstItsOwnSideAndSetsThatSidesCutLength) {
  struct Case {
    const char* name;
    int side;  // 1 X, 2 Y
    const char* notch;
    const char* refusal;  // "" when the notch fits
    float length;         // of the slitting line handed on
    const char* proposed;  // the slitting tool the line tooling offers for it
  } cases[] = {
      {"an X notch the Y side could not take", 1, "160", "", 80, "20x5"},
      // No slitting tool is as short as the cut.
      {"an X notch just under half the X side", 1, "199.5", "", 1, ""},
      {"an X notch of half the X side", 1, "200", "Invalid X Notch Size !", 0, ""},
      {"a Y notch the X side could take", 2, "160", "Invalid Y Notch Size !", 0, ""},
      {"a Y notch of half the Y side", 2, "150", "Invalid Y Notch Size !", 0, ""},
      {"a Y notch that fits", 2, "140", "", 20, "5x20"},
  };
  ShowMultiPart();
  platform::Form& cut = AutoCutForm();
  ToolingFrame& lineTooling = LineTolDialog(MainSession);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.messages.clear();
    bool handedOn = false;
    core::EntityRecord line;
    std::string proposed;
    WhenShown(cut, [&] {
      cut.Get<platform::TextBox>("InptBox", c.side)->SetText(c.notch);
      WhenShown(lineTooling.Form(), [&] {
        // A refused notch opens no line tooling: the step finds none.
        if (!lineTooling.Form().IsModal()) return;
        handedOn = true;
        line = Command.CurrentEntity;
        proposed = lineTooling.Form().Get<platform::ComboBox>("SizeList")->Text();
        lineTooling.PressCancel();
      });
      cut.Get<platform::CommandButton>("ToolBttn", c.side)->Press();
      cut.Get<platform::CommandButton>("InptCncl")->Press();
    });
    Press("ACutBttn");
    ASSERT_FALSE(cut.Loaded());
    EXPECT_EQ(dialogs.Texts(), *c.refusal ? std::vector<std::string>{c.refusal} : std::vector<std::string>{});
    EXPECT_EQ(handedOn, c.length > 0);
    if (!handedOn) continue;
    EXPECT_EQ(line.Type, c.side == 1 ? core::TypeAutoCutLine1 : core::TypeAutoCutLine2);
    EXPECT_FLOAT_EQ(line.Params[1], c.length);
    EXPECT_FLOAT_EQ(line.Params[10], c.side == 1 ? 0.0f : 90.0f);
    EXPECT_FLOAT_EQ(c.side == 1 ? line.Points[3].X : line.Points[3].Y, c.length);
    EXPECT_FLOAT_EQ(AutoCutLines[static_cast<std::size_t>(c.side)].Params[1], c.length);
    EXPECT_EQ(proposed, c.proposed);
  }
}

TEST_F(AutoCutFormTest, TheAutoCutDialogStoresTheNotches) {
  ShowMultiPart();
  platform::Form& cut = AutoCutForm();
  WhenShown(cut, [&] {
    HelperFlags.EventsSuppressed = -1;  // as the dialog fills its own boxes: the tools stay
    cut.Get<platform::TextBox>("InptBox", 1)->SetText("-3");
    cut.Get<platform::TextBox>("InptBox", 2)->SetText("4.25");
    HelperFlags.EventsSuppressed = 0;
    cut.Get<platform::CommandButton>("InptOk")->Press();
  });
  Press("ACutBttn");
  EXPECT_TRUE(dialogs.Texts().empty());
  EXPECT_FLOAT_EQ(Command.CurrentEntity.Params[8], 3);  // its absolute value
  EXPECT_FLOAT_EQ(Command.CurrentEntity.Params[9], 4.25f);
  EXPECT_EQ(Form().Get<platform::CheckBox>("ACutFlag")->Value(), 1);
}

TEST_F(AutoCutFormTest, TheLayoutDialogShowsMovesAndWritesTheOrder) {
  Machine.Quadrant = 1;
  ShowMultiPart();
  Enter("PartBox", 3, "3");
  Enter("PartBox", 4, "2");
  platform::Form& layout = LayoutOrderForm();
  WhenShown(layout, [&] {
    platform::ListBox& types = *layout.Get<platform::ListBox>("LayList", 1);
    ASSERT_EQ(types.ListCount(), 4);
    EXPECT_EQ(types.List(0), "Diameter  ");
    EXPECT_EQ(types.List(2), "Y Slitting");
    EXPECT_EQ(types.List(3), "X Slitting");
    EXPECT_EQ(layout.Get<platform::ListBox>("LayList", 2)->List(3), "20x5");
    // Chained from the last row (the X line at corner 2, shown "TL").
    EXPECT_EQ(layout.Get<platform::ListBox>("LayList", 4)->List(3), "TL");
    // The first tool moved down one place carries its cells.
    types.SetListIndex(0);
    layout.Get<platform::SpinButton>("PriorSpin")->ClickDown();
    EXPECT_EQ(types.List(1), "Diameter  ");
    EXPECT_EQ(layout.Get<platform::ListBox>("LayList", 2)->List(0), "10");
    layout.Get<platform::CommandButton>("LayoutOk")->Press();
  });
  Press("LayoutBttn");
  const std::vector<LayoutLine> lines = ReadLayoutFile(LayoutFilePath());
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].Letter, "B");
  EXPECT_EQ(lines[1].Letter, "A");
  EXPECT_EQ(lines[2].Letter, "Y");
  EXPECT_EQ(Command.CurrentEntity.IntParams[4], 2);
  // Layout twice: still one X and one Y line.
  WhenShown(layout, [&] { layout.Get<platform::CommandButton>("LayoutCncl")->Press(); });
  Press("LayoutBttn");
  EXPECT_EQ(ReadLayoutFile(LayoutFilePath()).size(), 4u);
  // Cancel left the layout unconfirmed: Ok runs the default layout.
  Press("InptOk");
  EXPECT_EQ(MainSession.RecordCount, 1 + 1 + 2 + 8 + 9);
}

// The layout order window shows every caption whole, the corner names of
// its list and the rows of its columns included, and heads each column.
TEST_F(AutoCutFormTest, TheLayoutWindowShowsEveryCaptionWholeUnderColumnHeadings) {
  ShowMultiPart();
  Enter("PartBox", 3, "3");
  Enter("PartBox", 4, "2");
  platform::Form& layout = LayoutOrderForm();
  WhenShown(layout, [&] {
    platform::YieldToEvents();
    const char* headings[] = {"Tool", "Size", "Angle", "Start", "End", "Sweep"};
    for (int i = 1; i <= 6; ++i) {
      SCOPED_TRACE(headings[i - 1]);
      platform::Label* heading = layout.Get<platform::Label>("LayHeading", i);
      if (heading == nullptr) {
        ADD_FAILURE() << "no heading";
        continue;
      }
      EXPECT_EQ(heading->Caption(), headings[i - 1]);
      EXPECT_TRUE(platform::ShownWhole(*heading));
      // Over its own column.
      platform::ListBox& column = *layout.Get<platform::ListBox>("LayList", i);
      EXPECT_EQ(heading->Left(), column.Left());
      EXPECT_LE(heading->Top() + heading->Height(), column.Top());
    }
    for (platform::Control* c : layout.Controls()) {
      SCOPED_TRACE(c->Name() + "(" + std::to_string(c->Index()) + ") " + c->Text());
      EXPECT_TRUE(platform::CaptionShownWhole(*c));
    }
    layout.Get<platform::CommandButton>("LayoutCncl")->Press();
  });
  Press("LayoutBttn");
  Press("InptCncl");
}

TEST_F(MultiPartFormTest, OkExplodesTheNewGroupWhenTheSettingsAskForIt) {
  WriteMlt("10", "10", "20", "YES");
  ShowMultiPart();
  Enter("PartBox", 3, "3");
  Enter("PartBox", 4, "2");
  Press("InptOk");
  EXPECT_TRUE(dialogs.Texts().empty());
  // The group gave way to the part's punches: six of tool A in A's walk,
  // then six of tool B.
  ASSERT_EQ(MainSession.RecordCount, 13);
  for (std::int32_t n = 2; n <= 13; ++n) {
    const core::EntityRecord r = Main(n);
    EXPECT_EQ(r.Type, core::TypePunch) << n;
    EXPECT_EQ(r.Tool.Letter, n <= 7 ? "A" : "B") << n;
  }
  // A starts at corner 3 (the last part of the top row).
  EXPECT_FLOAT_EQ(Main(2).Points[1].X, 10 + 2 * 405 + 50);
  EXPECT_EQ(Drawing.MultiPartSheet, 0);
  EXPECT_FALSE(std::filesystem::exists(Work.DrawPartStem + ".drw"));
}
