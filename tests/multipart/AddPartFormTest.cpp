// The part chooser and the Add Part dialog driven headless: the chooser's
// list, preview, checks, folders, Search and close box; the dialog's
// opening for a new group and for an edit, its box rows, Ok at the end of
// the drawing and in place of an edited group, the canvas command, the
// turned part and Cancel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CanvasSession.h"
#include "FileSizeLimit.h"
#include "Session.h"
#include "canvas/CanvasMouse.h"
#include "core/EntityUpdate.h"
#include "core/JobFolders.h"
#include "core/Settings.h"
#include "core/StartupConfig.h"
#include "core/ToolLibrary.h"
#include "files/FileForms.h"
#include "files/FileSearch.h"
#include "multipart/LayoutOrder.h"
#include "multipart/MultiPart.h"
#include "multipart/MultiPartForms.h"
#include "multipart/MultiPartJob.h"
#include "multipart/MultiPartLayout.h"
#include "multipart/PartWindow.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Testing.h"
#include "workfiles/SessionFiles.h"
#include "workfiles/BendLinks.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"
#include "DemoMachine.h"
#include "ModalSteps.h"
#include "ReadOnlyFile.h"
#include "SlittingTools.h"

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

using testsupport::WhenShown;

class AddPartFormTest : public ::testing::Test {
 protected:
  AddPartFormTest() {
    multiparttest::UseDemoMachine(session.Dir());
    platform::MakeFolder(session.Dir() + "Jobs/Demo/OTHER");
    Config.JobSubDir = "JOBS";
    Config.JobDir = Config.JobsRoot + "Demo\\JOBS\\";
    WriteMlt();
    WritePart("JOBS", "BRACKET", 400, 300, {Tool("A"), Tool("B")});
    // The work drawing is a multi-part sheet.
    core::EntityRecord header = session.Record(1);
    header.Params[1] = 2500;
    header.Params[2] = 1250;
    header.StatusCode = 500;
    session.Put(1, header);
    Drawing.MultiPartSheet = -1;
    Drawing.DrawingSaved = -1;
    MainSession.InputMode = 1;
    InstallMultiPartLinks();
  }
  ~AddPartFormTest() override {
    if (AddPartForm().Loaded()) AddPartForm().Unload();
    if (PartForm().Loaded()) PartForm().Unload();
  }

  static core::EntityRecord Tool(const std::string& letter) {
    return letter == "A" ? ToolPunch(50, 50, "A", "RD 5", 5)
                         : letter == "B" ? ToolPunch(150, 50, "B", "SQ 10", 10) : ToolPunch(80, 80, "C", "OB 8", 8);
  }

  std::string PartFile(const std::string& folder, const std::string& name, const std::string& ext) const {
    return session.Dir() + "Jobs/Demo/" + folder + "/" + name + "." + ext;
  }

  void WritePart(const std::string& folder, const std::string& name, float x, float y,
                 const std::vector<core::EntityRecord>& records, std::int16_t status = 0, float clamp1 = 0,
                 float clamp3 = 0) {
    platform::RecordFile file;
    ASSERT_TRUE(file.OpenOrCreate(PartFile(folder, name, "drw"), core::kEntityRecordSize));
    core::EntityRecord header = canvastest::Header(x, y);
    header.RecordCount = static_cast<std::int32_t>(records.size()) + 1;
    header.StatusCode = status;
    header.Params[7] = clamp1;
    header.Params[9] = clamp3;
    workfiles::WriteRecord(file, 1, header);
    for (std::size_t k = 0; k < records.size(); ++k)
      workfiles::WriteRecord(file, static_cast<long>(k) + 2, records[k]);
    file.Close();
  }

  void WriteMlt(const char* gap = "5", const char* explode = "NO") {
    testsupport::WriteTextFile(session.Dir() + "Demo.mlt",
                               std::string("Sheet X : 2500\nSheet Y : 1250\nGap X : ") + gap + "\nGap Y : " + gap +
                                   "\nMargin X : 10\nMargin Y : 10\nStart Y : 20\nNotch : 2\nClamps : no\n"
                                   "Reverse : no\nExplode : " +
                                   explode + "\n");
  }

  // What "&Add Part" prepares once the chooser has named a part.
  void OpenNew(const std::string& relative = "JOBS\\BRACKET") {
    Drawing.PartName = core::FileNameOfPath(relative);
    Drawing.PartRelativePath = relative;
    MainSession.PickedEntity = 0;
    MainSession.InputMode = 0;
    core::ClearEntity(Command.CurrentEntity);
    Command.CurrentEntity.Type = core::TypeMultiPart;
    Command.CurrentEntity.Name = "Multi-Part";
    Command.CurrentEntity.Text = relative;
    ShowAddPart();
  }

  // What the pop-up "&Edit" prepares on the multi-part record n.
  void OpenEdit(std::int32_t n) {
    const core::EntityRecord r = session.Record(n);
    MainSession.PickedEntity = n;
    core::CopyEntity(r, MainSession.PickedCopy);
    MainSession.EditingExisting = -1;
    MainSession.InputMode = 2;
    core::CopyEntity(r, Command.CurrentEntity);
    Drawing.PartName = core::FileNameOfPath(r.Text.Str());
    Drawing.PartRelativePath = r.Text.Trimmed();
    ShowAddPart();
  }

  platform::Form& Form() { return AddPartForm(); }
  platform::TextBox& Box(const char* name, int i) { return *Form().Get<platform::TextBox>(name, i); }
  std::string Text(const char* name, int i) { return Box(name, i).Text(); }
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

  // Adds a new group of nx by ny parts through the dialog; the record
  // number of its multi-part record.
  std::int32_t AddGroup(int nx, int ny) {
    OpenNew();
    Enter("PartBox", 3, std::to_string(nx));
    Enter("PartBox", 4, std::to_string(ny));
    const std::int32_t first = MainSession.RecordCount + 1;
    Press("InptOk");
    return first;
  }

  canvastest::CanvasSession session{3000, 1500};
  platform::ScriptedDialogs dialogs;
};

template <class T>
T& Control(platform::Form& form, const char* name, int index = -1) {
  T* control = form.Get<T>(name, index);
  if (control == nullptr) throw std::runtime_error(std::string("no control ") + name);
  return *control;
}

}  // namespace

// ---- the chooser ----

TEST_F(AddPartFormTest, TheChooserShowsTheLastDrawingAndOkNamesItsFolder) {
  WritePart("OTHER", "PLATE", 1250, 2500, {Tool("A")});
  SaveLastFile("OTHER", "PLATE");
  session.Add(canvastest::Line(0, 0, 30, 40));
  platform::Form& form = PartForm();
  WhenShown(form, [&] {
    EXPECT_EQ(form.Caption(), "Add Part");
    // The last drawing's folder is current while the chooser is open.
    EXPECT_EQ(Config.JobSubDir, "OTHER");
    EXPECT_EQ(Control<platform::ListBox>(form, "DrawingList").Text(), "PLATE");
    EXPECT_EQ(Control<platform::Label>(form, "PreviewLabel", 1).Caption(), "PLATE");
    EXPECT_EQ(Control<platform::Label>(form, "PreviewLabel", 2).Caption(), "  1250 x 2500 ");
    Control<platform::CommandButton>(form, "LoadOk").Press();
  });
  ShowPartForm();
  EXPECT_FALSE(form.Loaded());
  EXPECT_EQ(HelperFlags.CancelFlag, 0);
  EXPECT_EQ(Drawing.PartName, "PLATE");
  EXPECT_EQ(Drawing.PartRelativePath, "OTHER\\PLATE");
  // The folder of the opening is current again.
  EXPECT_EQ(Config.JobSubDir, "JOBS");
  // The current point is the end of the drawing's last record.
  EXPECT_FLOAT_EQ(MainSession.CurrentX, 30);
  EXPECT_FLOAT_EQ(MainSession.CurrentY, 40);
  EXPECT_TRUE(dialogs.Texts().empty());
}

// A part the user may only read, in a folder that takes no new file, is
// shown and chosen: the chooser only reads the drawing.
TEST_F(AddPartFormTest, TheChooserTakesAPartItMayOnlyRead) {
  WritePart("OTHER", "PLATE", 1250, 2500, {Tool("A")});
  SaveLastFile("OTHER", "PLATE");
  const std::string before = testsupport::ReadWholeFile(PartFile("OTHER", "PLATE", "drw"));
  testsupport::ReadOnlyFile part(PartFile("OTHER", "PLATE", "drw"));
  testsupport::ReadOnlyFile folder(session.Dir() + "Jobs/Demo/OTHER");
  if (!part.Ok() || !folder.Ok()) GTEST_SKIP() << "this file system cannot make a file read-only for this user";
  platform::Form& form = PartForm();
  WhenShown(form, [&] {
    EXPECT_EQ(Control<platform::Label>(form, "PreviewLabel", 2).Caption(), "  1250 x 2500 ");
    Control<platform::CommandButton>(form, "LoadOk").Press();
  });
  ShowPartForm();
  EXPECT_FALSE(form.Loaded());
  EXPECT_TRUE(dialogs.Texts().empty());
  EXPECT_EQ(Drawing.PartRelativePath, "OTHER\\PLATE");
  EXPECT_EQ(testsupport::ReadWholeFile(PartFile("OTHER", "PLATE", "drw")), before);
}

TEST_F(AddPartFormTest, TheChooserRefusesWhatCannotBeLaidOut) {
  platform::MakeFolder(session.Dir() + "Jobs/Demo/EMPTY");
  WritePart("JOBS", "SHEET", 100, 100, {}, 500);
  WritePart("JOBS", "CLAMPED", 100, 100, {}, 0, 150);
  WritePart("JOBS", "CLAMP3", 100, 100, {}, 601, 0, 150);
  platform::Form& form = PartForm();
  struct Case {
    const char* Name;
    const char* Message;
  };
  const Case cases[] = {{"SHEET", "Selected Job is Already a Multi-Part !"},
                        {"CLAMPED", "Part Must Be Without Clamps\nTo Be Multi-Parted !"},
                        {"CLAMP3", nullptr}};
  WhenShown(form, [&] {
    auto& list = Control<platform::ListBox>(form, "DrawingList");
    // The last-file list names nothing: nothing is chosen, nothing shown.
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(Control<platform::Label>(form, "PreviewLabel", 2).Caption(), "");
    Control<platform::CommandButton>(form, "LoadOk").Press();
    EXPECT_EQ(dialogs.Texts().back(), "No Part Selected !");
    // An empty folder lists nothing.
    auto& folders = Control<platform::ComboBox>(form, "DirectoryList");
    for (int i = 0; i < folders.ListCount(); ++i)
      if (folders.List(i) == "EMPTY") folders.SetListIndex(i);
    EXPECT_EQ(Config.JobSubDir, "EMPTY");
    EXPECT_EQ(list.ListCount(), 0);
    Control<platform::CommandButton>(form, "LoadOk").Press();
    EXPECT_EQ(dialogs.Texts().back(), "No Part Selected !");
    for (int i = 0; i < folders.ListCount(); ++i)
      if (folders.List(i) == "JOBS") folders.SetListIndex(i);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.Name);
      for (int i = 0; i < list.ListCount(); ++i)
        if (list.List(i) == c.Name) list.SetListIndex(i);
      const std::size_t before = dialogs.Texts().size();
      if (c.Message != nullptr) {
        Control<platform::CommandButton>(form, "LoadOk").Press();
        ASSERT_EQ(dialogs.Texts().size(), before + 1);
        EXPECT_EQ(dialogs.Texts().back(), c.Message);
        EXPECT_TRUE(form.Loaded());
      }
    }
    // Clamp 3 alone and a status of 601 pass.
    Control<platform::CommandButton>(form, "LoadOk").Press();
  });
  EXPECT_TRUE(ShowPartForm());
  EXPECT_EQ(HelperFlags.CancelFlag, 0);
  EXPECT_EQ(Drawing.PartRelativePath, "JOBS\\CLAMP3");
  EXPECT_EQ(dialogs.beeps, 4);
}

TEST_F(AddPartFormTest, SearchChoosesAPartInAnotherFolder) {
  WritePart("OTHER", "HINGE", 200, 100, {Tool("A")});
  platform::Form& form = PartForm();
  platform::Form& search = SearchForm();
  WhenShown(form, [&] {
    WhenShown(search, [&] {
      Control<platform::TextBox>(search, "CriteriaBox").SetText("HING");
      Control<platform::CommandButton>(search, "CriteriaOk").Press();
      Control<platform::CommandButton>(search, "SearchOk").Press();
    });
    Control<platform::CommandButton>(form, "Search").Press();
  });
  // A cancel flag left set before the chooser opened (an Escape on the
  // canvas) does not undo the choice made in it.
  HelperFlags.CancelFlag = -1;
  EXPECT_TRUE(ShowPartForm());
  EXPECT_FALSE(form.Loaded());
  EXPECT_EQ(HelperFlags.CancelFlag, 0);
  EXPECT_EQ(Drawing.PartRelativePath, "OTHER\\HINGE");
  EXPECT_EQ(Config.JobSubDir, "JOBS");
  EXPECT_EQ(FileSearch.Result.Chosen, 0);
}

TEST_F(AddPartFormTest, TheCloseBoxAndEscCountAsCancel) {
  Drawing.PartRelativePath = "JOBS\\EARLIER";
  platform::Form& form = PartForm();
  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(way);
    HelperFlags.CancelFlag = 0;
    WhenShown(form, [&] {
      auto& folders = Control<platform::ComboBox>(form, "DirectoryList");
      for (int i = 0; i < folders.ListCount(); ++i)
        if (folders.List(i) == "OTHER") folders.SetListIndex(i);
      EXPECT_EQ(Config.JobSubDir, "OTHER");
      if (way == 0)
        platform::CloseByUser(form);
      else
        platform::PressKey(Control<platform::ListBox>(form, "DrawingList"), platform::KeyEscape);
    });
    EXPECT_FALSE(ShowPartForm());
    EXPECT_FALSE(form.Loaded());
    EXPECT_EQ(HelperFlags.CancelFlag, -1);
    EXPECT_EQ(Config.JobSubDir, "JOBS");
    EXPECT_EQ(Drawing.PartRelativePath, "JOBS\\EARLIER");
  }
}

// ---- the Add Part dialog ----

TEST_F(AddPartFormTest, ANewGroupOpensWithOneLayoutLinePerTool) {
  OpenNew();
  ASSERT_TRUE(AddPartDialogOpen());
  EXPECT_TRUE(dialogs.Texts().empty());
  EXPECT_EQ(Form().Caption(), "Add Multi-Part");
  EXPECT_EQ(MainSession.CommandCode, kCommandAddPart);
  EXPECT_EQ(Form().Find("SheetFrame"), nullptr);
  EXPECT_EQ(Form().Get<platform::Label>("NameLabel")->Caption(), "BRACKET");
  EXPECT_EQ(PartWindow.CountX[1], 1);
  EXPECT_FLOAT_EQ(PartWindow.GapX[1], 5);
  EXPECT_FLOAT_EQ(PartWindow.PitchX[1], 405);
  EXPECT_FLOAT_EQ(PartWindow.Width, 400);
  EXPECT_EQ(Text("PartBox", 7), "405");
  EXPECT_EQ(Form().Get<platform::OptionButton>("SwapOption", 2)->Caption(), "300 x 400");
  const std::vector<LayoutLine> lines = ReadLayoutFile(LayoutFilePath());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Letter, "A");
  EXPECT_EQ(lines[1].Letter, "B");
  EXPECT_EQ(lines[1].Start, -1);
  EXPECT_TRUE(std::filesystem::exists(Work.DrawPartStem + ".drw"));
}

TEST_F(AddPartFormTest, GapAndPitchBoxesDriveEachOther) {
  struct Case {
    bool Inch;
    int Box;
    const char* Typed;
    float GapX, PitchX, GapY, PitchY;
  };
  const Case cases[] = {
      {false, 5, "5", 5, 405, 5, 305},      {false, 7, "410", 10, 410, 5, 305},
      {false, 6, "20", 5, 405, 20, 320},    {false, 8, "310", 5, 405, 10, 310},
      {true, 5, "0.2", 5.08f, 405.08f, 5, 305},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Box);
    Machine.InchUnits = c.Inch ? -1 : 0;
    OpenNew();
    Enter("PartBox", c.Box, c.Typed);
    // Inch boxes show 4 decimals: the other boxes read back within that.
    const double within = c.Inch ? 2e-3 : 1e-4;
    EXPECT_NEAR(PartWindow.GapX[1], c.GapX, within);
    EXPECT_NEAR(PartWindow.PitchX[1], c.PitchX, within);
    EXPECT_NEAR(PartWindow.GapY[1], c.GapY, within);
    EXPECT_NEAR(PartWindow.PitchY[1], c.PitchY, within);
    Press("InptCncl");
  }
  Machine.InchUnits = 0;
}

TEST_F(AddPartFormTest, AltXInsertsTheSheetSizeAtTheCaret) {
  OpenNew();
  platform::TextBox& box = Box("PartBox", 1);
  box.GotFocus();
  box.SetText("10+");
  box.SetSelStart(3);
  box.SetSelLength(0);
  platform::PressKey(box, 'X', platform::AltMask);
  EXPECT_EQ(box.Text(), "10+2500");
  box.SetSelStart(0);
  box.SetSelLength(static_cast<int>(box.Text().size()));
  platform::PressKey(box, 'Y', platform::AltMask);
  EXPECT_EQ(box.Text(), "1250");
  box.LostFocus();
  EXPECT_FLOAT_EQ(PartWindow.PartDatumX, 1250);
}

TEST_F(AddPartFormTest, OkAppendsTheGroupAndAPartListLine) {
  testsupport::WriteTextFile(Work.DrawMainStem + ".prt", "FIRST  (4)\r\n");
  const std::int32_t first = AddGroup(3, 2);
  EXPECT_FALSE(AddPartDialogOpen());
  EXPECT_TRUE(dialogs.Texts().empty());
  ASSERT_EQ(MainSession.RecordCount, first + 2);
  const core::EntityRecord m = Main(first);
  EXPECT_EQ(m.Type, core::TypeMultiPart);
  EXPECT_EQ(m.Text, "JOBS\\BRACKET");
  EXPECT_EQ(m.TypeOption, 1);
  EXPECT_EQ(m.IntParams[1], 3);
  EXPECT_EQ(m.IntParams[2], 2);
  EXPECT_EQ(Main(first + 1).Tool.Letter, "A");
  EXPECT_EQ(Main(first + 2).Tool.Letter, "B");
  EXPECT_EQ(Main(first + 2).TypeOption, 1);
  EXPECT_EQ(testsupport::ReadWholeFile(Work.DrawMainStem + ".prt"), "FIRST  (4)\r\nBRACKET  (6)\r\n");
  EXPECT_TRUE(workfiles::SessionFilesOf(MainSession).CanUndo());
  EXPECT_NE(MainSession.UndoEnabled, 0);
  EXPECT_EQ(MainSession.CommandCode, 0);
  EXPECT_FALSE(std::filesystem::exists(LayoutFilePath()));
  // A second group takes the next number.
  const std::int32_t second = AddGroup(1, 1);
  EXPECT_EQ(Main(second).TypeOption, 2);
}

TEST_F(AddPartFormTest, CountsAreTakenAsWholeAbsoluteValues) {
  struct Case {
    const char* Typed;
    int Parts;  // 0: refused
  };
  for (const Case c : {Case{"-3", 3}, Case{"2.7", 2}, Case{"0", 0}, Case{"abc", 0}, Case{"", 0}}) {
    SCOPED_TRACE(c.Typed);
    dialogs.messages.clear();
    const std::int32_t before = MainSession.RecordCount;
    OpenNew();
    // The count box lets digits through only: the text is set as a paste would.
    Box("PartBox", 3).GotFocus();
    Box("PartBox", 3).SetText(c.Typed);
    Press("InptOk");
    if (c.Parts == 0) {
      // A count below 1 is refused at its box as the Ok takes it: a beep,
      // the refusal told, the box back at its count, nothing written.
      EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid Multi-Part !"});
      EXPECT_EQ(Text("PartBox", 3), "1");
      EXPECT_TRUE(AddPartDialogOpen());
      EXPECT_EQ(MainSession.RecordCount, before);
      Press("InptCncl");
    } else {
      EXPECT_TRUE(dialogs.Texts().empty());
      EXPECT_EQ(Main(before + 1).IntParams[1], c.Parts);
    }
  }
}

// A count pasted that is no number ("abc", or nothing) and then stepped
// by the spin buttons is refused as leaving its box refuses it: the
// refusal told, the box back at its count, the step not made.
TEST_F(AddPartFormTest, ASpinStepFromACountThatIsNoNumberIsRefusedAndTold) {
  for (const char* typed : {"abc", "", "0"}) {
    for (const bool up : {true, false}) {
      SCOPED_TRACE(std::string(typed) + (up ? ", up" : ", down"));
      dialogs.messages.clear();
      OpenNew();
      Form().Get<platform::SpinButton>("UpDown", 3)->ClickUp();
      ASSERT_EQ(Text("PartBox", 3), "2");
      Box("PartBox", 3).GotFocus();
      Box("PartBox", 3).SetText(typed);
      platform::SpinButton& spin = *Form().Get<platform::SpinButton>("UpDown", 3);
      if (up)
        spin.ClickUp();
      else
        spin.ClickDown();
      EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid Multi-Part !"});
      EXPECT_EQ(Text("PartBox", 3), "2");
      // The spin buttons go on from the count.
      dialogs.messages.clear();
      spin.ClickUp();
      EXPECT_TRUE(dialogs.Texts().empty());
      EXPECT_EQ(Text("PartBox", 3), "3");
      Press("InptCncl");
    }
  }
}

// A group that does not lie wholly on the sheet (2500 x 1250; parts of
// 400 x 300 at a pitch of 405 x 305) is told before anything is built: No
// leaves the dialog with its values and the drawing as it was, Yes builds
// it there. A group on the sheet is not asked about.
TEST_F(AddPartFormTest, AGroupOffTheSheetIsToldBeforeItIsBuilt) {
  struct Case {
    const char* why;
    const char* datumX;
    const char* datumY;
    const char* columns;
    int answer;  // 0: no question
    bool built;
  } cases[] = {
      {"datum beyond the sheet, No", "3000", "20", "1", platform::AnswerNo, false},
      {"datum below the sheet, No", "10", "-400", "1", platform::AnswerNo, false},
      {"the last column past the edge, No", "10", "20", "7", platform::AnswerNo, false},
      {"datum beyond the sheet, Yes", "3000", "20", "1", platform::AnswerYes, true},
      {"on the sheet", "10", "20", "6", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::int32_t count = MainSession.RecordCount;
    OpenNew();
    Enter("PartBox", 1, c.datumX);
    Enter("PartBox", 2, c.datumY);
    Enter("PartBox", 3, c.columns);
    Enter("PartBox", 4, "1");
    dialogs.messages.clear();
    if (c.answer != 0) dialogs.answers = {c.answer};
    Press("InptOk");
    if (c.answer != 0) {
      EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Part Lies Outside The Sheet !\n\nContinue ?"});
    } else {
      EXPECT_TRUE(dialogs.Texts().empty());
    }
    EXPECT_EQ(AddPartDialogOpen(), !c.built);
    if (c.built) {
      ASSERT_EQ(Main(count + 1).Type, core::TypeMultiPart);
      EXPECT_EQ(Main(count + 1).IntParams[1], std::stoi(c.columns));
    } else {
      EXPECT_EQ(MainSession.RecordCount, count);
      EXPECT_EQ(Text("PartBox", 1), c.datumX);
      EXPECT_EQ(Text("PartBox", 3), c.columns);
      Press("InptCncl");
    }
    ASSERT_FALSE(AddPartDialogOpen());
  }
}

TEST_F(AddPartFormTest, AnEditReplacesTheGroupInPlaceAndTheBendFileFollows) {
  for (int k = 0; k < 5; ++k) session.Add(canvastest::Line(0, 10.0f * k, 50, 10.0f * k));
  const std::int32_t group = AddGroup(2, 2);
  ASSERT_EQ(group, 7);
  const std::int32_t after = session.Add(canvastest::Punch(900, 900));
  ASSERT_EQ(after, 10);
  const std::string bends = Work.DrawMainStem + ".b01";
  ASSERT_TRUE(workfiles::WriteBendLinks(bends, {{after, 1}, {0, 0}}));
  MainSession.DatumOffsetX = 100;
  MainSession.DatumOffsetY = 50;
  // The part gains a tool meanwhile.
  WritePart("JOBS", "BRACKET", 400, 300, {Tool("A"), Tool("B"), Tool("C")});
  OpenEdit(group);
  ASSERT_TRUE(AddPartDialogOpen());
  EXPECT_EQ(Form().Caption(), "Edit Multi-Part");
  // The datum is shown relative to the datum offset and taken back with it.
  EXPECT_EQ(Text("PartBox", 1), "-100");
  Enter("PartBox", 3, "3");
  Press("InptOk");
  EXPECT_TRUE(dialogs.Texts().empty());
  ASSERT_EQ(MainSession.RecordCount, 11);
  const core::EntityRecord m = Main(7);
  EXPECT_EQ(m.Type, core::TypeMultiPart);
  EXPECT_EQ(m.TypeOption, 1);
  EXPECT_EQ(m.IntParams[1], 3);
  EXPECT_FLOAT_EQ(m.Points[1].X, 0);
  EXPECT_FLOAT_EQ(m.Points[1].Y, 0);
  EXPECT_EQ(Main(8).Tool.Letter, "A");
  EXPECT_EQ(Main(9).Tool.Letter, "B");
  EXPECT_EQ(Main(10).Tool.Letter, "C");
  EXPECT_EQ(Main(11).Type, canvastest::Punch(0, 0).Type);
  EXPECT_EQ(Main(6).Type, canvastest::Line(0, 0, 1, 1).Type);
  const auto links = workfiles::ReadBendLinks(bends);
  ASSERT_FALSE(links.empty());
  EXPECT_EQ(links[0].RecordNumber, 11);
  EXPECT_EQ(MainSession.PickedEntity, 0);
  EXPECT_EQ(MainSession.EditingExisting, 0);
}

TEST_F(AddPartFormTest, AnEditKeepsTheStoredOrderAddsNewToolsAndDropsGoneOnes) {
  const std::int32_t group = AddGroup(3, 2);
  // The stored order, with its corners, the other way round.
  core::EntityRecord a = Main(group + 1), b = Main(group + 2);
  a.IntParams[3] = 1;
  b.IntParams[3] = 2;
  b.IntParams[6] = 1;
  session.Put(group + 1, b);
  session.Put(group + 2, a);
  OpenEdit(group);
  std::vector<LayoutLine> lines = ReadLayoutFile(LayoutFilePath());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Letter, "B");
  EXPECT_EQ(lines[0].Start, 2);
  EXPECT_EQ(lines[0].Direction, 1);
  EXPECT_EQ(lines[1].Letter, "A");
  EXPECT_EQ(lines[1].Start, 1);
  // Confirmed: Ok keeps the order as it stands.
  Press("InptOk");
  EXPECT_EQ(Main(group + 1).Tool.Letter, "B");
  EXPECT_EQ(Main(group + 1).IntParams[3], 2);

  // A tool added: appended, not laid out; a tool gone: dropped.
  WritePart("JOBS", "BRACKET", 400, 300, {Tool("B"), Tool("C")});
  OpenEdit(group);
  lines = ReadLayoutFile(LayoutFilePath());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Letter, "B");
  EXPECT_EQ(lines[1].Letter, "C");
  EXPECT_EQ(lines[1].Start, -1);
  // Not confirmed any more: Ok chains the passes afresh. B along Y on 3
  // columns ends at the other corner of both sides, where C starts.
  Press("InptOk");
  EXPECT_EQ(Main(group + 1).Tool.Letter, "B");
  EXPECT_EQ(Main(group + 2).Tool.Letter, "C");
  EXPECT_EQ(Main(group + 1).IntParams[3], 2);
  EXPECT_EQ(Main(group + 2).IntParams[3], 1);
}

// A layout line naming a tool that the part does not hold (here the square
// punch under another name) builds nothing: a new group and an edited one
// alike are refused with the tool named, no undo checkpoint is taken, the
// drawing stays as it was and the dialog stays open.
TEST_F(AddPartFormTest, ALayoutLineWhoseToolIsNotInThePartBuildsNothing) {
  const std::int32_t group = AddGroup(2, 2);
  ASSERT_EQ(MainSession.RecordCount, 4);
  const auto generations = [] {
    int n = 0;
    n = static_cast<int>(workfiles::SessionFilesOf(MainSession).UndoStack().size());
    return n;
  };
  for (const bool edit : {false, true}) {
    SCOPED_TRACE(edit ? "an edit" : "a new group");
    dialogs.messages.clear();
    if (edit) {
      OpenEdit(group);
    } else {
      OpenNew();
      Enter("PartBox", 3, "3");
    }
    ASSERT_TRUE(AddPartDialogOpen());
    std::vector<std::string> lines = ReadLayoutFileLines(LayoutFilePath());
    ASSERT_EQ(lines.size(), 2u);
    const std::size_t at = lines[1].find("SQ 10");
    ASSERT_NE(at, std::string::npos);
    lines[1].replace(at, 5, "HEX 10");
    ASSERT_TRUE(WriteLayoutFile(lines));
    const std::string work = testsupport::ReadWholeFile(Work.DrawMainStem + ".drw");
    const int before = generations();
    Press("InptOk");
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Tool B HEX 10 Not In Part !"});
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages[0].title, "Strovane");
    EXPECT_TRUE(AddPartDialogOpen());
    EXPECT_EQ(MainSession.RecordCount, 4);
    EXPECT_TRUE(testsupport::ReadWholeFile(Work.DrawMainStem + ".drw") == work) << "the drawing changed";
    EXPECT_EQ(generations(), before);
    Press("InptCncl");
  }
}

// A part whose only fixed tools are rectangle ("D") punches turns by half
// turns only: the angle list offers 0 and 180, a typed angle that is no
// multiple of 180 is refused at its box (a beep, the box back at the angle
// as it was) and at Ok, and 180 is laid out.
TEST_F(AddPartFormTest, TheAngleBoxTakesOnlyTurnsThePartsFixedToolsCanFollow) {
  WritePart("JOBS", "SLOTS", 400, 300, {ToolPunch(50, 50, "D", "RECT 20X10", 20), Tool("A")});
  OpenNew("JOBS\\SLOTS");
  ASSERT_TRUE(AddPartDialogOpen());
  platform::ComboBox& angle = *Form().Get<platform::ComboBox>("AngleCombo");
  EXPECT_TRUE(angle.Enabled());
  ASSERT_EQ(angle.ListCount(), 2);
  EXPECT_EQ(angle.List(0), "0");
  EXPECT_EQ(angle.List(1), "180");
  const auto type = [&angle](const std::string& text) {
    angle.SetFocus();
    angle.SelectAllText();
    platform::TypeText(angle, text);
  };
  struct Case {
    const char* Typed;
    bool Taken;
  } cases[] = {{"45", false}, {"90", false}, {"180", true}, {"270", false}, {"540", true}, {"0", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    const float before = PartWindow.PartAngle;
    const std::string shown = angle.Text();
    dialogs.beeps = 0;
    type(c.Typed);
    angle.LostFocus();
    EXPECT_EQ(dialogs.beeps, c.Taken ? 0 : 1);
    if (c.Taken) {
      EXPECT_FLOAT_EQ(PartWindow.PartAngle, static_cast<float>(std::fmod(std::atof(c.Typed), 360.0)));
    } else {
      EXPECT_FLOAT_EQ(PartWindow.PartAngle, before);
      EXPECT_EQ(angle.Text(), shown);
    }
  }
  // Typed and Ok pressed before the box is left: refused the same way.
  const std::int32_t count = MainSession.RecordCount;
  type("90");
  dialogs.beeps = 0;
  Press("InptOk");
  EXPECT_EQ(dialogs.beeps, 1);
  EXPECT_TRUE(AddPartDialogOpen());
  EXPECT_EQ(MainSession.RecordCount, count);
  EXPECT_EQ(angle.Text(), "0");
  // Typed and the focus taken to Ok by a click: the box is refused as it
  // is left, and that Ok lays nothing out.
  type("45");
  dialogs.beeps = 0;
  platform::CommandButton& ok = *Form().Get<platform::CommandButton>("InptOk");
  ok.SetFocus();
  ASSERT_TRUE(ok.HasFocus());
  Press("InptOk");
  EXPECT_EQ(dialogs.beeps, 1);
  EXPECT_TRUE(AddPartDialogOpen());
  EXPECT_EQ(MainSession.RecordCount, count);
  EXPECT_EQ(angle.Text(), "0");
  // Turned by 180 about its datum the part reaches down and left of it: a
  // datum that keeps it on the sheet.
  Enter("PartBox", 1, "500");
  Enter("PartBox", 2, "400");
  type("180");
  Press("InptOk");
  ASSERT_FALSE(AddPartDialogOpen());
  EXPECT_TRUE(dialogs.Texts().empty());
  EXPECT_FLOAT_EQ(Main(count + 1).Params[10], 180);
}

// A part with a tool that no turn keeps locks the angle, unless the edited
// group stands at an angle the part does not allow: the box then stays
// open for an angle that it does.
TEST_F(AddPartFormTest, TheAngleBoxIsLockedWhenThePartAllowsNoTurn) {
  WritePart("JOBS", "SPECIAL", 400, 300, {ToolPunch(50, 50, "G", "KEY 12", 12)});
  OpenNew("JOBS\\SPECIAL");
  ASSERT_TRUE(AddPartDialogOpen());
  platform::ComboBox& angle = *Form().Get<platform::ComboBox>("AngleCombo");
  EXPECT_FALSE(angle.Enabled());
  ASSERT_EQ(angle.ListCount(), 1);
  Press("InptOk");
  ASSERT_FALSE(AddPartDialogOpen());
  const std::int32_t group = MainSession.RecordCount - 1;
  ASSERT_EQ(Main(group).Type, core::TypeMultiPart);
  core::EntityRecord m = Main(group);
  m.Params[10] = 90;
  session.Put(group, m);
  OpenEdit(group);
  ASSERT_TRUE(AddPartDialogOpen());
  EXPECT_TRUE(angle.Enabled());
  dialogs.beeps = 0;
  Press("InptOk");
  EXPECT_EQ(dialogs.beeps, 1);
  EXPECT_TRUE(AddPartDialogOpen());
  angle.SetFocus();
  angle.SelectAllText();
  platform::TypeText(angle, "0");
  Press("InptOk");
  EXPECT_FALSE(AddPartDialogOpen());
  EXPECT_FLOAT_EQ(Main(group).Params[10], 0);
}

TEST_F(AddPartFormTest, AnEditWhosePartPathLeadsOutIsAMissingPart) {
  for (const char* path : {"..\\..\\BRACKET", "JOBS\\..\\..\\x", "\\JOBS\\BRACKET", "JOBS\\GONE"}) {
    SCOPED_TRACE(path);
    dialogs.messages.clear();
    core::EntityRecord m;
    core::ClearEntity(m);
    m.Type = core::TypeMultiPart;
    m.Name = "Multi-Part";
    m.Text = path;
    m.TypeOption = 9;
    m.IntParams[1] = m.IntParams[2] = 1;
    const std::int32_t n = session.Add(m);
    const std::int32_t count = MainSession.RecordCount;
    OpenEdit(n);
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Single Part Missing or Moved!\n\nRedo Multi-Part"});
    // The dialog closed itself and left the drawing alone.
    EXPECT_FALSE(AddPartDialogOpen());
    EXPECT_EQ(MainSession.CommandCode, 0);
    EXPECT_EQ(MainSession.RecordCount, count);
  }
}

// Add Part on a full disk whose part is there (the working copy of the
// part, or one of its companions, cannot be written): "Disk Error !" once,
// not the missing-part message; the dialog closes and the drawing is left
// alone. With room the dialog opens.
TEST_F(AddPartFormTest, AnOpeningWhosePartCannotBeCopiedSaysDiskError) {
  struct Case {
    const char* What;
    long long Limit;
    bool BigCompanion;
  } cases[] = {{"the part drawing", 1000, false}, {"a companion", 4000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    platform::DeleteFile(PartFile("JOBS", "BRACKET", "prt"));
    if (c.BigCompanion) testsupport::WriteTextFile(PartFile("JOBS", "BRACKET", "prt"), std::string(6000, 'p'));
    const std::string work = testsupport::ReadWholeFile(Work.DrawMainStem + ".drw");
    const std::int32_t count = MainSession.RecordCount;
    std::vector<std::string> warnings;
    UndoHooks.ShowWarning = [&warnings](const std::string& text) { warnings.push_back(text); };
    dialogs.messages.clear();
    {
      testsupport::FileSizeLimit full(c.Limit);
      OpenNew();
    }
    std::vector<std::string> shown = warnings;
    for (const std::string& text : dialogs.Texts()) shown.push_back(text);
    EXPECT_EQ(shown, std::vector<std::string>{"Disk Error !"});
    EXPECT_FALSE(AddPartDialogOpen());
    EXPECT_EQ(MainSession.CommandCode, 0);
    EXPECT_EQ(MainSession.RecordCount, count);
    EXPECT_TRUE(testsupport::ReadWholeFile(Work.DrawMainStem + ".drw") == work) << "the drawing changed";

    warnings.clear();
    OpenNew();
    EXPECT_TRUE(warnings.empty());
    EXPECT_TRUE(AddPartDialogOpen());
    Press("InptCncl");
    UndoHooks.ShowWarning = nullptr;
  }
}

TEST_F(AddPartFormTest, APitchOfZeroAtTheOpeningHoldsNoParts) {
  WritePart("JOBS", "FLAT", 0, 300, {Tool("A")});
  WriteMlt("0");
  OpenNew("JOBS\\FLAT");
  EXPECT_TRUE(dialogs.Texts().empty());
  ASSERT_TRUE(AddPartDialogOpen());
  EXPECT_FLOAT_EQ(PartWindow.PitchX[1], 0);
  // Turned, the zero pitch is along Y: no parts.
  EXPECT_EQ(PartWindow.PartCount[2], 0);
  Press("InptCncl");
}

TEST_F(AddPartFormTest, CancelLeavesNothingBehind) {
  session.Add(canvastest::Line(0, 0, 10, 10));
  const std::string work = testsupport::ReadWholeFile(Work.DrawMainStem + ".drw");
  const auto folder = [&] {
    std::vector<std::string> names;
    platform::WaitForReplacedFilesFreed();  // the files removed are gone from the folder too
    for (const auto& e : std::filesystem::directory_iterator(session.Dir() + "Jobs/Demo/JOBS"))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = folder();
  OpenNew();
  Enter("PartBox", 3, "4");
  Form().Get<platform::OptionButton>("SwapOption", 2)->SetValue(true);
  platform::PressKey(Box("PartBox", 1), platform::KeyEscape);
  EXPECT_FALSE(AddPartDialogOpen());
  EXPECT_EQ(folder(), before);
  EXPECT_FALSE(std::filesystem::exists(LayoutFilePath()));
  EXPECT_FALSE(workfiles::SessionFilesOf(MainSession).CanUndo());
  EXPECT_EQ(testsupport::ReadWholeFile(Work.DrawMainStem + ".drw"), work);
  EXPECT_EQ(MainSession.CommandCode, 0);
  EXPECT_EQ(Drawing.DrawingSaved, -1);
  // A Multi-Part opening afterwards writes its own layout.
  EXPECT_FALSE(std::filesystem::exists(session.Dir() + "Temp.seq"));
}

// The dialog opens where the geometry input dialogs stand, never at the
// corner of the screen, and leaves its own place there when it closes.
TEST_F(AddPartFormTest, TheDialogOpensWhereTheInputDialogsStand) {
  Command.InputFormLeft = 3000.0f;
  Command.InputFormTop = 2400.0f;
  OpenNew();
  ASSERT_TRUE(AddPartDialogOpen());
  EXPECT_EQ(Form().Left(), 3000);
  EXPECT_EQ(Form().Top(), 2400);
  Form().Move(4500, 1500);
  Press("InptCncl");
  EXPECT_EQ(Command.InputFormLeft, 4500.0f);
  EXPECT_EQ(Command.InputFormTop, 1500.0f);
}

TEST_F(AddPartFormTest, CancellingAnEditRedrawsAPickedSinglePartAsItStands) {
  // A group of one part each way was highlighted when picked: Cancel draws it
  // again in the normal mode. A larger group was drawn as its window and
  // needs nothing.
  const struct {
    std::int16_t across, down;
    bool redrawn;
  } cases[] = {{1, 1, true}, {2, 1, false}, {1, 2, false}, {2, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.across) + "x" + std::to_string(c.down));
    const std::int32_t group = AddGroup(c.across, c.down);
    OpenEdit(group);
    ASSERT_TRUE(AddPartDialogOpen());
    session.draws.clear();
    const std::int32_t count = MainSession.RecordCount;
    Press("InptCncl");
    EXPECT_FALSE(AddPartDialogOpen());
    EXPECT_EQ(MainSession.RecordCount, count);
    const auto drawn = std::count_if(session.draws.begin(), session.draws.end(), [&](const canvastest::DrawCall& d) {
      return d.Record == group && d.Mode == 1 && d.Entity.Type == core::TypeMultiPart;
    });
    EXPECT_EQ(drawn, c.redrawn ? 1 : 0);
    EXPECT_EQ(MainSession.PickedEntity, 0);
    EXPECT_EQ(MainSession.InputMode, 1);
  }
}

TEST_F(AddPartFormTest, ATurnedGroupSavesThePartTurnedOnceAndACancelKeepsItsName) {
  OpenNew();
  Form().Get<platform::OptionButton>("SwapOption", 2)->SetValue(true);
  // The turned part does not fit the window of one part as drawn.
  EXPECT_EQ(PartWindow.PartCount[2], 0);
  // Both counts at once: a count of 0 in the other box would empty the grid.
  Box("PartBox", 3).GotFocus();
  Box("PartBox", 3).SetText("1");
  Enter("PartBox", 4, "1");
  EXPECT_EQ(PartWindow.PartCount[2], 1);
  platform::Form& save = SaveForm();
  const std::string copy = testsupport::ReadWholeFile(Work.DrawPartStem + ".drw");
  // The save cancelled: the dialog stays, the part keeps its name.
  WhenShown(save, [&] { platform::PressKey(save, platform::KeyEscape); });
  Press("InptOk");
  EXPECT_TRUE(AddPartDialogOpen());
  EXPECT_EQ(Drawing.PartName, "BRACKET");
  EXPECT_EQ(testsupport::ReadWholeFile(Work.DrawPartStem + ".drw"), copy);
  // Saved under a new name: the group names the turned part.
  WhenShown(save, [&] {
    auto* name = save.Get<platform::ComboBox>("NameCombo");
    ASSERT_NE(name, nullptr);
    name->SetText("BRACKET90");
    save.Get<platform::CommandButton>("SaveOk")->Press();
  });
  const std::int32_t first = MainSession.RecordCount + 1;
  Press("InptOk");
  EXPECT_TRUE(dialogs.Texts().empty()) << dialogs.Texts().front();
  EXPECT_FALSE(AddPartDialogOpen());
  ASSERT_EQ(MainSession.RecordCount, first + 2);
  EXPECT_EQ(Main(first).Text, "JOBS\\BRACKET90");
  EXPECT_FLOAT_EQ(Main(first).Params[11], 300);
  platform::RecordFile turned;
  ASSERT_TRUE(turned.OpenOrCreate(PartFile("JOBS", "BRACKET90", "drw"), core::kEntityRecordSize));
  const core::EntityRecord header = workfiles::ReadRecord(turned, 1);
  EXPECT_FLOAT_EQ(header.Params[1], 300);
  EXPECT_FLOAT_EQ(header.Params[2], 400);
  // (50, 50) turned once about the part: (300 - 50, 50).
  EXPECT_FLOAT_EQ(workfiles::ReadRecord(turned, 2).Points[4].X, 250);
  EXPECT_EQ(testsupport::ReadWholeFile(Work.DrawMainStem + ".prt"), "BRACKET90  (1)\r\n");
}

// The turned part saved under the part's own name and folder (refused in
// the save dialog, which is then left), or under a path too long for a
// group's records: the layout is refused and told, the dialog stays, the
// working copy is not turned, the part keeps its name and its drawing as
// drawn.
TEST_F(AddPartFormTest, ATurnedPartSavedUnderItsOwnNameOrATooLongPathIsRefused) {
  const std::string longFolder(66, 'L');
  platform::MakeFolder(session.Dir() + "Jobs/Demo/" + longFolder);
  struct Case {
    const char* Why;
    std::string Folder, Name;
    std::vector<std::string> Told;
  } cases[] = {
      {"the part's own name and folder", "JOBS", "bracket", {"Turned Part Needs A Name Of Its Own !"}},
      {"a path of 73 characters", longFolder, "BRACKE", {"Part Path Too Long For A Multi-Part !"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    OpenNew();
    Form().Get<platform::OptionButton>("SwapOption", 2)->SetValue(true);
    Box("PartBox", 3).GotFocus();
    Box("PartBox", 3).SetText("1");
    Enter("PartBox", 4, "1");
    const std::string copy = testsupport::ReadWholeFile(Work.DrawPartStem + ".drw");
    const std::string part = testsupport::ReadWholeFile(PartFile("JOBS", "BRACKET", "drw"));
    const std::int32_t count = MainSession.RecordCount;
    dialogs.messages.clear();
    platform::Form& save = SaveForm();
    WhenShown(save, [&] {
      auto* folders = save.Get<platform::ComboBox>("DirectoryList");
      ASSERT_NE(folders, nullptr);
      for (int k = 0; k < folders->ListCount(); ++k)
        if (core::Trim(folders->List(k)) == c.Folder) folders->SetListIndex(k);
      ASSERT_EQ(core::Trim(folders->Text()), c.Folder);
      save.Get<platform::ComboBox>("NameCombo")->SetText(c.Name);
      save.Get<platform::CommandButton>("SaveOk")->Press();
      // Refused in the save dialog, which stays for another name: left.
      if (save.Visible()) save.Get<platform::CommandButton>("SaveCncl")->Press();
    });
    Press("InptOk");
    EXPECT_EQ(dialogs.Texts(), c.Told);
    EXPECT_TRUE(AddPartDialogOpen());
    EXPECT_EQ(MainSession.RecordCount, count);
    EXPECT_EQ(Drawing.PartName, "BRACKET");
    EXPECT_EQ(Drawing.PartRelativePath, "JOBS\\BRACKET");
    EXPECT_EQ(Drawing.PartPathStem, Config.JobsRoot + "Demo\\JOBS\\BRACKET");
    EXPECT_EQ(testsupport::ReadWholeFile(Work.DrawPartStem + ".drw"), copy) << "the working copy turned";
    EXPECT_EQ(testsupport::ReadWholeFile(PartFile("JOBS", "BRACKET", "drw")), part) << "the part turned";
    Press("InptCncl");
    Config.JobSubDir = "JOBS";
  }
}

TEST_F(AddPartFormTest, TheCanvasMovesTheWindowAndWritesTheBoxes) {
  OpenNew();
  MainSession.DatumOffsetX = 10;
  double x = 500, y = 250;
  CanvasMouseDown(MainSession, 1, 0, x, y);
  EXPECT_FLOAT_EQ(PartWindow.Corner1X, 500);
  EXPECT_FLOAT_EQ(PartWindow.Width, 400);
  EXPECT_EQ(Text("WindowBox", 1), "490");
  EXPECT_EQ(Text("PartBox", 1), "490");
  x = 1350;
  y = 600;
  CanvasMouseUp(MainSession, 2, 0, x, y);
  // Corner 2 sizes the window; the parts that fit are counted.
  EXPECT_FLOAT_EQ(PartWindow.Width, 850);
  EXPECT_EQ(PartWindow.CountX[1], 2);
  EXPECT_EQ(Text("PartBox", 3), "2");
  Press("InptOk");
  EXPECT_EQ(Main(MainSession.RecordCount - 2).IntParams[1], 2);
  EXPECT_FLOAT_EQ(Main(MainSession.RecordCount - 2).Points[1].X, 500);
}

namespace {

// A punching machine whose library defaults name two slitting tools that
// the part's sides allow, in a station with a free place.
class AddPartAutoCutTest : public AddPartFormTest {
 protected:
  AddPartAutoCutTest() {
    Machine.PunchMachine = -1;
    Machine.ProfilerPresent = 0;
    testsupport::InstallSlittingTools(3, {20, 5}, {5, 20});
  }
};

}  // namespace

TEST_F(AddPartAutoCutTest, ANewGroupCutsItsPartsApartAndAnEditRechecksTheSlittingTools) {
  OpenNew();
  EXPECT_EQ(Form().Get<platform::CheckBox>("ACutFlag")->Value(), 1);
  EXPECT_EQ(Command.CurrentEntity.IntParams[4], 2);  // the Y line first
  Box("PartBox", 3).GotFocus();
  Box("PartBox", 3).SetText("3");
  Enter("PartBox", 4, "2");
  Press("InptOk");
  ASSERT_FALSE(AddPartDialogOpen());
  // The multi-part, its two tools, 4 columns of 2 Y cuts, 3 rows of 3 X cuts.
  ASSERT_EQ(MainSession.RecordCount, 1 + 1 + 2 + 8 + 9);
  std::vector<std::int16_t> types;
  for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) types.push_back(Main(n).Type);
  EXPECT_EQ(std::count(types.begin(), types.end(), core::TypeAutoCutLine2), 8);
  EXPECT_EQ(std::count(types.begin(), types.end(), core::TypeAutoCutLine1), 9);
  for (std::int32_t n = 3; n <= MainSession.RecordCount; ++n) EXPECT_EQ(Main(n).TypeOption, 1) << n;

  std::vector<core::EntityRecord> before;
  for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) before.push_back(Main(n));
  // The edit takes the slitting lines the group holds.
  AutoCutLines = {};
  OpenEdit(2);
  EXPECT_EQ(Form().Get<platform::CheckBox>("ACutFlag")->Value(), 1);
  EXPECT_EQ(AutoCutLines[1].Tool.Description, "SLIT X");
  EXPECT_NE(AutoCutLines[2].Tool.Tooled, 0);
  Press("InptOk");
  // An Ok that changed nothing writes the same group again, cuts and all.
  ASSERT_EQ(MainSession.RecordCount, 1 + 1 + 2 + 8 + 9);
  for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
    EXPECT_EQ(Main(n).Type, types[static_cast<std::size_t>(n - 2)]) << n;
    EXPECT_EQ(Main(n).Points[1], before[static_cast<std::size_t>(n - 2)].Points[1]) << n;
  }

  // A part grown too narrow for the X slitting tool (20 > 22 - 2 x 2): the
  // edit opens without auto-cut and Ok writes no cuts.
  WritePart("JOBS", "BRACKET", 22, 300, {Tool("A"), Tool("B")});
  OpenEdit(2);
  EXPECT_EQ(Form().Get<platform::CheckBox>("ACutFlag")->Value(), 0);
  EXPECT_EQ(AutoCutLines[1].Tool.Tooled, 0);
  EXPECT_EQ(AutoCutLines[2].Tool.Tooled, 0);
  Press("InptOk");
  EXPECT_EQ(MainSession.RecordCount, 1 + 1 + 2);
  EXPECT_TRUE(dialogs.Texts().empty());
}

// On a machine with a profiling head a new layout starts without auto-cut;
// ticked by hand, the group is built with its slitting cuts. An edit of
// that group shows Auto-Cut as built, and its Ok keeps the cuts (nothing
// changed), builds them anew for a changed grid, or leaves them out only
// when the user unticks the box.
TEST_F(AddPartAutoCutTest, AnEditKeepsTheGroupsAutoCutOnAMachineWithAProfilingHead) {
  Machine.ProfilerPresent = -1;
  // Y cuts: a column more than the parts along X, per row; X cuts: a row
  // more than the parts along Y, per column.
  const auto cuts = [](int nx, int ny) { return std::pair{(ny + 1) * nx, (nx + 1) * ny}; };
  const auto groupCuts = [] {
    int x = 0, y = 0;
    for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
      x += Main(n).Type == core::TypeAutoCutLine1 ? 1 : 0;
      y += Main(n).Type == core::TypeAutoCutLine2 ? 1 : 0;
    }
    return std::pair{x, y};
  };
  OpenNew();
  platform::CheckBox& flag = *Form().Get<platform::CheckBox>("ACutFlag");
  EXPECT_EQ(flag.Value(), 0);
  flag.SetValue(1);
  Enter("PartBox", 3, "5");
  Enter("PartBox", 4, "4");
  Press("InptOk");
  ASSERT_FALSE(AddPartDialogOpen());
  ASSERT_EQ(groupCuts(), cuts(5, 4));
  const std::int16_t mode = Main(2).IntParams[4];
  EXPECT_NE(mode, 0);

  struct Step {
    const char* What;
    const char* CountX;  // nullptr: left as it is
    bool Untick;
    std::pair<int, int> Cuts;
  } steps[] = {
      {"Ok with nothing changed", nullptr, false, cuts(5, 4)},
      {"a count changed", "3", false, cuts(3, 4)},
      {"the box unticked", nullptr, true, {0, 0}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.What);
    OpenEdit(2);
    ASSERT_TRUE(AddPartDialogOpen());
    EXPECT_EQ(Form().Get<platform::CheckBox>("ACutFlag")->Value(), 1);
    if (step.CountX != nullptr) Enter("PartBox", 3, step.CountX);
    if (step.Untick) Form().Get<platform::CheckBox>("ACutFlag")->SetValue(0);
    Press("InptOk");
    ASSERT_FALSE(AddPartDialogOpen());
    EXPECT_TRUE(dialogs.Texts().empty());
    EXPECT_EQ(groupCuts(), step.Cuts);
    if (!step.Untick) EXPECT_EQ(Main(2).IntParams[4], mode);
  }
}

TEST_F(AddPartFormTest, ANewGroupIsExplodedWhenTheSettingsAskForIt) {
  WriteMlt("5", "YES");
  const std::int32_t first = AddGroup(2, 1);
  // The part's two punches at both positions; no multi-part record stays.
  ASSERT_EQ(MainSession.RecordCount, first + 3);
  for (std::int32_t n = first; n <= MainSession.RecordCount; ++n) EXPECT_NE(Main(n).Type, core::TypeMultiPart);
  // An edit is never exploded.
  WriteMlt("5", "NO");
  const std::int32_t group = AddGroup(1, 1);
  WriteMlt("5", "YES");
  OpenEdit(group);
  Press("InptOk");
  EXPECT_EQ(Main(group).Type, core::TypeMultiPart);
}

// The working copy turned by 90 degrees for a "Y  X" layout: a part of 100
// by 40 becomes one of 40 by 100, every point (x, y) goes to (40 - y, x),
// angles turn by 90 and the grain follows.
TEST_F(AddPartFormTest, TheTurnedPartExchangesItsSidesOnce) {
  core::EntityRecord punch = canvastest::Punch(10, 5);
  core::EntityRecord line = canvastest::Line(0, 0, 20, 0);
  core::EntityRecord arc = testsupport::ArcRecord(50, 20, 10, 300, 60);
  core::UpdateEntity(arc);
  core::EntityRecord stop;
  core::ClearEntity(stop);
  stop.Type = core::TypeProgramStop;
  stop.Name = "Program Stop";
  for (core::PointXY& point : stop.Points) point = {30, 10};
  stop.Params[10] = 15;
  const struct {
    std::int16_t Grain, Turned;
  } grains[] = {{1, 2}, {2, 1}, {0, 0}, {3, 0}};
  for (const auto& g : grains) {
    SCOPED_TRACE(g.Grain);
    platform::RecordFile file;
    ASSERT_TRUE(file.OpenOrCreate(Work.DrawPartStem + ".drw", core::kEntityRecordSize));
    core::EntityRecord header = canvastest::Header(100, 40);
    header.RecordCount = 5;
    header.IntParams[1] = g.Grain;
    workfiles::WriteRecord(file, 1, header);
    workfiles::WriteRecord(file, 2, punch);
    workfiles::WriteRecord(file, 3, line);
    workfiles::WriteRecord(file, 4, arc);
    workfiles::WriteRecord(file, 5, stop);
    file.Close();
    ASSERT_TRUE(TurnPartWorkingCopy());
    ASSERT_TRUE(file.OpenOrCreate(Work.DrawPartStem + ".drw", core::kEntityRecordSize));
    const core::EntityRecord h = workfiles::ReadRecord(file, 1);
    EXPECT_FLOAT_EQ(h.Params[1], 40);
    EXPECT_FLOAT_EQ(h.Params[2], 100);
    EXPECT_EQ(h.IntParams[1], g.Turned);
    const core::EntityRecord p = workfiles::ReadRecord(file, 2);
    EXPECT_NEAR(p.Points[4].X, 35, 1e-4);
    EXPECT_NEAR(p.Points[4].Y, 10, 1e-4);
    const core::EntityRecord l = workfiles::ReadRecord(file, 3);
    EXPECT_NEAR(l.Points[1].X, 40, 1e-4);
    EXPECT_NEAR(l.Points[1].Y, 0, 1e-4);
    EXPECT_NEAR(l.Params[10], 90, 1e-4);
    const core::EntityRecord a = workfiles::ReadRecord(file, 4);
    EXPECT_NEAR(a.Params[10], 30, 1e-4);
    EXPECT_NEAR(a.Points[4].X, 20, 1e-4);
    EXPECT_NEAR(a.Points[4].Y, 50, 1e-4);
    // A program stop has its point turned and no angle changed.
    const core::EntityRecord s = workfiles::ReadRecord(file, 5);
    EXPECT_NEAR(s.Points[1].X, 30, 1e-4);
    EXPECT_NEAR(s.Points[1].Y, 30, 1e-4);
    EXPECT_FLOAT_EQ(s.Params[10], 15);
    file.Close();
  }
}

// Ok chains a layout that was not confirmed through the passes' end
// corners, which the Multi Part dialog shares: each pass starts where the
// one before it ends, the last keeps its start, and a grid of one row or
// part fits the corners to it.
TEST_F(AddPartFormTest, OkChainsAnUnconfirmedLayout) {
  struct Case {
    int NX, NY;
    std::int16_t StartA, SweepA, StartB, SweepB;
    std::int16_t ChainedA, ChainedB;
  };
  const Case cases[] = {
      {3, 2, -1, 0, 0, 1, 2, 0},   // B keeps 0 and ends at 3; A ends at 0
      {1, 1, -1, 0, 2, 0, 1, 0},   // one part: A chained to 1; B's 2 becomes 0
      {1, 1, -1, 0, 3, 0, 0, 1},   // A chained to 0; B's 3 becomes 1
      {3, 3, 1, 0, 3, 1, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.NX) + " x " + std::to_string(c.NY) + " from " + std::to_string(c.StartB));
    OpenNew();
    const LayoutLine a = ReadLayoutFile(LayoutFilePath()).at(0), b = ReadLayoutFile(LayoutFilePath()).at(1);
    ASSERT_TRUE(WriteLayoutFile({ConfirmedLayoutLine(LayoutLineText(a), c.StartA, c.SweepA),
                                 ConfirmedLayoutLine(LayoutLineText(b), c.StartB, c.SweepB)}));
    Box("PartBox", 3).GotFocus();
    Box("PartBox", 3).SetText(std::to_string(c.NX));
    Enter("PartBox", 4, std::to_string(c.NY));
    const std::int32_t first = MainSession.RecordCount + 1;
    Press("InptOk");
    ASSERT_EQ(MainSession.RecordCount, first + 2);
    EXPECT_EQ(Main(first + 1).IntParams[3], c.ChainedA);
    EXPECT_EQ(Main(first + 2).IntParams[3], c.ChainedB);
  }
}

// A part with profile tooling and punch tools: on a machine with a profile
// head its line comes last, not laid out; without one it is left out.
TEST_F(AddPartFormTest, TheProfileHeadsLineComesLastOnAProfilingMachine) {
  Material.DefaultProfileTool.Tooled = -1;
  Material.DefaultProfileTool.Letter = "P";
  Material.DefaultProfileTool.Description = "Laser";
  Material.DefaultProfileTool.Sizes[1] = 0.2f;
  Material.DefaultProfileTool.StationType = 1;
  Material.DefaultProfileTool.ToolAngle = 0;
  core::EntityRecord cut = canvastest::Line(0, 0, 100, 0);
  cut.Tool = Material.DefaultProfileTool;
  core::UpdateEntity(cut);
  WritePart("JOBS", "BRACKET", 400, 300, {Tool("A"), cut, Tool("B"), Tool("C")});
  for (const bool profiler : {true, false}) {
    SCOPED_TRACE(profiler);
    Machine.ProfilerPresent = profiler ? -1 : 0;
    OpenNew();
    std::vector<std::string> letters;
    for (const LayoutLine& line : ReadLayoutFile(LayoutFilePath())) {
      letters.push_back(line.Letter);
      EXPECT_EQ(line.Start, -1);
    }
    EXPECT_EQ(letters, profiler ? (std::vector<std::string>{"A", "B", "C", "P"})
                                : (std::vector<std::string>{"A", "B", "C"}));
    Press("InptCncl");
  }
  Machine.ProfilerPresent = 0;
}
