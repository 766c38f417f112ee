// The recovery across starts of the program: a drawing that a start found
// after a kill is kept until the user has chosen what becomes of it, and
// the start clears away what an ended run left of its session's files, and
// nothing else.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ProgramFolder.h"
#include "Session.h"
#include "DurableSteps.h"
#include "FailKthWrite.h"
#include "FileSizeLimit.h"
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
  // The program killed (nothing of its close runs). What the program had
  // handed to the system is in the system's cache; its own thread's work in
  // hand is let finish, as the next process finds it.
  void Killed() {
    workfiles::FinishRestoreState();
    WorkFiles.Main.Close();
    WorkFiles.ITool.Close();
    ReleaseProgramFolder();
  }
  // Killed and started again.
  bool KilledAndStarted() {
    Killed();
    return Start();
  }
  std::string Undo() const { return f.Prog() + "Undo"; }
  std::set<std::string> UndoFiles() const {
    const std::vector<std::string> names = platform::ListFiles(Undo());
    return {names.begin(), names.end()};
  }
  // Every file of the undo folder with its bytes.
  std::map<std::string, std::string> UndoFolder() const {
    std::map<std::string, std::string> files;
    for (const std::string& name : UndoFiles()) files[name] = f.Read("prog/Undo/" + name);
    return files;
  }
  // A path of the undo folder as the files layer names it in its steps.
  std::string HostPath(const std::string& name) const { return platform::ResolvePath(Undo() + "/" + name); }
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

namespace {

// The base state of the main drawing's session as the settler left it (at
// the index's state), rewritten (durably, its count grown) as `change`
// makes it from the state before the last change.
void RewriteBaseState(const std::function<void(workfiles::BaseState&, std::uint64_t before)>& change) {
  const std::string prefix = workfiles::UndoFolderPrefix("Undraw");
  const std::string path = workfiles::BaseStatePath(prefix);
  workfiles::SessionIndex index;
  ASSERT_TRUE(workfiles::ReadSessionIndex(workfiles::SessionIndexPath(prefix), index));
  ASSERT_GE(index.Undo.size(), 2u);
  workfiles::BaseState state;
  ASSERT_EQ(workfiles::ReadBaseState(path, state), workfiles::BaseStateRead::Read);
  ASSERT_EQ(state.At, index.Current);
  change(state, index.Undo[index.Undo.size() - 2]);
  ++state.Count;
  ASSERT_TRUE(workfiles::WriteBaseStateDurably(path, state));
}

// The files of a drawing of the lines at heights `ys`, as a restore copy of
// an earlier start.
void WriteDrawingOfLines(const std::string& path, const std::vector<float>& ys) {
  core::EntityRecord header = testsupport::SheetHeader(1000, 500);
  header.RecordCount = static_cast<std::int32_t>(ys.size() + 1);
  std::string bytes;
  const auto add = [&bytes](const core::EntityRecord& r) {
    const std::vector<std::uint8_t> record = core::EntityToBytes(r);
    bytes.append(record.begin(), record.end());
  };
  add(header);
  for (float y : ys) add(testsupport::LineRecord(0, y, 100, y));
  testsupport::WriteTextFile(path, bytes);
}

// The heights of the lines of a drawing file.
std::vector<float> LinesOfFile(const std::string& path) {
  const std::string bytes = testsupport::ReadWholeFile(path);
  std::vector<float> heights;
  for (std::size_t at = core::kEntityRecordSize; at + core::kEntityRecordSize <= bytes.size();
       at += core::kEntityRecordSize) {
    core::EntityRecord r;
    core::ReadEntity(reinterpret_cast<const std::uint8_t*>(bytes.data() + at), r);
    heights.push_back(r.Points[1].Y);
  }
  return heights;
}

// The dated drawings moved aside in the undo folder.
std::vector<std::string> DatedDrawings(const Install& in) {
  std::vector<std::string> dated;
  for (const std::string& name : in.UndoFiles())
    if (name.rfind("Unsaved-", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".drw")
      dated.push_back(in.Undo() + "/" + name);
  return dated;
}

}  // namespace

// A start after a kill whose recovery cannot write the drawing the last
// session left (a full disk at the copy of the base, at the move of the
// base cut short, at the path to the last change, at the copy's sync or its
// rename, or an earlier copy that cannot be moved aside) touches none of
// that session's files, says that the drawing could not be recovered now
// and stops; the start after it, with room, offers the drawing whole. A
// base state that does not hold leaves nothing whole to offer: that start
// goes on, says the loss, and the files go.
TEST(Recovery, AStartThatCannotWriteTheDrawingFoundKeepsTheLastSessionForTheNext) {
  const struct Case {
    const char* what;
    std::function<void(Install&)> prepare;  // after the drawing, before the kill
    std::function<std::string(const Install&)> failOn;  // empty: the file-size limit
    bool kept;
  } cases[] = {
      {"the copy of the base fails on a full disk", nullptr, nullptr, true},
      {"the move of the base cut short cannot be finished",
       [](Install&) {
         RewriteBaseState([](workfiles::BaseState& state, std::uint64_t before) {
           state.MovingTo = state.At;
           state.At = before;
           state.Moving = true;
         });
       },
       [](const Install& in) { return "write " + in.HostPath("RestoreNew.drw"); }, true},
      {"the path to the last change cannot be written",
       [](Install&) { RewriteBaseState([](workfiles::BaseState& state, std::uint64_t before) { state.At = before; }); },
       [](const Install& in) { return "write " + in.HostPath("RestoreNew.drw"); }, true},
      {"the copy cannot be synced", nullptr,
       [](const Install& in) { return "sync " + in.HostPath("RestoreNew.drw"); }, true},
      {"the copy cannot be renamed in", nullptr,
       [](const Install& in) { return "rename " + in.HostPath("RestoreNew.drw") + " -> "; }, true},
      {"an earlier copy offered cannot be moved aside",
       [](Install& in) { WriteDrawingOfLines(in.Undo() + "/Restore.drw", {5}); },
       [](const Install& in) { return "rename " + in.HostPath("Restore.drw") + " -> "; }, true},
      {"the base state does not hold",
       [](Install& in) { in.f.WriteRaw("prog/Undo/RestoreState.txt", "Strovane base state 1\nsession 1\n"); },
       nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Install in;
    ASSERT_TRUE(in.Start()) << Config.StartupError;
    DrawLine(10);
    DrawLine(20);
    workfiles::FinishRestoreState();
    if (c.prepare) c.prepare(in);
    in.Killed();
    const std::map<std::string, std::string> left = in.UndoFolder();
    bool started = false;
    {
      platform::ScriptedDialogs dialogs;
      if (c.failOn) {
        platform::ArmWriteFaultOn(c.failOn(in));
        started = in.Start();
        const std::string failed = platform::FailedWrite();
        platform::DisarmWriteFault();
        std::string made;
        for (const std::string& w : platform::WritesMade()) made += w + "\n";
        ASSERT_TRUE(failed.empty() != c.kept) << failed << made;
      } else if (c.kept) {
        // Room for the marker and the lock, not for a drawing of three records.
        testsupport::FileSizeLimit full(2 * core::kEntityRecordSize);
        started = in.Start();
      } else {
        started = in.Start();
      }
      EXPECT_TRUE(dialogs.Texts().empty());
    }
    if (!c.kept) {
      // Nothing whole was there: the loss is said, and nothing offered.
      ASSERT_TRUE(started) << Config.StartupError;
      EXPECT_TRUE(workfiles::RecoveryChangesLost());
      EXPECT_FALSE(workfiles::RecoveryPending());
      std::set<std::string> expected = SessionFilesNow();
      expected.insert("Session.run");
      EXPECT_EQ(in.UndoFiles(), expected);
      continue;
    }
    EXPECT_FALSE(started);
    EXPECT_EQ(Config.StartupError, workfiles::kNotRecoveredNowText);
    EXPECT_EQ(in.UndoFolder(), left);
    // Room again: the next start offers the drawing, nothing lost.
    ReleaseProgramFolder();
    ASSERT_TRUE(in.Start()) << Config.StartupError;
    ASSERT_TRUE(workfiles::RecoveryPending());
    EXPECT_FALSE(workfiles::RecoveryChangesLost());
    ASSERT_TRUE(workfiles::RecoverLastSession());
    EXPECT_EQ(Lines(), (std::vector<float>{10, 20}));
    const std::vector<std::string> dated = DatedDrawings(in);
    if (c.prepare && left.count("Restore.drw")) {
      ASSERT_EQ(dated.size(), 1u);
      EXPECT_EQ(LinesOfFile(dated[0]), std::vector<float>{5});
    } else {
      EXPECT_TRUE(dated.empty());
    }
  }
}

// A No that cannot move the drawing offered aside leaves it whole as the
// restore copy, and no later recovery writes over it: the work of the
// session after it, offered after a kill (also after an Exit and a later
// session), takes the restore copy's name once the copy has gone aside to a
// dated name.
TEST(Recovery, ANoThatCannotMoveTheCopyAsideKeepsItThroughTheNextRecovery) {
  for (const bool exited : {false, true}) {
    SCOPED_TRACE(exited ? "an Exit, then a session killed" : "the session killed");
    Install in;
    ASSERT_TRUE(in.Start()) << Config.StartupError;
    DrawLine(5);
    ASSERT_TRUE(in.KilledAndStarted()) << Config.StartupError;
    ASSERT_TRUE(workfiles::RecoveryPending());
    platform::ArmWriteFaultOn("rename " + in.HostPath("Restore.drw") + " -> ");
    const std::string kept = workfiles::SetAsideLastSession();
    const std::string failed = platform::FailedWrite();
    platform::DisarmWriteFault();
    ASSERT_FALSE(failed.empty());
    ASSERT_TRUE(kept.empty());
    EXPECT_EQ(LinesOfFile(in.Undo() + "/Restore.drw"), std::vector<float>{5});
    if (exited) {
      workfiles::EndSessionCleanly();
      ASSERT_TRUE(in.KilledAndStarted()) << Config.StartupError;
      ASSERT_FALSE(workfiles::RecoveryPending());
    }
    DrawLine(10);
    DrawLine(20);
    ASSERT_TRUE(in.KilledAndStarted()) << Config.StartupError;
    ASSERT_TRUE(workfiles::RecoveryPending());
    const std::vector<std::string> dated = DatedDrawings(in);
    ASSERT_EQ(dated.size(), 1u);
    EXPECT_EQ(LinesOfFile(dated[0]), std::vector<float>{5});
    ASSERT_TRUE(workfiles::RecoverLastSession());
    EXPECT_EQ(Lines(), (std::vector<float>{10, 20}));
  }
}

// The drawing the recovery offers is on the disk before it takes the
// restore copy's name: the copy of the base and its bend files are synced,
// then their folder, and only then renamed in (the bend files first), the
// folder synced after.
TEST(Recovery, TheDrawingOfferedIsSyncedBeforeItTakesTheRestoreCopysName) {
  Install in;
  ASSERT_TRUE(in.Start()) << Config.StartupError;
  DrawLine(10);
  DrawLine(20);
  in.Killed();
  workfiles::SessionIndex index;
  ASSERT_TRUE(workfiles::ReadSessionIndex(workfiles::SessionIndexPath(workfiles::UndoFolderPrefix("Undraw")), index));
  const std::string base = index.Base.substr(0, index.Base.size() - 4);
  in.f.WriteRaw("prog/Undo/" + base + ".b03", "bend lines of the base");
  std::vector<std::string> steps;
  {
    testsupport::CountWrites count;
    workfiles::NoteLastSession();
    steps = platform::WritesMade();
  }
  ASSERT_TRUE(workfiles::RecoveryPending());
  EXPECT_EQ(in.f.Read("prog/Undo/Restore.b03"), "bend lines of the base");
  testsupport::ExpectDurableSteps(steps, {"/Undo/Restore.drw", "/Undo/Restore.b03"});
  const auto at = [&steps](const std::string& step) {
    return static_cast<long>(std::find(steps.begin(), steps.end(), step) - steps.begin());
  };
  const long folder = at("sync folder " + platform::ResolvePath(in.Undo()));
  const long firstRename = at("rename " + in.HostPath("RestoreNew.b03") + " -> " + in.HostPath("Restore.b03"));
  ASSERT_LT(firstRename, static_cast<long>(steps.size()));
  EXPECT_LT(at("sync " + in.HostPath("RestoreNew.drw")), folder);
  EXPECT_LT(at("sync " + in.HostPath("RestoreNew.b03")), folder);
  EXPECT_LT(folder, firstRename);
}
