// The datum offset and clamp dialogs: the header fields they write, the
// clamp refusals, and zeroing the clamps, which removes the repositions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileSizeLimit.h"
#include "NoRoomForTheChange.h"
#include "MachineFixture.h"
#include "canvas/StepBack.h"
#include "canvas_core/RecordHelpers.h"
#include "TestSupport.h"
#include "input/InputFrame.h"
#include "machine/MachineForms.h"
#include "platform/Files.h"
#include "platform/Keys.h"
#include "workfiles/BendLinks.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SheetTransform.h"

using machinetest::MachineTest;

TEST_F(MachineTest, DatumOffsetIsTypedStoredAndTakenByTheSession) {
  Machine.InchUnits = -1;
  core::EntityRecord header = Header();
  header.Params[4] = 25.4f;
  header.Params[6] = 7.0f;
  PutHeader(header);
  InputFrame& dialog = OffsetDialog();
  dialog.Open();
  platform::Form& form = dialog.Form();
  EXPECT_EQ(MainSession.CommandCode, kCommandDatumOffset);
  EXPECT_EQ(Box(form, 1).Text(), "1");  // inches
  EXPECT_EQ(Box(form, 2).Text(), "0");
  EXPECT_TRUE(Box(form, 1).HasFocus());
  // F1 (refit) is not served here; the command stays.
  platform::PressKey(Box(form, 1), platform::KeyF1);
  EXPECT_TRUE(session.redraws.empty());
  Type(form, 1, "2");
  Type(form, 2, "-1/2");
  Press(form, "InptOk");
  EXPECT_FALSE(form.Loaded());
  header = Header();
  EXPECT_FLOAT_EQ(header.Params[4], 50.8f);
  EXPECT_FLOAT_EQ(header.Params[5], -12.7f);
  EXPECT_FLOAT_EQ(header.Params[6], 0.0f);
  EXPECT_FLOAT_EQ(MainSession.DatumOffsetX, 50.8f);
  EXPECT_EQ(MainSession.CommandCode, 0);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  EXPECT_TRUE(MainCheckpointTaken());
  EXPECT_EQ(session.redraws, std::vector<std::int16_t>{-1});
}

TEST_F(MachineTest, DatumOffsetCancelChangesNothing) {
  Drawing.DrawingSaved = -1;
  InputFrame& dialog = OffsetDialog();
  dialog.Open();
  Type(dialog.Form(), 1, "99");
  Press(dialog.Form(), "InptCncl");
  EXPECT_FLOAT_EQ(Header().Params[4], 0.0f);
  EXPECT_EQ(Drawing.DrawingSaved, -1);
  EXPECT_EQ(MainSession.CommandCode, 0);
  EXPECT_FALSE(MainCheckpointTaken());
}

namespace {

struct ClampCase {
  int count;
  std::vector<const char*> boxes;
  std::vector<float> stored;  // clamps 1 to 4 after Ok; empty when refused
  const char* message;
};

}  // namespace

TEST_F(MachineTest, ClampPositionsAreCheckedAgainstTheirRanges) {
  Machine.ClampRanges[3] = {0.0f, 1200.0f, 2000.0f};
  Machine.ClampRanges[4] = {0.0f, 1300.0f, 2400.0f};
  const ClampCase cases[] = {
      {2, {"100", "2500"}, {100, 2500, 0, 0}, ""},  // the range ends are inside
      {2, {"500", "99"}, {}, "Invalid Clamp Positions !"},
      {2, {"0", "1200"}, {}, "Invalid Clamp Positions !"},
      {4, {"200", "1500", "5000", "-3"}, {200, 1500, 0, 0}, ""},  // out of range: silently 0
      {2, {"0", "0"}, {0, 0, 0, 0}, ""},  // no repositions: no question
  };
  for (const ClampCase& c : cases) {
    SCOPED_TRACE(std::string(c.boxes[0]) + ", " + c.boxes[1]);
    Machine.ClampCount = static_cast<std::int16_t>(c.count);
    core::EntityRecord header = Header();
    for (int j = 1; j <= 4; ++j) header.Params[6 + j] = 50.0f;
    PutHeader(header);
    dialogs.messages.clear();
    InputFrame& dialog = ClampsDialog();
    dialog.Open();
    platform::Form& form = dialog.Form();
    EXPECT_EQ(Get<platform::TextBox>(form, "InptBox", 4).Visible(), c.count == 4);
    for (std::size_t i = 0; i < c.boxes.size(); ++i) Type(form, static_cast<int>(i) + 1, c.boxes[i]);
    EXPECT_EQ(MainSession.CommandStep, static_cast<std::int16_t>(c.boxes.size()));  // the focused box
    Press(form, "InptOk");
    header = Header();
    if (c.stored.empty()) {
      EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{c.message});
      EXPECT_TRUE(form.Loaded());
      EXPECT_FLOAT_EQ(header.Params[7], 50.0f);
      Press(form, "InptCncl");
    } else {
      EXPECT_TRUE(dialogs.Texts().empty());
      EXPECT_FALSE(form.Loaded());
      for (int j = 1; j <= 4; ++j) EXPECT_FLOAT_EQ(header.Params[6 + j], c.stored[j - 1]) << "clamp " << j;
      EXPECT_EQ(Drawing.ClampsSet, c.stored[0] > 0 ? -1 : 0);
    }
    EXPECT_EQ(MainSession.CommandCode, 0);
  }
}

TEST_F(MachineTest, ClampRangesShiftWithTheSheetOnTheMachinesThatNeedIt) {
  Machine.RhodesMark = 1;
  const struct {
    float sheet;
    const char* label;
  } cases[] = {{700.0f, "100 - 2500"}, {1200.0f, "300 - 2700"}, {2500.0f, "700 - 3100"}};
  for (const auto& c : cases) {
    Drawing.SheetX = c.sheet;
    InputFrame& dialog = ClampsDialog();
    dialog.Open();
    EXPECT_EQ(Get<platform::Label>(dialog.Form(), "HelpLabel").Caption(), c.label) << c.sheet;
    Press(dialog.Form(), "InptCncl");
  }
}

TEST_F(MachineTest, ZeroingTheClampsAsksAndThenRemovesTheRepositions) {
  core::EntityRecord header = Header();
  header.Params[7] = 500.0f;
  header.Params[8] = 1500.0f;
  PutHeader(header);
  Drawing.ClampsSet = -1;
  session.Add(canvastest::Line(0, 0, 10, 0));
  session.Add(canvastest::Reposition(100.0f));
  session.Add(canvastest::Punch(5, 5));
  session.Add(canvastest::FlipRotate(90.0f, 0, 0));
  session.Add(canvastest::Line(10, 0, 20, 0));
  // A bend line's attachment of the last line follows it to its new number.
  workfiles::WriteBendLinks(Work.DrawMainStem + ".b01", {{6, 1}, {0, 0}});
  // The last scan knows nothing of them: the records decide.
  SheetScan.Reset();
  for (int answer : {platform::AnswerNo, platform::AnswerYes}) {
    dialogs.messages.clear();
    dialogs.answers.push_back(answer);
    InputFrame& dialog = ClampsDialog();
    dialog.Open();
    Type(dialog.Form(), 1, "0");
    Type(dialog.Form(), 2, "0");
    Press(dialog.Form(), "InptOk");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "Zeroing Clamps Will Remove All Repositions !\n\nContinue And Lose Repositions ?");
    EXPECT_EQ(dialogs.messages[0].style & platform::MsgDefaultMask, platform::MsgDefaultButton2);
    if (answer == platform::AnswerNo) {
      EXPECT_TRUE(dialog.Form().Loaded());
      EXPECT_EQ(MainSession.RecordCount, 6);
      Press(dialog.Form(), "InptCncl");
    }
  }
  EXPECT_EQ(MainSession.RecordCount, 4);
  // The drawing ends at the new count: the file holds no stale copies past
  // it for Insert to bring back.
  EXPECT_EQ(MainSession.StoredRecordCount, MainSession.RecordCount);
  EXPECT_EQ(static_cast<long long>(MainSession.RecordCount) * core::kEntityRecordSize,
            platform::FileSize(WorkFileOf(MainSession).Path()));
  EXPECT_EQ(session.Record(2).Type, core::TypeLineProfile);
  EXPECT_EQ(session.Record(3).Type, core::TypePunch);
  EXPECT_FLOAT_EQ(session.Record(4).Points[1].X, 10.0f);
  EXPECT_EQ(Header().RecordCount, 4);
  EXPECT_FLOAT_EQ(Header().Params[7], 0.0f);
  EXPECT_EQ(Drawing.ClampsSet, 0);
  EXPECT_EQ(workfiles::ReadBendLinks(Work.DrawMainStem + ".b01").front().RecordNumber, 4);
  int erased = 0;
  for (const auto& d : session.draws)
    if (d.Mode == 0 && (d.Entity.Type == core::TypeReposition || d.Entity.Type == core::TypeFlipRotate)) ++erased;
  EXPECT_EQ(erased, 2);
}

// After the zeroing the drawing ends at its new count. A line, a
// Reposition, a line and a bend line holding that line: the bend line moves
// down and its stale copy stands past the count. Insert brings back no
// record, and the next record drawn keeps the bend's attachments (the
// stale copy is no stepped-back bend line). A bend line stepped back
// before the zeroing is forgotten with it, its association file too.
TEST_F(MachineTest, ZeroedClampsLeaveNothingToInsertAndKeepTheBendsAttachments) {
  struct Case {
    const char* Why;
    bool Insert;  // Insert first, else draw the next record at once
  } cases[] = {{"Insert", true}, {"the next record drawn", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    MainSession.RecordCount = MainSession.StoredRecordCount = 1;
    core::EntityRecord header = Header();
    header.Params[7] = 500.0f;
    header.Params[8] = 1500.0f;
    PutHeader(header);
    Drawing.ClampsSet = -1;
    core::EntityRecord bend = canvastest::Line(0, 100, 200, 100);
    bend.Type = core::TypeBendLine;
    bend.TypeOption = 1;
    core::EntityRecord steppedBend = bend;
    steppedBend.TypeOption = 2;
    session.Add(canvastest::Line(0, 0, 10, 0));
    session.Add(canvastest::Reposition(100.0f));
    session.Add(canvastest::Line(10, 0, 20, 0));  // 4, then 3
    session.Add(bend);                            // 5, then 4
    session.Add(steppedBend);                     // 6: stepped back below
    workfiles::WriteBendLinks(Work.DrawMainStem + ".b01", {{4, 1}, {0, 0}});
    workfiles::WriteBendLinks(Work.DrawMainStem + ".b02", {{2, 1}, {0, 0}});
    MainSession.RecordCount = 5;
    SheetScan.Reset();
    dialogs.answers.push_back(platform::AnswerYes);
    InputFrame& dialog = ClampsDialog();
    dialog.Open();
    Type(dialog.Form(), 1, "0");
    Type(dialog.Form(), 2, "0");
    Press(dialog.Form(), "InptOk");
    ASSERT_EQ(MainSession.RecordCount, 4);
    EXPECT_EQ(MainSession.StoredRecordCount, 4);
    EXPECT_EQ(Header().RecordCount, 4);
    EXPECT_FALSE(platform::FileExists(Work.DrawMainStem + ".b02")) << "the stepped-back bend line's file stays";
    if (c.Insert) {
      RestoreNextEntity();
      EXPECT_EQ(MainSession.RecordCount, 4) << "Insert brought a record back";
      EXPECT_EQ(Header().RecordCount, 4);
    }
    ASSERT_TRUE(AppendEntityRecord(canvastest::Line(20, 0, 30, 0)));
    EXPECT_EQ(MainSession.RecordCount, 5);
    ASSERT_TRUE(platform::FileExists(Work.DrawMainStem + ".b01")) << "the bend's attachments were deleted";
    EXPECT_EQ(workfiles::ReadBendLinks(Work.DrawMainStem + ".b01").front().RecordNumber, 3);
    EXPECT_EQ(session.Record(4).Type, core::TypeBendLine);
    EXPECT_EQ(session.Record(5).Type, core::TypeLineProfile);
  }
}

// Zeroed clamps on a disk that gives no room even for a write over the
// records held (the file-size limit inside the work file), or none for the
// undo step: the repositions cannot be taken out, or are written back, so
// neither they nor the clamps change; "Disk Error !" is said once and the
// dialog stays with what was typed. With room its Ok (the question asked
// again) takes them out.
TEST_F(MachineTest, ZeroedClampsWhoseRepositionsCannotBeRemovedChangeNothing) {
  core::EntityRecord header = Header();
  header.Params[7] = 500.0f;
  header.Params[8] = 1500.0f;
  PutHeader(header);
  Drawing.ClampsSet = -1;
  session.Add(canvastest::Line(0, 0, 10, 0));
  session.Add(canvastest::Reposition(100.0f));
  for (int i = 0; i < 40; ++i) session.Add(canvastest::Punch(10.0f + i, 50));
  const std::int32_t count = MainSession.RecordCount;
  std::vector<std::string> warnings;
  UndoHooks.ShowWarning = [&warnings](const std::string& text) { warnings.push_back(text); };
  InputFrame& dialog = ClampsDialog();
  dialog.Open();
  Type(dialog.Form(), 1, "0");
  Type(dialog.Form(), 2, "0");
  auto zero = [&] {
    dialogs.answers.push_back(platform::AnswerYes);
    Press(dialog.Form(), "InptOk");
  };
  SaveRestoreCopy();
  const std::string work = WorkFiles.Main.Path();
  const std::string before = testsupport::ReadWholeFile(work);
  for (const bool undoStep : {false, true}) {
    SCOPED_TRACE(undoStep ? "no room for the undo step" : "no room in the work file");
    warnings.clear();
    if (undoStep) {
      testsupport::NoRoomForTheChange full;
      zero();
      EXPECT_TRUE(full.Reached());
    } else {
      testsupport::FileSizeLimit full(20LL * core::kEntityRecordSize);
      zero();
    }
    EXPECT_EQ(warnings, std::vector<std::string>{"Disk Error !"});
    EXPECT_TRUE(testsupport::ReadWholeFile(work) == before) << "the work file changed";
    EXPECT_EQ(MainSession.RecordCount, count);
    EXPECT_EQ(MainSession.StoredRecordCount, count);
    EXPECT_EQ(session.Record(3).Type, core::TypeReposition);
    EXPECT_FLOAT_EQ(Header().Params[7], 500.0f);
    EXPECT_EQ(Drawing.ClampsSet, -1);
    EXPECT_FALSE(workfiles::SessionFilesOf(MainSession).CanUndo());
    ASSERT_TRUE(dialog.Form().Loaded()) << "the dialog closed on the full disk";
    EXPECT_EQ(dialog.Form().Get<platform::TextBox>("InptBox", 1)->Text(), "0");
  }

  warnings.clear();
  zero();
  EXPECT_FALSE(dialog.Form().Loaded());
  EXPECT_EQ(MainSession.CommandCode, 0);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(MainSession.RecordCount, count - 1);
  EXPECT_EQ(session.Record(3).Type, core::TypePunch);
  EXPECT_FLOAT_EQ(Header().Params[7], 0.0f);
  EXPECT_EQ(Drawing.ClampsSet, 0);
  UndoHooks.ShowWarning = nullptr;
}

// The datum offset and the clamp positions on a disk with no room for the
// undo step: the header is written back as it was, as the change could not
// be undone; "Disk Error !" is said once and the dialog stays with what was
// typed, as a refused value leaves it. With room its Ok puts the same
// change in and closes it.
class SheetHeaderFullDisk : public MachineTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SheetHeaderFullDisk, AChangeWhoseCheckpointCannotBeWrittenChangesNothing) {
  const bool clamps = GetParam();
  for (int i = 0; i < 40; ++i) session.Add(canvastest::Punch(10.0f + i, 50));
  const std::string work = WorkFiles.Main.Path();
  const std::string before = testsupport::ReadWholeFile(work);
  std::vector<std::string> warnings;
  UndoHooks.ShowWarning = [&warnings](const std::string& text) { warnings.push_back(text); };
  InputFrame& dialog = clamps ? ClampsDialog() : OffsetDialog();
  dialog.Open();
  Type(dialog.Form(), 1, "200");
  Type(dialog.Form(), 2, clamps ? "1500" : "30");
  {
    testsupport::NoRoomForTheChange full;
    Press(dialog.Form(), "InptOk");
    EXPECT_TRUE(full.Reached());
  }
  EXPECT_EQ(warnings, std::vector<std::string>{"Disk Error !"});
  ASSERT_TRUE(dialog.Form().Loaded()) << "the dialog closed on the full disk";
  EXPECT_EQ(dialog.Form().Get<platform::TextBox>("InptBox", 1)->Text(), "200");
  EXPECT_EQ(dialog.Form().Get<platform::TextBox>("InptBox", 2)->Text(), clamps ? "1500" : "30");
  // The header's own fields are checked: its record holds the checkpoint's
  // bookkeeping too.
  EXPECT_TRUE(testsupport::ReadWholeFile(work).substr(core::kEntityRecordSize) ==
              before.substr(core::kEntityRecordSize))
      << "the records changed";
  EXPECT_FLOAT_EQ(Header().Params[clamps ? 7 : 4], 0.0f);
  EXPECT_FLOAT_EQ(Header().Params[clamps ? 8 : 5], 0.0f);
  EXPECT_FALSE(workfiles::SessionFilesOf(MainSession).CanUndo());
  warnings.clear();
  Press(dialog.Form(), "InptOk");
  EXPECT_FALSE(dialog.Form().Loaded());
  EXPECT_EQ(MainSession.CommandCode, 0);
  EXPECT_TRUE(warnings.empty());
  EXPECT_FLOAT_EQ(Header().Params[clamps ? 7 : 4], 200.0f);
  UndoHooks.ShowWarning = nullptr;
}

INSTANTIATE_TEST_SUITE_P(OffsetAndClamps, SheetHeaderFullDisk, ::testing::Values(false, true));
