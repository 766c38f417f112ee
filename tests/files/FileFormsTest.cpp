// The save, load and search dialogs driven as a user drives them: names
// typed, folders chosen, Ok, Esc and the window's close box.

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "FilesFixture.h"
#include "core/Settings.h"
#include "files/DrawingFiles.h"
#include "files/FileForms.h"
#include "files/FileSearch.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Testing.h"
#include "workfiles/SessionState.h"
#include "ModalSteps.h"
#include "ReadOnlyFile.h"

namespace filestest {
namespace {

template <class T>
T& Control(platform::Form& form, const char* name, int index = -1) {
  T* control = form.Get<T>(name, index);
  if (control == nullptr) throw std::runtime_error(std::string("no control ") + name);
  return *control;
}

using testsupport::WhenShown;

class FileForms : public FilesFixture {
 protected:
  FileForms() { session.Add(canvastest::Line(0, 0, 100, 50)); }
};

TEST_F(FileForms, SaveDialogTakesAFilteredNameAndTheChosenFolder) {
  platform::Form& form = SaveForm();
  WhenShown(form, [&] {
    auto& name = Control<platform::ComboBox>(form, "NameCombo");
    auto& folders = Control<platform::ComboBox>(form, "DirectoryList");
    EXPECT_TRUE(name.Visible());
    EXPECT_FALSE(Control<platform::TextBox>(form, "NameBox").Visible());
    ASSERT_EQ(folders.ListCount(), 2);
    EXPECT_EQ(folders.Text(), "Jobs1");
    folders.SetListIndex(1);
    EXPECT_EQ(Config.JobSubDir, "Jobs2");
    platform::TypeText(name, "Par/t 1");  // the "/" is refused with a beep
    EXPECT_EQ(name.Text(), "Part 1");
    Control<platform::CommandButton>(form, "SaveOk").Press();
  });
  ShowSaveForm("Save Drawing");
  EXPECT_FALSE(form.Loaded());
  EXPECT_TRUE(std::filesystem::exists(Jobs("Jobs2/Part 1.drw")));
  EXPECT_EQ(Drawing.JobName, "Part 1");
  EXPECT_GE(dialogs.beeps, 1);
}

// The name the box offers is selected as it opens: a name typed takes its
// place, and the drawing is saved under the name typed alone. (A part is
// saved from the part drawing of a layout, which this drawing is not: its
// box is cancelled once the name is typed.)
TEST_F(FileForms, TheOfferedNameIsSelectedSoATypedNameReplacesIt) {
  platform::Form& form = SaveForm();
  struct Case {
    const char* Caption;
    std::string* Offered;
    const char* Typed;
    bool Saves;
  };
  const Case cases[] = {{"Save Drawing", &Drawing.JobName, "PARTB", true},
                        {"Save Part", &Drawing.PartName, "PARTC", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Caption);
    *c.Offered = "PARTA";
    WhenShown(form, [&] {
      auto& name = Control<platform::ComboBox>(form, "NameCombo");
      EXPECT_EQ(name.Text(), "PARTA");
      EXPECT_EQ(name.SelLength(), 5);
      platform::TypeText(name, c.Typed);
      EXPECT_EQ(name.Text(), c.Typed);
      Control<platform::CommandButton>(form, c.Saves ? "SaveOk" : "SaveCncl").Press();
    });
    ShowSaveForm(c.Caption);
    EXPECT_FALSE(form.Loaded());
    EXPECT_EQ(std::filesystem::exists(Jobs(std::string("Jobs1/") + c.Typed + ".drw")), c.Saves);
    EXPECT_FALSE(std::filesystem::exists(Jobs(std::string("Jobs1/PARTA") + c.Typed + ".drw")));
  }
  EXPECT_TRUE(dialogs.messages.empty()) << ::testing::PrintToString(dialogs.Texts());
}

TEST_F(FileForms, EscAndTheCloseBoxSaveNothingAndGoBackToTheFolder) {
  platform::Form& form = SaveForm();
  for (bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Esc");
    WhenShown(form, [&] {
      Control<platform::ComboBox>(form, "DirectoryList").SetListIndex(1);
      Control<platform::ComboBox>(form, "NameCombo").SetText("Nothing");
      if (closeBox)
        platform::CloseByUser(form);
      else
        platform::PressKey(Control<platform::ComboBox>(form, "NameCombo"), platform::KeyEscape);
    });
    ShowSaveForm("Save Part");
    EXPECT_FALSE(form.Loaded());
    EXPECT_EQ(Config.JobSubDir, "Jobs1");
    EXPECT_EQ(Drawing.PartName, "");
    EXPECT_FALSE(std::filesystem::exists(Jobs("Jobs2/Nothing.drw")));
  }
}

TEST_F(FileForms, ARefusedNameKeepsTheDialogOpen) {
  platform::Form& form = SaveForm();
  WhenShown(form, [&] {
    Control<platform::ComboBox>(form, "NameCombo").SetText("auto-reposition");
    Control<platform::CommandButton>(form, "SaveOk").Press();
    EXPECT_TRUE(form.Loaded());
    EXPECT_TRUE(Control<platform::ComboBox>(form, "NameCombo").HasFocus());
    Control<platform::CommandButton>(form, "SaveCncl").Press();
  });
  ShowSaveForm("Save Drawing");
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid Drawing Name !\n\nReserved For System Use"});
}

TEST_F(FileForms, LoadDialogShowsThePreviewAndLoads) {
  Drawing.JobName = "Shown";
  platform::Form& save = SaveForm();
  WhenShown(save, [&] { Control<platform::CommandButton>(save, "SaveOk").Press(); });
  ShowSaveForm("Save Drawing");
  ASSERT_TRUE(std::filesystem::exists(Jobs("Jobs1/Shown.bmp")));
  session.Add(canvastest::Punch(1, 1));  // unsaved work: the question comes first
  Drawing.DrawingSaved = 0;
  dialogs.answers.push_back(platform::AnswerNo);

  platform::Form& form = LoadForm();
  WhenShown(form, [&] {
    auto& list = Control<platform::ListBox>(form, "DrawingList");
    // The last drawing saved is chosen already.
    ASSERT_EQ(list.ListIndex(), 0);
    EXPECT_EQ(Control<platform::Label>(form, "PreviewLabel", 1).Caption(), "Shown");
    EXPECT_EQ(Control<platform::Label>(form, "PreviewLabel", 2).Caption(), "  1000 x 500 ");
    Control<platform::CommandButton>(form, "LoadOk").Press();
  });
  ShowLoadForm();
  EXPECT_FALSE(form.Loaded());
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Drawing Has Not Been Saved !\n\nSave Drawing Before Continuing ?"});
  EXPECT_EQ(MainSession.RecordCount, 2);
  EXPECT_EQ(Drawing.DrawingSaved, -1);
}

// A drawing the user may only read, in a folder that takes no new file, is
// previewed and loaded: the preview only reads the drawing.
TEST_F(FileForms, TheLoadDialogPreviewsADrawingItMayOnlyRead) {
  Drawing.JobName = "Shown";
  platform::Form& save = SaveForm();
  WhenShown(save, [&] { Control<platform::CommandButton>(save, "SaveOk").Press(); });
  ShowSaveForm("Save Drawing");
  ASSERT_TRUE(std::filesystem::exists(Jobs("Jobs1/Shown.drw")));
  testsupport::ReadOnlyFile drawing(Jobs("Jobs1/Shown.drw"));
  testsupport::ReadOnlyFile folder(Jobs("Jobs1"));
  if (!drawing.Ok() || !folder.Ok()) GTEST_SKIP() << "this file system cannot make a file read-only for this user";
  platform::Form& form = LoadForm();
  WhenShown(form, [&] {
    ASSERT_EQ(Control<platform::ListBox>(form, "DrawingList").ListIndex(), 0);
    EXPECT_EQ(Control<platform::Label>(form, "PreviewLabel", 1).Caption(), "Shown");
    EXPECT_EQ(Control<platform::Label>(form, "PreviewLabel", 2).Caption(), "  1000 x 500 ");
    Control<platform::CommandButton>(form, "LoadOk").Press();
  });
  ShowLoadForm();
  EXPECT_FALSE(form.Loaded());
  EXPECT_TRUE(dialogs.Texts().empty());
  EXPECT_EQ(Drawing.JobName, "Shown");
  EXPECT_EQ(Drawing.DrawingSaved, -1);
}

TEST_F(FileForms, SearchFromTheLoadDialogPicksARow) {
  for (const char* file : {"Jobs1/Bracket1.drw", "Jobs2/Bracket2.drw"}) Write(Jobs(file), "not loadable");
  Drawing.DrawingSaved = -1;
  platform::Form& load = LoadForm();
  platform::Form& search = SearchForm();
  WhenShown(load, [&] {
    WhenShown(search, [&] {
      EXPECT_EQ(Control<platform::Label>(search, "CriteriaLabel", 1).Caption(), "Drawings");
      platform::TypeText(Control<platform::TextBox>(search, "CriteriaBox"), "zzz");
      Control<platform::CommandButton>(search, "CriteriaOk").Press();
      EXPECT_EQ(dialogs.Texts().back(), "No Occurrences Of \" zzz \" Found ");
      Control<platform::TextBox>(search, "CriteriaBox").SetText("BRACK");
      Control<platform::CommandButton>(search, "CriteriaOk").Press();
      ASSERT_TRUE(Control<platform::Frame>(search, "SearchFrame").Visible());
      EXPECT_EQ(Control<platform::Label>(search, "SearchLabel", 2).Caption(), "\" BRACK \"");
      // A click on the folder list keeps the name list on its row.
      Control<platform::ListBox>(search, "SearchList", 2).SetListIndex(1);
      EXPECT_EQ(Control<platform::ListBox>(search, "SearchList", 1).ListIndex(), 1);
      Control<platform::CommandButton>(search, "SearchOk").Press();
    });
    Control<platform::CommandButton>(load, "Search").Press();
    // The choice was loaded at once: the file is no drawing, so the dialog stays.
    EXPECT_EQ(dialogs.Texts().back(), "Load Error !");
    EXPECT_EQ(Config.JobSubDir, "Jobs2");
    EXPECT_EQ(Control<platform::ListBox>(load, "DrawingList").Text(), "Bracket2");
    platform::PressKey(Control<platform::ListBox>(load, "DrawingList"), platform::KeyEscape);
  });
  ShowLoadForm();
  EXPECT_FALSE(load.Loaded());
  EXPECT_EQ(Config.JobSubDir, "Jobs1");
  EXPECT_EQ(FileSearch.SearchCaller, 0);
  EXPECT_EQ(FileSearch.Result.Chosen, 0);  // cleared when the load dialog closes
}

// Both views of the search stand over the load dialog, wholly on the
// screen: never at the screen's corner nor with the title bar out of reach.
TEST_F(FileForms, SearchWindowsOpenOverTheirOwnerOnTheScreen) {
  Write(Jobs("Jobs1/Bracket1.drw"), "not loadable");
  Drawing.DrawingSaved = -1;
  platform::Form& load = LoadForm();
  platform::Form& search = SearchForm();
  std::vector<std::string> views;
  const auto check = [&](const char* view) {
    SCOPED_TRACE(view);
    views.push_back(view);
    int left = 0, top = 0, width = 0, height = 0;
    search.ScreenArea(left, top, width, height);
    EXPECT_GE(search.Left(), left);
    EXPECT_GE(search.Top(), top);
    EXPECT_LE(search.Left() + search.Width(), left + width);
    EXPECT_LE(search.Top() + search.Height(), top + height);
    // Over its owner: the two centres lie close, as far as the screen lets.
    const int loadX = load.Left() + load.Width() / 2, loadY = load.Top() + load.Height() / 2;
    const int searchX = search.Left() + search.Width() / 2, searchY = search.Top() + search.Height() / 2;
    const int roomX = std::max(0, search.Width() / 2 - std::min(loadX - left, left + width - loadX));
    const int roomY = std::max(0, search.Height() / 2 - std::min(loadY - top, top + height - loadY));
    EXPECT_LE(std::abs(searchX - loadX), roomX + 600);
    EXPECT_LE(std::abs(searchY - loadY), roomY + 600);
  };
  WhenShown(load, [&] {
    load.Move(3000, 2400);
    WhenShown(search, [&] {
      check("criteria");
      Control<platform::TextBox>(search, "CriteriaBox").SetText("BRACK");
      Control<platform::CommandButton>(search, "CriteriaOk").Press();
      ASSERT_TRUE(Control<platform::Frame>(search, "SearchFrame").Visible());
      check("results");
      Control<platform::CommandButton>(search, "SearchCncl").Press();
    });
    Control<platform::CommandButton>(load, "Search").Press();
    platform::PressKey(Control<platform::ListBox>(load, "DrawingList"), platform::KeyEscape);
  });
  ShowLoadForm();
  EXPECT_EQ(views, (std::vector<std::string>{"criteria", "results"}));
}

}  // namespace
}  // namespace filestest
