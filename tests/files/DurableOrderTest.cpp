// Every command that writes a file a user keeps puts it on the disk before
// it says it is done: each rename that puts a file in place follows a sync
// of the file's bytes and is followed by a sync of its folder.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DurableSteps.h"
#include "FailKthWrite.h"
#include "FilesFixture.h"
#include "core/Settings.h"
#include "DxfFixtures.h"
#include "files/DrawingFile.h"
#include "files/DrawingLoad.h"
#include "files/DrawingSave.h"
#include "files/DxfForms.h"
#include "files/DxfImport.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "workfiles/FileNames.h"
#include "platform/Files.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

namespace filestest {
namespace {

class DurableOrder : public FilesFixture {
 public:
  // For the table's steps.
  using FilesFixture::dialogs;
  using FilesFixture::Jobs;
  using FilesFixture::Prog;
  using FilesFixture::Read;
  using FilesFixture::session;
  using FilesFixture::Write;
};

TEST_F(DurableOrder, EveryRenameOverAKeptFileFollowsASyncOfItsBytesAndIsFollowedByASyncOfItsFolder) {
  const struct Case {
    const char* name;
    std::function<void(DurableOrder&)> before;
    std::function<bool(DurableOrder&)> command;
  } cases[] = {
      {"a drawing saved",
       [](DurableOrder& t) { t.session.Add(canvastest::Line(0, 0, 50, 50)); },
       [](DurableOrder&) { return SaveDrawing("Jobs1", "Bracket") == SaveResult::Saved; }},
      {"a drawing saved with its notes, stations and bend file",
       [](DurableOrder& t) {
         t.session.Add(canvastest::Punch(10, 10));
         t.Write(t.Prog("DrawMain.inf"), "notes\r\n");
         t.Write(t.Prog("DrawMain.seq"), "stations\r\n");
         t.Write(t.Prog("DrawMain.b01"), std::string("\x02\x00\x00\x00\x01\x00", 6));
       },
       [](DurableOrder&) { return SaveDrawing("Jobs1", "Companions") == SaveResult::Saved; }},
      {"a drawing saved over the one of its name",
       [](DurableOrder& t) {
         t.session.Add(canvastest::Line(0, 0, 5, 5));
         ASSERT_EQ(SaveDrawing("Jobs1", "Again"), SaveResult::Saved);
         t.session.Add(canvastest::Punch(3, 3));
         t.dialogs.answers.push_back(platform::AnswerYes);
       },
       [](DurableOrder&) { return SaveDrawing("Jobs1", "Again") == SaveResult::Saved; }},
      {"a drawing saved through a symbolic link to a file of another folder",
       [](DurableOrder& t) {
         t.session.Add(canvastest::Line(0, 0, 5, 5));
         ASSERT_EQ(SaveDrawing("Jobs2", "Real"), SaveResult::Saved);
         t.session.Add(canvastest::Punch(3, 3));
         std::filesystem::rename(platform::ResolvePath(t.Jobs("Jobs2/Real.drw")), platform::ResolvePath(t.Jobs("Real.drw")));
         std::filesystem::create_symlink("../Real.drw", platform::ResolvePath(t.Jobs("Jobs1")) + "/Linked.drw");
         t.dialogs.answers.push_back(platform::AnswerYes);
       },
       [](DurableOrder& t) {
         const std::string before = t.Read(t.Jobs("Real.drw"));
         return SaveDrawing("Jobs1", "Linked") == SaveResult::Saved && t.Read(t.Jobs("Real.drw")) != before &&
                std::filesystem::is_symlink(platform::ResolvePath(t.Jobs("Jobs1")) + "/Linked.drw");
       }},
      {"a part saved",
       [](DurableOrder& t) {
         t.Write(t.Prog("DrawPart.drw"), "part records");
         t.Write(t.Prog("DrawPart.seq"), "part stations");
       },
       [](DurableOrder&) { return SavePart("Jobs2", "Bracket") == SaveResult::Saved; }},
      {"a part saved through a symbolic link",
       [](DurableOrder& t) {
         t.Write(t.Prog("DrawPart.drw"), "linked part records");
         t.Write(t.Jobs("Part.drw"), "the part before");
         std::filesystem::create_symlink("../Part.drw", platform::ResolvePath(t.Jobs("Jobs2")) + "/Linked.drw");
         t.dialogs.answers.push_back(platform::AnswerYes);
       },
       [](DurableOrder& t) {
         return SavePart("Jobs2", "Linked") == SaveResult::Saved && t.Read(t.Jobs("Part.drw")) == "linked part records" &&
                std::filesystem::is_symlink(platform::ResolvePath(t.Jobs("Jobs2")) + "/Linked.drw");
       }},
      {"a special tool saved",
       [](DurableOrder& t) {
         t.session.Put(1, canvastest::Header(1000, 500));
         t.session.Add(canvastest::Line(500, 250, 600, 250, 1));
         t.Write(t.Prog("Tools/Lib.lkp"), "Round, 0 \r\n\r\n******\r\n");
         t.Write(t.Prog("Tools/Lib.0"), "");
       },
       [](DurableOrder&) { return SaveSpecialTool("Hook") == SaveResult::Saved; }},
      {"the folder of the DXF files remembered",
       [](DurableOrder&) {},
       [](DurableOrder& t) { return WriteDxfTransferPath("Import.pth", t.Prog("dxf/")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.before(*this);
    // A file an earlier command replaces later (the last file's list) is
    // whole on the disk before the count starts, and the command's own is
    // within it: no write is split across the count's edges.
    platform::WaitForFilesReplacedLater();
    std::vector<std::string> steps;
    {
      testsupport::CountWrites count;
      ASSERT_TRUE(c.command(*this));
      platform::WaitForFilesReplacedLater();
      steps = platform::WritesMade();
    }
    const testsupport::DurableOrder order = testsupport::CheckDurableOrder(steps);
    EXPECT_GT(order.Renames, 0);
    EXPECT_EQ(order.Broken, std::vector<std::string>{});
  }
}

// A load and a DXF import that take the work file's place: the take-over
// journal is on the disk (its bytes synced, renamed in, its folder synced)
// before the first of the drawing's files goes aside, and once the new
// drawing stands it is removed before any file aside is: a kill between
// the two would otherwise put back part of the drawing before over the
// new one's files.
TEST_F(DurableOrder, TheTakeOverJournalStandsOnTheDiskBeforeTheFirstFileGoesAsideAndGoesBeforeThem) {
  core::EntityRecord header = canvastest::Header(400, 300);
  header.RecordCount = 2;
  ASSERT_TRUE(WriteDrawingFile(Jobs("Jobs1/New.drw"), header, {canvastest::Punch(40, 30)}));
  Machine.MaxSheetX = 3000.0f;
  Machine.MaxSheetY = 1500.0f;
  Drawing.ImportPath = Prog("dxf/");
  using dxftest::operator+;
  Write(Prog("dxf/part.dxf"),
        dxftest::EntitiesFile(dxftest::Line("0", "0", "100", "0") + dxftest::Line("100", "0", "100", "50"), "\n"));
  const struct Case {
    const char* name;
    std::function<bool()> command;
  } cases[] = {
      {"a drawing loaded", [] { return LoadDrawing("Jobs1", "New"); }},
      {"a DXF file imported",
       [] {
         platform::Form& form = ImportForm();
         form.Load();
         auto& files = *form.Get<platform::FileList>("FileList");
         for (int i = 0; i < files.ListCount(); ++i)
           if (files.List(i) == "part.dxf") files.SetListIndex(i);
         form.Get<platform::CommandButton>("InptOk")->Press();
         form.Unload();
         return MainSession.RecordCount == 3;
       }},
  };
  const std::string journal = platform::ResolvePath(workfiles::TakeOverJournalPath());
  const std::string folder = platform::ResolvePath(session.Dir());
  const std::string programFolder = folder.substr(0, folder.find_last_not_of('/') + 1);
  const std::string work = platform::ResolvePath(Work.DrawMainStem + ".drw");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session.Add(canvastest::Line(0, 0, 50, 50));
    Drawing.DrawingSaved = -1;
    Write(Prog("DrawMain.b01"), "3,4\r\n");
    const std::vector<std::string> steps = testsupport::StepsOf(c.command);
    std::string all;
    for (const std::string& step : steps) all += step + "\n";
    SCOPED_TRACE(all);
    const auto at = [&](const std::function<bool(const std::string&)>& is) {
      return static_cast<long>(std::find_if(steps.begin(), steps.end(), is) - steps.begin());
    };
    const auto last = [&](const std::function<bool(const std::string&)>& is) {
      long n = -1;
      for (std::size_t i = 0; i < steps.size(); ++i)
        if (is(steps[i])) n = static_cast<long>(i);
      return n;
    };
    const long renamedIn = at([&](const std::string& s) {
      return s.rfind("rename ", 0) == 0 && s.size() > journal.size() && s.compare(s.size() - journal.size() - 4, std::string::npos, " -> " + journal) == 0;
    });
    ASSERT_LT(renamedIn, static_cast<long>(steps.size()));
    // Only the journal's own steps, in the durable order of a kept file.
    const std::string written = steps[renamedIn].substr(7, steps[renamedIn].find(" -> ") - 7);
    std::vector<std::string> own;
    for (const std::string& s : steps)
      if (s.find(written) != std::string::npos || s == "sync folder " + programFolder) own.push_back(s);
    const testsupport::DurableOrder order = testsupport::CheckDurableOrder(own);
    EXPECT_EQ(order.Renames, 1);
    EXPECT_EQ(order.Broken, std::vector<std::string>{});
    const long folderSynced = at([&](const std::string& s) { return s == "sync folder " + programFolder; });
    const long firstAside = at([&](const std::string& s) { return s.rfind("rename " + work + " -> ", 0) == 0; });
    EXPECT_LT(folderSynced, firstAside);
    EXPECT_LT(renamedIn, folderSynced);
    EXPECT_LT(firstAside, static_cast<long>(steps.size()));
    // Removed after the last file went aside, before any step that takes
    // a file aside away (removed, or kept under a scratch name).
    const long removed = at([&](const std::string& s) { return s == "remove " + journal; });
    EXPECT_LT(removed, static_cast<long>(steps.size()));
    std::vector<std::string> asides;
    const std::string fromWork = "rename " + platform::ResolvePath(Work.DrawMainStem) + ".";
    for (const std::string& s : steps)
      if (s.rfind(fromWork, 0) == 0 && s.find("/.~gone-") != std::string::npos) asides.push_back(s.substr(s.find(" -> ") + 4));
    EXPECT_GE(asides.size(), 2u);
    const auto onAside = [&](const std::string& s) {
      return std::any_of(asides.begin(), asides.end(), [&](const std::string& a) { return s.find(a) != std::string::npos; });
    };
    const long lastMoved = last([&](const std::string& s) { return s.rfind(fromWork, 0) == 0 && onAside(s); });
    EXPECT_GT(removed, lastMoved);
    long firstTaken = -1;
    for (long i = lastMoved + 1; i < static_cast<long>(steps.size()) && firstTaken < 0; ++i)
      if (onAside(steps[static_cast<std::size_t>(i)])) firstTaken = i;
    EXPECT_GE(firstTaken, 0);
    EXPECT_LT(removed, firstTaken);
    EXPECT_FALSE(platform::FileExists(journal));
  }
}

// A journal a kill left, of each form, carried out by the next look at its
// folder: every rename it makes is followed by a sync of the folder it
// renames in, and all of them come before the journal's removal, so that
// a power cut after the removal finds the renames on the disk.
TEST_F(DurableOrder, AJournalCarriedOutAfterAKillSyncsTheFoldersOfItsRenamesBeforeItGoes) {
  const std::string workName = workfiles::NameOf(Work.DrawMainStem);
  const std::string aside = workfiles::NameOf(platform::NewAsideName(platform::ResolvePath(Work.DrawMainStem + ".drw")));
  // A drawing that is a symbolic link to a file of another folder, and the
  // name its save staged beside that file.
  Write(Jobs("Elsewhere/Real.drw"), "the drawing");
  const std::string real = platform::ResolvePath(Jobs("Elsewhere/Real.drw"));
  std::filesystem::create_symlink(real, platform::ResolvePath(Jobs("Jobs1")) + "/Linked.drw");
  std::string run;
  const std::string beside = platform::NewNameBeside(real, run);
  const struct Case {
    const char* name;
    JournalForm form;
    std::string journal;
    std::vector<std::string> lines;
    std::vector<std::string> staged;  // paths of the files the journal renames in
  } cases[] = {
      {"a drawing's save", JournalForm::Drawing, Jobs("Jobs1/Kill.commit"), {"R Kill.drw", "R Kill.bmp", "E 2"},
       {Jobs("Jobs1/Kill.drw.tmp"), Jobs("Jobs1/Kill.bmp.tmp")}},
      {"a linked drawing's save", JournalForm::Drawing, Jobs("Jobs1/Linked.commit"), {"L " + run, "R Linked.bmp", "E 2"},
       {beside, Jobs("Jobs1/Linked.bmp.tmp")}},
      {"a stored tooling's", JournalForm::StoredTooling, Prog("Shapes/TRI/Lvl/Tooling.commit"),
       {"R 3.drw", "R 3.bmp", "R Tooling.lkp", "E 3"},
       {Prog("Shapes/TRI/Lvl/3.drw.tmp"), Prog("Shapes/TRI/Lvl/3.bmp.tmp"), Prog("Shapes/TRI/Lvl/Tooling.lkp.tmp")}},
      {"a custom shape's", JournalForm::CustomShape, Prog("Shapes/TRI/Shape.commit"),
       {"S 0.drw", "S Lvl\\0.drw", "S Lvl\\Tooling.lkp", "E 3"},
       {Prog("Shapes/TRI/0.drw.shape.tmp"), Prog("Shapes/TRI/Lvl/0.drw.shape.tmp"),
        Prog("Shapes/TRI/Lvl/Tooling.lkp.shape.tmp")}},
      {"a tool library's", JournalForm::ToolLibrary, Prog("Tools/Lib.commit"), {"R Lib.4", "R Lib.lkp", "E 2"},
       {Prog("Tools/Lib.4.tmp"), Prog("Tools/Lib.lkp.tmp")}},
      {"a take-over's", JournalForm::TakeOver, workfiles::TakeOverJournalPath(),
       {"P " + aside + " " + workName + ".drw", "E 1"}, {platform::ResolvePath(Work.DrawMainStem + ".drw")
        .substr(0, platform::ResolvePath(Work.DrawMainStem + ".drw").find_last_of('/') + 1) + aside}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& path : c.staged) Write(path, "staged " + path);
    ASSERT_TRUE(platform::WriteLines(c.journal, c.lines));
    const std::string journal = platform::ResolvePath(c.journal);
    std::vector<std::string> steps;
    {
      testsupport::CountWrites count;
      EXPECT_EQ(FinishFileReplacement(c.journal, c.form), JournalOutcome::Finished);
      steps = platform::WritesMade();
    }
    std::string all;
    for (const std::string& step : steps) all += step + "\n";
    SCOPED_TRACE(all);
    const auto removed = std::find(steps.begin(), steps.end(), "remove " + journal);
    ASSERT_NE(removed, steps.end());
    int renames = 0;
    for (auto step = steps.begin(); step != removed; ++step) {
      const std::size_t arrow = step->find(" -> ");
      if (step->rfind("rename ", 0) != 0 || arrow == std::string::npos) continue;
      ++renames;
      // A rename by names as they stand gives the new name alone: its
      // folder is the old name's.
      const std::string from = step->substr(7, arrow - 7), to = step->substr(arrow + 4);
      const std::string target = to.find('/') == std::string::npos ? from : to;
      const std::string folder = "sync folder " + target.substr(0, target.find_last_of('/'));
      EXPECT_NE(std::find(step + 1, removed, folder), removed) << *step << ": its folder not synced before the journal goes";
    }
    EXPECT_EQ(renames, static_cast<int>(c.staged.size()));
    EXPECT_FALSE(platform::FileExists(c.journal));
  }
}

}  // namespace
}  // namespace filestest
