// The take-over of the work file by a load: the drawing before goes aside
// through the take-over journal beside the work file, which the next start
// carries out after a kill; a load whose writes fail is taken back whole;
// and a journal of another form is refused, told and left, touching no
// file.

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "FailKthWrite.h"
#include "FilesFixture.h"
#include "KillChild.h"
#include "core/Settings.h"
#include "files/DrawingFile.h"
#include "files/DrawingLoad.h"
#include "files/KeptDrawing.h"
#include "platform/Files.h"
#include "workfiles/BendLinks.h"
#include "workfiles/FileNames.h"
#include "workfiles/SessionState.h"
#include "workfiles/SubsystemLinks.h"
#include "workfiles/WorkFiles.h"

namespace filestest {
namespace {

namespace fs = std::filesystem;

class TakeOverJournal : public FilesFixture {
 protected:
  TakeOverJournal() {
    dialogs.unscripted = [](const platform::ScriptedDialogs::Message& m) { ADD_FAILURE() << "asked: " << m.text; };
    // The drawing a load brings: a punch, a bend file and a station file.
    core::EntityRecord header = canvastest::Header(400, 300);
    header.RecordCount = 2;
    EXPECT_TRUE(WriteDrawingFile(Jobs("Jobs1/New.drw"), header, {canvastest::Punch(40, 30)}));
    EXPECT_TRUE(workfiles::WriteBendLinks(Jobs("Jobs1/New.b01"), {{2, -1}}));
    Write(Jobs("Jobs1/New.seq"), "new stations\r\n");
  }
  ~TakeOverJournal() override { SubsystemLinks.FinishTakeOverJournal = nullptr; }

  std::string Journal() const { return workfiles::TakeOverJournalPath(); }

  // The drawing before: two records, two bend files and a station file.
  void MakeOld() {
    for (const std::string& name : platform::ListFiles(session.Dir(), "DrawMain.*"))
      if (name != "DrawMain.drw") fs::remove(Prog(name));
    session.Put(1, canvastest::Header(300, 200));
    MainSession.RecordCount = 1;
    session.Add(canvastest::Line(1, 2, 3, 4));
    session.Add(canvastest::Punch(7, 8));
    Drawing.DrawingSaved = -1;
    Drawing.JobName = "Old";
    ASSERT_TRUE(workfiles::WriteBendLinks(Prog("DrawMain.b01"), {{2, -1}}));
    ASSERT_TRUE(workfiles::WriteBendLinks(Prog("DrawMain.b02"), {{3, -1}}));
    Write(Prog("DrawMain.seq"), "old stations\r\n");
  }
  // The work file's files by name, with their bytes.
  std::map<std::string, std::string> WorkFileSet() const {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(session.Dir())) {
      const std::string name = e.path().filename().string();
      if (name.rfind("DrawMain.", 0) == 0) out[name] = Read(e.path().string());
    }
    return out;
  }
  // Files under aside names in the program folder, once the removals
  // asked for are made.
  int AsideNames() const {
    platform::WaitForReplacedFilesFreed();
    int n = 0;
    for (const auto& e : fs::directory_iterator(session.Dir()))
      n += platform::IsSetAsideName(e.path().filename().string()) ? 1 : 0;
    return n;
  }
  // Every file of the program folder with its bytes.
  std::map<std::string, std::string> Folder() const {
    platform::WaitForReplacedFilesFreed();
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(session.Dir()))
      if (e.is_regular_file()) out[e.path().filename().string()] = Read(e.path().string());
    return out;
  }
  // The next start's step before the recovery, through the link the files
  // layer fills.
  void NextStart() {
    WorkFiles.Main.Close();
    InstallFileLinks();
    ASSERT_TRUE(SubsystemLinks.FinishTakeOverJournal);
    SubsystemLinks.FinishTakeOverJournal();
  }
};

// A kill at each step of the take-over: the journal standing, none, some or
// all of the drawing's files moved aside, the new work file in the work
// file's place. The next start puts the drawing before back whole and
// leaves no aside name and no journal.
TEST_F(TakeOverJournal, AKilledTakeOverLeavesTheDrawingBeforeInPlaceAfterTheNextStart) {
  const struct Row {
    const char* what;
    std::size_t moved;  // of the drawing's four files
    bool newWorkFile;
  } rows[] = {
      {"the journal stands, nothing moved", 0, false},
      {"the work file moved aside", 1, false},
      {"the work file and a bend file moved aside", 2, false},
      {"every file moved aside", 4, false},
      {"every file moved aside and the new work file in its place", 4, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    MakeOld();
    const std::map<std::string, std::string> before = WorkFileSet();
    ASSERT_EQ(before.size(), 4u);
    {
      KeptDrawing kept = KeepDrawing();
      WorkFiles.Main.Close();
      ASSERT_TRUE(MoveDrawingAside(kept));
      ASSERT_TRUE(platform::FileExists(Journal()));
      EXPECT_TRUE(WorkFileSet().empty());
      // The moves after the kill never came: those files stand where they
      // stood (the work file first, the others in the order of their names).
      const std::vector<std::string> order = {"DrawMain.drw", "DrawMain.b01", "DrawMain.b02", "DrawMain.seq"};
      for (std::size_t k = row.moved; k < order.size(); ++k) {
        const std::string aside = kept.Files->AsideOf(order[k]);
        ASSERT_FALSE(aside.empty()) << order[k];
        fs::rename(platform::ResolvePath(aside), Prog(order[k]));
      }
      if (row.newWorkFile) Write(Prog("DrawMain.drw"), Read(Jobs("Jobs1/New.drw")));
      // Killed: nothing more of the take-over runs (its lock goes with the
      // process).
      kept.Files.reset();
    }
    ASSERT_TRUE(platform::FileExists(Journal()));
    NextStart();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(WorkFileSet() == before);
    EXPECT_FALSE(platform::FileExists(Journal()));
    EXPECT_EQ(AsideNames(), 0);
    ASSERT_TRUE(workfiles::OpenMainWorkFile());
  }
}

// A run killed at some moment while it loads one drawing after another
// (each with a bend file and a station file of its own): the next start
// leaves one of the two drawings whole in the work file's place, with its
// own files, no journal and, once the start's sweep is done, no file aside.
TEST_F(TakeOverJournal, ARunKilledWhileItLoadsLeavesOneDrawingWholeAfterTheNextStart) {
  for (const char* name : {"A", "B"}) {
    core::EntityRecord header = canvastest::Header(400, 300);
    header.RecordCount = 2;
    const float x = name[0] == 'A' ? 10.0f : 20.0f;
    ASSERT_TRUE(WriteDrawingFile(Jobs(std::string("Jobs1/") + name + ".drw"), header, {canvastest::Punch(x, 30)}));
    ASSERT_TRUE(workfiles::WriteBendLinks(Jobs(std::string("Jobs1/") + name + ".b01"), {{2, -1}}));
    Write(Jobs(std::string("Jobs1/") + name + ".seq"), std::string("stations of ") + name + "\r\n");
  }
  // The drawing the work file's files are, by its punch and its station
  // file: "" where they are not one drawing's.
  const auto whole = [this]() -> std::string {
    const std::map<std::string, std::string> files = WorkFileSet();
    DrawingData drawing;
    if (!ReadDrawingFile(Prog("DrawMain.drw"), drawing) || drawing.Entities.size() != 1) return "";
    const std::string name = drawing.Entities[0].Points[1].X == 10.0f ? "A" : "B";
    if (files.size() != 4 || files.count("DrawMain.b01") == 0 || files.count("DrawMain.inf") == 0 ||
        files.count("DrawMain.seq") == 0 || files.at("DrawMain.seq") != "stations of " + name + "\r\n")
      return "";
    return name;
  };
  ASSERT_TRUE(LoadDrawing("Jobs1", "A"));
  ASSERT_EQ(whole(), "A");
  for (int delay = 0; delay <= 3000; delay += 150) {
    SCOPED_TRACE("delay " + std::to_string(delay) + " us");
    const int reported = testsupport::RunAndKill(3, delay, [](int i) {
      if (!LoadDrawing("Jobs1", i % 2 == 1 ? "B" : "A")) _exit(3);
    });
    ASSERT_GE(reported, 3);
    NextStart();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(platform::FileExists(Journal()));
    EXPECT_NE(whole(), "");
    platform::ClearSetAsideFiles(session.Dir());
    EXPECT_EQ(AsideNames(), 0);
    ASSERT_TRUE(LoadDrawing("Jobs1", "A"));
  }
}

// A load whose k-th write fails, for every write it makes: taken back whole
// (the drawing before and its files as they were, no file aside, no
// journal) or, where it stands, the loaded drawing's files alone, with
// nothing aside and no journal left.
TEST_F(TakeOverJournal, ALoadWhoseWriteFailsIsTakenBackWholeOrStandsWithNothingAside) {
  int journalWrites = 0, takenBack = 0;
  for (long k = 1;; ++k) {
    MakeOld();
    const std::map<std::string, std::string> before = WorkFileSet();
    dialogs.messages.clear();
    bool loaded = false;
    std::string failed;
    {
      testsupport::FailKthWrite fail(k);
      loaded = LoadDrawing("Jobs1", "New");
      if (!fail.Reached()) {
        EXPECT_TRUE(loaded);
        break;
      }
      failed = fail.Failed();
    }
    SCOPED_TRACE(failed);
    if (failed.find("TakeOver.commit") != std::string::npos) ++journalWrites;
    if (!loaded) {
      ++takenBack;
      EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Load Error !"});
      EXPECT_TRUE(WorkFileSet() == before);
      EXPECT_EQ(MainSession.RecordCount, 3);
      EXPECT_EQ(session.Record(3), canvastest::Punch(7, 8));
      EXPECT_EQ(Drawing.JobName, "Old");
      EXPECT_FALSE(platform::FileExists(Journal()));
      EXPECT_EQ(AsideNames(), 0);
      continue;
    }
    const std::map<std::string, std::string> after = WorkFileSet();
    EXPECT_EQ(after.count("DrawMain.b02"), 0u);
    EXPECT_EQ(after.count("DrawMain.seq") ? after.at("DrawMain.seq") : "", "new stations\r\n");
    EXPECT_EQ(Drawing.JobName, "New");
    const bool removal = failed.rfind("remove ", 0) == 0;
    if (removal && failed.find("TakeOver.commit") != std::string::npos) {
      // The journal that could not be removed names only files no longer
      // aside: the next start puts nothing back.
      EXPECT_EQ(AsideNames(), 0);
      NextStart();
      EXPECT_TRUE(WorkFileSet() == after);
      ASSERT_TRUE(workfiles::OpenMainWorkFile());
    } else if (removal && failed.find(".~gone-") != std::string::npos) {
      // A file aside whose removal failed stays under its aside name alone,
      // for the start's sweep.
      EXPECT_EQ(AsideNames(), 1);
      for (const auto& e : fs::directory_iterator(session.Dir()))
        if (platform::IsSetAsideName(e.path().filename().string())) fs::remove(e.path());
    }
    EXPECT_FALSE(platform::FileExists(Journal()));
    EXPECT_EQ(AsideNames(), 0);
  }
  EXPECT_GT(journalWrites, 0);
  EXPECT_GT(takenBack, 2);
}

// Journals not of the form a take-over writes: the start and the load
// refuse them and say so, leave them where they are and touch no file: no
// file put back, none removed, none made, and a load does not take the
// work file's place while one stands.
TEST_F(TakeOverJournal, AJournalOfAnotherFormIsRefusedToldLeftAndTouchesNoFile) {
  const std::string aside = ".~gone-1-0badcafe-1.tmp", aside2 = ".~gone-1-0badcafe-2.tmp";
  const std::string outside = fs::path(session.Dir()).parent_path().parent_path().string() + "/x";
  const struct Row {
    const char* what;
    std::vector<std::string> lines;
  } rows[] = {
      {"a put-back outside the work folder", {"P " + aside + " ../x", "P " + aside2 + " DrawMain.drw", "E 2"}},
      {"a put-back over a user's file", {"P " + aside + " Notes.txt", "P " + aside2 + " DrawMain.drw", "E 2"}},
      {"a put-back to a whole path", {"P " + aside + " " + outside, "E 1"}},
      {"a file that lies under no aside name", {"P Notes.txt DrawMain.drw", "E 1"}},
      {"not whole", {"P " + aside + " DrawMain.drw"}},
      {"no work file put back", {"P " + aside + " DrawMain.b01", "E 1"}},
      {"a name twice", {"P " + aside + " DrawMain.drw", "P " + aside + " DrawMain.b01", "E 2"}},
      {"a save's line", {"R DrawMain.drw", "E 1"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    MakeOld();
    Write(Prog("Notes.txt"), "the user's notes");
    Write(Prog(aside), "lies aside");
    Write(Prog(aside2), "lies aside too");
    ASSERT_TRUE(platform::WriteLines(Journal(), row.lines));
    const bool outsideBefore = fs::exists(outside);
    const std::map<std::string, std::string> before = Folder();
    NextStart();
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{RefusedJournalMessage(Journal())});
    if (!dialogs.messages.empty()) EXPECT_EQ(dialogs.messages[0].title, "Strovane");
    EXPECT_TRUE(Folder() == before);
    ASSERT_TRUE(workfiles::OpenMainWorkFile());
    // The load tells of it again and leaves the drawing as it was.
    dialogs.messages.clear();
    EXPECT_FALSE(LoadDrawing("Jobs1", "New"));
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{RefusedJournalMessage(Journal()), "Load Error !"}));
    EXPECT_TRUE(Folder() == before);
    EXPECT_EQ(session.Record(3), canvastest::Punch(7, 8));
    EXPECT_EQ(fs::exists(outside), outsideBefore);
    dialogs.messages.clear();
    for (const std::string& path : {Journal(), Prog(aside), Prog(aside2)}) fs::remove(platform::ResolvePath(path));
  }
}

}  // namespace
}  // namespace filestest
