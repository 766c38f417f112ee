// The journals of a job folder and the names a save makes there: a save
// never takes a user's file whose name differs from a staged one in case
// alone, and what a killed save left in the folder (a journal standing, a
// file under an aside name) is finished or cleared by whatever next looks
// at the folder's drawings.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "FailKthWrite.h"
#include "FilesFixture.h"
#include "ModalSteps.h"
#include "core/Settings.h"
#include "files/DrawingFiles.h"
#include "files/FileForms.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "files/DrawingFile.h"
#include "files/DrawingLoad.h"
#include "files/DrawingSave.h"
#include "platform/Files.h"
#include "workfiles/EditSession.h"
#include "workfiles/SessionState.h"

namespace filestest {
namespace {

namespace fs = std::filesystem;

// Runs `command` in a child process that ends at once as its k-th write
// comes (as a kill there), its removals held so that what it set aside
// stays as the kill leaves it: whether it ended there. A child that does
// not end within a bound is killed (and counts as not ended there).
template <class Command>
bool EndedAtWrite(long k, const Command& command) {
  const pid_t child = ::fork();
  if (child == 0) {
    platform::HoldRemovals(true);
    platform::ArmEndAtWrite(k);
    command();
    ::_exit(0);
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == platform::kEndedAtWrite;
}

// The count of the writes up to and with step `at` of a listing (the k
// that ends a run before it); a folder's sync and a lock are listed, not
// counted.
long CountedUpTo(const std::vector<std::string>& steps, std::size_t at) {
  long k = 0;
  for (std::size_t i = 0; i <= at && i < steps.size(); ++i)
    if (steps[i].rfind("sync folder ", 0) != 0 && steps[i].rfind("lock ", 0) != 0) ++k;
  return k;
}

class JobFolderJournal : public FilesFixture {
 public:
  JobFolderJournal() {
    dialogs.unscripted = [](const platform::ScriptedDialogs::Message& m) { ADD_FAILURE() << "asked: " << m.text; };
  }
  void Draw(float x) {
    session.Put(1, canvastest::Header(300, 200));
    MainSession.RecordCount = 1;
    session.Add(canvastest::Punch(x, 5));
    platform::WriteLines(Work.DrawMainStem + ".inf", {"notes"});
  }
  void Save(const std::string& name) {
    if (platform::FileExists(Jobs("Jobs1/" + name + ".drw"))) dialogs.answers.push_back(platform::AnswerYes);
    ASSERT_EQ(SaveDrawing("Jobs1", name), SaveResult::Saved);
  }
};

// On a disk that tells case, "BRACKET.DRW.tmp" is a user's file and not the
// staged name of "Bracket.drw": a save of Bracket, and one that fails,
// leave every such file byte for byte.
TEST_F(JobFolderJournal, ASaveLeavesAUsersFileNamedLikeAStagedFileInAnotherCase) {
  Draw(10);
  Save("Bracket");
  const std::vector<std::string> users = {"BRACKET.DRW.tmp", "bracket.drw.tmp", "Bracket.DRW.tmp", "BRACKET.BMP.tmp",
                                          "Bracket.Inf.tmp", "bracket.commit.lock"};
  for (const std::string& name : users) Write(Jobs("Jobs1/" + name), "user's " + name);
  const struct Case {
    const char* name;
    const char* failing;  // the writes that fail, by a part of their step; empty for none
  } cases[] = {{"a save", ""},
               {"a save whose preview cannot be written", "Bracket.bmp"},
               {"a save whose copies and renames fail", " -> "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Draw(20);
    dialogs.answers.push_back(platform::AnswerYes);
    {
      if (*c.failing != 0) platform::ArmWriteFaultOn(c.failing);
      const SaveResult result = SaveDrawing("Jobs1", "Bracket");
      platform::DisarmWriteFault();
      EXPECT_EQ(result == SaveResult::Saved, *c.failing == 0);
    }
    dialogs.messages.clear();
    platform::WaitForReplacedFilesFreed();
    for (const std::string& name : users) {
      ASSERT_TRUE(fs::is_regular_file(Jobs("Jobs1/" + name))) << name;
      EXPECT_EQ(Read(Jobs("Jobs1/" + name)), "user's " + name) << name;
    }
    EXPECT_FALSE(fs::exists(Jobs("Jobs1/Bracket.drw.tmp")));
    EXPECT_FALSE(fs::exists(Jobs("Jobs1/Bracket.commit")));
  }
  ASSERT_TRUE(LoadDrawing("Jobs1", "Bracket"));
  EXPECT_EQ(session.Record(2).Points[1].X, 20.0f);
  // A user's file named like the journal in another case, which the
  // journal's write would take: the save fails, and changes nothing.
  Write(Jobs("Jobs1/BRACKET.COMMIT"), "user's journal");
  Draw(30);
  dialogs.answers.push_back(platform::AnswerYes);
  EXPECT_EQ(SaveDrawing("Jobs1", "Bracket"), SaveResult::Failed);
  platform::WaitForReplacedFilesFreed();
  EXPECT_EQ(Read(Jobs("Jobs1/BRACKET.COMMIT")), "user's journal");
  for (const std::string& name : users) EXPECT_EQ(Read(Jobs("Jobs1/" + name)), "user's " + name) << name;
  ASSERT_TRUE(LoadDrawing("Jobs1", "Bracket"));
  EXPECT_EQ(session.Record(2).Points[1].X, 20.0f);
}

// A lock file handed over as a symbolic link (or anything but a plain
// file): a load or a save of the drawing makes nothing where the link
// points, tells it, and neither reads nor replaces a file of the job.
TEST_F(JobFolderJournal, ALockFileThatIsALinkIsRefusedToldAndNothingIsMadeWhereItPoints) {
  Draw(10);
  Save("Large");
  const std::string before = Read(Jobs("Jobs1/Large.drw"));
  fs::create_directories(Prog("victim"));
  const fs::path lock = platform::ResolvePath(Jobs("Jobs1/Large.commit.lock"));
  const fs::path victim = platform::ResolvePath(Prog("victim")) + "/created-by-lock.txt";
  fs::create_symlink(victim, lock);
  const struct Case {
    const char* name;
    std::function<bool()> command;
  } cases[] = {
      {"a load", [] { return LoadDrawing("Jobs1", "Large"); }},
      {"a save",
       [this] {
         Draw(20);
         dialogs.answers.push_back(platform::AnswerYes);
         return SaveDrawing("Jobs1", "Large") == SaveResult::Saved;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.messages.clear();
    EXPECT_FALSE(c.command());
    EXPECT_FALSE(fs::exists(victim));
    EXPECT_TRUE(fs::is_symlink(lock));
    const std::vector<std::string> texts = dialogs.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), LockNotAFileMessage(DrawingSaveJournal(Jobs("Jobs1/Large")))),
              texts.end());
    EXPECT_EQ(Read(Jobs("Jobs1/Large.drw")), before);
  }
}

// A first save of a new drawing killed once its journal stands leaves no
// drawing under the name, only its journal and staged files: the folder's
// next look (the drawing chooser, a load or a save of another drawing of
// the job) finishes it, and the drawing is there to be chosen.
TEST_F(JobFolderJournal, AKilledFirstSaveOfANewDrawingIsFinishedByTheFoldersNextLook) {
  Draw(10);
  Save("Other");
  // The steps of the first save of a new drawing, to kill it at its first
  // rename after the journal stands.
  Draw(30);
  std::vector<std::string> steps;
  {
    testsupport::CountWrites count;
    ASSERT_EQ(SaveDrawing("Jobs1", "KillA"), SaveResult::Saved);
    platform::WaitForFilesReplacedLater();
    steps = platform::WritesMade();
  }
  const std::string journal = platform::ResolvePath(Jobs("Jobs1/KillA.commit"));
  std::size_t first = steps.size();
  bool journalStands = false;
  for (std::size_t i = 0; i < steps.size() && first == steps.size(); ++i) {
    if (steps[i].rfind("rename ", 0) == 0 && steps[i].size() > journal.size() &&
        steps[i].compare(steps[i].size() - journal.size(), journal.size(), journal) == 0)
      journalStands = true;
    else if (journalStands && steps[i].rfind("rename ", 0) == 0)
      first = i;
  }
  ASSERT_LT(first, steps.size());
  const long k = CountedUpTo(steps, first);
  const auto removeKillA = [this] {
    platform::WaitForReplacedFilesFreed();
    for (const std::string& name : platform::ListFiles(Jobs("Jobs1"), "KillA*")) fs::remove(Jobs("Jobs1/" + name));
  };
  const std::string drawing = Read(Jobs("Jobs1/KillA.drw"));
  const struct Case {
    const char* name;
    std::function<void(JobFolderJournal&)> look;
  } cases[] = {
      {"the drawing chooser",
       [](JobFolderJournal& t) {
         platform::Form& form = LoadForm();
         bool listed = false;
         testsupport::WhenShown(form, [&] {
           platform::ListBox& list = *form.Get<platform::ListBox>("DrawingList");
           for (int i = 0; i < list.ListCount(); ++i) listed = listed || list.List(i) == "KillA";
           form.Get<platform::CommandButton>("LoadCncl")->Press();
         });
         ShowLoadForm();
         EXPECT_TRUE(listed);
         (void)t;
       }},
      {"a load of another drawing of the job", [](JobFolderJournal&) { EXPECT_TRUE(LoadDrawing("Jobs1", "Other")); }},
      {"a save of another drawing of the job",
       [](JobFolderJournal& t) {
         t.Draw(40);
         t.Save("Other");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    removeKillA();
    Draw(30);
    ASSERT_TRUE(EndedAtWrite(k, [] { (void)SaveDrawing("Jobs1", "KillA"); }));
    ASSERT_FALSE(fs::exists(Jobs("Jobs1/KillA.drw")));
    ASSERT_TRUE(fs::exists(Jobs("Jobs1/KillA.commit")));
    dialogs.messages.clear();
    c.look(*this);
    for (const std::string& text : dialogs.Texts())
      EXPECT_EQ(text.rfind("Drawing \"Other\"\n\nAlready Exists!", 0), 0u) << text;
    EXPECT_EQ(Read(Jobs("Jobs1/KillA.drw")), drawing);
    EXPECT_FALSE(fs::exists(Jobs("Jobs1/KillA.commit")));
    EXPECT_FALSE(fs::exists(Jobs("Jobs1/KillA.drw.tmp")));
    EXPECT_FALSE(fs::exists(Jobs("Jobs1/KillA.bmp.tmp")));
    EXPECT_FALSE(fs::exists(Jobs("Jobs1/KillA.commit.lock")));
  }
}

// A save killed before each write it makes (each rename among them) and
// after the last leaves files under aside names in the job folder, whole
// old drawings among them: the folder's next journal, under its lock,
// removes those of runs no longer going, and the drawing is one whole set,
// its notes those of the same save. So for a drawing that is a symbolic
// link to a file of another folder: the next load finds that file whole,
// the old drawing or the new one, with the companions of the same save in
// the job folder, the link still a link, and neither folder keeps a name
// the killed run staged or set aside.
TEST_F(JobFolderJournal, WhatAKillAtEachStepOfASaveLeavesAsideGoesWithItsNextJournalAndTheSetIsWhole) {
  const std::string job = platform::ResolvePath(Jobs("Jobs1")), elsewhere = platform::ResolvePath(Jobs("")) + "Elsewhere";
  const std::string link = job + "/Kill.drw", real = elsewhere + "/Real.drw";
  // A drawing with notes telling which drawing they go with.
  const auto draw = [this](float x) {
    Draw(x);
    platform::WriteLines(Work.DrawMainStem + ".inf", {"notes " + std::to_string(static_cast<int>(x))});
  };
  const auto leftNames = [](const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) {
      const std::string name = e.path().filename().string();
      if (platform::IsSetAsideName(name) || name.find(".~save-") != std::string::npos ||
          name.find(".tmp") != std::string::npos || name.find(".commit") != std::string::npos)
        names.push_back(name);
    }
    return names;
  };
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "a drawing that is a link to a file of another folder" : "a plain drawing");
    platform::WaitForReplacedFilesFreed();
    for (const std::string& name : platform::ListFiles(Jobs("Jobs1"), "Kill*")) fs::remove(Jobs("Jobs1/" + name));
    fs::remove_all(elsewhere);
    if (linked) fs::create_directories(elsewhere);
    const auto save = [&](float x) {
      draw(x);
      if (platform::FileExists(Jobs("Jobs1/Kill.drw"))) dialogs.answers.push_back(platform::AnswerYes);
      ASSERT_EQ(SaveDrawing("Jobs1", "Kill"), SaveResult::Saved);
    };
    platform::WriteLines(Work.DrawMainStem + ".b01", {"2,-1"});
    if (linked) {
      // Saved first as a plain drawing, then moved where the link leads.
      save(10);
      fs::rename(link, real);
      fs::create_symlink("../Elsewhere/Real.drw", link);
    } else {
      save(10);
    }
    draw(20);
    std::vector<std::string> steps;
    {
      testsupport::CountWrites count;
      dialogs.answers.push_back(platform::AnswerYes);
      ASSERT_EQ(SaveDrawing("Jobs1", "Kill"), SaveResult::Saved);
      platform::WaitForFilesReplacedLater();
      steps = platform::WritesMade();
    }
    int leftAside = 0, renames = 0, killed = 0;
    bool targetRenamed = false;
    // Killed before each write it counts (so after each rename too), and
    // after the last.
    for (std::size_t i = 0; i <= steps.size(); ++i) {
      const bool end = i == steps.size();
      if (!end && (steps[i].rfind("sync folder ", 0) == 0 || steps[i].rfind("lock ", 0) == 0)) continue;
      if (!end && steps[i].rfind("rename ", 0) == 0) ++renames;
      targetRenamed = targetRenamed || (!end && steps[i].rfind("rename " + real + ".~save-", 0) == 0);
      {
        const long k = CountedUpTo(steps, i) + (end ? 1 : 0);
        SCOPED_TRACE(end ? std::string("killed after the last write") : "killed before " + steps[i]);
        platform::WaitForReplacedFilesFreed();
        save(10);
        dialogs.messages.clear();
        draw(20);
        if (!EndedAtWrite(k, [] {
              platform::ScriptedDialogs answers;
              answers.answers.push_back(platform::AnswerYes);
              (void)SaveDrawing("Jobs1", "Kill");
            }))
          continue;
        ++killed;
        // This run's own files aside are removed on its removal thread: only
        // the killed run's stay to be looked at.
        platform::WaitForReplacedFilesFreed();
        leftAside += leftNames(job).empty() && (!linked || leftNames(elsewhere).empty()) ? 0 : 1;
        ASSERT_TRUE(LoadDrawing("Jobs1", "Kill"));
        const float x = session.Record(2).Points[1].X;
        EXPECT_TRUE(x == 10.0f || x == 20.0f) << x;
        EXPECT_EQ(platform::ReadLines(Work.DrawMainStem + ".inf"),
                  std::vector<std::string>{"notes " + std::to_string(static_cast<int>(x))});
        platform::WaitForReplacedFilesFreed();
        EXPECT_EQ(leftNames(job), std::vector<std::string>{});
        if (linked) {
          EXPECT_TRUE(fs::is_symlink(link));
          EXPECT_EQ(leftNames(elsewhere), std::vector<std::string>{});
        }
        EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{});
      }
    }
    EXPECT_GE(renames, 3);
    EXPECT_GE(killed, CountedUpTo(steps, steps.size()));
    EXPECT_EQ(targetRenamed, linked);
    // The kills left files aside, whole old drawings among them.
    EXPECT_GT(leftAside, 0);
  }
  fs::remove(link);
  fs::remove_all(elsewhere);
}

// Two seats on one tool library each save a special tool, the second
// while the first is between choosing its tool's number and putting its
// files in place: the first holds the library's lock, so the second is
// refused meanwhile and, saved again, takes another number. Each tool
// named in the index has its own outline, none is lost.
TEST_F(JobFolderJournal, TwoSeatsSavingSpecialToolsOnOneLibraryKeepBothTools) {
  session.Put(1, canvastest::Header(1000, 500));
  MainSession.RecordCount = 1;
  session.Add(canvastest::Line(500, 250, 600, 250, 1));
  Write(Prog("Tools/Lib.lkp"), "Round, 0 \r\n\r\n******\r\n");
  Write(Prog("Tools/Lib.0"), "");
  // The other seat's drawing: a longer line.
  const auto otherSeat = [this] {
    const core::EntityRecord line = session.Record(2);
    session.Put(2, canvastest::Line(500, 250, 700, 250, 1));
    const SaveResult result = SaveSpecialTool("Other");
    session.Put(2, line);
    return result;
  };
  WindowLinks& links = SessionOf(CanvasWindow::Main).Links;
  const auto kept = links.SetPointers;
  SaveResult meanwhile = SaveResult::Saved;
  bool done = false;
  links.SetPointers = [&](CanvasWindow, Pointer window, Pointer) {
    if (window != Pointer::Hourglass || done) return;
    done = true;
    meanwhile = otherSeat();
  };
  const SaveResult first = SaveSpecialTool("Hook");
  links.SetPointers = kept;
  ASSERT_TRUE(done);
  EXPECT_EQ(first, SaveResult::Saved);
  EXPECT_EQ(meanwhile, SaveResult::Failed);
  EXPECT_EQ(otherSeat(), SaveResult::Saved);
  // Each tool the index names, by its own outline: the line's length.
  std::map<std::string, std::string> numbers;
  for (const std::string& line : platform::ReadLines(Prog("Tools/Lib.lkp"))) {
    const std::size_t comma = line.find(',');
    if (comma == std::string::npos) continue;
    numbers[line.substr(0, comma)] = line.substr(comma + 2, line.find_last_not_of(' ') - comma - 1);
  }
  ASSERT_EQ(numbers.size(), 3u);
  EXPECT_NE(numbers["Hook"], numbers["Other"]);
  for (const auto& [name, length] : {std::pair<std::string, float>{"Hook", 100.0f}, {"Other", 200.0f}}) {
    SCOPED_TRACE(name);
    DrawingData outline;
    ASSERT_TRUE(ReadDrawingFile(Prog("Tools/Lib." + numbers[name]), outline));
    ASSERT_EQ(outline.Entities.size(), 1u);
    EXPECT_EQ(outline.Entities[0].Points[3].X - outline.Entities[0].Points[1].X, length);
  }
  EXPECT_FALSE(fs::exists(Prog("Tools/Lib.commit")));
  EXPECT_FALSE(fs::exists(Prog("Tools/Lib.commit.lock")));
}

}  // namespace
}  // namespace filestest
