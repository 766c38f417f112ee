// The recovery across starts of the program: a drawing that a start found
// after a kill is kept until the user has chosen what becomes of it, and
// the start clears away what an ended run left of its session's files, and
// nothing else.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ProgramFolder.h"
#include "Session.h"
#include "TestSupport.h"
#include "core/EntityRecord.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "platform/ScriptedDialogs.h"
#include "workfiles/ChangeFile.h"
#include "workfiles/EditSession.h"
#include "workfiles/FileNames.h"
#include "workfiles/Recovery.h"
#include "workfiles/SessionFiles.h"
#include "workfiles/SessionIndex.h"
#include "workfiles/SessionSettler.h"
#include "workfiles/SessionState.h"
#include "workfiles/Startup.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace {

// An installation on the sample data, started as the program starts.
struct Install {
  testsupport::ProgramFolder f;

  Install() {
    f.CopySample();
    f.MarkFullSystem();
    f.WriteConfig();
  }
  ~Install() {
    workfiles::FinishRestoreState();
    WorkFiles.Main.Close();
    WorkFiles.ITool.Close();
    ReleaseProgramFolder();
  }
  bool Start() { return InitSession(f.Prog()); }
  // The program killed (nothing of its close runs) and started again. What
  // the program had handed to the system is in the system's cache; its own
  // thread's work in hand is let finish, as the next process finds it.
  bool KilledAndStarted() {
    workfiles::FinishRestoreState();
    WorkFiles.Main.Close();
    WorkFiles.ITool.Close();
    ReleaseProgramFolder();
    return Start();
  }
  std::string Undo() const { return f.Prog() + "Undo"; }
  std::set<std::string> UndoFiles() const {
    const std::vector<std::string> names = platform::ListFiles(Undo());
    return {names.begin(), names.end()};
  }
};

// A line at height y, drawn as a command draws it.
void DrawLine(float y) {
  SaveUndoState(-1);
  testsupport::AddMainRecord(testsupport::LineRecord(0, y, 100, y));
  Drawing.DrawingSaved = 0;
  SaveRestoreCopy();
  ASSERT_TRUE(workfiles::LastSaveSucceeded());
}

// The heights of the lines of the main drawing, in order.
std::vector<float> Lines() {
  std::vector<float> heights;
  for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) heights.push_back(testsupport::MainRecord(n).Points[1].Y);
  return heights;
}

// The files of the main drawing's session as its index names them now.
std::set<std::string> SessionFilesNow() {
  workfiles::FinishRestoreState();
  const std::string prefix = workfiles::UndoFolderPrefix("Undraw");
  workfiles::SessionIndex index;
  EXPECT_TRUE(workfiles::ReadSessionIndex(workfiles::SessionIndexPath(prefix), index));
  std::set<std::string> names = {workfiles::NameOf(workfiles::SessionIndexPath(prefix)),
                                 workfiles::NameOf(workfiles::BaseStatePath(prefix)), index.Base};
  for (const auto* stack : {&index.Undo, &index.Redo})
    for (std::uint64_t n : *stack) names.insert(workfiles::NameOf(workfiles::ChangeFilePath(prefix, n)));
  return names;
}

// The program killed and started again with its drawing found: with
// `cutShort` the first start killed right after the recovery found the
// drawing (nothing after it in the start ran), then `kills` more starts
// killed while the question is on the screen. The drawing waits still.
void KilledBeforeTheAnswer(Install& in, bool cutShort, int kills) {
  if (cutShort) {
    workfiles::FinishRestoreState();
    workfiles::NoteLastSession();
    ASSERT_TRUE(workfiles::RecoveryPending());
  }
  ASSERT_TRUE(in.KilledAndStarted()) << Config.StartupError;
  for (int k = 0; k < kills; ++k) {
    ASSERT_TRUE(workfiles::RecoveryPending());
    ASSERT_TRUE(in.KilledAndStarted()) << Config.StartupError;
  }
  ASSERT_TRUE(workfiles::RecoveryPending());
}

}  // namespace

// However often the program is killed before the user answers the
// recovery's question (or before it is asked), the next start offers the
// same drawing again. Yes then brings it back, and a kill after that
// offers the work done on it since; No keeps it under a dated name, and
// what the recovery found is gone from the undo folder with nothing else.
TEST(Recovery, ADrawingFoundAfterAKillIsOfferedAgainUntilTheUserChose) {
  const struct Case {
    const char* what;
    int kills;        // kills while the question is on the screen
    bool cutShort;    // the start killed once it had found the drawing, before the rest of it ran
  } cases[] = {
      {"killed while the question is on the screen", 1, false},
      {"killed twice while the question is on the screen", 2, false},
      {"a start killed once it had found the drawing", 0, true},
      {"a start killed once it had found the drawing, then again at the question", 1, true},
  };
  for (const Case& c : cases) {
    for (const bool yes : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (yes ? ", then Yes" : ", then No"));
      Install in;
      ASSERT_TRUE(in.Start()) << Config.StartupError;
      in.f.WriteRaw("prog/Undo/Notes.txt", "the user's");
      DrawLine(10);
      DrawLine(20);
      ASSERT_NO_FATAL_FAILURE(KilledBeforeTheAnswer(in, c.cutShort, c.kills));
      EXPECT_FALSE(workfiles::RecoveryChangesLost());
      EXPECT_EQ(MainSession.RecordCount, 1);  // the start's empty drawing, until the user chose
      if (yes) {
        ASSERT_TRUE(workfiles::RecoverLastSession());
        EXPECT_EQ(Lines(), (std::vector<float>{10, 20}));
        EXPECT_EQ(Drawing.DrawingSaved, 0);
        // The new session's files hold it now: the copy offered is gone.
        EXPECT_EQ(in.UndoFiles().count("Restore.drw"), 0u);
        // Work on the recovered drawing is what a later kill offers.
        DrawLine(30);
        ASSERT_TRUE(in.KilledAndStarted()) << Config.StartupError;
        ASSERT_TRUE(workfiles::RecoveryPending());
        ASSERT_TRUE(workfiles::RecoverLastSession());
        EXPECT_EQ(Lines(), (std::vector<float>{10, 20, 30}));
      } else {
        const std::string kept = workfiles::SetAsideLastSession();
        ASSERT_FALSE(kept.empty());
        EXPECT_EQ(platform::FileSize(kept), 3 * core::kEntityRecordSize);
        EXPECT_FALSE(workfiles::RecoveryPending());
        // Left: the dated drawing, the user's file, and this run's own.
        std::set<std::string> expected = SessionFilesNow();
        expected.insert({workfiles::NameOf(kept), "Notes.txt", "Session.run"});
        EXPECT_EQ(in.UndoFiles(), expected);
        EXPECT_EQ(in.f.Read("prog/Undo/Notes.txt"), "the user's");
        // Chosen once, it is not offered again; the dated drawing stays.
        ASSERT_TRUE(in.KilledAndStarted()) << Config.StartupError;
        EXPECT_FALSE(workfiles::RecoveryPending());
        EXPECT_EQ(platform::FileSize(kept), 3 * core::kEntityRecordSize);
      }
    }
  }
}

// A drawing that had a name (saved, then drawn on; or drawn on, then saved)
// comes back with it: its name, path and job folder are what the next save
// offers. However often the start is killed before the answer, the same
// name comes back with the same drawing.
TEST(Recovery, ARecoveredDrawingComesBackWithItsNameAndJobFolder) {
  const struct Case {
    const char* what;
    bool drawnAfterTheSave;
    int kills;
    bool cutShort;
  } cases[] = {
      {"saved, then drawn on", true, 0, false},
      {"drawn on, then saved", false, 0, false},
      {"saved, then drawn on, the start killed at the question", true, 1, false},
      {"drawn on, then saved, a start killed once it had found the drawing", false, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Install in;
    ASSERT_TRUE(in.Start()) << Config.StartupError;
    const std::string jobs = in.f.Jobs() + Machine.MachineFolder + "/";
    ASSERT_TRUE(platform::MakeFolder(jobs + "Strovane"));
    ASSERT_TRUE(platform::MakeFolder(jobs + "Other 1"));
    DrawLine(10);
    // Saved in the job folder "Other 1" (the start's configuration names
    // another) under "PARTA".
    const auto save = [] {
      Config.JobSubDir = "Other 1";
      Drawing.JobName = "PARTA";
      Drawing.JobPath = Config.JobsRoot + Machine.MachineFolder + "\\Other 1\\PARTA";
      Drawing.DrawingSaved = -1;
      workfiles::KeepDrawingNameForRecovery();
    };
    if (c.drawnAfterTheSave) {
      save();
      DrawLine(20);
    } else {
      DrawLine(20);
      save();
    }
    const std::string path = Drawing.JobPath;
    ASSERT_NO_FATAL_FAILURE(KilledBeforeTheAnswer(in, c.cutShort, c.kills));
    EXPECT_TRUE(Drawing.JobName.empty());
    EXPECT_EQ(Config.JobSubDir, "Strovane");
    ASSERT_TRUE(workfiles::RecoverLastSession());
    EXPECT_EQ(Lines(), (std::vector<float>{10, 20}));
    EXPECT_EQ(Drawing.JobName, "PARTA");
    EXPECT_EQ(Drawing.JobPath, path);
    EXPECT_EQ(Config.JobSubDir, "Other 1");
    EXPECT_EQ(Drawing.DrawingSaved, 0);
    // Work on it after the recovery comes back with the same name.
    DrawLine(30);
    ASSERT_TRUE(in.KilledAndStarted()) << Config.StartupError;
    ASSERT_TRUE(workfiles::RecoverLastSession());
    EXPECT_EQ(Lines(), (std::vector<float>{10, 20, 30}));
    EXPECT_EQ(Drawing.JobName, "PARTA");
  }
}

// An untitled drawing comes back untitled, in the folder the start chose.
TEST(Recovery, AnUntitledDrawingComesBackUntitled) {
  Install in;
  ASSERT_TRUE(in.Start()) << Config.StartupError;
  DrawLine(10);
  ASSERT_TRUE(in.KilledAndStarted()) << Config.StartupError;
  ASSERT_TRUE(workfiles::RecoverLastSession());
  EXPECT_EQ(Lines(), (std::vector<float>{10}));
  EXPECT_TRUE(Drawing.JobName.empty());
  EXPECT_TRUE(Drawing.JobPath.empty());
}

// Yes whose new session cannot begin (no room for its base) brings the
// drawing back and says "Disk Error !" once; the session's files do not
// hold it, so the drawing still waits: a kill then offers it again.
TEST(Recovery, AYesWhoseSessionCannotBeginKeepsTheDrawingOffered) {
  Install in;
  ASSERT_TRUE(in.Start()) << Config.StartupError;
  DrawLine(10);
  DrawLine(20);
  ASSERT_TRUE(in.KilledAndStarted()) << Config.StartupError;
  ASSERT_TRUE(workfiles::RecoveryPending());
  {
    platform::ScriptedDialogs dialogs;
    platform::ArmWriteFaultOn("Restore-");
    const bool recovered = workfiles::RecoverLastSession();
    const std::string failed = platform::FailedWrite();
    platform::DisarmWriteFault();
    ASSERT_FALSE(failed.empty());
    EXPECT_TRUE(recovered);
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Disk Error !"});
  }
  EXPECT_EQ(Lines(), (std::vector<float>{10, 20}));
  ASSERT_TRUE(in.KilledAndStarted()) << Config.StartupError;
  ASSERT_TRUE(workfiles::RecoveryPending());
  ASSERT_TRUE(workfiles::RecoverLastSession());
  EXPECT_EQ(Lines(), (std::vector<float>{10, 20}));
}

// What an ended run left of its session's files (the index, the base
// state, the bases and the change files, the tooling drawing's too, and a
// change file its own clean-up could not remove) goes at the next start,
// once the recovery has taken what it offers; a file of any other name in
// the undo folder stays as it is.
TEST(Recovery, TheStartRemovesTheFilesOfAnEndedRunAndNoOtherFile) {
  for (const bool killed : {true, false}) {
    SCOPED_TRACE(killed ? "after a kill" : "after an exit");
    Install in;
    ASSERT_TRUE(in.Start()) << Config.StartupError;
    DrawLine(10);
    DrawLine(20);
    UndoChange();  // one change on the redo stack
    // The tooling drawing's eleventh change lets go of its first, whose
    // removal fails: the change stands, the file is left.
    ASSERT_TRUE(workfiles::OpenToolingWorkFile());
    core::EntityRecord header = testsupport::SheetHeader(1000, 500);
    workfiles::WriteRecord(WorkFiles.ITool, 1, header);
    ToolingSession.RecordCount = 1;
    const auto toolingChange = [](float x) {
      SaveUndoState(ToolingSession, -1);
      ToolingSession.RecordCount += 1;
      workfiles::WriteRecord(WorkFiles.ITool, ToolingSession.RecordCount, testsupport::PunchRecord(x, 0));
      EndChange(ToolingSession);
    };
    for (int k = 1; k <= 10; ++k) toolingChange(static_cast<float>(k));
    const workfiles::SessionFiles& tooling = workfiles::SessionFilesOf(ToolingSession);
    ASSERT_EQ(tooling.UndoStack().size(), 10u);
    const std::string oldest =
        platform::ResolvePath(workfiles::ChangeFilePath(Work.UntoolPrefix, tooling.UndoStack().front()));
    platform::ArmWriteFaultOn(workfiles::NameOf(oldest));
    toolingChange(11);
    platform::DisarmWriteFault();
    platform::WaitForReplacedFilesFreed();
    ASSERT_TRUE(workfiles::LastSaveSucceeded());
    ASSERT_EQ(tooling.UndoStack().size(), 10u);
    ASSERT_TRUE(platform::FileExists(oldest));
    workfiles::FinishRestoreState();
    const std::set<std::string> ended = in.UndoFiles();
    for (const char* name : {"UndrawIndex.txt", "RestoreState.txt"}) ASSERT_TRUE(ended.count(name)) << name;

    const std::vector<std::string> users = {"UndrawNotes.txt", "Restore-plan.drw", "Restore-2.txt",
                                            "RestoreState.old", "UntoolChange-x.chg", "UndrawIndex.old",
                                            "Untool.txt", "UndrawChange-7.txt", "Restore.txt"};
    for (const std::string& name : users) in.f.WriteRaw("prog/Undo/" + name, "the user's");
    if (killed) {
      ASSERT_TRUE(in.KilledAndStarted()) << Config.StartupError;
      ASSERT_TRUE(workfiles::RecoveryPending());
    } else {
      workfiles::EndSessionCleanly();
      ASSERT_TRUE(in.KilledAndStarted()) << Config.StartupError;
      ASSERT_FALSE(workfiles::RecoveryPending());
    }
    std::set<std::string> expected = SessionFilesNow();
    expected.insert(users.begin(), users.end());
    expected.insert("Session.run");
    if (killed) expected.insert("Restore.drw");
    EXPECT_EQ(in.UndoFiles(), expected);
    for (const std::string& name : users) EXPECT_EQ(in.f.Read("prog/Undo/" + name), "the user's") << name;
    EXPECT_FALSE(platform::FileExists(oldest));
    if (killed) {
      ASSERT_TRUE(workfiles::RecoverLastSession());
      EXPECT_EQ(Lines(), (std::vector<float>{10}));
    }
  }
}
