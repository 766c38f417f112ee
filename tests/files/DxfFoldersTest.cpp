// The folder the Import DXF and Export as DXF dialogs open in (the last
// folder used, else the job's folder), and Return on a highlighted folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CanvasSession.h"
#include "Session.h"
#include "core/Settings.h"
#include "files/DxfExport.h"
#include "files/DxfForms.h"
#include "files/DxfImport.h"
#include "platform/Controls.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "platform/Keys.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Testing.h"
#include "workfiles/SessionState.h"

namespace {

// Brings a folder to one form for comparing, since the job folder is set with "\" while the tests
// spell the same folder with "/".
std::string Plain(const std::string& folder) { return platform::ResolvePath(DxfFolderPath(folder)); }

class DxfFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    // The job folder gets two subfolders to highlight, and a second folder lies outside it to
    // serve as the last one used.
    std::filesystem::create_directories(Job() + "Sub A");
    std::filesystem::create_directories(Job() + "Sub B");
    std::filesystem::create_directories(Other());
    // The job folder as the program holds it: a path ending in "\".
    Config.JobDir = session.Dir() + "Jobs\\Machine 1\\Job 7\\";
    // A folder remembered from an earlier test would win over the job folder, so both start empty.
    Drawing.ImportPath.clear();
    Drawing.ExportPath.clear();
    // The export dialog offers this as the file name: the tests press Ok without typing one and
    // expect Bracket.dxf.
    Drawing.JobName = "Bracket";
  }
  void TearDown() override {
    ExportForm().Unload();
    ImportForm().Unload();
  }
  // The same folder as Config.JobDir, written with "/" for use with the file system.
  std::string Job() const { return session.Dir() + "Jobs/Machine 1/Job 7/"; }
  std::string Other() const { return session.Dir() + "elsewhere/"; }

  static platform::FolderList& ExportFolders() { return *ExportForm().Get<platform::FolderList>("ExportDir"); }
  static platform::FolderList& ImportFolders() { return *ImportForm().Get<platform::FolderList>("DirList"); }
  // Highlights the subfolder of that name, as the arrow keys or a click do.
  static void Highlight(platform::FolderList& folders, const std::string& name) {
    // Rows from 0 up are the subfolders; the open folder is -1 and the way up -2, which this loop
    // does not reach. Setting the index only highlights and leaves Path() as it is. A name that is
    // not listed changes nothing.
    for (int i = 0; i < folders.ListCount(); ++i)
      if (std::filesystem::path(folders.List(i)).filename() == name) folders.SetListIndex(i);
  }

  canvastest::CanvasSession session;
  platform::ScriptedDialogs dialogs;
};

TEST_F(DxfFolders, BothDialogsOpenAtTheJobFolderThenAtTheLastFolderUsed) {
  struct Case {
    const char* what;
    std::string remembered;
    std::string jobDir;
    std::string opens;
  };
  // Never created, so it stands for a remembered folder that was deleted since.
  const std::string gone = session.Dir() + "gone/";
  const Case cases[] = {
      {"nothing used yet", "", Config.JobDir, Job()},
      {"the last folder used", Other(), Config.JobDir, Other()},
      {"the last folder has gone", gone, Config.JobDir, Job()},
      {"the job folder written with /", "", Job(), Job()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set before Load, because the dialogs pick their folder while loading; each is unloaded again
    // so that the next row makes it choose anew.
    Config.JobDir = c.jobDir;
    Drawing.ExportPath = c.remembered;
    Drawing.ImportPath = c.remembered;
    ExportForm().Load();
    EXPECT_EQ(Plain(ExportFolders().Path()), Plain(c.opens));
    ExportForm().Unload();
    ImportForm().Load();
    EXPECT_EQ(Plain(ImportFolders().Path()), Plain(c.opens));
    // The file list has to follow the folder list, or the dialog would show the files of another
    // folder.
    EXPECT_EQ(Plain(ImportForm().Get<platform::FileList>("FileList")->Path()), Plain(c.opens));
    ImportForm().Unload();
  }
}

TEST_F(DxfFolders, AJobFolderThatDoesNotExistIsPassedOver) {
  Config.JobDir = session.Dir() + "no such job\\";
  // Which folder is taken instead is left open; it must exist and must not be the missing one.
  EXPECT_NE(Plain(DxfStartFolder("")), Plain(Config.JobDir));
  EXPECT_TRUE(platform::FolderExists(DxfStartFolder("")));
}

TEST_F(DxfFolders, AnExportGoesToTheJobFolderAndTheNextOpensWhereItWent) {
  platform::Form& form = ExportForm();
  form.Load();
  // Neither a name nor a folder is entered, so this export rests on the job's name and folder
  // alone.
  form.Get<platform::CommandButton>("InptOk")->Press();
  EXPECT_TRUE(platform::FileExists(Job() + "Bracket.dxf"));
  EXPECT_FALSE(form.Loaded());
  // The next export, after choosing another folder, goes there; the one
  // after opens there again.
  form.Load();
  ExportFolders().SetPath(Other());
  form.Get<platform::CommandButton>("InptOk")->Press();
  EXPECT_TRUE(platform::FileExists(Other() + "Bracket.dxf"));
  form.Load();
  // The folder remembered from the second export now comes before the job folder.
  EXPECT_EQ(Plain(ExportFolders().Path()), Plain(Other()));
}

TEST_F(DxfFolders, ReturnOnAHighlightedFolderOpensItInsteadOfExporting) {
  platform::Form& form = ExportForm();
  form.Load();
  platform::FolderList& folders = ExportFolders();
  Highlight(folders, "Sub B");
  // With a subfolder highlighted, Return is used up by opening it and must not reach the default
  // Ok button as well.
  platform::PressKey(folders, platform::KeyReturn);
  EXPECT_TRUE(form.Loaded());
  EXPECT_EQ(Plain(folders.Path()), Plain(Job() + "Sub B"));
  // Both folders are searched, since a stray export could have gone to the one left or to the one
  // just opened.
  EXPECT_TRUE(platform::ListFiles(Job(), "*.dxf").empty());
  EXPECT_TRUE(platform::ListFiles(Job() + "Sub B/", "*.dxf").empty());
  // Highlighting the way up and Return opens the parent.
  folders.SetListIndex(-2);
  platform::PressKey(folders, platform::KeyReturn);
  EXPECT_TRUE(form.Loaded());
  EXPECT_EQ(Plain(folders.Path()), Plain(Job()));
  // On the open folder itself Return is the default button: the export.
  folders.SetListIndex(-1);
  platform::PressKey(folders, platform::KeyReturn);
  EXPECT_FALSE(form.Loaded());
  EXPECT_TRUE(platform::FileExists(Job() + "Bracket.dxf"));
  EXPECT_TRUE(dialogs.Texts().empty());
}

TEST_F(DxfFolders, ReturnOnAHighlightedFolderInImportOpensItAndListsItsFiles) {
  // Written before the dialog loads. The file is only listed here and not imported, so an end
  // marker is content enough.
  testsupport::WriteTextFile(Job() + "Sub A/part.dxf", "0\nEOF\n");
  platform::Form& form = ImportForm();
  form.Load();
  platform::FolderList& folders = ImportFolders();
  Highlight(folders, "Sub A");
  platform::PressKey(folders, platform::KeyReturn);
  EXPECT_TRUE(form.Loaded());
  EXPECT_EQ(Plain(folders.Path()), Plain(Job() + "Sub A"));
  auto& files = *form.Get<platform::FileList>("FileList");
  // Stops the test if the list was not refreshed, before its first row is read.
  ASSERT_EQ(files.ListCount(), 1);
  EXPECT_EQ(files.List(0), "part.dxf");
  EXPECT_TRUE(dialogs.Texts().empty());
}

}  // namespace
