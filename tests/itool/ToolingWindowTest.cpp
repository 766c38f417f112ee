// The associative tooling window: its set-up for each kind of shape, its
// closing in every way with the state put back, and Ok's storing.
#include <filesystem>
#include <string>
#include <vector>

#include "IToolFixture.h"
#include "ReadOnlyFile.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "itool/ToolingFrame.h"
#include "itool/ToolingWindow.h"
#include "itool/ToolingWindowParts.h"
#include "platform/Controls.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "platform/Keys.h"
#include "platform/Testing.h"
#include "shapes/LibraryFiles.h"
#include "shapes/ShapeLibrary.h"
#include "tooling/ToolingLinks.h"
#include "tooling/ToolingCommands.h"
#include "input/InputLinks.h"
#include "platform/Application.h"
#include "workfiles/EditSession.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

namespace itooltest {
namespace {

using core::EntityRecord;

struct SetUpCase {
  const char* name;
  EntityRecord shape;
  bool inches;
  std::string description;
  float p1, p2, angle;  // the shape as it goes back: sizes and angle in order
};

class ToolingSetUp : public IToolFixture {};

TEST_F(ToolingSetUp, OrdersTheShapeDescribesItAndCentresItOnTheOrigin) {
  const std::vector<SetUpCase> cases = {
      {"circle inside", Shape(core::TypeCircle, 5, 0, 0, 0, -1), false, "Circle 10mm - Inside", 5, 0, 0},
      {"circle outside", Shape(core::TypeCircle, 5, 0, 0, 0, 1), false, "Circle 10mm - Outside", 5, 0, 0},
      {"rad-rect turned", Shape(core::TypeRadRect, 10, 20, 2, 30, -1), false,
       "Rad-Rect 20x10r2mm at 120\u00B0 - Inside", 20, 10, 120},
      {"square", Shape(core::TypeRectangle, 15, 15, 0, 100, 0), false, "Square 15mm at 10\u00B0 - Inside", 15, 15,
       10},
      {"circle in inches", Shape(core::TypeCircle, 12.7f, 0, 0, 0, -1), true, "Circle 1\" - Inside", 12.7f, 0, 0},
      {"obround in inches", Shape(core::TypeObround, 50.8f, 25.4f, 0, 200, 1), true,
       "Obround 2x1\" at 20\u00B0 - Outside", 50.8f, 25.4f, 200},
  };
  for (const SetUpCase& c : cases) {
    SCOPED_TRACE(c.name);
    Machine.InchUnits = c.inches ? -1 : 0;
    EntityRecord entity = c.shape;
    entity.MarkFlag = -1;
    entity.LeadIn.Kind = 1;
    entity.Pierce.Tooled = -1;
    std::string caption;
    ASSERT_TRUE(SetUpShapeTooling(entity, caption));
    EXPECT_EQ(caption, "Associative Tooling :  " + c.description);
    EXPECT_EQ(ITool.Description, c.description);
    EXPECT_EQ(ITool.ShapeEntity.Params[1], c.p1);
    if (c.shape.Type != core::TypeCircle) EXPECT_EQ(ITool.ShapeEntity.Params[2], c.p2);
    EXPECT_EQ(ITool.ShapeEntity.Params[10], c.angle);
    EXPECT_EQ(ITool.ShapeAngle, c.shape.Params[10]);
    EXPECT_EQ(ITool.ShapeMarked, -1);
    EXPECT_EQ(entity.MarkFlag, 0);
    EXPECT_EQ(entity.LeadIn.Kind, 0);
    EXPECT_EQ(entity.Pierce.Tooled, 0);
    // The work file holds the untooled shape centred on the origin.
    EXPECT_EQ(ToolingSession.RecordCount, 2);
    const EntityRecord work = workfiles::ReadRecord(WorkFiles.ITool, 2);
    EXPECT_EQ(work.Type, c.shape.Type);
    EXPECT_NEAR(work.Points[4].X, 0, 1e-4);
    EXPECT_NEAR(work.Points[4].Y, 0, 1e-4);
    EXPECT_TRUE(Exists(ITool.LibraryFolder + "0.drw"));
    EXPECT_TRUE(Exists(ITool.LibraryFolder + "Tooling.lkp"));
    EXPECT_EQ(Read(ITool.LkpPath), "******\r\n");
    WorkFiles.ITool.Close();
    ITool.Reset();
  }
}

TEST_F(ToolingSetUp, ACustomShapeWithoutItsDrawingFails) {
  EntityRecord custom = Shape(core::TypeCustomShape, 10, 10, 0, 0, 0);
  custom.Text = "Bracket";
  std::string caption = "x";
  EXPECT_FALSE(SetUpShapeTooling(custom, caption));
  EXPECT_EQ(caption, "");
}

// A library level folder's untooled geometry fills in the level-free copy
// of the shape's own folder, drawing and picture.
TEST_F(ToolingSetUp, TheLibrarysGeometryIsCopiedUpIntoTheShapesOwnFolder) {
  EntityRecord custom = Shape(core::TypeCustomShape, 10, 10, 0, 0, 0);
  custom.Text = "Bracket";
  const std::string own = Machine.CustomShapeDir + "Bracket\\";
  std::filesystem::create_directories(platform::ResolvePath(own + "Full Library"));
  EntityRecord header;
  core::ClearEntity(header);
  header.Type = core::TypeHeader;
  header.RecordCount = 2;
  header.Params[1] = header.Params[2] = 15;
  ASSERT_TRUE(WriteLibraryDrawing(own + "Full Library\\0.drw", header, {Shape(core::TypeCircle, 5, 0, 0, 0, 0, 0, 0)}));
  ASSERT_FALSE(Exists(own + "0.drw"));
  std::string caption;
  ASSERT_TRUE(SetUpShapeTooling(custom, caption));
  EXPECT_TRUE(Exists(own + "0.drw"));
  EXPECT_TRUE(Exists(own + "0.bmp"));
  EXPECT_EQ(Read(own + "0.drw"), Read(own + "Full Library\\0.drw"));
  WorkFiles.ITool.Close();
}

// The ways the window closes without storing.
enum class Way { Cancel, Escape, CloseBox };

class ToolingWindowClose : public IToolFixture {};

TEST_F(ToolingWindowClose, EveryWayPutsTheStateBackAndWritesNothing) {
  for (Way way : {Way::Cancel, Way::Escape, Way::CloseBox}) {
    SCOPED_TRACE(static_cast<int>(way));
    EntityRecord handed = Shape(core::TypeRadRect, 10, 20, 2, 30, -1);
    handed.MarkFlag = -1;
    handed.LeadIn.Kind = 1;
    handed.LeadIn.Length = 3;
    handed.Pierce.Tooled = -1;
    handed.Pierce.Letter = "A";
    Command.CurrentEntity = handed;
    MainSession.CommandCode = 7;
    ToolingMode.ModeTag = "RadRectForm";
    ShowITooling();
    platform::Form& f = IToolingForm();
    ASSERT_TRUE(f.Visible());
    EXPECT_EQ(f.Caption(), "Associative Tooling :  Rad-Rect 20x10r2mm at 120\u00B0 - Inside");
    EXPECT_EQ(MainSession.CommandCode, 1007);
    EXPECT_EQ(ToolingSession.WindowOpen, -1);
    EXPECT_TRUE(Exists(workfiles::ToolingWorkFilePath()));
    const auto library = LibraryFiles();

    switch (way) {
      case Way::Cancel: EXPECT_TRUE(PressIToolCancel()); break;
      case Way::Escape: f.CancelButton()->Press(); break;
      case Way::CloseBox: EXPECT_TRUE(CloseITooling()); break;
    }
    EXPECT_FALSE(f.Loaded());
    EXPECT_EQ(MainSession.CommandCode, 7);
    EXPECT_EQ(ToolingMode.ModeTag, "");
    EXPECT_EQ(ToolingSession.WindowOpen, 0);
    EXPECT_FALSE(Exists(workfiles::ToolingWorkFilePath()));
    EXPECT_EQ(LibraryFiles(), library);
    EXPECT_EQ(Command.CurrentEntity, handed);
  }
}

TEST_F(ToolingWindowClose, AFailedSetUpBeepsClosesAndLowersTheCommandCodeAgain) {
  EntityRecord custom = Shape(core::TypeCustomShape, 10, 10, 0, 0, 0);
  custom.Text = "Bracket";
  Command.CurrentEntity = custom;
  MainSession.CommandCode = 3;
  ToolingMode.ModeTag = "CustShpForm";
  ShowITooling();
  EXPECT_EQ(dialogs.beeps, 1);
  EXPECT_FALSE(IToolingForm().Loaded());
  EXPECT_EQ(MainSession.CommandCode, 3);
  EXPECT_EQ(ToolingMode.ModeTag, "");
  EXPECT_EQ(Command.CurrentEntity, custom);
}

// A shape library the user may only read: the window cannot make or write
// the shape's folders and files, says so, and does not open.
TEST_F(ToolingWindowClose, AShapeLibraryThatCannotBeWrittenIsToldOf) {
  const EntityRecord circle = Shape(core::TypeCircle, 5, 0, 0, 0, -1);
  // First the side folder, where the shape's size folder would be made;
  // then the shape's level folder, made by an earlier opening, whose
  // tooling list is gone.
  Command.CurrentEntity = circle;
  ShowITooling();
  ASSERT_EQ(ToolingSession.WindowOpen, -1);
  const std::string level = ITool.LibraryFolder;
  PressIToolCancel();
  ASSERT_TRUE(platform::DeleteFile(level + "Tooling.lkp"));
  struct Case {
    const char* Why;
    std::string ReadOnly;
    std::string Size;  // the circle's size, so that the side folder holds no folder for it yet
  };
  const Case cases[] = {
      {"the side folder", session.Dir() + "Shapes/M1/Circle/Inside", "7"},
      {"the level folder", platform::ResolvePath(level), "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    testsupport::ReadOnlyFile readOnly(c.ReadOnly);
    if (!readOnly.Ok()) GTEST_SKIP() << "this file system cannot make a folder read-only";
    ForgetShapeLibraryFolders();
    dialogs.messages.clear();
    Command.CurrentEntity = Shape(core::TypeCircle, std::stof(c.Size), 0, 0, 0, -1);
    ShowITooling();
    EXPECT_FALSE(IToolingForm().Loaded());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text.rfind("The shape library cannot be written: ", 0), 0u) << dialogs.messages[0].text;
    EXPECT_EQ(dialogs.messages[0].title, "Strovane");
  }
}

// The window can always be closed (ToolingFrame.TheCloseBoxEndsWhatRunsThenCloses
// ends each kind of running command first): with its commands disabled and
// nothing left running, the close goes ahead and puts the state back.
TEST_F(ToolingWindowClose, AClosingWithItsCommandsDisabledStillCloses) {
  Command.CurrentEntity = Shape(core::TypeCircle, 5, 0, 0, 0, -1);
  ShowITooling();
  IToolingForm().Get<platform::CommandButton>("CancelButton")->SetEnabled(false);
  EXPECT_TRUE(CloseITooling());
  EXPECT_EQ(ToolingSession.WindowOpen, 0);
  EXPECT_EQ(MainSession.CommandCode, 0);
}

TEST_F(ToolingWindowClose, TheOpenersWaitEndsWithTheClose) {
  View.UseAssociativeTooling = -1;
  Command.CurrentEntity = Shape(core::TypeCircle, 5, 0, 0, 0, -1);
  InstallToolingLinks();
  InstallIToolLinks();
  bool openWhileWaiting = false;
  platform::CallLater(0, [&] {
    openWhileWaiting = ToolingSession.WindowOpen != 0;
    PressIToolCancel();
  });
  InputLinks.ToolInAssociativeWindow(MainSession, "CircleForm");
  EXPECT_TRUE(openWhileWaiting);
  EXPECT_EQ(ToolingSession.WindowOpen, 0);
  EXPECT_EQ(ToolingMode.ModeTag, "");
}

class ToolingStore : public IToolFixture {
 protected:
  platform::ComboBox& Combo() { return *IToolingForm().Get<platform::ComboBox>("ToolingCombo"); }
  // The tooling library's folder for `shape`: the window opened on it as
  // the current entity, then cancelled.
  static std::string LibraryFolderFor(const EntityRecord& shape) {
    Command.CurrentEntity = shape;
    ShowITooling();
    const std::string folder = ITool.LibraryFolder;
    PressIToolCancel();
    return folder;
  }
};

TEST_F(ToolingStore, OkStoresTheDrawingAndItsLineAndHandsBackTheUBlock) {
  const EntityRecord circle = Shape(core::TypeCircle, 5, 0, 0, 0, -1);
  Command.CurrentEntity = circle;
  ShowITooling();
  const std::string folder = ITool.LibraryFolder;
  // 2 is named by a line whose drawing is gone, 4 has a drawing: 3 is next.
  Write(folder + "Tooling.lkp", "Old One,2,0,360,20240101.000000\r\n******\r\n");
  WriteLibraryDrawing(folder + "4.drw", ITool.SheetRecord, {ITool.UntooledShape});
  Combo().SetText("Four Hits");
  EXPECT_TRUE(PressIToolOk());
  EXPECT_TRUE(Exists(folder + "3.drw"));
  EXPECT_TRUE(Exists(folder + "3.bmp"));
  std::vector<ToolingEntry> entries;
  ASSERT_TRUE(ReadToolingListInOrder(folder + "Tooling.lkp", entries));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].Description, "Four Hits");
  EXPECT_EQ(entries[1].Index, 3);
  const core::ToolingBlock& t = Command.CurrentEntity.Tool;
  EXPECT_EQ(t.Tooled, -1);
  EXPECT_TRUE(t.Letter == "U");
  EXPECT_EQ(t.StationNumber, 3);
  EXPECT_EQ(t.StationType, 100);
  EXPECT_EQ(t.Description.Trimmed(), "Four Hits");
  EXPECT_FALSE(Exists(workfiles::ToolingWorkFilePath()));
}

// Ctrl+A in the description box selects its text as in any text box: it
// marks nothing, the box keeps the focus and stays enabled, the keys typed
// after it replace the text, and Ok stores the tooling under it.
TEST_F(ToolingStore, CtrlAInTheDescriptionSelectsItsTextAndTheTypedOneIsStored) {
  Command.CurrentEntity = Shape(core::TypeCircle, 5, 0, 0, 0, -1);
  ShowITooling();
  ASSERT_GT(ToolingSession.RecordCount, 1);  // something Mark All would mark
  const std::string folder = ITool.LibraryFolder;
  platform::ComboBox& box = Combo();
  box.SetText("Old Name");
  box.SetFocus();
  platform::YieldToEvents();
  ASSERT_TRUE(box.HasFocus());
  ASSERT_EQ(ITool.ComboHasFocus, -1);
  box.SetSelStart(static_cast<int>(box.Text().size()));
  platform::PressKey(box, 'A', platform::CtrlMask);
  platform::YieldToEvents();
  EXPECT_EQ(ToolingSession.MarkedCount, 0);
  EXPECT_TRUE(box.Enabled());
  EXPECT_TRUE(box.HasFocus());
  EXPECT_EQ(box.SelLength(), static_cast<int>(box.Text().size()));
  platform::TypeText(box, "Four Hits");
  EXPECT_EQ(box.Text(), "Four Hits");
  EXPECT_TRUE(PressIToolOk());
  std::vector<ToolingEntry> entries;
  ASSERT_TRUE(ReadToolingListInOrder(folder + "Tooling.lkp", entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Description, "Four Hits");
  EXPECT_EQ(Command.CurrentEntity.Tool.Description.Trimmed(), "Four Hits");
}

// The commands leave the description box enabled: Mark All from its menu
// while the box has the focus leaves the focus there, and what is typed
// next is kept; the box stays enabled while a command runs.
TEST_F(ToolingStore, TheDescriptionBoxIsNeverDisabledByACommand) {
  Command.CurrentEntity = Shape(core::TypeCircle, 5, 0, 0, 0, -1);
  ShowITooling();
  platform::ComboBox& box = Combo();
  box.SetText("Four");
  box.SetFocus();
  platform::YieldToEvents();
  ASSERT_TRUE(box.HasFocus());
  RunToolingWindowCommand("MarkItem", 1);
  platform::YieldToEvents();
  EXPECT_EQ(ToolingSession.MarkedCount, ToolingSession.RecordCount - 1);
  EXPECT_TRUE(box.Enabled());
  EXPECT_TRUE(box.HasFocus());
  box.SetSelStart(static_cast<int>(box.Text().size()));
  platform::TypeText(box, " Hits");
  EXPECT_EQ(box.Text(), "Four Hits");
  DisableToolingMenus();
  EXPECT_TRUE(box.Enabled());
  EXPECT_FALSE(IToolingForm().Get<platform::CommandButton>("OkButton")->Enabled());
  EnableToolingMenus(-1);
}

// While a command runs the box takes typing, but a stored tooling chosen
// from its list is not loaded under the command: a beep, the drawing as it
// was and the text as it was.
TEST_F(ToolingStore, AListChoiceWhileACommandRunsIsRefused) {
  Command.CurrentEntity = Shape(core::TypeCircle, 5, 0, 0, 0, -1);
  ShowITooling();
  platform::ComboBox& box = Combo();
  RunToolingWindowCommand("MarkItem", 1);  // the work file's records marked
  ASSERT_EQ(workfiles::ReadRecord(WorkFiles.ITool, 2).MarkFlag, -1);
  box.SetFocus();
  platform::YieldToEvents();
  box.SetText("Four Hits");
  int untooled = -1;
  for (int k = 0; k < box.ListCount(); ++k)
    if (box.List(k) == "Untooled Geometry") untooled = k;
  ASSERT_GE(untooled, 0);
  DisableToolingMenus();  // as a command does when it starts
  dialogs.beeps = 0;
  box.SetListIndex(untooled);
  EXPECT_EQ(dialogs.beeps, 1);
  EXPECT_EQ(box.Text(), "Four Hits");
  EXPECT_EQ(workfiles::ReadRecord(WorkFiles.ITool, 2).MarkFlag, -1);
  EnableToolingMenus(-1);
  // With the command ended the choice loads the untooled geometry.
  box.SetListIndex(-1);
  box.SetListIndex(untooled);
  EXPECT_EQ(dialogs.beeps, 1);
  EXPECT_EQ(workfiles::ReadRecord(WorkFiles.ITool, 2).MarkFlag, 0);
}

TEST_F(ToolingStore, OkRefusesABadDescriptionAndStaysOpen) {
  Command.CurrentEntity = Shape(core::TypeCircle, 5, 0, 0, 0, -1);
  ShowITooling();
  const auto library = LibraryFiles();
  for (const std::string text : {std::string(""), std::string("untooled GEOMETRY"), std::string(65, 'a'),
                                 std::string("Four, Hits"), std::string("Four\tHits"),
                                 // The list's end line: a tooling of that name would end the list.
                                 std::string("******"), std::string("  ******  ")}) {
    SCOPED_TRACE(text);
    dialogs.messages.clear();
    Combo().SetText(text);
    EXPECT_FALSE(PressIToolOk());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Invalid Tooling Description !");
    EXPECT_EQ(ToolingSession.WindowOpen, -1);
  }
  EXPECT_EQ(LibraryFiles(), library);
}

TEST_F(ToolingStore, TheListOffersFittingToolingsNewestFirstAndChoosesTheNewest) {
  const EntityRecord circle = Shape(core::TypeCircle, 5, 0, 0, 0, -1);
  const std::string folder = LibraryFolderFor(circle);
  for (const char* n : {"2.drw", "4.drw"}) ASSERT_TRUE(CopyLibraryFile(folder + "0.drw", folder + n));
  Write(folder + "Tooling.lkp",
        "Older,2,0,360,20240101.000000\r\nTurned,3,45,90,20250101.000000\r\nNewer,4,0,360,20240601.000000\r\n"
        "******\r\n");
  Command.CurrentEntity = circle;
  ShowITooling();
  ASSERT_EQ(Combo().ListCount(), 3);
  EXPECT_EQ(Combo().List(0), "Newer");
  EXPECT_EQ(Combo().List(1), "Older");
  EXPECT_EQ(Combo().List(2), "Untooled Geometry");
  EXPECT_EQ(Combo().ListIndex(), 0);
  EXPECT_EQ(ITool.SelectedEntry.Index, 4);
}

// A stored tooling's drawing is read as far as its file goes: a header
// whose record count is far beyond the file's records (here the count of a
// header of blanks) opens the window on the records the file holds.
TEST_F(ToolingStore, AStoredToolingWhoseHeaderCountsMoreRecordsThanItsFileOpensOnWhatTheFileHolds) {
  const EntityRecord circle = Shape(core::TypeCircle, 5, 0, 0, 0, -1);
  const std::string folder = LibraryFolderFor(circle);
  ASSERT_TRUE(CopyLibraryFile(folder + "0.drw", folder + "2.drw"));
  long records = 0;
  {
    platform::RecordFile file;
    ASSERT_TRUE(file.OpenOrCreate(platform::ResolvePath(folder + "2.drw"), core::kEntityRecordSize));
    records = file.Count();
    EntityRecord header = workfiles::ReadRecord(file, 1);
    header.RecordCount = 538976288;
    ASSERT_TRUE(workfiles::WriteRecord(file, 1, header));
  }
  ASSERT_GE(records, 2);
  Write(folder + "Tooling.lkp", "Damaged,2,0,360,20250101.000000\r\n******\r\n");
  Command.CurrentEntity = circle;
  ShowITooling();
  ASSERT_EQ(ToolingSession.WindowOpen, -1);
  EXPECT_EQ(ITool.SelectedEntry.Index, 2);
  EXPECT_EQ(ToolingSession.RecordCount, records);
  EXPECT_EQ(ToolingSession.StoredRecordCount, records);
  PressIToolCancel();
}

// A tooling list holding a line of binary bytes (a NUL in a description)
// cannot be written back as it was read: it is refused whole, so Ok stores
// nothing and the list keeps every byte.
TEST_F(ToolingStore, AToolingListWithBinaryBytesIsRefusedWholeAndKeptAsItIs) {
  const EntityRecord circle = Shape(core::TypeCircle, 5, 0, 0, 0, -1);
  const std::string folder = LibraryFolderFor(circle);
  ASSERT_TRUE(CopyLibraryFile(folder + "0.drw", folder + "2.drw"));
  for (const std::string bad : {std::string("Fo\0ur", 5), std::string("Four\x01"), std::string("Fo\x7Fur")}) {
    SCOPED_TRACE(testing::PrintToString(bad));
    const std::string list = "Older,2,0,360,20240101.000000\r\n" + bad + ",3,0,360,20250101.000000\r\n******\r\n";
    Write(folder + "Tooling.lkp", list);
    Command.CurrentEntity = circle;
    ShowITooling();
    const auto library = LibraryFiles();
    dialogs.messages.clear();
    Combo().SetText("New One");
    EXPECT_FALSE(PressIToolOk());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "The tooling list cannot be read.");
    EXPECT_EQ(Read(folder + "Tooling.lkp"), list);
    EXPECT_EQ(LibraryFiles(), library);
    PressIToolCancel();
  }
}

}  // namespace
}  // namespace itooltest
