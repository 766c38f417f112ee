// The bend line dialog and the Attach to Bend dialog, driven headless.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BendFixture.h"
#include "../input/InputFixture.h"
#include "TestSupport.h"
#include "canvas/Picking.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "bends/BendForms.h"
#include "bends/BendTable.h"
#include "canvas/Unbuilt.h"
#include "workfiles/BendLinks.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/FileNames.h"
#include "workfiles/WorkFiles.h"

using core::EntityRecord;
using core::PointXY;

namespace {

BendTableRecord Die(float radius, float allowance) {
  BendTableRecord r;
  r.InUse = 1;
  r.DieRadius = radius;
  r.Allowances.fill(allowance);
  return r;
}

// A bend line of 90 degrees over die 1, adjusted at 180 degrees.
EntityRecord BendLine(float x1, float y1, float x2, float y2, std::int16_t number) {
  return bendtest::Bend(x1, y1, x2, y2, number, 180.0f);
}

EntityRecord Line(float x1, float y1, float x2, float y2) {
  EntityRecord r = testsupport::LineRecord(x1, y1, x2, y2);
  core::UpdateEntity(r);
  return r;
}

// Read in binary mode so that zero bytes come through unchanged. A file that cannot be opened
// gives an empty string, so comparing with an earlier copy means something only if the file
// existed when that copy was taken.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Tests put records into the work file, set the MainSession fields a dialog starts from, open it,
// act on its controls by name and index, and read back records, association files and messages.
// The file helpers take a bend's number, the others a record number; the two differ as soon as a
// record is inserted.
class BendFormTest : public inputtest::InputTest {
 protected:
  // The folder has to exist before the table is written into it. The order of the two records is
  // the order of the die list: item 0 is radius 1 with allowance 2, item 1 is radius 0.127 with
  // allowance 1.25.
  BendFormTest() {
    Machine.MaterialDir = session.Dir() + "Material/";
    platform::MakeFolder(Machine.MaterialDir);
    Material.MaterialName = "Steel";
    WriteBendTable(Machine.MaterialDir + "Steel.bnd", {Die(1.0f, 2.0f), Die(0.127f, 1.25f)});
  }

  // Marks the work file's records `numbers`, the marked count theirs.
  void Mark(const std::vector<std::int32_t>& numbers) {
    // Marks set earlier are not cleared here, while the count below covers only the given numbers.
    // A second call therefore needs the first marks to be gone, as they are after an Ok of the
    // Attach dialog.
    for (const std::int32_t n : numbers) {
      EntityRecord r = MainRecord(n);
      r.MarkFlag = -1;
      session.Put(n, r);
    }
    MainSession.MarkedCount = static_cast<std::int32_t>(numbers.size());
  }
  platform::Form& OpenNew() {
    MainSession.InputMode = 1;
    return Open(BendDialog());
  }
  platform::Form& OpenEdit(std::int32_t n) {
    MainSession.InputMode = 2;
    MainSession.EditingExisting = -1;
    MainSession.PickedEntity = n;
    MainSession.PickedCopy = MainRecord(n);
    return Open(BendDialog());
  }
  static platform::ComboBox& List(platform::Form& form, int i) { return *form.Get<platform::ComboBox>("BendList", i); }
  static platform::ComboBox& Adjust(platform::Form& form) { return *form.Get<platform::ComboBox>("BendCombo"); }
  static platform::CheckBox& Sheet(platform::Form& form, int i) { return *form.Get<platform::CheckBox>("SheetCheck", i); }
  static platform::CheckBox& Position(platform::Form& form) { return *form.Get<platform::CheckBox>("BendCheck"); }
  static std::string Allowance(platform::Form& form) { return form.Get<platform::Label>("BendLabel")->Caption(); }
  // Each box is left when the next one is typed into, but the last one keeps the focus. The
  // proposal for the finished line therefore comes only when the focus moves on or Ok is pressed.
  static void Points(platform::Form& form, const char* x1, const char* y1, const char* x2, const char* y2) {
    Type(form, 1, x1);
    Type(form, 2, y1);
    Type(form, 3, x2);
    Type(form, 4, y2);
  }
  static std::string BendFile(std::int32_t bend) { return workfiles::BendLinkPath(Work.DrawMainStem, bend); }
  static void Attach(std::int32_t bend, const std::vector<std::int32_t>& records) {
    std::vector<workfiles::BendLinkEntry> entries;
    for (std::int32_t r : records) entries.push_back({r, 1});
    entries.push_back({0, 0});
    workfiles::WriteBendLinks(BendFile(bend), entries);
  }
};

}  // namespace

// ShowInputForm reaches the dialog through a link that InstallBendLinks fills. With the link empty
// it gives the form's name to the observer and beeps; with it filled the observer is not called
// again, so the size stays 1. The first half needs the links not to be installed yet.
TEST_F(BendFormTest, TheTableOfInputDialogsOpensTheBendLineDialogThroughTheBendsLink) {
  std::vector<std::string> reached;
  PendingEntryObserver = [&reached](const std::string& name) { reached.push_back(name); };
  MainSession.InputMode = 1;
  // Before the bends subsystem fills its link the dialog cannot open.
  ShowInputForm("BendForm");
  EXPECT_EQ(reached, std::vector<std::string>{"BendForm"});
  EXPECT_EQ(dialogs.beeps, 1);
  EXPECT_FALSE(BendDialog().Form().Loaded());

  InstallBendLinks();
  ShowInputForm("BendForm");
  PendingEntryObserver = nullptr;
  EXPECT_EQ(reached.size(), 1u);
  platform::Form& form = BendDialog().Form();
  ASSERT_TRUE(form.Loaded());
  EXPECT_EQ(form.Caption(), "Input Bend Line");
  EXPECT_EQ(MainSession.CommandCode, kCommandBendLine);
  BendDialog().PressCancel();
}

// Numbers 1 and 3 are taken, so the new bend gets 2. It is inserted as record 2, directly behind
// record 1, and every later record moves back by one, which the record numbers in the association
// files have to follow.
TEST_F(BendFormTest, ANewBendLineBecomesRecordTwoWithTheSmallestFreeNumber) {
  session.Add(BendLine(100, 0, 100, 200, 1));  // 2
  session.Add(BendLine(0, 50, 300, 50, 3));    // 3
  session.Add(Line(120, 0, 150, 0));           // 4
  Attach(1, {4});
  platform::Form& form = OpenNew();
  EXPECT_EQ(form.Caption(), "Input Bend Line");
  EXPECT_EQ(MainSession.CommandCode, kCommandBendLine);
  EXPECT_EQ(form.Get<platform::Label>("IdntLabel")->Caption(), "2");
  EXPECT_EQ(form.Get<platform::Label>("Prompt", 6)->Caption(), "Bend Angle\xC2\xB0 :");
  EXPECT_EQ(List(form, 2).Text(), "90");
  EXPECT_EQ(Adjust(form).Text(), "0");
  EXPECT_EQ(List(form, 1).ListIndex(), -1);  // no die of radius 0
  EXPECT_TRUE(Position(form).Value() != 0);

  // Start equal to finish; then no die.
  PressOk(form);
  // The first Ok had neither a valid position nor a die, yet only the position was reported: that
  // check comes first and ends the Ok. With the points filled in, the second Ok gets as far as the
  // die.
  Points(form, "50", "0", "50", "100");
  PressOk(form);
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Invalid Bend Position !", "No Die Selected !"}));
  List(form, 1).SetListIndex(0);
  EXPECT_EQ(Allowance(form), "2");
  // A vertical line proposes the sheet adjustment in X and the angle 180.
  EXPECT_TRUE(Sheet(form, 1).Value() != 0);
  EXPECT_EQ(Sheet(form, 2).Value(), 0);
  EXPECT_EQ(Adjust(form).Text(), "180");
  PressOk(form);
  ASSERT_FALSE(form.Loaded());

  ASSERT_EQ(MainSession.RecordCount, 5);
  const EntityRecord bend = MainRecord(2);
  EXPECT_EQ(bend.Type, core::TypeBendLine);
  EXPECT_EQ(bend.TypeOption, 2);
  EXPECT_EQ(bend.Points[1], (PointXY{50, 0}));
  EXPECT_EQ(bend.Points[3], (PointXY{50, 100}));
  EXPECT_EQ(bend.Points[2], (PointXY{50, 50}));
  EXPECT_FLOAT_EQ(bend.Params[1], 100);
  EXPECT_FLOAT_EQ(bend.Params[10], 90);
  EXPECT_FLOAT_EQ(bend.Params[6], 1);
  EXPECT_FLOAT_EQ(bend.Params[12], 90);
  EXPECT_FLOAT_EQ(bend.Params[14], 180);
  // IntParams 1 to 3 hold the X, Y and position adjustments as -1 or 0, and IntParams 5 tells
  // whether the bend is active.
  EXPECT_EQ(bend.IntParams[1], -1);
  EXPECT_EQ(bend.IntParams[2], 0);
  EXPECT_EQ(bend.IntParams[3], -1);
  EXPECT_EQ(bend.IntParams[5], -1);
  // The others moved back one record; the attachment followed its line.
  EXPECT_EQ(MainRecord(3).TypeOption, 1);
  EXPECT_EQ(MainRecord(5).Type, core::TypeLineProfile);
  EXPECT_EQ(workfiles::AttachedRecords(Work.DrawMainStem, 1), std::vector<std::int32_t>{5});
  EXPECT_TRUE(MainCheckpointTaken());
  EXPECT_TRUE(RestoreCopyWritten());
  EXPECT_EQ(MainSession.CommandCode, 0);
}

// One adjustment is enough to make a bend active. The position box is on in a new dialog, so the
// first bend is active with X and Y off; the second has all three off and nothing attached, and is
// stored inactive.
TEST_F(BendFormTest, ABendThatOnlyAdjustsItsPositionIsStoredActive) {
  platform::Form& form = OpenNew();
  // Typed without leaving a box on the way: the line at 45 degrees
  // proposes nothing.
  for (int i = 1; i <= 4; ++i) Box(form, i).SetText(i <= 2 ? "0" : "100");
  List(form, 1).SetListIndex(0);
  EXPECT_EQ(Sheet(form, 1).Value(), 0);
  EXPECT_EQ(Sheet(form, 2).Value(), 0);
  PressOk(form);
  EXPECT_EQ(MainRecord(2).IntParams[3], -1);
  EXPECT_EQ(MainRecord(2).IntParams[5], -1);

  platform::Form& again = OpenNew();
  for (int i = 1; i <= 4; ++i) Box(again, i).SetText(i <= 2 ? "10" : "110");
  List(again, 1).SetListIndex(0);
  Position(again).SetValue(0);
  PressOk(again);
  EXPECT_EQ(MainRecord(2).TypeOption, 2);
  EXPECT_EQ(MainRecord(2).IntParams[5], 0);
}

// A horizontal line proposes the Y adjustment and 270. A proposal is made when a coordinate box is
// left or on Ok, but only if the line has changed, so 135 survives the later focus change and the
// first Ok. In the edit the finish moves from 100 to 200, and the new proposal replaces 135 with
// 270.
TEST_F(BendFormTest, AnAdjustAngleChosenByTheUserSurvivesUntilACoordinateChanges) {
  platform::Form& form = OpenNew();
  Points(form, "0", "0", "100", "0");
  Box(form, 1).SetFocus();  // leaving the finish box
  EXPECT_EQ(Sheet(form, 1).Value(), 0);
  EXPECT_TRUE(Sheet(form, 2).Value() != 0);
  EXPECT_EQ(Adjust(form).Text(), "270");
  Adjust(form).SetListIndex(3);  // 135
  Box(form, 2).SetFocus();
  List(form, 1).SetListIndex(1);
  EXPECT_EQ(Allowance(form), "1.25");  // the 0.127 die, shown as 0.13
  EXPECT_EQ(List(form, 1).Text(), "0.13");
  PressOk(form);
  EXPECT_FLOAT_EQ(MainRecord(2).Params[14], 135);
  EXPECT_FLOAT_EQ(MainRecord(2).Params[6], 0.127f);

  platform::Form& edit = OpenEdit(2);
  EXPECT_EQ(edit.Caption(), "Edit Bend Line");
  EXPECT_EQ(Adjust(edit).Text(), "135");
  EXPECT_EQ(List(edit, 1).Text(), "0.13");
  Type(edit, 3, "200");
  PressOk(edit);  // Ok proposes again for the changed line
  EXPECT_FLOAT_EQ(MainRecord(2).Params[14], 270);
  EXPECT_EQ(MainRecord(2).Points[3], (PointXY{200, 0}));
}

// The typed 5 counts from the datum, which puts the point at 10 + 5 = 15. As an increment from the
// current X of 30 the same point reads 15 - 30 = -15, and switching back gives 5 again.
TEST_F(BendFormTest, IncBoxesKeepTheirPointAndInchesAreConverted) {
  MainSession.DatumOffsetX = 10;
  MainSession.DatumOffsetY = 20;
  MainSession.CurrentX = 30;
  platform::Form& form = OpenNew();
  Type(form, 1, "5");
  Inc(form, 1).SetValue(1);
  EXPECT_EQ(Box(form, 1).Text(), "-15");
  Inc(form, 1).SetValue(0);
  EXPECT_EQ(Box(form, 1).Text(), "5");
  BendDialog().PressCancel();

  Machine.InchUnits = -1;
  MainSession.DatumOffsetX = 0;
  MainSession.DatumOffsetY = 0;
  platform::Form& inch = OpenNew();
  Points(inch, "0", "0", "1", "0");
  List(inch, 1).SetListIndex(0);
  PressOk(inch);
  EXPECT_FLOAT_EQ(MainRecord(2).Points[3].X, 25.4f);
}

// The angle list starts at -180 and rises by 5, so item 36 is -180 + 36 * 5 = 0 and item 18 is
// -90. The refused Ok adds no record and leaves the dialog open, so the same form can be corrected
// and accepted.
TEST_F(BendFormTest, ABendAngleOfZeroIsRefusedAndANegativeOneAccepted) {
  platform::Form& form = OpenNew();
  Points(form, "0", "0", "0", "100");
  List(form, 1).SetListIndex(0);
  List(form, 2).SetListIndex(36);  // 0
  PressOk(form);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid Bend Angle !"});
  EXPECT_EQ(MainSession.RecordCount, 1);
  List(form, 2).SetListIndex(18);  // -90
  EXPECT_EQ(Allowance(form), "2");
  PressOk(form);
  EXPECT_FLOAT_EQ(MainRecord(2).Params[12], -90);
}

// Deactivating takes two steps. The button, once answered with Yes, only clears the options in the
// dialog; Ok then stores the bend inactive and removes its association file. The removal has to
// come after the checkpoint, or Undo could not bring the file back.
TEST_F(BendFormTest, DeactivateIsDoneByOkAfterItsCheckpointAndCancelKeepsTheFile) {
  session.Add(BendLine(100, 0, 100, 200, 1));
  session.Add(Line(120, 0, 150, 0));
  Attach(1, {3});
  const std::string before = Bytes(BendFile(1));

  // Editing with X and Y off keeps an attached bend active.
  platform::Form& edit = OpenEdit(2);
  Sheet(edit, 1).SetValue(0);
  Position(edit).SetValue(0);
  PressOk(edit);
  EXPECT_EQ(MainRecord(2).IntParams[5], -1);

  // No leaves it all; Yes clears the options, Cancel keeps the file.
  platform::Form& form = OpenEdit(2);
  dialogs.answers.push_back(platform::AnswerNo);
  form.Get<platform::CommandButton>("DetachButton")->Press();
  dialogs.answers.push_back(platform::AnswerYes);
  // Switched on so that the clearing by the Yes can be seen: the edit above stored it off.
  Position(form).SetValue(1);
  form.Get<platform::CommandButton>("DetachButton")->Press();
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>(2, "Deactivate Bend ?")));
  EXPECT_EQ(HelperFlags.MsgBoxAnswer, platform::AnswerYes);
  EXPECT_EQ(Position(form).Value(), 0);
  EXPECT_EQ(Bytes(BendFile(1)), before);
  BendDialog().PressCancel();
  EXPECT_EQ(Bytes(BendFile(1)), before);
  EXPECT_EQ(MainRecord(2).IntParams[5], -1);

  // Ok stores it inactive and removes the file; Undo brings both back.
  platform::Form& again = OpenEdit(2);
  dialogs.answers.push_back(platform::AnswerYes);
  again.Get<platform::CommandButton>("DetachButton")->Press();
  PressOk(again);
  EXPECT_EQ(MainRecord(2).IntParams[5], 0);
  EXPECT_FALSE(platform::FileExists(BendFile(1)));
  UndoChange();
  EXPECT_EQ(MainRecord(2).IntParams[5], -1);
  EXPECT_EQ(Bytes(BendFile(1)), before);
}

// An entry is the record number in four bytes, low byte first, then the value 1 in two bytes.
// Three attached records and the closing entry of zeros make 4 * 6 = 24 bytes. The file's
// extension carries the bend number 3, although the bend is record 2.
TEST_F(BendFormTest, AttachingWritesTheBendsFileOfSixByteEntries) {
  session.Add(BendLine(100, 0, 100, 200, 3));  // 2
  for (int i = 3; i <= 12; ++i) session.Add(Line(0, 10.0f * i, 50, 10.0f * i));
  Mark({5, 9, 12});
  MainSession.PickedEntity = -30;
  platform::Form& form = Open(BendassDialog());
  EXPECT_EQ(MainSession.CommandCode, kCommandBendAssociation);
  EXPECT_EQ(form.Get<platform::Label>("Label")->Caption(), "Select Bend");
  PickBendLine(MainSession, 1, 100, 100);
  EXPECT_EQ(MainSession.TargetEntity, 2);
  PressOk(form);
  ASSERT_FALSE(form.Loaded());
  const std::string expected("\x05\0\0\0\x01\0\x09\0\0\0\x01\0\x0C\0\0\0\x01\0\0\0\0\0\0\0", 24);
  EXPECT_EQ(Bytes(BendFile(3)), expected);
  EXPECT_EQ(workfiles::NameOf(BendFile(3)), "DrawMain.b03");
  for (std::int32_t n : {5, 9, 12}) EXPECT_EQ(MainRecord(n).MarkFlag, 0) << n;
  EXPECT_EQ(MainSession.MarkedCount, 0);
  EXPECT_EQ(MainRecord(2).IntParams[5], -1);
  EXPECT_EQ(MainSession.CommandCode, 0);
  EXPECT_EQ(MainSession.PickedEntity, 0);
  EXPECT_EQ(MainSession.TargetEntity, 0);
  EXPECT_TRUE(MainCheckpointTaken());

  // Attaching again replaces the earlier attachments.
  Mark({4, 6});
  MainSession.PickedEntity = -30;
  platform::Form& again = Open(BendassDialog());
  PickBendLine(MainSession, 1, 100, 100);
  PressOk(again);
  // Two entries and the closing one, 18 bytes: the file is written anew, so nothing of the earlier
  // three entries remains behind the end.
  EXPECT_EQ(Bytes(BendFile(3)), std::string("\x04\0\0\0\x01\0\x06\0\0\0\x01\0\0\0\0\0\0\0", 18));
}

// The pick itself refuses a marked bend with a beep and leaves the target at 0. Ok checks the
// target again, so no target and a target set to a line record give the same message, and neither
// writes a file or takes a checkpoint.
TEST_F(BendFormTest, AttachingRefusesAMarkedBendAndATargetThatIsNoBend) {
  EntityRecord marked = BendLine(100, 0, 100, 200, 1);
  marked.MarkFlag = -1;
  session.Add(marked);                         // 2
  session.Add(Line(0, 20, 50, 20));            // 3
  MainSession.MarkedCount = 1;
  MainSession.PickedEntity = -30;
  platform::Form& form = Open(BendassDialog());
  const int beeps = session.beeps + dialogs.beeps;
  PickBendLine(MainSession, 1, 100, 100);
  EXPECT_EQ(session.beeps + dialogs.beeps, beeps + 1);
  EXPECT_EQ(MainSession.TargetEntity, 0);
  PressOk(form);
  MainSession.TargetEntity = 3;  // a line profile
  PressOk(form);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>(2, "No Valid Bend Has Been Selected !"));
  EXPECT_TRUE(form.Loaded());
  EXPECT_FALSE(platform::FileExists(BendFile(1)));
  EXPECT_FALSE(MainCheckpointTaken());
  // Cancel leaves the marks.
  form.Get<platform::CommandButton>("InptCncl")->Press();
  EXPECT_FALSE(form.Loaded());
  EXPECT_EQ(MainRecord(2).MarkFlag, -1);
  EXPECT_EQ(MainSession.MarkedCount, 1);
  EXPECT_EQ(MainSession.CommandCode, 0);
}

// The target bend is left out of its own attachments, so the file gets the closing entry alone,
// six zero bytes. The active flag then follows the position option.
TEST_F(BendFormTest, AttachingSetsTheActiveFlagFromTheAdjustOptionsOrTheAttachments) {
  // The only marked record is the bend line itself: nothing is attached.
  for (const std::int16_t position : {std::int16_t{-1}, std::int16_t{0}}) {
    SCOPED_TRACE(position);
    EntityRecord bend = BendLine(100, 0, 100, 200, 1);
    bend.Params[14] = 90;
    bend.IntParams[3] = position;
    // Starts as the opposite of the expected result, -1 for position 0 and 0 for position -1, so a
    // flag that Ok left alone would show.
    bend.IntParams[5] = position == 0 ? -1 : 0;
    bend.MarkFlag = -1;
    if (MainSession.RecordCount < 2)
      session.Add(bend);
    else
      session.Put(2, bend);
    MainSession.MarkedCount = 1;
    MainSession.PickedEntity = -30;
    platform::Form& form = Open(BendassDialog());
    // Set directly, since picking refuses a marked bend.
    MainSession.TargetEntity = 2;
    PressOk(form);
    ASSERT_FALSE(form.Loaded());
    EXPECT_EQ(MainRecord(2).MarkFlag, 0);
    EXPECT_EQ(MainRecord(2).IntParams[5], position);
    EXPECT_EQ(Bytes(BendFile(1)), std::string(6, '\0'));
  }
}

// The bend dialogs on a full disk: with the process's file-size limit the
// drawing cannot grow; with no room for the change's undo step (its change
// file) the Ok's change is taken back at its end. Either way the records,
// the association files and the marks stay as they were, no undo step is
// left for a change that was not made, "Disk Error !" is said once and the
// dialog stays open.
enum class BendDialogOk { NewBend, Deactivate, Attach };

struct FullDiskCase {
  // Also becomes the name of the test case, so it must be unique and made of letters, digits or
  // underscores only.
  const char* Why;
  BendDialogOk Ok;
  long long Slack;  // the limit less the work file's size
  bool NoRoomForTheChange = false;  // instead of the limit: no change file can be written
};

void PrintTo(const FullDiskCase& c, std::ostream* os) { *os << c.Why; }

class BendFormsOnAFullDisk : public BendFormTest, public ::testing::WithParamInterface<FullDiskCase> {
 protected:
  // Brings the dialog to the point where only Ok is left to press. Deactivate and Attach work on
  // the bend line in record 2, which the test must have added first.
  platform::Form& OpenFor(BendDialogOk ok) {
    switch (ok) {
      case BendDialogOk::NewBend: {
        platform::Form& form = OpenNew();
        Points(form, "50", "0", "50", "100");
        List(form, 1).SetListIndex(0);
        return form;
      }
      case BendDialogOk::Deactivate: {
        platform::Form& form = OpenEdit(2);
        dialogs.answers.push_back(platform::AnswerYes);
        form.Get<platform::CommandButton>("DetachButton")->Press();
        return form;
      }
      case BendDialogOk::Attach:
      default: {
        MainSession.PickedEntity = -30;
        platform::Form& form = Open(BendassDialog());
        PickBendLine(MainSession, 1, 100, 100);
        return form;
      }
    }
  }
};

TEST_P(BendFormsOnAFullDisk, AnOkWhoseWritesFailChangesNothing) {
  const FullDiskCase& c = GetParam();
  session.Add(BendLine(100, 0, 100, 200, 1));  // 2
  for (int i = 0; i < 12; ++i) session.Add(Line(120, 10.0f * i, 150, 10.0f * i));
  Attach(1, {3, 4});
  // The entities to attach are marked. (A change taken back after its
  // checkpoint comes back unmarked, as every undo does.)
  const std::int32_t marked = c.Ok == BendDialogOk::Attach ? 2 : 0;
  // Records 5 and 6 differ from the attached 3 and 4, so an Attach that went through would change
  // the file.
  Mark(marked == 2 ? std::vector<std::int32_t>{5, 6} : std::vector<std::int32_t>{});
  const std::int32_t count = MainSession.RecordCount;
  // Taken after the marking, which itself changes the records.
  const std::string records = MainRecordBytes();
  const std::string links = Bytes(BendFile(1));
  platform::Form& form = OpenFor(c.Ok);
  if (c.NoRoomForTheChange) {
    PressOkWithNoRoomForTheUndoStep(form);
  } else {
    PressOkOnAFullDisk(form, c.Slack);
  }
  EXPECT_TRUE(MainRecordBytes() == records) << "the records changed";
  EXPECT_EQ(MainSession.RecordCount, count);
  EXPECT_EQ(Bytes(BendFile(1)), links);
  EXPECT_EQ(workfiles::AttachedRecords(Work.DrawMainStem, 1), (std::vector<std::int32_t>{3, 4}));
  EXPECT_EQ(MainSession.MarkedCount, marked);
  EXPECT_FALSE(MainCheckpointTaken());
  EXPECT_TRUE(form.Loaded());
}

// With a slack of -100 no file can reach the size the work file has now, so a full copy of it does
// not fit. With 0 a copy fits but the work file cannot grow by a record. The cases ending in true
// do not use the slack at all.
INSTANTIATE_TEST_SUITE_P(
    EveryOk, BendFormsOnAFullDisk,
    ::testing::Values(FullDiskCase{"NewBendWithoutRoomForItsCheckpoint", BendDialogOk::NewBend, -100},
                      FullDiskCase{"NewBendThatCannotBeAdded", BendDialogOk::NewBend, 0},
                      FullDiskCase{"NewBendWithoutRoomForItsUndoStep", BendDialogOk::NewBend, 0, true},
                      FullDiskCase{"DeactivateWithoutRoomForItsUndoStep", BendDialogOk::Deactivate, 0, true},
                      FullDiskCase{"AttachWithoutRoomForItsUndoStep", BendDialogOk::Attach, 0, true}),
    [](const ::testing::TestParamInfo<FullDiskCase>& info) { return std::string(info.param.Why); });
