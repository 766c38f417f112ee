/*
 * Checks job folder paths and lists, the choice of a job folder, and the calls that open an editor
 * or find the manuals. Most tests build a ProgramFolder on disk and then point the shared Config
 * at it, in that order, because the settings hold that folder's paths. Results are read back from
 * Config, from the lists and from the files written. Tests that change environment variables copy
 * the old values first and set them again afterwards.
 */
#include <gtest/gtest.h>

#include "ProgramFolder.h"
#include "SettingsFixture.h"
#include "core/ExternalPrograms.h"
#include "core/JobFolders.h"
#include "core/Settings.h"

using testsupport::ProgramFolder;

TEST(JobFolders, PathUnderTheJobsRootOrADriveRoot) {
  ResetSettings();
  Config.JobsRoot = "C:\\Jobs\\";
  EXPECT_EQ(JobFolderPath("Mach1", "Job7"), "C:\\Jobs\\Mach1\\Job7\\");
  // A job name with a drive letter gives the root of that drive; the jobs root, the machine and
  // the rest of the name are dropped.
  EXPECT_EQ(JobFolderPath(" Mach1 ", "a:\\data"), "a:\\");
  // The separator after the job name is added even when the name is empty, hence the two
  // backslashes at the end.
  EXPECT_EQ(JobFolderPath("Mach1", ""), "C:\\Jobs\\Mach1\\\\");
}

TEST(JobFolders, ComboListsSubFoldersWithoutExsubs) {
  ProgramFolder f;
  settingstest::PointConfigAt(f);
  // EXSUBS is left out in either spelling but only as a whole name, so Exsubs2 stays.
  for (const char* sub : {"Beta", "alpha", "EXSUBS", "Exsubs2", "Exsubs"})
    std::filesystem::create_directories(f.temp.path() / "jobs/M1" / sub);
  NameList list;
  FillJobFolderCombo(list, "M1", "BETA", 0, -1, 2);
  EXPECT_EQ(list.Items, (std::vector<std::string>{"alpha", "Beta", "Exsubs2"}));
  EXPECT_EQ(list.Selected, 1);
  // With 0 in place of -1 the named folder itself is left out, so nothing can be selected and
  // Selected is -1.
  FillJobFolderCombo(list, "M1", "BETA", 0, 0, 2);
  EXPECT_EQ(list.Items, (std::vector<std::string>{"alpha", "Exsubs2"}));
  EXPECT_EQ(list.Selected, -1);
  FillJobFolderCombo(list, "None", "", 0, -1, 1);
  // The list still held two names from the call before, so a missing machine folder must also
  // clear it.
  EXPECT_TRUE(list.Items.empty());
}

TEST(JobFolders, DrawingListByKind) {
  ProgramFolder f;
  settingstest::PointConfigAt(f);
  for (const char* name : {"P1.drw", "P1.prg", "P2.prg"}) f.WriteRaw(std::string("jobs/M1/Job/") + name, "");
  struct Case {
    int kind;
    const char* pattern;
    std::vector<std::string> items;
  } cases[] = {{1, "", {"P1"}}, {3, "", {"P1", "P2"}}, {0, "*.*", {"P1", "P1", "P2"}}, {0, "", {}}};
  for (const Case& c : cases) {
    NameList list;
    FillDrawingList(list, "M1", "Job", "p2", 2, static_cast<std::int16_t>(c.kind), c.pattern);
    EXPECT_EQ(list.Items, c.items) << c.kind;
  }
  NameList list;
  FillDrawingList(list, "M1", "Job", "p2", 2, 3, "");
  // "p2" finds P2 whatever its case, at index 1 counted from 0.
  EXPECT_EQ(list.Selected, 1);
}

TEST(JobFolders, SelectTakesTheFirstUsableFolderAndRewritesTheConfiguration) {
  ProgramFolder f;
  settingstest::PointConfigAt(f);
  Machine.MachineFolder = "M1";
  Config.MachineNumber = 3;
  for (const char* sub : {"EXSUBS", "Work", "Zed"}) std::filesystem::create_directories(f.temp.path() / "jobs/M1" / sub);
  // EXSUBS exists but is refused like the missing names, and the choice falls to Work, the first
  // usable folder by name.
  for (const char* asked : {"EXSUBS", "", "Q:", "Missing"}) {
    SelectJobFolder(asked);
    EXPECT_EQ(Config.JobSubDir, "Work") << asked;
  }
  SelectJobFolder(" zed ");
  // The blanks are trimmed and the spelling is taken from the disk, not from the caller.
  EXPECT_EQ(Config.JobSubDir, "Zed");
  EXPECT_EQ(Config.JobDir, f.Jobs() + "M1\\Zed\\");
  // The whole file is compared, so the order of the lines, the blanks around the number and the CR
  // LF endings all count.
  EXPECT_EQ(f.Read("prog/Strovane.cfg"),
            f.Prog() + "\r\n" + f.Data() + "\r\n" + f.Jobs() + "\r\n 3 \r\nZed\r\n******\r\n");
}

TEST(Editor, FirstWordOfTheSettingInTheProgramFolderWithTheFileAsItsOwnArgument) {
  ProgramFolder f;
  settingstest::PointConfigAt(f);
  f.Write("prog/Editor.cfg", {"myedit.exe /r"});
  f.WriteRaw("prog/myedit.exe", "");
  const ProgramCall call = EditorCall(f.Prog() + "notes with blanks.inf");
  EXPECT_EQ(call.Program, f.Prog() + "myedit.exe");
  // The "/r" of the setting is dropped, and the path stays one argument in spite of its blanks.
  EXPECT_EQ(call.Arguments, (std::vector<std::string>{f.Prog() + "notes with blanks.inf"}));
}

TEST(Editor, DefaultIsVisualThenEditorThenXdgOpen) {
  ProgramFolder f;
  settingstest::PointConfigAt(f);
  f.Write("prog/Editor.cfg", {""});
  const char* visual = std::getenv("VISUAL");
  const char* editor = std::getenv("EDITOR");
  // Copied because setenv may invalidate the pointers getenv gave; afterwards those serve only to
  // tell whether a variable was set.
  const std::string savedVisual = visual ? visual : "", savedEditor = editor ? editor : "";
  setenv("VISUAL", "vis -w", 1);
  setenv("EDITOR", "ed", 1);
  ProgramCall call = EditorCall("/tmp/a.txt");
  EXPECT_EQ(call.Program, "vis");
  // Unlike the setting in Editor.cfg, the variable keeps its further words, placed before the
  // file.
  EXPECT_EQ(call.Arguments, (std::vector<std::string>{"-w", "/tmp/a.txt"}));
  unsetenv("VISUAL");
  EXPECT_EQ(EditorCall("/tmp/a.txt").Program, "ed");
  unsetenv("EDITOR");
  // A setting naming a program that is not in the program folder is not run.
  f.Write("prog/Editor.cfg", {"..\\..\\bin\\sh"});
  EXPECT_EQ(EditorCall("/tmp/a.txt").Program, "xdg-open");
  if (visual) setenv("VISUAL", savedVisual.c_str(), 1);
  if (editor) setenv("EDITOR", savedEditor.c_str(), 1);
}

TEST(Manuals, SettingsFilesAreCreatedOnceAndReadLater) {
  ProgramFolder f;
  settingstest::PointConfigAt(f);
  const char* path = std::getenv("PATH");
  const std::string savedPath = path ? path : "";
  // This folder does not exist, so no program installed on the machine can be found through PATH
  // and change the result.
  setenv("PATH", (f.Root() + "nothing").c_str(), 1);
  ReadManualsConfig();
  setenv("PATH", savedPath.c_str(), 1);
  EXPECT_EQ(f.Read("prog/Acrobat.cfg"), "\r\n******\r\n");
  EXPECT_EQ(f.Read("prog/Manuals.cfg"), f.Prog() + "Manuals\\\r\n******\r\n");
  EXPECT_TRUE(f.Exists("prog/Manuals"));
  EXPECT_EQ(Config.PdfReaderPath, "");
  EXPECT_EQ(Config.ManualsDir, "");  // no manual in the folder
  EXPECT_EQ(Config.ManualsAvailable, 0);

  f.WriteRaw("prog/reader", "");
  f.Write("prog/Acrobat.cfg", {f.Prog() + "reader", "******"});
  f.Write("prog/Manuals.cfg", {f.Root() + "docs", "******"});
  f.WriteRaw("docs/Frontend.pdf", "%PDF");
  ReadManualsConfig();
  EXPECT_EQ(Config.PdfReaderPath, f.Prog() + "reader");
  // The path was written without a closing backslash; reading adds it.
  EXPECT_EQ(Config.ManualsDir, f.Root() + "docs\\");
  EXPECT_EQ(Config.ManualsAvailable, -1);

  f.Write("prog/Acrobat.cfg", {"short", "******"});
  ReadManualsConfig();
  EXPECT_EQ(Config.PdfReaderPath, "");
  // The manual is still in its folder, but without a usable reader the manuals count as
  // unavailable.
  EXPECT_EQ(Config.ManualsAvailable, 0);
}

TEST(Editor, OpensTheFileCreatedEmptyAndWaitsWithTheWindowHidden) {
  ProgramFolder f;
  settingstest::PointConfigAt(f);
  f.Write("prog/Editor.cfg", {"fakeedit.sh"});
  f.WriteRaw("prog/fakeedit.sh", "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/opened.txt\"\n");
  std::filesystem::permissions(f.temp.path() / "prog/fakeedit.sh", std::filesystem::perms::owner_all);
  std::vector<bool> visibility;
  const std::string notes = f.Root() + "job notes.inf";
  OpenInEditor(notes, -1, -1, [&](bool visible) { visibility.push_back(visible); });
  EXPECT_TRUE(f.Exists("job notes.inf"));
  EXPECT_EQ(f.Read("job notes.inf"), "");
  // Reading this straight after the call works only because OpenInEditor waits for the editor to
  // end.
  EXPECT_EQ(f.Read("prog/opened.txt"), notes);
  EXPECT_EQ(visibility, (std::vector<bool>{false, true}));
}
