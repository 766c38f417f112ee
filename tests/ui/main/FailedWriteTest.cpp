// Every command that writes the main drawing, run with its k-th write
// failing as on a full disk, for k = 1, 2, ... until the command no longer
// makes a k-th write: after each run the work file, its bend files, the
// undo and redo steps (the change files and the index) and the restore copy
// are as before the command, the session's counts agree with the file, the
// failure was said once, and the drawing is not marked saved; or, for a
// write the command can do without, it stands as it does with room. Without
// a failure the same command changes the drawing, so each row tries a
// command that writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CamFixture.h"
#include "FailKthWrite.h"
#include "Session.h"
#include "TestSupport.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Menu.h"
#include "ui/main/Cam.h"
#include "ModalSteps.h"
#include "WorkSession.h"
#include "bends/BendForms.h"
#include "core/JobFolders.h"
#include "files/FileForms.h"
#include "canvas/CommandMenus.h"
#include "files/DrawingSave.h"
#include "input/ArcForms.h"
#include "multipart/MultiPartForms.h"
#include "platform/Application.h"
#include "multipart/GroupBuild.h"
#include "workfiles/ChangeFile.h"
#include "workfiles/SessionFiles.h"
#include "workfiles/CanvasRecords.h"
#include "input/InputForms.h"
#include "input/InputFrame.h"
#include "input/PunchForms.h"
#include "platform/Controls.h"
#include "platform/Testing.h"
#include "workfiles/RecordStore.h"
#include "workfiles/SessionState.h"
#include "workfiles/SessionSettler.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

using camtest::CamFixture;

namespace {

class FailedWrites;

// One command: the drawing it starts from (records, marks, the pick, the
// answers to its questions), the command as the user gives it, and what
// closes whatever a failed command leaves open (a dialog that stays).
struct Row {
  const char* Why;
  std::function<void(FailedWrites&)> Prepare;
  std::function<bool(FailedWrites&)> Run;
  const char* Message = "Disk Error !";
  std::function<void(FailedWrites&)> Close = nullptr;
  // The dialog is closed before the checks: a command whose dialog's
  // opening changes the drawing (the Multi Part layout) is judged whole.
  bool CheckAfterClose = false;
  // The shape library is judged too (a command of the main window that
  // stores a shape there).
  bool JudgesLibrary = false;
  // The tool library in use is judged too (a command that stores a tool
  // there).
  bool JudgesToolLibrary = false;
  // A key that steps the tooling drawing back or forward: the records
  // stay in its work file and its header keeps the count of the last
  // checkpoint, so the drawing changes by the session's count alone.
  bool Steps = false;
};

// Whether the window of a session was closed (only the tooling window
// closes while the program runs).
bool WindowClosed(const EditSession& s) { return s.Window == CanvasWindow::Tooling && s.WindowOpen == 0; }

// The name of a window's work file in the program folder.
std::string WorkFileName(const EditSession& s) {
  return std::filesystem::path(s.Window == CanvasWindow::Tooling ? workfiles::ToolingWorkFilePath()
                                                                 : workfiles::MainWorkFilePath())
      .filename()
      .string();
}

// The tooling window's work file without the sheet that each of its
// redraws fits to the drawing and writes into its header (the view's, drawn
// anew from the records at the next redraw).
std::string WithoutFittedSheet(std::string bytes) {
  constexpr std::size_t kParams = 150;  // Params(1) of the header
  for (const int k : {1, 2, 3, 7, 8})
    for (std::size_t at = kParams + 4 * (k - 1); at < kParams + 4 * k && at < bytes.size(); ++at) bytes[at] = 0;
  return bytes;
}

// The change files of one session (its prefix "Undo/Undraw" or
// "Undo/Untool") judged by what they hold: each change under its place on
// the session's stacks with its numbers left out, the index left out (it
// names the stacks, which the places give). A change file (or whole file)
// that neither stack lists any more is one whose removal failed: it goes
// with the next removal (or the next start's clean-up), and no later step
// reads it, so it is left out. The numbers of changes and the index's
// count go on growing from one run of a command to the next, so a run is
// judged by this and not by the names.
void JudgeChangesOf(std::map<std::string, std::string>& files, const EditSession& s,
                    std::vector<std::string>& unlisted) {
  const workfiles::SessionFiles& sessionFiles = workfiles::SessionFilesOf(s);
  const std::string changes = s.Window == CanvasWindow::Tooling ? "Undo/Untool" : "Undo/Undraw";
  const auto number = [&](const std::string& name, std::uint64_t& n) {
    if (name.rfind(changes, 0) != 0) return false;
    const std::size_t at = name.find_first_of("0123456789", changes.size());
    if (at == std::string::npos || (name.compare(changes.size(), 7, "Change-") != 0 &&
                                    name.compare(changes.size(), 6, "Whole-") != 0))
      return false;
    n = std::stoull(name.substr(at));
    return true;
  };
  const auto place = [&](std::uint64_t n) {
    for (const auto& [stack, what] :
         {std::pair{&sessionFiles.UndoStack(), "undo"}, std::pair{&sessionFiles.RedoStack(), "redo"}})
      if (auto at = std::find(stack->begin(), stack->end(), n); at != stack->end())
        return std::string(what) + std::to_string(at - stack->begin());
    return std::string();
  };
  std::map<std::string, std::string> renamed;
  for (auto it = files.begin(); it != files.end();) {
    const std::string& name = it->first;
    if (name == changes + "Index.txt") {
      it = files.erase(it);
      continue;
    }
    std::uint64_t n = 0;
    if (!number(name, n)) {
      ++it;
      continue;
    }
    const std::string at = place(n);
    if (at.empty()) {
      unlisted.push_back(name);
      it = files.erase(it);
      continue;
    }
    if (name.compare(changes.size(), 7, "Change-") == 0) {
      workfiles::Change change;
      if (workfiles::DecodeChange(std::vector<std::uint8_t>(it->second.begin(), it->second.end()), change)) {
        change.Number = change.Parent = 0;
        change.Before.WholeFile.clear();
        change.After.WholeFile.clear();
        const std::vector<std::uint8_t> bytes = workfiles::EncodeChange(change);
        renamed[changes + "Change-" + at] = std::string(bytes.begin(), bytes.end());
        it = files.erase(it);
        continue;
      }
    } else {
      // A whole file of a listed change: by its place and side.
      renamed[changes + "Whole-" + at + name.substr(name.find_last_of("0123456789") + 1)] = it->second;
      it = files.erase(it);
      continue;
    }
    ++it;
  }
  files.insert(renamed.begin(), renamed.end());
}

// The files as a finished run of a command is judged by: the change files
// of both sessions by what they hold (JudgeChangesOf), the base under one
// name, the tooling window's work file without its fitted sheet, and
// without what a file that could not be deleted leaves of a command that
// stands (a change file no stack lists; the files of a tooling window the
// command closed) and the restore copy's scratch files. `unlisted` gets
// the names of the change files left out as no stack lists them.
std::map<std::string, std::string> WithoutStaleRedo(std::map<std::string, std::string> files, const EditSession& s,
                                                    std::vector<std::string>& unlisted) {
  if (auto work = files.find(WorkFileName(s)); s.Window == CanvasWindow::Tooling && work != files.end())
    work->second = WithoutFittedSheet(work->second);
  // A tooling window its command closed leaves no drawing: what of its work
  // file and change files could not be removed its next opening replaces.
  const bool closed = WindowClosed(s);
  JudgeChangesOf(files, MainSession, unlisted);
  if (!closed) JudgeChangesOf(files, ToolingSession, unlisted);
  std::map<std::string, std::string> renamed;
  for (auto it = files.begin(); it != files.end();) {
    const std::string& name = it->first;
    // The base of the main drawing's session, named by the session's
    // number (which grows with every New and load).
    if (name.rfind("Undo/Restore-", 0) == 0) {
      renamed["Undo/Restore-base" + name.substr(name.find_last_of('.'))] = it->second;
      it = files.erase(it);
      continue;
    }
    const bool left =
        closed && (it->first.rfind(std::filesystem::path(WorkFileName(s)).stem().string() + ".", 0) == 0 ||
                   it->first.rfind("Undo/Untool", 0) == 0);
    const bool scratch = it->first.rfind("Undo/RestoreNew.", 0) == 0 || it->first.rfind("Undo/RestoreOld.", 0) == 0;
    it = scratch || left ? files.erase(it) : std::next(it);
  }
  files.insert(renamed.begin(), renamed.end());
  return files;
}

// A drawing file's bytes with every record's mark cleared: a change taken
// back goes back to its checkpoint, which keeps no marks (the marks are the
// user's choice of records, not the drawing; the counts must still agree).
std::string WithoutMarks(std::string bytes) {
  for (std::size_t at = core::kEntityRecordSize; at + core::kEntityRecordSize <= bytes.size();
       at += core::kEntityRecordSize) {
    bytes[at + workfiles::RecordStore::kMarkFlagOffset] = 0;
    bytes[at + workfiles::RecordStore::kMarkFlagOffset + 1] = 0;
  }
  return bytes;
}

// The drawings among the files (the work files of both windows), without the
// undo folder: a checkpoint alone changes no drawing.
std::map<std::string, std::string> Drawings(std::map<std::string, std::string> files) {
  for (auto it = files.begin(); it != files.end();) it = it->first.rfind("Undo/", 0) == 0 ? files.erase(it) : std::next(it);
  return files;
}

// Every file of the shape library by its path below the library's root, the
// lists' dates cleared when `withoutDates` (a list written again a second
// later says so and holds nothing else new).
std::map<std::string, std::string> LibraryFiles(bool withoutDates = false) {
  std::map<std::string, std::string> files;
  const std::filesystem::path root = platform::ResolvePath(Machine.ShapeLibraryRoot);
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(root, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    // Not the files set aside for removal (they go on the removal thread;
    // no reader takes them).
    const std::string name = it->path().filename().string();
    if (!it->is_regular_file(error) || platform::IsSetAsideName(name)) continue;
    std::string bytes = testsupport::ReadWholeFile(it->path());
    if (withoutDates && it->path().filename() == "Tooling.lkp") {
      std::string kept;
      for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = bytes.find('\n', at);
        end = end == std::string::npos ? bytes.size() : end + 1;
        const std::string line = bytes.substr(at, end - at);
        const std::size_t comma = line.rfind(',');
        kept += comma == std::string::npos ? line : line.substr(0, comma) + "\n";
        at = end;
      }
      bytes = kept;
    }
    files[std::filesystem::relative(it->path(), root).string()] = bytes;
  }
  return files;
}

// Every file of the tool library in use (its name prefix in its folder) by
// its name, without the files set aside for removal.
std::map<std::string, std::string> ToolLibraryFiles() {
  std::map<std::string, std::string> files;
  const std::filesystem::path prefix = platform::ResolvePath(Material.ToolLibraryPrefix);
  const std::string stem = prefix.filename().string();
  std::error_code error;
  for (auto it = std::filesystem::directory_iterator(prefix.parent_path(), error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (!it->is_regular_file(error) || name.rfind(stem, 0) != 0 || platform::IsSetAsideName(name)) continue;
    files[name] = testsupport::ReadWholeFile(it->path());
  }
  return files;
}

// What the command must leave as it found it.
struct State {
  std::map<std::string, std::string> Files;  // the work files and the undo folder, by name
  // The same as a finished run is judged by, taken with the stacks of the
  // moment (WithoutStaleRedo).
  std::map<std::string, std::string> Judged;
  // The change files no stack lists (whose removal failed), by name.
  std::vector<std::string> Unlisted;
  std::int32_t RecordCount = 0;
  std::int32_t MarkedCount = 0;
  std::int16_t Saved = 0;
  // The drawings of the jobs (a save's), compared only with the command's
  // own result: a save cut short after its journal stands leaves the
  // journal to finish the set at the next load.
  std::map<std::string, std::string> JobDrawings;
  std::map<std::string, std::string> Library;  // the shape library's files
  std::map<std::string, std::string> ToolLibrary;  // the tool library's files
  // The watched window's work file: its header's count and the records it
  // holds.
  std::int32_t HeaderCount = 0;
  long long HeldRecords = 0;
};

class FailedWrites : public CamFixture {
 public:
  std::int32_t Add(const core::EntityRecord& record) { return CamFixture::Add(record); }
  core::EntityRecord Record(std::int32_t n) const { return CamFixture::Record(n); }
  void Put(std::int32_t n, const core::EntityRecord& record) { CamFixture::Put(n, record); }
  bool Choose(const std::string& name, int index = -1) { return CamFixture::Choose(name, index); }
  testsupport::ProgramFolder& Install() { return install; }
  platform::ScriptedDialogs& Dialogs() { return dialogs; }

  // A new drawing with an undo generation, a redo generation and a restore
  // copy, then the row's records.
  void Start(const Row& row) {
    watched = &MainSession;
    dialogs.messages.clear();
    dialogs.answers.clear();
    Drawing.DrawingSaved = -1;
    ASSERT_TRUE(Choose("ClearItem"));
    SaveUndoState(-1);
    Add(camtest::Punch(900, 400));
    SaveRestoreCopy();
    SaveUndoState(-1);
    Add(camtest::Punch(950, 450));
    SaveRestoreCopy();
    UndoChange();
    ASSERT_TRUE(workfiles::SessionFilesOf(MainSession).CanUndo());
    ASSERT_TRUE(!workfiles::SessionFilesOf(MainSession).RedoStack().empty());
    row.Prepare(*this);
    SaveRestoreCopy();
    Drawing.DrawingSaved = 0;
    dialogs.messages.clear();
  }

  State Now() const {
    State s;
    const std::string prog = install.Prog();
    // The restore state of the last change that ended, written on a thread
    // of its own, is on the disk before the files are read.
    workfiles::FinishRestoreState();
    for (const char* pattern : {"DrawMain.*", "DrawITool.*"})
      for (const std::string& name : platform::ListFiles(prog, pattern))
        s.Files[name] = testsupport::ReadWholeFile(prog + name);
    for (const std::string& name : platform::ListFiles(prog + "Undo")) {
      // Not the restore state: it names the restore copy by its identity on
      // the disk and counts the changes ended, so it differs between any
      // two runs; the recovery's tests judge it.
      if (name == "RestoreState.txt") continue;
      s.Files["Undo/" + name] = testsupport::ReadWholeFile(prog + "Undo/" + name);
    }
    s.Judged = WithoutStaleRedo(s.Files, *watched, s.Unlisted);
    s.RecordCount = watched->RecordCount;
    s.MarkedCount = watched->MarkedCount;
    if (!WindowClosed(*watched)) {
      platform::RecordFile& file = WorkFileOf(*watched);
      s.HeaderCount = workfiles::ReadRecord(file, 1).RecordCount;
      s.HeldRecords = platform::FileSize(file.Path()) / core::kEntityRecordSize;
    }
    s.Library = LibraryFiles();
    s.ToolLibrary = ToolLibraryFiles();
    s.Saved = Drawing.DrawingSaved;
    // The job folder is listed straight from the disk: the files a save set
    // aside for removal go first, and one that goes while the folder is
    // listed ends nothing (its name is no drawing's).
    platform::WaitForReplacedFilesFreed();
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(install.Jobs(), error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      const std::filesystem::directory_entry& e = *it;
      if (e.path().extension() == ".drw" && e.is_regular_file(error))
        s.JobDrawings[std::filesystem::relative(e.path(), install.Jobs()).string()] =
            testsupport::ReadWholeFile(e.path());
      error.clear();
    }
    return s;
  }

  // The watched session's counts against its work file (none once its
  // window closed). A row that steps the drawing leaves the header's count
  // and the records the file holds as `expected` has them: as they were
  // before, or as the command leaves them with room.
  void ExpectCountsAgreeWithTheFile(const Row& row, const State& expected) {
    EditSession& s = *watched;
    if (WindowClosed(s)) return;
    platform::RecordFile& file = WorkFileOf(s);
    const long long size = platform::FileSize(file.Path());
    if (row.Steps) {
      EXPECT_EQ(workfiles::ReadRecord(file, 1).RecordCount, expected.HeaderCount);
      EXPECT_EQ(size / core::kEntityRecordSize, expected.HeldRecords);
    } else {
      EXPECT_EQ(workfiles::ReadRecord(file, 1).RecordCount, s.RecordCount);
    }
    EXPECT_EQ(size, static_cast<long long>(s.StoredRecordCount) * core::kEntityRecordSize);
    EXPECT_LE(s.RecordCount, s.StoredRecordCount);
    std::int32_t marked = 0;
    for (std::int32_t n = 2; n <= s.RecordCount; ++n) marked += workfiles::ReadRecord(file, n).MarkFlag != 0 ? 1 : 0;
    EXPECT_EQ(marked, s.MarkedCount);
  }
  // The session whose drawing, counts and generations the row judges: the
  // main one unless the row's preparation names another.
  void Watch(EditSession& s) { watched = &s; }
  EditSession& Watched() const { return *watched; }

  bool Pick(std::int32_t n, const std::string& name, int index = -1) {
    MainSession.PickedEntity = n;
    platform::Menu* item = CamMenu(name, index);
    if (!item || !item->Click) return false;
    item->Click();
    return true;
  }
  void Mark(std::int32_t n) {
    core::EntityRecord r = Record(n);
    r.MarkFlag = -1;
    Put(n, r);
    ++MainSession.MarkedCount;
  }
  void Yes() { dialogs.answers.push_back(platform::AnswerYes); }

  void RunRow(const Row& row);

 private:
  EditSession* watched = &MainSession;
};

void FailedWrites::RunRow(const Row& row) {
  SCOPED_TRACE(row.Why);
  // Without a failure: the writes it makes, what it says, and that it
  // changes the drawing.
  Start(row);
  if (HasFatalFailure()) return;
  const State untouched = Now();
  long writes = 0;
  {
    testsupport::CountWrites counted;
    ASSERT_TRUE(row.Run(*this));
    writes = counted.Writes();
  }
  const std::vector<std::string> said = dialogs.Texts();
  if (row.CheckAfterClose && row.Close) row.Close(*this);
  const State done = Now();
  ASSERT_TRUE(Drawings(done.Files) != Drawings(untouched.Files) || done.JobDrawings != untouched.JobDrawings ||
              done.Library != untouched.Library || done.ToolLibrary != untouched.ToolLibrary || (row.Steps && done.RecordCount != untouched.RecordCount))
      << "the command changed no drawing " << ::testing::PrintToString(said);
  ASSERT_GT(writes, 0);
  const std::map<std::string, std::string> doneLibrary = LibraryFiles(true);
  if (row.Close && !row.CheckAfterClose) row.Close(*this);
  for (long k = 1;; ++k) {
    SCOPED_TRACE("write " + std::to_string(k) + " of " + std::to_string(writes) + " fails");
    Start(row);
    if (HasFatalFailure()) return;
    const State before = Now();
    bool reached = false;
    std::string failed;
    {
      testsupport::FailKthWrite fail(k);
      ASSERT_TRUE(row.Run(*this));
      reached = fail.Reached();
      failed = fail.Failed();
    }
    if (!reached) {
      // What the last run left open (a dialog that stays for the next
      // command) is closed before the next row.
      if (row.Close) row.Close(*this);
      break;
    }
    SCOPED_TRACE("the failed write: " + failed);
    if (row.CheckAfterClose && row.Close) row.Close(*this);
    const State after = Now();
    const std::vector<std::string> texts = dialogs.Texts();
    // The shape library is judged for the tooling window's commands (its
    // store writes toolings there, and nothing else of it may) and for the
    // rows that ask for it.
    const bool libraryJudged = Watched().Window == CanvasWindow::Tooling || row.JudgesLibrary;
    // A write whose failure the command can do without (the room of a file
    // asked for ahead) leaves the command to finish as it does with room.
    const bool finished =
        after.Judged == done.Judged &&
        after.RecordCount == done.RecordCount && after.Saved == done.Saved && after.JobDrawings == done.JobDrawings &&
        (!libraryJudged || LibraryFiles(true) == doneLibrary) &&
        (!row.JudgesToolLibrary || after.ToolLibrary == done.ToolLibrary) && texts == said;
    ExpectCountsAgreeWithTheFile(row, finished ? done : before);
    EXPECT_EQ(after.MarkedCount, Watched().MarkedCount);
    if (finished) {
      // A change file no stack lists any more that a command which stands
      // leaves is one it was to remove (a redo step the change made
      // meaningless, the oldest step beyond the limit): the change stands
      // whole, and the next start's clean-up removes the file. It never is
      // one the command wrote.
      for (const std::string& name : after.Unlisted)
        EXPECT_EQ(before.Files.count(name), 1u) << name << " was left, and no step lists it";
      if (row.Close) row.Close(*this);
      continue;
    }
    for (const auto& [name, bytes] : before.Files) {
      const auto found = after.Files.find(name);
      if (found == after.Files.end())
        ADD_FAILURE() << name << " is gone";
      else if (name == WorkFileName(Watched()) && Watched().Window == CanvasWindow::Tooling)
        EXPECT_TRUE(WithoutFittedSheet(WithoutMarks(found->second)) == WithoutFittedSheet(WithoutMarks(bytes)))
            << name << " changed";
      else if (name == WorkFileName(Watched()))
        EXPECT_TRUE(WithoutMarks(found->second) == WithoutMarks(bytes)) << name << " changed";
      else
        EXPECT_TRUE(found->second == bytes) << name << " changed";
    }
    for (const auto& [name, bytes] : after.Files)
      if (before.Files.count(name) == 0) ADD_FAILURE() << name << " was left";
    for (const auto& [name, bytes] : libraryJudged ? before.Library : std::map<std::string, std::string>{}) {
      const auto found = after.Library.find(name);
      if (found == after.Library.end())
        ADD_FAILURE() << "the library's " << name << " is gone";
      else
        EXPECT_TRUE(found->second == bytes) << "the library's " << name << " changed";
    }
    for (const auto& [name, bytes] : after.Library)
      if (libraryJudged && before.Library.count(name) == 0) ADD_FAILURE() << "the library's " << name << " was left";
    if (row.JudgesToolLibrary) {
      for (const auto& [name, bytes] : before.ToolLibrary) {
        const auto found = after.ToolLibrary.find(name);
        if (found == after.ToolLibrary.end())
          ADD_FAILURE() << "the tool library's " << name << " is gone";
        else
          EXPECT_TRUE(found->second == bytes) << "the tool library's " << name << " changed";
      }
      for (const auto& [name, bytes] : after.ToolLibrary)
        if (before.ToolLibrary.count(name) == 0) ADD_FAILURE() << "the tool library's " << name << " was left";
    }
    EXPECT_EQ(after.RecordCount, before.RecordCount);
    // The marks stay, or go (a change taken back to its checkpoint, which
    // keeps none; an unmarking cut short), as the file says.
    EXPECT_LE(after.MarkedCount, before.MarkedCount);
    // The failure said once; anything else said is what the command says
    // with room (its questions).
    EXPECT_EQ(std::count(texts.begin(), texts.end(), row.Message), 1) << ::testing::PrintToString(texts);
    for (const std::string& text : texts)
      if (text != row.Message) EXPECT_NE(std::find(said.begin(), said.end(), text), said.end()) << text;
    EXPECT_EQ(Drawing.DrawingSaved, 0);
    if (row.Close && !row.CheckAfterClose) row.Close(*this);
    if (k > 400) {
      ADD_FAILURE() << "the command never stops writing";
      break;
    }
  }
}

core::EntityRecord Rectangle(float x, float y) {
  core::EntityRecord rect;
  core::ClearEntity(rect);
  rect.Type = core::TypeRectangle;
  rect.Name = "Rectangle";
  rect.Points[4] = {x, y};
  rect.Params[1] = 40;
  rect.Params[2] = 20;
  rect.CompSide = -1;
  core::UpdateEntity(rect);
  return rect;
}

// Two lines and a punch, the second line picked.
void LinesAndPunch(FailedWrites& t) {
  t.Add(camtest::Line(0, 0, 100, 0));
  t.Add(camtest::Line(100, 0, 100, 100));
  t.Add(camtest::Punch(300, 300));
}

core::EntityRecord GridPattern(float x, float y) {
  core::EntityRecord g;
  core::ClearEntity(g);
  g.Type = core::TypeGridPattern;
  g.Name = "Grid Pattern";
  g.Points[1] = {x, y};
  g.Params[1] = 20;
  g.Params[2] = 20;
  g.IntParams[1] = 3;
  g.IntParams[2] = 2;
  core::UpdateEntity(g);
  return g;
}

// Lines, an arc, punches, a rectangle and a grid pattern, every one marked,
// and as many Yes answers as a command asks questions.
void EverythingMarked(FailedWrites& t) {
  t.Add(camtest::Line(0, 0, 100, 0));
  t.Add(camtest::Line(100, 0, 100, 100));
  t.Add(camtest::Arc(200, 200, 50, 0, 90));
  t.Add(camtest::Punch(300, 300));
  t.Add(camtest::Punch(300, 300));
  t.Add(Rectangle(400, 200));
  t.Add(GridPattern(500, 100));
  for (std::int32_t n = 3; n <= MainSession.RecordCount; ++n) t.Mark(n);
  for (int i = 0; i < 4; ++i) t.Yes();
}

// The same, its two punches tooled with a round punch of a station that
// takes shapes (what Remove Tooling takes off and Punches to Shapes turns
// into shapes).
// Tools a punch with a round punch of a station that takes shapes.
void ToolWithRoundPunch(core::EntityRecord& r) {
  r.Tool.Tooled = -1;
  r.Tool.Letter = "A";
  r.Tool.StationType = 20;
  r.Tool.Sizes[1] = 10;
}

void EverythingMarkedAndTooled(FailedWrites& t) {
  EverythingMarked(t);
  for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
    core::EntityRecord r = t.Record(n);
    if (r.Type != core::TypePunch || r.MarkFlag == 0) continue;
    ToolWithRoundPunch(r);
    t.Put(n, r);
  }
  View.UseAssociativeTooling = 0;
}

// An input dialog's Ok: the dialog opened by the menu item (or the pick's
// Edit), its boxes typed as a user types them; a dialog that stays open is
// cancelled afterwards.
using Dialog = InputFrame& (*)(EditSession&);
using Boxes = std::vector<std::pair<int, const char*>>;

void TypeInto(platform::Form& form, const Boxes& boxes) {
  for (const auto& [index, text] : boxes) {
    platform::TextBox& box = *form.Get<platform::TextBox>("InptBox", index);
    box.SetFocus();
    box.SetSelStart(0);
    box.SetSelLength(static_cast<int>(box.Text().size()));
    platform::TypeText(box, text);
  }
}

void CancelIfOpen(Dialog dialog) {
  platform::Form& form = dialog(MainSession).Form();
  if (form.Loaded()) form.Get<platform::CommandButton>("InptCncl")->Press();
}

Row NewInput(const char* why, const char* formName, Dialog dialog, Boxes boxes) {
  return {why, LinesAndPunch,
          [formName, dialog, boxes](FailedWrites&) {
            ShowInputForm(formName);
            platform::Form& form = dialog(MainSession).Form();
            if (!form.Loaded()) return false;
            TypeInto(form, boxes);
            form.Get<platform::CommandButton>("InptOk")->Press();
            return true;
          },
          "Disk Error !", [dialog](FailedWrites&) { CancelIfOpen(dialog); }};
}

Row EditedInput(const char* why, std::int32_t picked, int editIndex, Dialog dialog, Boxes boxes) {
  return {why, LinesAndPunch,
          [picked, editIndex, dialog, boxes](FailedWrites& t) {
            if (!t.Pick(picked, "PUEditCPItem", editIndex)) return false;
            platform::Form& form = dialog(MainSession).Form();
            if (!form.Loaded()) return false;
            TypeInto(form, boxes);
            form.Get<platform::CommandButton>("InptOk")->Press();
            return true;
          },
          "Disk Error !", [dialog](FailedWrites&) { CancelIfOpen(dialog); }};
}

// The job folder the save and the import use, empty.
std::string JobFolder(FailedWrites& t) {
  const std::string folder = t.Install().Jobs() + Machine.MachineFolder + "/Strovane/";
  // The files a save let go of on a thread of their own are gone first.
  platform::WaitForReplacedFilesFreed();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder);
  SelectJobFolder("Strovane");
  return folder;
}

Row Save() {
  return {"save",
          [](FailedWrites& t) {
            LinesAndPunch(t);
            JobFolder(t);
          },
          [](FailedWrites& t) {
            platform::Form& save = SaveForm();
            testsupport::WhenShown(save, [&save] {
              platform::TypeText(*save.Get<platform::ComboBox>("NameCombo"), "Saved");
              platform::PressKey(*save.Get<platform::ComboBox>("NameCombo"), platform::KeyReturn);
              // A save that failed keeps its dialog.
              if (save.Loaded()) save.Get<platform::CommandButton>("SaveCncl")->Press();
            });
            return t.Choose("FileItem", 2);
          }};
}

Row NewBendLine() {
  return {"a new bend line", LinesAndPunch,
          [](FailedWrites& t) {
            if (!t.Choose("BendItem")) return false;
            platform::Form& form = BendDialog().Form();
            if (!form.Loaded()) return false;
            TypeInto(form, {{1, "50"}, {2, "0"}, {3, "50"}, {4, "100"}});
            form.Get<platform::ComboBox>("BendList", 1)->SetListIndex(0);
            form.Get<platform::CommandButton>("InptOk")->Press();
            return true;
          },
          "Disk Error !", [](FailedWrites&) { CancelIfOpen([](EditSession&) -> InputFrame& { return BendDialog(); }); }};
}

// A multi-part grid of two by two parts of a part drawing of a line and
// a punch, between a line and a punch; the grid is the record before the
// last (the drawing the row starts from holds a punch already).
void MultiPartDrawing(FailedWrites& t, bool marked) {
  ASSERT_TRUE(camtest::WritePartOfALineAndAPunch(t.Install().Jobs()));
  t.Add(camtest::Line(-10, -10, -5, -5));
  const std::int32_t gridRecord = t.Add(camtest::TwoByTwoGridOfThePart());
  t.Add(camtest::Punch(500, 500));
  Drawing.MultiPartSheet = -1;
  std::int16_t refresh = 0;
  UpdateCommandMenus(refresh);
  if (marked) t.Mark(gridRecord);
  t.Yes();
}

Row OnMultiPart(const char* why, const char* item, int index, bool marked, bool popup) {
  return {why, [marked](FailedWrites& t) { MultiPartDrawing(t, marked); },
          [item, index, popup](FailedWrites& t) {
            return popup ? t.Pick(MainSession.RecordCount - 1, item, index) : t.Choose(item, index);
          }};
}

// An active bend line at x = 100, 200 long.
core::EntityRecord BendLineAt100() {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeBendLine;
  r.Name = "Bend Line";
  r.TypeOption = 1;
  r.Points[1] = {100, 0};
  r.Points[3] = {100, 200};
  r.Params[1] = 200;
  r.Params[10] = 90;
  r.Params[6] = 1.0f;
  r.Params[12] = 90.0f;
  r.Params[14] = 180.0f;
  r.IntParams[5] = -1;
  core::UpdateEntity(r);
  return r;
}

// An active bend line (record 3) with a line attached to it (record 4).
void AttachedBend(FailedWrites& t) {
  t.Add(BendLineAt100());
  t.Add(camtest::Line(120, 0, 150, 0));
  worktest::WriteBendFile(WorkStemOf(MainSession) + ".b01", {{4, 1}, {0, 0}});
  t.Yes();
}

Row DeactivateBend() {
  return {"deactivate a bend", AttachedBend,
          [](FailedWrites& t) {
            MainSession.InputMode = 2;
            MainSession.EditingExisting = -1;
            MainSession.PickedEntity = 3;
            MainSession.PickedCopy = t.Record(3);
            BendDialog().Open();
            platform::Form& form = BendDialog().Form();
            if (!form.Loaded()) return false;
            form.Get<platform::CommandButton>("DetachButton")->Press();
            form.Get<platform::CommandButton>("InptOk")->Press();
            return true;
          },
          "Disk Error !", [](FailedWrites&) { CancelIfOpen([](EditSession&) -> InputFrame& { return BendDialog(); }); }};
}

// A saved part drawing, Bracket, in the job folder, and the drawing a
// line and a punch.
void SavedPart(FailedWrites& t) {
  JobFolder(t);
  t.Add(camtest::Punch(50, 50));
  t.Add(camtest::Line(0, 0, 300, 0));
  ASSERT_EQ(SaveDrawing("Strovane", "Bracket"), SaveResult::Saved);
}

Row AddPart() {
  return {"Add Part Ok", SavedPart,
          [](FailedWrites& t) {
            platform::CallLater(0, [] {
              platform::Form& chooser = PartForm();
              if (chooser.IsModal()) chooser.Get<platform::CommandButton>("LoadOk")->Press();
            });
            if (!t.Choose("AddPartItem")) return false;
            if (AddPartDialogOpen()) AddPartForm().Get<platform::CommandButton>("InptOk")->Press();
            return true;
          },
          "Disk Error !",
          [](FailedWrites&) {
            if (AddPartDialogOpen()) AddPartForm().Get<platform::CommandButton>("InptCncl")->Press();
          }};
}

Row MultiPart() {
  Row row{"Multi Part Ok", SavedPart,
          [](FailedWrites& t) {
            if (!t.Choose("MultipartItem")) return false;
            if (MultiPartDialogOpen()) MultiPartForm().Get<platform::CommandButton>("InptOk")->Press();
            return true;
          },
          "Disk Error !",
          [](FailedWrites&) {
            if (MultiPartDialogOpen()) MultiPartForm().Get<platform::CommandButton>("InptCncl")->Press();
          }};
  row.CheckAfterClose = true;
  return row;
}

platform::Form* LoadedForm(const std::string& name) {
  for (platform::Form* f : platform::LoadedForms())
    if (f->Name() == name) return f;
  return nullptr;
}

// Fills the loaded dialog `name` through `fill` and presses its Ok; false
// when the dialog is not open.
bool FillAndOk(const std::string& name, const std::function<void(platform::Form&)>& fill) {
  platform::Form* form = LoadedForm(name);
  if (form == nullptr) return false;
  fill(*form);
  form->Get<platform::CommandButton>("InptOk")->Press();
  return true;
}

// A transformation of the marked records through its dialog.
Row Transformation(const char* why, int index, const char* formName, std::function<void(platform::Form&)> fill) {
  return {why, EverythingMarked,
          [index, formName, fill](FailedWrites& t) {
            return t.Choose("TransformItem", index) && FillAndOk(formName, fill);
          },
          "Disk Error !",
          [formName](FailedWrites&) {
            if (platform::Form* form = LoadedForm(formName)) form->Unload();
          }};
}

// Find Shapes over two half circles, a marked punch and a loose line,
// without the custom shapes.
Row FindShapes() {
  return {"find shapes",
          [](FailedWrites& t) {
            t.Add(camtest::Arc(500, 250, 10, 90, 180));
            t.Add(camtest::Punch(100, 100));
            t.Add(camtest::Arc(500, 250, 10, 270, 180));
            t.Add(camtest::Line(700, 100, 800, 150));
            t.Mark(4);
          },
          [](FailedWrites& t) {
            platform::CallLater(0, [] {
              platform::Form* form = LoadedForm("FindShapes");
              if (form == nullptr) return;
              form->Get<platform::CheckBox>("CustomCheck")->SetValue(0);
              form->Get<platform::CommandButton>("InptOk")->Press();
              if (platform::Form* open = LoadedForm("FindShapes")) platform::CloseByUser(*open);
            });
            return t.Choose("FindShapesItem");
          }};
}

Row Marked(const char* why, const char* item, int index = -1) {
  return {why, EverythingMarked, [item, index](FailedWrites& t) { return t.Choose(item, index); }};
}

Row MarkedTooled(const char* why, const char* item, int index = -1) {
  return {why, EverythingMarkedAndTooled, [item, index](FailedWrites& t) { return t.Choose(item, index); }};
}

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      {"pop-up delete", [](FailedWrites& t) { LinesAndPunch(t); t.Yes(); },
       [](FailedWrites& t) { return t.Pick(4, "PUDeleteItem"); }},
      {"pop-up reverse", LinesAndPunch, [](FailedWrites& t) { return t.Pick(4, "PUReverseItem"); }},
      {"pop-up compensation", LinesAndPunch, [](FailedWrites& t) { return t.Pick(4, "PUCompItem", 1); }},
      {"pop-up split", [](FailedWrites& t) { t.Add(Rectangle(200, 200)); t.Add(camtest::Punch(10, 10)); t.Yes(); },
       [](FailedWrites& t) { return t.Pick(3, "PUSplitItem", 3); }},
      {"undo", LinesAndPunch, [](FailedWrites& t) { return t.Choose("RundoItem", 1); }},
      {"redo", [](FailedWrites&) {}, [](FailedWrites& t) { return t.Choose("RundoItem", 2); }},
      // A drawing with a bend file: its generation is moved in by renames.
      {"undo of a drawing with a bend file",
       [](FailedWrites& t) {
         t.Add(BendLineAt100());
         t.Add(camtest::Line(120, 0, 150, 0));
         worktest::WriteBendFile(WorkStemOf(MainSession) + ".b01", {{4, 1}, {0, 0}});
       },
       [](FailedWrites& t) { return t.Choose("RundoItem", 1); }},
      {"redo of a drawing with a bend file",
       [](FailedWrites&) { worktest::WriteBendFile(WorkStemOf(MainSession) + ".b01", {{2, 1}, {0, 0}}); },
       [](FailedWrites& t) { return t.Choose("RundoItem", 2); }},
      {"reverse marked", [](FailedWrites& t) { LinesAndPunch(t); t.Mark(3); t.Mark(4); t.Yes(); },
       [](FailedWrites& t) { return t.Choose("TReverseItem"); }},
      {"delete marked", [](FailedWrites& t) { LinesAndPunch(t); t.Mark(3); t.Mark(5); t.Yes(); },
       [](FailedWrites& t) { return t.Choose("TransDeleteItem"); }},
      NewInput("a new cartesian punch", "CPunchForm", CPunchDialog, {{1, "30"}, {2, "40"}}),
      NewInput("a new cartesian line", "CLineForm", CLineDialog, {{3, "40"}}),
      NewInput("a new circle", "CircleForm", [](EditSession& s) -> InputFrame& { return CircleDialog(s); },
               {{1, "500"}, {2, "300"}, {3, "20"}}),
      NewInput("a new polar arc", "PArcForm", PArcDialog, {{1, "50"}, {2, "0"}, {3, "90"}}),
      NewInput("a new cartesian move", "CMoveForm", CMoveDialog, {{1, "600"}, {2, "300"}}),
      EditedInput("an edited line", 3, 1, CLineDialog, {{3, "70"}}),
      EditedInput("an edited punch", 5, 1, CPunchDialog, {{1, "310"}}),
      Save(),
      OnMultiPart("split the marked multi-parts", "TransSplitItem", 3, true, false),
      OnMultiPart("explode the marked parts", "TransSplitItem", 4, true, false),
      OnMultiPart("pop-up explode", "PUExplodeItem", -1, false, true),
      OnMultiPart("pop-up split of a grid", "PUSplitItem", 4, false, true),
      NewBendLine(),
      DeactivateBend(),
      FindShapes(),
      Transformation("copy the marked", 2, "TransCopyForm", [](platform::Form& f) { TypeInto(f, {{2, "20"}}); }),
      Transformation("mirror the marked", 4, "TransMirrorForm",
                     [](platform::Form& f) { f.Get<platform::CheckBox>("MirrorCheck", 1)->SetValue(1); }),
      Marked("reverse marked grids and rectangles in X", "TReverseXYItem", 1),
      Marked("left profile compensation of the marked", "TProfileCompItem", 1),
      Marked("outside shape compensation of the marked", "TShapeCompItem", 3),
      Marked("split the marked shapes and patterns", "TransSplitItem", 2),
      MarkedTooled("remove the tooling of the marked", "ToolingItem", 0),
      Marked("double hits of the marked", "DoubleHitsItem"),
      Marked("marked lines to bends", "ConvBendItem", 2),
      MarkedTooled("marked punches to shapes", "TransPunchShapeItem"),
      MarkedTooled("all punches to shapes", "AllPunchShapesItem"),
      Marked("tidy the geometry", "TidyGeomItem"),
      Marked("refit the sheet", "RefitSheetItem"),
      {"rotate the sheet", LinesAndPunch, [](FailedWrites& t) { return t.Choose("RotateSheetItem", 1); }},
      {"flip the sheet", LinesAndPunch, [](FailedWrites& t) { return t.Choose("FlipSheetItem", 1); }},
  };
  return rows;
}

void PrintTo(const Row& row, std::ostream* os) { *os << row.Why; }

class FailedWriteOfACommand : public FailedWrites, public ::testing::WithParamInterface<Row> {};

std::string RowName(const ::testing::TestParamInfo<Row>& info) {
  std::string name;
  bool upper = true;
  for (const char* p = info.param.Why; *p != '\0'; ++p) {
    if (std::isalnum(static_cast<unsigned char>(*p))) {
      name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
      upper = false;
    } else {
      upper = true;
    }
  }
  return name;
}

}  // namespace

TEST_P(FailedWriteOfACommand, ChangesNothingAndSaysSoOnceWhicheverOfItsWritesFails) { RunRow(GetParam()); }

INSTANTIATE_TEST_SUITE_P(WritingCommands, FailedWriteOfACommand, ::testing::ValuesIn(Rows()), RowName);

// ------------------------------------------------------------- dialogs
// The dialog commands: a dialog opened as the user opens it (a menu item,
// the pop-up Edit of a picked record), its boxes typed into and left as a
// user does, its options chosen and its Ok pressed. A dialog a failed Ok
// leaves open is cancelled by its own Cancel, or closed by its close box.

#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Application.h"
#include "platform/Testing.h"
#include "canvas/CandidateArcs.h"
#include "canvas/CanvasMouse.h"
#include "canvas/SelectArc.h"
#include "edit/Transform.h"
#include "workfiles/CommandCodes.h"
#include "input/InputLinks.h"
#include "shapes/ShapeLibrary.h"

namespace {

// Replaces a box's text by typing (the focus selects the whole text), then
// leaves the box for the Ok button, as Tab would.
void TypeInto(platform::Form& form, int index, const std::string& text) {
  platform::TextBox* box = form.Get<platform::TextBox>("InptBox", index);
  if (box == nullptr) {
    ADD_FAILURE() << form.Name() << " has no box " << index;
    return;
  }
  box->SetFocus();
  box->SetSelStart(0);
  box->SetSelLength(static_cast<int>(box->Text().size()));
  platform::TypeText(*box, text);
  if (auto* ok = form.Get<platform::CommandButton>("InptOk")) ok->SetFocus();
}

// What the user does in a dialog once it is up.
struct Typed {
  int Box;           // the box typed into, or 0 for an option button
  const char* Text;  // the text typed, or the option's name
  int Index = -1;    // the option's index
};

void Fill(platform::Form& form, const std::vector<Typed>& typed) {
  for (const Typed& t : typed) {
    if (t.Box != 0)
      TypeInto(form, t.Box, t.Text);
    else if (auto* option = form.Get<platform::OptionButton>(t.Text, t.Index))
      option->SetValue(true);
    else
      ADD_FAILURE() << form.Name() << " has no option " << t.Text << " " << t.Index;
  }
}

// Fills the dialog that `open` brought up and presses its Ok; false when
// the dialog did not come up.
bool OkIn(const std::string& name, const std::vector<Typed>& typed) {
  platform::Form* form = LoadedForm(name);
  if (form == nullptr || !form->Visible()) {
    ADD_FAILURE() << name << " did not open";
    return false;
  }
  Fill(*form, typed);
  platform::CommandButton* ok = form->Get<platform::CommandButton>("InptOk");
  if (ok == nullptr) return false;
  ok->Press();
  return true;
}

// Closes every dialog left open but the main window.
void CloseDialogsLeftOpen(FailedWrites&) {
  for (int round = 0; round < 8; ++round) {
    platform::Form* open = nullptr;
    for (platform::Form* form : platform::LoadedForms())
      if (form->Name() != "CAM" && form->Visible()) open = form;
    if (open == nullptr) return;
    if (auto* cancel = open->Get<platform::CommandButton>("InptCncl"))
      cancel->Press();
    else
      platform::CloseByUser(*open);
  }
  ADD_FAILURE() << "a dialog would not close";
}

// A new record entered in the input dialog that a menu item opens.
Row NewIn(const char* why, const char* item, int index, const char* form, std::vector<Typed> typed,
          std::function<void(FailedWrites&)> prepare = LinesAndPunch) {
  return {why, std::move(prepare),
          [item, index, form, typed](FailedWrites& t) { return t.Choose(item, index) && OkIn(form, typed); },
          "Disk Error !", CloseDialogsLeftOpen};
}

// Record 3 of `prepare`'s drawing edited in its dialog, opened by the
// pop-up menu's item on it.
Row EditIn(const char* why, std::function<void(FailedWrites&)> prepare, const char* item, int index,
           const char* form, std::vector<Typed> typed) {
  return {why, std::move(prepare),
          [item, index, form, typed](FailedWrites& t) { return t.Pick(3, item, index) && OkIn(form, typed); },
          "Disk Error !", CloseDialogsLeftOpen};
}

// A drawing whose record 3 is `record`, a punch after it.
std::function<void(FailedWrites&)> Holding(core::EntityRecord record) {
  return [record](FailedWrites& t) {
    t.Add(record);
    t.Add(camtest::Punch(300, 300));
  };
}

// A drawing whose record 3 was entered in the input dialog that a menu
// item opens, then drawn again whole (a move then starts where the record
// before it ends, as the redraw of every change after it would make it).
std::function<void(FailedWrites&)> Entered(const char* item, int index, const char* form, std::vector<Typed> typed) {
  return [item, index, form, typed](FailedWrites& t) {
    ASSERT_TRUE(t.Choose(item, index) && OkIn(form, typed));
    ASSERT_EQ(MainSession.RecordCount, 3);
    ASSERT_EQ(LoadedForm(form), nullptr);
    Redraw(-1);
  };
}

// The dialog's Tooling button, its tooling dialog answered by pressing its
// own Ok once it is up (a dialog without one is closed, as a failure).
void ToolingThenOk(platform::Form& form) {
  platform::CallLater(0, [] {
    platform::Form* tooling = nullptr;
    platform::CommandButton* ok = nullptr;
    for (platform::Form* f : platform::LoadedForms())
      if (f->Visible() && f->Get<platform::CommandButton>("ToolingOk") != nullptr) {
        tooling = f;
        ok = f->Get<platform::CommandButton>("ToolingOk");
      }
    if (ok == nullptr) {
      ADD_FAILURE() << "no tooling dialog came up";
      if (tooling != nullptr) platform::CloseByUser(*tooling);
      return;
    }
    ok->Press();
    // A tooling dialog that refuses its Ok would hold the test: it is closed.
    if (tooling->Loaded()) {
      ADD_FAILURE() << tooling->Name() << " stayed open after its Ok";
      platform::CloseByUser(*tooling);
    }
  });
  form.Get<platform::CommandButton>("ToolingBttn")->Press();
}

// The dialog's Tooling button, its tooling dialog stood in for by one that
// hands the shape `tool`: for the profile head, a straight lead-in of 30 mm
// pierced by a 5 mm round punch.
void ToolingChooses(platform::Form& form, const core::ToolingBlock& tool) {
  const auto shown = InputLinks.ShowShapeTooling;
  InputLinks.ShowShapeTooling = [tool](EditSession&, const std::string&) {
    core::EntityRecord& e = Command.CurrentEntity;
    e.Tool = tool;
    if (tool.Letter == "P") {
      e.LeadIn = {1, 30.0f, 0.0f, -1};
      e.Pierce = camtest::Punch(0, 0).Tool;
      e.Pierce.Tooled = -1;
      e.Pierce.Letter = "A";
      e.Pierce.Sizes[1] = 5;
      e.Pierce.StationNumber = 1;
      e.Pierce.StationType = 10;
    }
    return true;
  };
  form.Get<platform::CommandButton>("ToolingBttn")->Press();
  InputLinks.ShowShapeTooling = shown;
}

core::ToolingBlock ShapeTool(const char* letter, float size1, float size2, std::int16_t stationType) {
  return testsupport::ToolBlock(letter, size1, size2, stationType);
}
core::ToolingBlock ProfileHead() { return ShapeTool("P", 0, 0, 1); }

// A machine with a profile head beside its punches.
void Combination(FailedWrites&) {
  Machine.ProfilerPresent = -1;
  Machine.PunchMachine = -1;
}

// The double-D of the Shape Cutouts menu at (100, 100), 40 by 30, tooled as
// `tool` in its tooling dialog (stood in for), and Ok.
bool EnterDoubleD(FailedWrites& t, const core::ToolingBlock& tool) {
  return t.Choose("ShapeItem", 3) && FillAndOk("DoubleDForm", [&tool](platform::Form& form) {
           Fill(form, {{1, "100"}, {2, "100"}, {3, "40"}, {4, "30"}});
           ToolingChooses(form, tool);
         });
}

// The double-D entered by EnterDoubleD with the profile head (its pierce
// punch record 3, the double-D record 4), edited: moved, and tooled with
// `tool`.
Row EditedDoubleD(const char* why, core::ToolingBlock tool) {
  return {why,
          [](FailedWrites& t) {
            Combination(t);
            ASSERT_TRUE(EnterDoubleD(t, ProfileHead()));
            ASSERT_EQ(t.Record(4).Type, core::TypeDoubleD);
          },
          [tool](FailedWrites& t) {
            return t.Pick(4, "PUEditItem") && FillAndOk("DoubleDForm", [&tool](platform::Form& form) {
                     Fill(form, {{1, "120"}});
                     ToolingChooses(form, tool);
                   });
          },
          "Disk Error !", CloseDialogsLeftOpen};
}

// A new record of the input dialog that a menu item opens (a shape of the
// Shape Cutouts menu by default), tooled in its own tooling dialog.
Row NewTooled(const char* why, int item, const char* form, std::vector<Typed> typed, const char* menu = "ShapeItem") {
  return {why, LinesAndPunch,
          [item, form, typed, menu](FailedWrites& t) {
            return t.Choose(menu, item) && FillAndOk(form, [&typed](platform::Form& dialog) {
                     Fill(dialog, typed);
                     ToolingThenOk(dialog);
                   });
          },
          "Disk Error !", CloseDialogsLeftOpen};
}

// Types into the angle combo box of a dialog and leaves it for the Ok
// button.
void TypeAngle(platform::Form& form, const std::string& text) {
  platform::ComboBox* combo = form.Get<platform::ComboBox>("AngleCombo");
  if (combo == nullptr) {
    ADD_FAILURE() << form.Name() << " has no angle box";
    return;
  }
  combo->SetFocus();
  combo->SetSelStart(0);
  combo->SetSelLength(static_cast<int>(combo->Text().size()));
  platform::TypeText(*combo, text);
  if (auto* ok = form.Get<platform::CommandButton>("InptOk")) ok->SetFocus();
}

// The grid of the marked records through its modal dialog: 2 by 2 at a
// pitch of 600 by 400.
Row GridOfTheMarked() {
  return {"grid of the marked", EverythingMarked,
          [](FailedWrites& t) {
            platform::Form& form = TransGridDialog(MainSession).Form();
            testsupport::WhenShown(form, [&form] {
              Fill(form, {{1, "2"}, {2, "2"}, {3, "600"}, {4, "400"}});
              form.Get<platform::CommandButton>("InptOk")->Press();
              // A grid that failed keeps its dialog.
              if (form.Loaded()) form.Get<platform::CommandButton>("InptCncl")->Press();
            });
            return t.Choose("TransformItem", 3);
          },
          "Disk Error !", CloseDialogsLeftOpen};
}

// The bend line of AttachedBend (record 3, a line attached to it), a punch
// (record 5) marked.
void BendAndMarkedPunch(FailedWrites& t) {
  AttachedBend(t);
  t.Add(camtest::Punch(300, 50));
  t.Mark(5);
}

// The bend line of AttachedBend first in the drawing, as bend lines stand
// (its place and the punch's before it swapped), and set to adjust the
// sheet in X as well.
void AdjustingBend(FailedWrites& t) {
  AttachedBend(t);
  core::EntityRecord bend = t.Record(3);
  bend.IntParams[1] = -1;
  t.Put(3, t.Record(2));
  t.Put(2, bend);
}

// Attach Entities to Bend: the bend line picked on the canvas (the pick
// stood in for by the record it finds), and Ok.
Row AttachToBend() {
  return {"attach the marked to a bend", BendAndMarkedPunch,
          [](FailedWrites& t) {
            return t.Choose("AttachBendItem") && FillAndOk("BendassForm", [](platform::Form&) { MainSession.TargetEntity = 3; });
          },
          "Disk Error !", CloseDialogsLeftOpen};
}

// The bend line of AttachedBend edited in its dialog: its angle changed.
Row EditedBendLine() {
  return {"edited bend line", AttachedBend,
          [](FailedWrites& t) {
            if (!t.Pick(3, "PUEditItem")) return false;
            return OkIn("BendForm", {{1, "120"}, {3, "120"}});
          },
          "Disk Error !", CloseDialogsLeftOpen};
}

// A custom shape TRI in the library and the drawing: a marked triangle
// defined as it in the Define Shape dialog, which puts the shape (record 3)
// in the triangle's place.
void DefinedShape(FailedWrites& t);

// Define Custom Shape of a marked triangle: the shape named in its dialog,
// and Ok.
Row DefineShape() {
  Row row{"define a custom shape",
          [](FailedWrites& t) {
            t.Add(camtest::Line(300, 100, 340, 100));
            t.Add(camtest::Line(340, 100, 300, 120));
            t.Add(camtest::Line(300, 120, 300, 100));
            for (std::int32_t n = 3; n <= 5; ++n) t.Mark(n);
            // No shape of that name yet: an earlier run's is not asked about.
            platform::WaitForReplacedFilesFreed();  // none of its files is being removed still
            std::filesystem::remove_all(platform::ResolvePath(Machine.CustomShapeDir + "TRI"));
            ForgetShapeLibraryFolders();
          },
          [](FailedWrites& t) {
            // The step answers the dialog of this command only: one that
            // never came up (its outline could not be written) leaves a
            // step that must not answer a later one.
            auto over = std::make_shared<bool>(false);
            platform::CallLater(0, [over] {
              if (*over) return;
              platform::Form* form = LoadedForm("ShapeManualForm");
              if (form == nullptr) {
                ADD_FAILURE() << "the Define Shape dialog did not come up";
                return;
              }
              platform::ComboBox* name = form->Get<platform::ComboBox>("ShapeCombo");
              name->SetFocus();
              platform::TypeText(*name, "TRI");
              form->Get<platform::CommandButton>("ShapeOk")->Press();
              // A shape that could not be stored keeps its dialog.
              if (form->Loaded()) platform::CloseByUser(*form);
            });
            const bool chosen = t.Choose("DefineShapeItem");
            *over = true;
            return chosen;
          },
          "Disk Error !", CloseDialogsLeftOpen};
  row.JudgesLibrary = true;
  return row;
}

// An end point arc: the dialog's Ok offers two arcs, and a click on the
// first takes it (the canvas's click on the drawing stood in for by its
// handler of the choice, at the middle of that arc).
Row EndPointArc() {
  return {"new end point arc", LinesAndPunch,
          [](FailedWrites& t) {
            if (!t.Choose("ArcProfileItem", 2) || !OkIn("EPArcForm", {{3, "10"}, {5, "-10"}})) return false;
            core::EntityRecord arcs[2];
            if (MainSession.CommandCode != kCommandSelectArc || !ReadCandidateArcs(MainSession, arcs)) return true;
            SelectArc(MainSession, 1, arcs[0].Points[2].X, arcs[0].Points[2].Y);
            return true;
          },
          "Disk Error !",
          [](FailedWrites& t) {
            if (MainSession.CommandCode == kCommandSelectArc) SelectArc(MainSession, 2, 0, 0);
            CloseDialogsLeftOpen(t);
          }};
}

void DefinedShape(FailedWrites& t) {
  const Row define = DefineShape();
  define.Prepare(t);
  ASSERT_TRUE(define.Run(t));
  ASSERT_EQ(t.Record(3).Type, core::TypeCustomShape);
}

const std::vector<Row>& DialogRows() {
  static const std::vector<Row> rows = {
      NewIn("new polar line", "LineProfileItem", 2, "PLineForm", {{3, "50"}}),
      NewIn("new three point arc", "ArcProfileItem", 3, "TPArcForm",
            {{1, "0"}, {2, "0"}, {3, "50"}, {4, "50"}, {5, "100"}, {6, "0"}}),
      NewIn("new single D", "ShapeItem", 2, "SingleDForm", {{1, "80"}, {2, "120"}, {3, "40"}, {4, "30"}}),
      NewIn("new obround", "ShapeItem", 4, "ObroundForm", {{1, "80"}, {2, "120"}, {3, "60"}, {4, "20"}}),
      NewIn("new rad rect", "ShapeItem", 5, "RadRectForm", {{1, "80"}, {2, "120"}, {3, "60"}, {4, "30"}, {5, "5"}}),
      NewIn("new rectangle", "ShapeItem", 6, "RectangleForm", {{1, "80"}, {2, "120"}, {3, "60"}, {4, "30"}}),
      NewIn("new polar punch", "PunchItem", 2, "PPunchForm", {{3, "20"}}),
      NewIn("new cartesian line pattern", "LinePatternItem", 1, "CLnPtnForm", {{3, "100"}, {6, "5"}}),
      NewIn("new polar line pattern", "LinePatternItem", 2, "PLnPtnForm", {{3, "100"}, {5, "5"}}),
      NewIn("new grid pattern", "GridPatternItem", -1, "GridPtnForm", {{3, "20"}, {4, "20"}, {5, "3"}, {6, "2"}}),
      NewIn("new arc pattern", "ArcPatternItem", -1, "PArcPtnForm",
            {{1, "200"}, {2, "200"}, {3, "50"}, {6, "30"}, {7, "4"}}),
      NewIn("new polar move", "MoveItem", 2, "PMoveForm", {{-1, "50"}}),
      NewIn("new program stop", "MachineItem", 1, "StopForm", {}),
      NewIn("new dwell", "MachineItem", 2, "DwellForm", {{3, "2"}}),
      NewIn("new part chute", "MachineItem", 3, "DwellForm", {{3, "2"}}),
      EditIn("edited arc", Holding(camtest::Arc(200, 200, 50, 0, 90)), "PUEditCPItem", 2, "PArcForm", {{3, "60"}}),
      EditIn("edited circle", Entered("ShapeItem", 1, "CircleForm", {{1, "80"}, {2, "120"}, {3, "40"}}), "PUEditItem", -1,
             "CircleForm", {{3, "30"}}),
      EditIn("edited polar move", Entered("MoveItem", 2, "PMoveForm", {{-1, "50"}}), "PUEditCPItem", 2, "PMoveForm",
             {{-1, "70"}}),
      EditIn("edited dwell", Entered("MachineItem", 2, "DwellForm", {{3, "2"}}), "PUEditItem", -1, "DwellForm",
             {{3, "3"}}),
      EditIn("edited arc pattern",
             Entered("ArcPatternItem", -1, "PArcPtnForm", {{1, "200"}, {2, "200"}, {3, "50"}, {6, "30"}, {7, "4"}}),
             "PUEditItem", -1, "PArcPtnForm", {{3, "60"}}),
      EditIn("edited polar line pattern", Entered("LinePatternItem", 2, "PLnPtnForm", {{3, "100"}, {5, "5"}}),
             "PUEditCPItem", 2, "PLnPtnForm", {{5, "6"}}),
      EditIn("edited rectangle", Holding(Rectangle(400, 200)), "PUEditItem", -1, "RectangleForm", {{3, "50"}}),
      EditIn("edited grid pattern", Holding(GridPattern(500, 100)), "PUEditItem", -1, "GridPtnForm",
             {{3, "40"}, {4, "20"}, {5, "20"}, {6, "20"}}),
      NewTooled("new circle tooled in its tooling dialog", 1, "CircleForm", {{1, "80"}, {2, "120"}, {3, "10"}}),
      NewTooled("new rectangle tooled in its tooling dialog", 6, "RectangleForm",
                {{1, "80"}, {2, "120"}, {3, "60"}, {4, "30"}}),
      NewTooled("new cartesian line tooled in its tooling dialog", 1, "CLineForm", {{3, "100"}, {4, "20"}},
                "LineProfileItem"),
      {"new double D with a pierce punch", Combination, [](FailedWrites& t) { return EnterDoubleD(t, ProfileHead()); },
       "Disk Error !", CloseDialogsLeftOpen},
      {"new double D punched", LinesAndPunch, [](FailedWrites& t) { return EnterDoubleD(t, ShapeTool("H", 40, 30, 10)); },
       "Disk Error !", CloseDialogsLeftOpen},
      EditedDoubleD("edited double D with a new pierce punch", ProfileHead()),
      EditedDoubleD("edited double D losing its pierce punch", ShapeTool("H", 40, 30, 10)),
      Transformation("move the marked", 1, "TransCopyForm", [](platform::Form& f) { Fill(f, {{2, "20"}}); }),
      Transformation("rotate the marked", 5, "TransRotateForm",
                      [](platform::Form& f) { Fill(f, {{1, "0"}, {2, "0"}}); TypeAngle(f, "90"); }),
      Transformation("rotated copies of the marked", 5, "TransRotateForm",
                      [](platform::Form& f) { Fill(f, {{1, "0"}, {2, "0"}, {4, "2"}}); TypeAngle(f, "30"); }),
      Transformation("scale the marked", 6, "TransScaleForm", [](platform::Form& f) { Fill(f, {{3, "50"}}); }),
      GridOfTheMarked(),
      AttachToBend(),
      DefineShape(),
      EndPointArc(),
      EditIn("edited custom shape", DefinedShape, "PUEditItem", -1, "CustShpForm", {{1, "350"}}),
      {"deactivate all bends", AdjustingBend, [](FailedWrites& t) { return t.Choose("ModBendItem", 1); }},
      OnMultiPart("split all multi-parts", "SplitMultItem", -1, false, false),
      OnMultiPart("explode all parts", "ExplodeItem", -1, false, false),
      {"marked bends to lines", [](FailedWrites& t) { AdjustingBend(t); t.Mark(2); t.Yes(); },
       [](FailedWrites& t) { return t.Choose("ConvBendItem", 1); }},
      EditedBendLine(),
      {"adjust for bends", AdjustingBend, [](FailedWrites& t) { return t.Choose("ModBendItem", 2); }},
  };
  return rows;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(DialogCommands, FailedWriteOfACommand, ::testing::ValuesIn(DialogRows()), RowName);

// ------------------------------------------------ import and explode all
// The commands that put a drawing of their own in the drawing's place (a
// DXF file imported through its dialog, mirrored and not) and the menu's
// commands over every multi-part of the drawing.
namespace {

// A DXF file of two lines and a circle in a folder of its own, which the
// Import DXF dialog opens on; the drawing is not saved, and the question
// about it is answered No.
void DxfToImport(FailedWrites& t) {
  const std::string folder = t.Install().Jobs() + "dxf/";
  std::filesystem::create_directories(folder);
  testsupport::WriteTextFile(folder + "part.dxf",
                             "  0\nSECTION\n  2\nENTITIES\n"
                             "  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 11\n120\n 21\n0\n"
                             "  0\nLINE\n  8\n0\n 10\n120\n 20\n0\n 11\n120\n 21\n80\n"
                             "  0\nCIRCLE\n  8\n0\n 10\n60\n 20\n40\n 40\n10\n"
                             "  0\nENDSEC\n  0\nEOF\n");
  Drawing.ImportPath = folder;
  LinesAndPunch(t);
  t.Dialogs().answers.push_back(platform::AnswerNo);
}

// The same over a drawing whose bend line has its association file.
void DxfToImportOverBends(FailedWrites& t) {
  DxfToImport(t);
  worktest::WriteBendFile(WorkStemOf(MainSession) + ".b01", {{4, 1}, {0, 0}});
}

// Import DXF from the File menu: the file chosen in the dialog, and Ok.
Row ImportDxf(const char* why, std::int16_t quadrant, void (*prepare)(FailedWrites&) = DxfToImport) {
  return {why, prepare, [quadrant](FailedWrites& t) {
            const std::int16_t kept = Machine.Quadrant;
            Machine.Quadrant = quadrant;
            auto over = std::make_shared<bool>(false);
            platform::CallLater(0, [over] {
              if (*over) return;
              platform::Form* form = LoadedForm("ImportForm");
              if (form == nullptr) {
                ADD_FAILURE() << "the Import DXF dialog did not come up";
                return;
              }
              auto& files = *form->Get<platform::FileList>("FileList");
              for (int i = 0; i < files.ListCount(); ++i)
                if (files.List(i) == "part.dxf") files.SetListIndex(i);
              form->Get<platform::CommandButton>("InptOk")->Press();
              if (form->Loaded()) platform::CloseByUser(*form);
            });
            const bool chosen = t.Choose("DXFItem", 1);
            *over = true;
            Machine.Quadrant = kept;
            return chosen;
          }};
}

const std::vector<Row>& ImportAndExplodeRows() {
  static const std::vector<Row> rows = {
      ImportDxf("import a DXF file mirrored", 0),
      ImportDxf("import a DXF file", 1),
      ImportDxf("import a DXF file over a drawing with a bend file", 1, DxfToImportOverBends),
      OnMultiPart("explode all parts", "ExplodeItem", -1, false, false),
      OnMultiPart("split all multi-parts", "SplitMultItem", -1, false, false),
  };
  return rows;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(ImportAndExplodeAll, FailedWriteOfACommand, ::testing::ValuesIn(ImportAndExplodeRows()),
                         RowName);

// ------------------------------------------------------------ load drawing
// Load Drawing from the File menu: a saved drawing of the job folder chosen
// in the load dialog and its Ok, over an unsaved drawing (the question
// answered No). A load that fails keeps its dialog, which is cancelled.

#include "workfiles/NewDrawing.h"

namespace {

// A drawing file as a save writes it: its header and its records.
void WriteJobDrawing(const std::string& path, const std::vector<core::EntityRecord>& records) {
  platform::RecordFile file;
  ASSERT_TRUE(file.OpenOrCreate(path, core::kEntityRecordSize));
  core::EntityRecord header = NewHeaderRecord();
  header.RecordCount = static_cast<std::int32_t>(records.size()) + 1;
  ASSERT_TRUE(workfiles::WriteRecord(file, 1, header));
  for (std::size_t i = 0; i < records.size(); ++i)
    ASSERT_TRUE(workfiles::WriteRecord(file, static_cast<long>(i) + 2, records[i]));
}

// The job the rows load, "Bracket" of the job folder the load dialog opens
// on.
std::string BracketStem(FailedWrites& t) { return t.Install().Jobs() + Machine.MachineFolder + "/Strovane/Bracket"; }

// The job saved alone in its folder: its drawing and, for each bend, its
// association file.
void SavedJob(FailedWrites& t, const std::vector<core::EntityRecord>& records,
              const std::vector<std::pair<std::string, std::vector<std::pair<int, int>>>>& bendFiles = {}) {
  JobFolder(t);
  WriteJobDrawing(BracketStem(t) + ".drw", records);
  for (const auto& [ext, entries] : bendFiles) worktest::WriteBendFile(BracketStem(t) + "." + ext, entries);
}

// The job with a bend line after a line, the line and the line after the
// bend attached to it: the load puts the bend line first and renumbers its
// file.
void JobWithABend(FailedWrites& t) {
  SavedJob(t, {camtest::Line(120, 0, 150, 0), BendLineAt100(), camtest::Line(120, 50, 150, 50)},
           {{"b01", {{2, 1}, {4, 1}, {0, 0}}}});
}

// The job with a bend, saved again without it by a save that a kill cut
// short once its journal stood: the new drawing staged under its temporary
// name, the bend file not yet removed. The load carries the journal out
// first, so that it loads one set.
void JobWhoseSaveWasCutShort(FailedWrites& t) {
  JobWithABend(t);
  WriteJobDrawing(BracketStem(t) + ".drw.tmp", {camtest::Line(0, 0, 200, 100), camtest::Punch(80, 80)});
  ASSERT_TRUE(platform::WriteLines(BracketStem(t) + ".commit", {"R Bracket.drw", "D Bracket.b01", "E 2"}));
}

// The drawing of the job, a line and two punches.
void JobOfALineAndPunches(FailedWrites& t) {
  SavedJob(t, {camtest::Line(0, 0, 300, 0), camtest::Punch(50, 50), camtest::Punch(250, 50)});
}

// Over the drawing `over` makes, unsaved: the question answered No.
std::function<void(FailedWrites&)> LoadOver(void (*job)(FailedWrites&), void (*over)(FailedWrites&)) {
  return [job, over](FailedWrites& t) {
    job(t);
    if (::testing::Test::HasFatalFailure()) return;
    over(t);
    t.Dialogs().answers.clear();
    t.Dialogs().answers.push_back(platform::AnswerNo);
  };
}

// The File menu's Load Drawing: "Bracket" chosen in the dialog, and Ok.
Row LoadJob(const char* why, std::function<void(FailedWrites&)> prepare) {
  return {why, std::move(prepare),
          [](FailedWrites& t) {
            platform::Form& load = LoadForm();
            testsupport::WhenShown(load, [&load] {
              auto& list = *load.Get<platform::ListBox>("DrawingList");
              for (int i = 0; i < list.ListCount(); ++i)
                if (list.List(i) == "Bracket") list.SetListIndex(i);
              load.Get<platform::CommandButton>("LoadOk")->Press();
              // A load that failed keeps its dialog.
              if (load.Loaded()) load.Get<platform::CommandButton>("LoadCncl")->Press();
            });
            return t.Choose("FileItem", 1);
          },
          "Load Error !"};
}

const std::vector<Row>& LoadDrawingRows() {
  static const std::vector<Row> rows = {
      LoadJob("load a saved drawing over an unsaved drawing", LoadOver(JobOfALineAndPunches, LinesAndPunch)),
      LoadJob("load a saved drawing over a drawing with a bend file", LoadOver(JobOfALineAndPunches, AttachedBend)),
      LoadJob("load a saved drawing with bend files of its own", LoadOver(JobWithABend, LinesAndPunch)),
      LoadJob("load a drawing whose save a kill cut short", LoadOver(JobWhoseSaveWasCutShort, LinesAndPunch)),
  };
  return rows;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(LoadDrawing, FailedWriteOfACommand, ::testing::ValuesIn(LoadDrawingRows()), RowName);

// ------------------------------------------------------------- multi-parts
// Add Part and Multi Part, each run to its Ok: the part chooser answered,
// the dialog up, Ok pressed. A dialog a failed Ok leaves open is cancelled.

namespace {

// Multi Part of the saved Bracket from its own drawing: the menu lays out
// only a saved drawing, so the drawing is marked saved for it (it is the
// part as saved; the table marks every drawing changed), and the table's
// mark is given back to a drawing the command leaves marked so (the part
// as saved). A failed Ok that keeps the dialog is judged after its Cancel,
// which gives the part drawing back.
void TableMarkBack() {
  if (Drawing.DrawingSaved == -1) Drawing.DrawingSaved = 0;
}

Row MultiPartOfTheDrawing() {
  Row row = MultiPart();
  row.Run = [](FailedWrites& t) {
    Drawing.DrawingSaved = -1;
    const bool chosen = t.Choose("MultipartItem");
    if (chosen && MultiPartDialogOpen()) MultiPartForm().Get<platform::CommandButton>("InptOk")->Press();
    TableMarkBack();
    return chosen;
  };
  row.Close = [](FailedWrites&) {
    if (MultiPartDialogOpen()) MultiPartForm().Get<platform::CommandButton>("InptCncl")->Press();
    TableMarkBack();
  };
  return row;
}

const std::vector<Row>& MultiPartRows() {
  static const std::vector<Row> rows = {AddPart(), MultiPartOfTheDrawing()};
  return rows;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(PartLayoutCommands, FailedWriteOfACommand, ::testing::ValuesIn(MultiPartRows()), RowName);

// ----------------------------------------------------- answered dialogs
// The commands whose modal dialogs are answered as the user answers them,
// from the event loop of each dialog: the Tooling menu on the marked records
// (Apply Tooling opening each record's own tooling dialog, Force Tooling,
// the micro-tags) and a machine function of the marked; punches and patterns
// tooled through the Tooling button of their input dialog; Find Shapes with
// its custom shapes and Define Shape, and the split of a custom shape.

namespace {

// What the user does in one modal dialog (the form named), ending with the
// button that closes it.
struct ModalAnswer {
  const char* Form;
  std::function<void(platform::Form&)> Do;
};

// Chooses the entry `text` of a list ("" its first entry).
void ChooseEntry(platform::Form& form, const char* name, const std::string& text) {
  platform::ComboBox* list = form.Get<platform::ComboBox>(name);
  if (list == nullptr) {
    ADD_FAILURE() << form.Name() << " has no " << name;
    return;
  }
  for (int k = 0; k < list->ListCount(); ++k)
    if (text.empty() ? k == 0 : list->List(k) == text) {
      list->SetListIndex(k);
      return;
    }
  ADD_FAILURE() << form.Name() << " offers no " << (text.empty() ? "entry" : text) << " in " << name;
}

void PressToolingOk(platform::Form& form) { form.Get<platform::CommandButton>("ToolingOk")->Press(); }

// A punching tool chosen in the dialog `formName`: its type and size, the
// first station offered (and the first angle, for a fixed station that
// lists them), then Ok.
ModalAnswer Tool(const char* formName, const char* type, const char* size) {
  return {formName, [type, size](platform::Form& form) {
            ChooseEntry(form, "ShapeList", type);
            ChooseEntry(form, "SizeList", size);
            ChooseEntry(form, "StationList", "");
            platform::ComboBox* angles = form.Get<platform::ComboBox>("AngleList");
            if (angles != nullptr && angles->Visible() && angles->ListIndex() < 0 && angles->ListCount() > 0)
              angles->SetListIndex(0);
            PressToolingOk(form);
          }};
}

// The profile head chosen in the dialog `formName`, its cut pierced by a
// punch chosen through "Pierce Tool" (the punch tooling dialog that opens
// is answered by its own answer), then Ok.
ModalAnswer ProfileHeadPierced(const char* formName) {
  return {formName, [](platform::Form& form) {
            ChooseEntry(form, "ShapeList", "Plasma Head");
            form.Get<platform::CommandButton>("PierceBttn")->Press();
            PressToolingOk(form);
          }};
}

// The modal dialogs a command opens, answered one after another (a dialog
// opened from one being answered, too) until the command returns.
struct Answering {
  std::vector<ModalAnswer> Answers;
  std::vector<const platform::Form*> Busy;  // the dialogs being answered
  bool Over = false;
};

platform::Form* DialogToAnswer(const Answering& a) {
  platform::Form* found = nullptr;
  for (platform::Form* f : platform::LoadedForms())
    if (f->IsModal() && std::find(a.Busy.begin(), a.Busy.end(), f) == a.Busy.end()) found = f;
  return found;
}

void AnswerNext(const std::shared_ptr<Answering>& a) {
  if (a->Over) return;
  platform::Form* form = DialogToAnswer(*a);
  // The next look: soon while nothing is up yet, and at once from the loop
  // of a dialog the answer opens.
  platform::CallLater(form == nullptr ? 1 : 0, [a] { AnswerNext(a); });
  if (form == nullptr) return;
  const ModalAnswer* answer = nullptr;
  for (const ModalAnswer& t : a->Answers)
    if (form->Name() == t.Form) answer = &t;
  a->Busy.push_back(form);
  if (answer == nullptr)
    ADD_FAILURE() << form->Name() << " (" << form->Caption() << ") came up unasked";
  else
    answer->Do(*form);
  // A dialog that refuses its answer would hold the command: it is closed.
  if (form->Loaded()) {
    if (answer != nullptr) ADD_FAILURE() << form->Name() << " stayed open after its Ok";
    platform::CloseByUser(*form);
  }
  a->Busy.erase(std::find(a->Busy.begin(), a->Busy.end(), form));
}

// Runs `run` with every modal dialog it opens answered from `answers`.
bool WithDialogsAnswered(FailedWrites& t, const std::vector<ModalAnswer>& answers,
                         const std::function<bool(FailedWrites&)>& run) {
  auto a = std::make_shared<Answering>();
  a->Answers = answers;
  platform::CallLater(0, [a] { AnswerNext(a); });
  const bool done = run(t);
  a->Over = true;
  return done;
}

core::EntityRecord ArcPattern(float cx, float cy, float radius, float start, float sweep, std::int16_t hits) {
  core::EntityRecord p;
  core::ClearEntity(p);
  p.Type = core::TypeArcPattern;
  p.Name = "Arc Pattern";
  p.Points[4] = {cx, cy};
  p.Params[1] = radius;
  p.Params[10] = start;
  p.Params[11] = sweep;
  p.Params[12] = sweep / (std::abs(sweep) == 360.0f ? hits : hits - 1);
  p.IntParams[1] = hits;
  p.IntParams[6] = 2;
  core::UpdateEntity(p);
  return p;
}

// What a run leaves, checked when none of its writes failed.
using Outcome = std::function<void(FailedWrites&)>;

// Record n tooled with the tool letter and unmarked.
Outcome Tooled(std::int32_t n, const char* letter) {
  return [n, letter](FailedWrites& t) {
    const core::EntityRecord r = t.Record(n);
    EXPECT_TRUE(r.Tool.Tooled != 0 && r.Tool.Letter == letter) << "record " << n << " " << r.Tool.Letter.Str();
    EXPECT_EQ(r.MarkFlag, 0) << "record " << n;
  };
}

Outcome Both(Outcome a, Outcome b) {
  return [a, b](FailedWrites& t) {
    a(t);
    b(t);
  };
}

// Runs `run` with its dialogs answered; when none of its writes failed, what
// it left is checked.
bool AnsweredRun(FailedWrites& t, const std::vector<ModalAnswer>& answers,
                 const std::function<bool(FailedWrites&)>& run, const Outcome& outcome) {
  const bool done = WithDialogsAnswered(t, answers, run);
  if (done && platform::FailedWrite().empty() && outcome) outcome(t);
  return done;
}

// Apply Tooling of the drawing `prepare` makes with the records `marked`
// names marked, the associative tooling window not used.
Row ApplyTo(const char* why, std::function<void(FailedWrites&)> prepare, std::vector<ModalAnswer> answers,
            Outcome outcome, std::vector<std::int32_t> marked = {3}) {
  return {why,
          [prepare, marked](FailedWrites& t) {
            View.UseAssociativeTooling = 0;
            prepare(t);
            for (std::int32_t n : marked) t.Mark(n);
          },
          [answers, outcome](FailedWrites& t) {
            return AnsweredRun(t, answers, [](FailedWrites& f) { return f.Choose("ToolingItem", 1); }, outcome);
          },
          "Disk Error !", CloseDialogsLeftOpen};
}

// Two punches, a line between them (records 3, 4, 5).
void PunchLinePunch(FailedWrites& t) {
  t.Add(camtest::Punch(200, 200));
  t.Add(camtest::Line(0, 0, 100, 0));
  t.Add(camtest::Punch(250, 200));
}

// Two lines, a punch between them (records 3, 4, 5).
void LinePunchLine(FailedWrites& t) {
  t.Add(camtest::Line(0, 0, 100, 0));
  t.Add(camtest::Punch(300, 300));
  t.Add(camtest::Line(0, 50, 100, 50));
}

// A pierce punch before record n (the record after it the profile cut).
Outcome PiercedAt(std::int32_t n) {
  return [n](FailedWrites& t) {
    const core::EntityRecord punch = t.Record(n);
    EXPECT_EQ(punch.Type, core::TypePunch);
    EXPECT_TRUE(punch.Tool.Letter == "A") << punch.Tool.Letter.Str();
    EXPECT_EQ(punch.Points[4], t.Record(n + 1).Points[1]);
  };
}

const std::vector<Row>& MarkedToolingRows() {
  static const std::vector<Row> rows = {
      ApplyTo("apply a round punch to a marked punch", Holding(camtest::Punch(200, 200)),
              {Tool("PtnTol", "Diameter", "5")}, Tooled(3, "A")),
      ApplyTo("apply a round punch to two like marked punches", PunchLinePunch, {Tool("PtnTol", "Diameter", "5")},
              Both(Tooled(3, "A"), Tooled(5, "A")), {3, 5}),
      ApplyTo("apply a nibbling tool to a marked line", Holding(camtest::Line(0, 0, 100, 0)),
              {Tool("LineTol", "Diameter", "5")}, Tooled(3, "A")),
      ApplyTo("apply the profile head and a pierce punch to two marked lines", LinePunchLine,
              {ProfileHeadPierced("LineTol"), Tool("PtnTol", "Diameter", "3")},
              Both(Both(Tooled(4, "P"), Tooled(7, "P")), Both(PiercedAt(3), PiercedAt(6))), {3, 5}),
      ApplyTo("apply a nibbling tool to a marked arc", Holding(camtest::Arc(200, 200, 50, 0, 90)),
              {Tool("ArcTol", "Diameter", "5")}, Tooled(3, "A")),
      ApplyTo("apply the profile head and a pierce punch to a marked arc",
              Holding(camtest::Arc(200, 200, 50, 0, 90)),
              {ProfileHeadPierced("ArcTol"), Tool("PtnTol", "Diameter", "3")},
              Both(Tooled(4, "P"), PiercedAt(3))),
      ApplyTo("apply the profile head and a pierce punch to a marked circle",
              Entered("ShapeItem", 1, "CircleForm", {{1, "80"}, {2, "120"}, {3, "40"}}),
              {ProfileHeadPierced("CircTol"), Tool("PtnTol", "Diameter", "3")},
              Both(Tooled(4, "P"), Tooled(3, "A"))),
      ApplyTo("apply a nibbling tool to a marked circle",
              Entered("ShapeItem", 1, "CircleForm", {{1, "80"}, {2, "120"}, {3, "40"}}),
              {Tool("CircTol", "Diameter", "5")}, Tooled(3, "A")),
      ApplyTo("apply a nibbling tool to a marked single D",
              Entered("ShapeItem", 2, "SingleDForm", {{1, "80"}, {2, "120"}, {3, "40"}, {4, "30"}}),
              {Tool("SngldTol", "Diameter", "5")}, Tooled(3, "A")),
      ApplyTo("apply a nibbling tool to a marked double D",
              Entered("ShapeItem", 3, "DoubleDForm", {{1, "80"}, {2, "120"}, {3, "40"}, {4, "30"}}),
              {Tool("DbldTol", "Diameter", "5")}, Tooled(3, "A")),
      ApplyTo("apply a nibbling tool to a marked obround",
              Entered("ShapeItem", 4, "ObroundForm", {{1, "80"}, {2, "120"}, {3, "60"}, {4, "20"}}),
              {Tool("ObrndTol", "Diameter", "5")}, Tooled(3, "A")),
      ApplyTo("apply a nibbling tool to a marked rad rect",
              Entered("ShapeItem", 5, "RadRectForm", {{1, "80"}, {2, "120"}, {3, "60"}, {4, "30"}, {5, "5"}}),
              {Tool("RdRctTol", "Diameter", "5")}, Tooled(3, "A")),
      ApplyTo("apply a nibbling tool to a marked rectangle", Holding(Rectangle(400, 200)),
              {Tool("RectTol1", "Diameter", "5")}, Tooled(3, "A")),
      ApplyTo("apply a square punch and a second tool to a marked rectangle", Holding(Rectangle(400, 200)),
              {{"RectTol1",
                [](platform::Form& form) {
                  ChooseEntry(form, "ShapeList", "Square");
                  ChooseEntry(form, "SizeList", "");
                  ChooseEntry(form, "StationList", "");
                  platform::ComboBox* angles = form.Get<platform::ComboBox>("AngleList");
                  if (angles->Visible() && angles->ListIndex() < 0 && angles->ListCount() > 0) angles->SetListIndex(0);
                  form.Get<platform::CheckBox>("YTolCheck")->SetValue(1);
                  form.Get<platform::CommandButton>("YTolBttn")->Press();
                  PressToolingOk(form);
                }},
               Tool("RectTol2", "Square", "")},
              [](FailedWrites& t) {
                const core::EntityRecord r = t.Record(3);
                EXPECT_TRUE(r.Tool.Letter == "B") << r.Tool.Letter.Str();
                EXPECT_TRUE(r.Pierce.Tooled != 0 && r.Pierce.Letter == "B") << r.Pierce.Letter.Str();
              }),
      ApplyTo("apply a round punch to a marked line pattern",
              Entered("LinePatternItem", 1, "CLnPtnForm", {{3, "100"}, {6, "5"}}),
              {Tool("PtnTol", "Diameter", "5")}, Tooled(3, "A")),
      ApplyTo("apply a round punch to a marked grid pattern", Holding(GridPattern(500, 100)),
              {Tool("PtnTol", "Diameter", "5")}, Tooled(3, "A")),
      ApplyTo("apply a round punch to a marked arc pattern", Holding(ArcPattern(200, 200, 50, 0, 90, 4)),
              {Tool("PtnTol", "Diameter", "5")}, Tooled(3, "A")),
      ApplyTo("apply a round punch to a marked circle pattern", Holding(ArcPattern(200, 200, 50, 0, 360, 6)),
              {Tool("PtnTol", "Diameter", "5")}, Tooled(3, "A")),
      ApplyTo("apply tooling to everything marked", EverythingMarked,
              {Tool("LineTol", "Diameter", "5"), Tool("ArcTol", "Diameter", "5"), Tool("PtnTol", "Diameter", "5"),
               Tool("RectTol1", "Diameter", "5")},
              [](FailedWrites& t) {
                for (std::int32_t n = 3; n <= 9; ++n) Tooled(n, "A")(t);
              },
              {}),
      {"force a round punch onto the marked",
       [](FailedWrites& t) {
         EverythingMarked(t);
         View.UseAssociativeTooling = 0;
       },
       [](FailedWrites& t) {
         return AnsweredRun(t, {Tool("PtnTol", "Diameter", "5")},
                            [](FailedWrites& f) { return f.Choose("ToolingItem", 2); },
                            Both(Tooled(6, "A"), Tooled(9, "A")));
       },
       "Disk Error !", CloseDialogsLeftOpen},
      {"micro-tags on the marked", EverythingMarked,
       [](FailedWrites& t) {
         const ModalAnswer tags = {"MicroTagForm", [](platform::Form& form) {
                                     for (int box = 1; box <= 2; ++box) {
                                       platform::TextBox& tag = *form.Get<platform::TextBox>("TagBox", box);
                                       tag.SetFocus();
                                       tag.SetSelStart(0);
                                       tag.SetSelLength(static_cast<int>(tag.Text().size()));
                                       platform::TypeText(tag, "1");
                                     }
                                     form.Get<platform::CommandButton>("InptOk")->Press();
                                     // A dialog a failed Ok keeps is cancelled.
                                     if (form.Loaded()) form.Get<platform::CommandButton>("InptCncl")->Press();
                                   }};
         return AnsweredRun(t, {tags}, [](FailedWrites& f) { return f.Choose("MicroTagsItem"); },
                            [](FailedWrites& f) { EXPECT_EQ(f.Record(3).Params[3], 1.0f); });
       },
       "Disk Error !", CloseDialogsLeftOpen},
      {"program stop on the marked", EverythingMarked,
       [](FailedWrites& t) {
         const ModalAnswer stop = {"MachFuncForm", [](platform::Form& form) {
                                     form.Get<platform::OptionButton>("FuncOption", 1)->SetValue(true);
                                     form.Get<platform::CommandButton>("InptOk")->Press();
                                     // A dialog a failed Ok keeps is cancelled.
                                     if (form.Loaded()) form.Get<platform::CommandButton>("InptCncl")->Press();
                                   }};
         return AnsweredRun(t, {stop}, [](FailedWrites& f) { return f.Choose("MachFunctionItem"); },
                            [](FailedWrites& f) { EXPECT_EQ(f.Record(3).MachFunction, 1); });
       },
       "Disk Error !", CloseDialogsLeftOpen},
  };
  return rows;
}

// A new record entered in the input dialog that a menu item opens, tooled
// through the dialog's Tooling button (its tooling dialogs answered from
// `answers`), and Ok.
Row NewToolIn(const char* why, const char* item, int index, const char* form, std::vector<Typed> typed,
              std::vector<ModalAnswer> answers, Outcome outcome) {
  return {why, LinesAndPunch,
          [item, index, form, typed, answers, outcome](FailedWrites& t) {
            return AnsweredRun(t, answers,
                               [item, index, form, typed](FailedWrites& f) {
                                 return f.Choose(item, index) && FillAndOk(form, [&typed](platform::Form& dialog) {
                                          Fill(dialog, typed);
                                          dialog.Get<platform::CommandButton>("ToolingBttn")->Press();
                                        });
                               },
                               outcome);
          },
          "Disk Error !", CloseDialogsLeftOpen};
}

// Record 3 of `prepare`'s drawing edited in its dialog (opened by the pop-up
// menu's item on it), retooled through the Tooling button, and Ok.
Row EditedToolIn(const char* why, std::function<void(FailedWrites&)> prepare, const char* item, int index,
                 const char* form, std::vector<Typed> typed, std::vector<ModalAnswer> answers, Outcome outcome) {
  return {why, std::move(prepare),
          [item, index, form, typed, answers, outcome](FailedWrites& t) {
            return AnsweredRun(t, answers,
                               [item, index, form, typed](FailedWrites& f) {
                                 return f.Pick(3, item, index) && FillAndOk(form, [&typed](platform::Form& dialog) {
                                          Fill(dialog, typed);
                                          dialog.Get<platform::CommandButton>("ToolingBttn")->Press();
                                        });
                               },
                               outcome);
          },
          "Disk Error !", CloseDialogsLeftOpen};
}

// Record n is a pattern tooled with the round punch of `size`.
Outcome RoundPunchOf(std::int32_t n, float size) {
  return [n, size](FailedWrites& t) {
    const core::EntityRecord r = t.Record(n);
    EXPECT_TRUE(r.Tool.Tooled != 0 && r.Tool.Letter == "A") << "record " << n << " " << r.Tool.Letter.Str();
    EXPECT_EQ(r.Tool.Sizes[1], size) << "record " << n;
  };
}

// The Find Shapes dialog with its Custom Shapes ticked, and Ok.
const ModalAnswer kFindCustomShapes = {"FindShapes", [](platform::Form& form) {
                                         form.Get<platform::CheckBox>("CustomCheck")->SetValue(1);
                                         form.Get<platform::CommandButton>("InptOk")->Press();
                                       }};

// The triangle of DefineShape's row, moved to (x, y), as three lines.
void Triangle(FailedWrites& t, float x, float y) {
  t.Add(camtest::Line(x, y, x + 40, y));
  t.Add(camtest::Line(x + 40, y, x, y + 20));
  t.Add(camtest::Line(x, y + 20, x, y));
}

// No line is left, and `count` records are the custom shape TRI.
Outcome CustomShapesFound(int count) {
  return [count](FailedWrites& t) {
    int found = 0;
    for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
      const core::EntityRecord r = t.Record(n);
      EXPECT_NE(r.Type, core::TypeLineProfile) << "record " << n;
      if (r.Type == core::TypeCustomShape && r.Text.Trimmed() == "TRI") ++found;
    }
    EXPECT_EQ(found, count);
  };
}

// Find Shapes with its custom shapes: the custom shape TRI in the library
// (defined from the triangle that became record 3) and a triangle of lines
// like it, which the search finds to be TRI.
Row FindCustomShapes() {
  return {"find shapes with the custom shapes",
          [](FailedWrites& t) {
            DefinedShape(t);
            Triangle(t, 500, 100);
          },
          [](FailedWrites& t) {
            return AnsweredRun(t, {kFindCustomShapes}, [](FailedWrites& f) { return f.Choose("FindShapesItem"); },
                               CustomShapesFound(2));
          },
          "Disk Error !", CloseDialogsLeftOpen};
}

// The triangle of DefineShape's row, unmarked, and no custom shape TRI in
// the library.
void TriangleTheLibraryLacks(FailedWrites& t) {
  DefineShape().Prepare(t);
  for (std::int32_t n = 3; n <= 5; ++n) {
    core::EntityRecord r = t.Record(n);
    r.MarkFlag = 0;
    t.Put(n, r);
  }
  MainSession.MarkedCount = 0;
}

// Find Shapes with its custom shapes over a triangle the library lacks: the
// Define Shape dialog it opens for the outline is answered with the name
// TRI, and Ok.
Row FindAndDefineCustomShape() {
  const ModalAnswer define = {"ShapeAutoForm", [](platform::Form& form) {
                                platform::ComboBox* name = form.Get<platform::ComboBox>("ShapeCombo");
                                name->SetFocus();
                                name->SelectAllText();
                                platform::TypeText(*name, "TRI");
                                form.Get<platform::CommandButton>("ShapeOk")->Press();
                              }};
  return {"find shapes defining a custom shape",
          TriangleTheLibraryLacks,
          [define](FailedWrites& t) {
            return AnsweredRun(t, {kFindCustomShapes, define},
                               [](FailedWrites& f) { return f.Choose("FindShapesItem"); }, CustomShapesFound(1));
          },
          "Disk Error !", CloseDialogsLeftOpen};
}

// Find Shapes with its custom shapes over a triangle the library lacks and
// two half circles: the Define Shape dialog it opens for the triangle is
// answered Split, so that the triangle comes back as its lines, and the
// half circles are found to be a circle.
Row FindShapesLeavingAnOutline() {
  const ModalAnswer split = {"ShapeAutoForm", [](platform::Form& form) {
                               form.Get<platform::CommandButton>("ShapeCncl")->Press();
                             }};
  return {"find shapes leaving an outline undefined",
          [](FailedWrites& t) {
            TriangleTheLibraryLacks(t);
            t.Add(camtest::Arc(500, 250, 10, 90, 180));
            t.Add(camtest::Arc(500, 250, 10, 270, 180));
          },
          [split](FailedWrites& t) {
            return AnsweredRun(t, {kFindCustomShapes, split},
                               [](FailedWrites& f) { return f.Choose("FindShapesItem"); },
                               [](FailedWrites& f) {
                                 std::vector<std::int16_t> types;
                                 for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n)
                                   types.push_back(f.Record(n).Type);
                                 EXPECT_EQ(std::count(types.begin(), types.end(), core::TypeLineProfile), 3);
                                 EXPECT_EQ(std::count(types.begin(), types.end(), core::TypeCircle), 1);
                               });
          },
          "Disk Error !", CloseDialogsLeftOpen};
}

// Split of the marked custom shape TRI (record 3, as DefinedShape leaves
// it) turned a quarter turn: its pieces are its three lines, turned with it.
Row SplitTurnedCustomShape() {
  return {"split a marked turned custom shape",
          [](FailedWrites& t) {
            DefinedShape(t);
            core::EntityRecord shape = t.Record(3);
            shape.Params[10] = 90;
            shape.MarkFlag = 0;
            core::UpdateEntity(shape);
            t.Put(3, shape);
            MainSession.MarkedCount = 0;
            t.Mark(3);
            t.Yes();
          },
          [](FailedWrites& t) {
            return AnsweredRun(t, {}, [](FailedWrites& f) { return f.Choose("TransSplitItem", 2); },
                               [](FailedWrites& f) {
                                 int lines = 0, turnedLong = 0;
                                 for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
                                   const core::EntityRecord r = f.Record(n);
                                   EXPECT_NE(r.Type, core::TypeCustomShape) << "record " << n;
                                   if (r.Type != core::TypeLineProfile) continue;
                                   ++lines;
                                   const double across = std::fmod(r.Params[10], 180.0);
                                   if (std::abs(r.Params[1] - 40) < 0.01 && std::abs(across - 90) < 0.01)
                                     ++turnedLong;
                                 }
                                 EXPECT_EQ(lines, 3);
                                 EXPECT_EQ(turnedLong, 1);
                               });
          }};
}

const std::vector<Row>& CustomShapeRows() {
  static const std::vector<Row> rows = {FindCustomShapes(), FindAndDefineCustomShape(), FindShapesLeavingAnOutline(),
                                        SplitTurnedCustomShape()};
  return rows;
}

const std::vector<Row>& PunchAndPatternToolingRows() {
  static const std::vector<Row> rows = {
      NewToolIn("new grid pattern tooled in its tooling dialog", "GridPatternItem", -1, "GridPtnForm",
                {{3, "20"}, {4, "20"}, {5, "3"}, {6, "2"}}, {Tool("PtnTol", "Diameter", "5")}, RoundPunchOf(6, 5)),
      NewToolIn("new cartesian line pattern tooled in its tooling dialog", "LinePatternItem", 1, "CLnPtnForm",
                {{3, "100"}, {6, "5"}}, {Tool("PtnTol", "Diameter", "5")}, RoundPunchOf(6, 5)),
      NewToolIn("new polar line pattern tooled in its tooling dialog", "LinePatternItem", 2, "PLnPtnForm",
                {{3, "100"}, {5, "5"}}, {Tool("PtnTol", "Diameter", "5")}, RoundPunchOf(6, 5)),
      NewToolIn("new circle pattern tooled in its tooling dialog", "ArcPatternItem", -1, "PArcPtnForm",
                {{1, "200"}, {2, "200"}, {3, "50"}, {6, "30"}, {7, "4"}}, {Tool("PtnTol", "Diameter", "5")},
                RoundPunchOf(6, 5)),
      NewToolIn("new cartesian punch tooled in its tooling dialog", "PunchItem", 1, "CPunchForm",
                {{1, "30"}, {2, "40"}}, {Tool("PtnTol", "Diameter", "5")}, RoundPunchOf(6, 5)),
      EditedToolIn("edited punch tooled in its tooling dialog", Holding(camtest::Punch(200, 200)), "PUEditCPItem", 1,
                   "CPunchForm", {{1, "210"}}, {Tool("PtnTol", "Diameter", "8")}, RoundPunchOf(3, 8)),
      EditedToolIn("edited grid pattern tooled in its tooling dialog", Holding(GridPattern(500, 100)), "PUEditItem", -1,
                   "GridPtnForm", {{3, "40"}, {4, "20"}, {5, "20"}, {6, "20"}}, {Tool("PtnTol", "Diameter", "8")}, RoundPunchOf(3, 8)),
      EditedToolIn("edited line pattern tooled in its tooling dialog",
                   Entered("LinePatternItem", 1, "CLnPtnForm", {{3, "100"}, {6, "5"}}), "PUEditCPItem", 1, "CLnPtnForm",
                   {{6, "6"}},
                   {Tool("PtnTol", "Diameter", "8")}, RoundPunchOf(3, 8)),
      EditedToolIn("edited arc pattern tooled in its tooling dialog", Holding(ArcPattern(200, 200, 50, 0, 90, 4)),
                   "PUEditItem", -1, "PArcPtnForm", {{3, "60"}}, {Tool("PtnTol", "Diameter", "8")}, RoundPunchOf(3, 8)),
      EditedToolIn("edited circle pattern tooled in its tooling dialog",
                   Holding(ArcPattern(200, 200, 50, 0, 360, 6)), "PUEditItem", -1, "PArcPtnForm", {{3, "60"}},
                   {Tool("PtnTol", "Diameter", "8")}, RoundPunchOf(3, 8)),
  };
  return rows;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(MarkedToolingCommands, FailedWriteOfACommand, ::testing::ValuesIn(MarkedToolingRows()), RowName);
INSTANTIATE_TEST_SUITE_P(PunchAndPatternTooling, FailedWriteOfACommand, ::testing::ValuesIn(PunchAndPatternToolingRows()),
                         RowName);
INSTANTIATE_TEST_SUITE_P(CustomShapes, FailedWriteOfACommand, ::testing::ValuesIn(CustomShapeRows()), RowName);

// ------------------------------------------------- more main window
// The main window's other writing commands: New Drawing over a drawing not
// saved, the Modify menu's splits of every shape, the sheet and settings
// dialogs, the sorts, and the canvas commands.

#include "machine/MachineForms.h"
#include "platform/Canvas.h"

namespace {

void AnswerNo(FailedWrites& t) { t.Dialogs().answers.push_back(platform::AnswerNo); }

// Clicks on the canvas at drawing points.
void ClickAt(const std::vector<core::PointXY>& clicks) {
  for (const core::PointXY& p : clicks) {
    double x = p.X, y = p.Y;
    CanvasMouseDown(MainSession, 1, 0, x, y);
  }
}

// Two lines meeting at a right angle at (100, 0) and a punch.
void Corner(FailedWrites& t) {
  t.Add(camtest::Line(0, 0, 100, 0));
  t.Add(camtest::Line(100, 0, 100, 100));
  t.Add(camtest::Punch(300, 300));
}

// A corner of the Corner Modifications dialog (its value as remembered)
// clicked at the corner of Corner's lines; the dialog stays for the next.
Row CornerClicked(const char* why, int option) {
  return {why, Corner,
          [option](FailedWrites& t) {
            if (!t.Choose("CornerItem", option) || LoadedForm("CornerForm") == nullptr) return false;
            ClickAt({{99, 1}});
            return true;
          },
          "Disk Error !", CloseDialogsLeftOpen};
}

// Trim / Extend of the option `option` over `profiles`, clicked at `clicks`.
Row TrimClicked(const char* why, int option, std::vector<core::EntityRecord> profiles,
                std::vector<core::PointXY> clicks) {
  return {why,
          [profiles](FailedWrites& t) {
            for (const core::EntityRecord& r : profiles) t.Add(r);
          },
          [option, clicks](FailedWrites& t) {
            if (!t.Choose("TrimItem")) return false;
            platform::Form* form = LoadedForm("TrimForm");
            if (form == nullptr) return false;
            form->Get<platform::ComboBox>("TrimList")->SetListIndex(option);
            ClickAt(clicks);
            return true;
          },
          "Disk Error !", CloseDialogsLeftOpen};
}

// The Insert dialog (opened by `open`) with the record `target` picked as
// the one to insert before, and Ok.
bool InsertBefore(std::int32_t target) {
  platform::Form* form = LoadedForm("InsertForm");
  if (form == nullptr) return false;
  MainSession.TargetEntity = target;
  form->Get<platform::CommandButton>("InptOk")->Press();
  return true;
}

// A punch tooled with the round punch of a station that takes shapes.
core::EntityRecord TooledPunch(float x, float y) {
  core::EntityRecord r = camtest::Punch(x, y);
  ToolWithRoundPunch(r);
  return r;
}

// Sheet / Part Size: the sheet's X typed into its modal dialog, and Ok; a
// dialog a failed Ok keeps is cancelled.
Row SheetSize() {
  return {"sheet size", LinesAndPunch, [](FailedWrites& t) {
            platform::Form& form = SheetDialogForm();
            testsupport::WhenShown(form, [&form] {
              platform::ComboBox& x = *form.Get<platform::ComboBox>("SizeCombo", 1);
              x.SetFocus();
              x.SelectAllText();
              platform::TypeText(x, "1500");
              form.Get<platform::CommandButton>("SheetOk")->Press();
              if (form.Loaded()) form.Get<platform::CommandButton>("SheetCncl")->Press();
            });
            return t.Choose("SheetItem", 1);
          }};
}

// Re-Order: the punch at (300, 300) clicked as the first record, and Ok.
Row Reorder() {
  return {"re-order a punch first", LinesAndPunch,
          [](FailedWrites& t) {
            if (!t.Choose("ReorderItem") || LoadedForm("ReorderForm") == nullptr) return false;
            ClickAt({{300, 300}});
            return FillAndOk("ReorderForm", [](platform::Form&) {});
          },
          "Disk Error !", CloseDialogsLeftOpen};
}

// Runs `open` with the button `ok` of the dialog `formName` pressed once it
// is up; a dialog a failed Ok leaves open is closed by its close box.
bool WithOkPressed(const char* formName, const char* ok, const std::function<bool()>& open) {
  auto over = std::make_shared<bool>(false);
  platform::CallLater(0, [over, formName, ok] {
    if (*over) return;
    platform::Form* form = LoadedForm(formName);
    if (form == nullptr) return;
    form->Get<platform::CommandButton>(ok)->Press();
    if (form->Loaded()) platform::CloseByUser(*form);
  });
  const bool opened = open();
  *over = true;
  return opened;
}

// The pop-up menu's item on record `picked`, the button `ok` of the dialog
// `formName` pressed once it is up.
Row PickedAnsweredIn(const char* why, std::function<void(FailedWrites&)> prepare, std::int32_t picked,
                     const char* item, int index, const char* formName, const char* ok) {
  return {why, std::move(prepare),
          [picked, item, index, formName, ok](FailedWrites& t) {
            return WithOkPressed(formName, ok, [&t, picked, item, index] { return t.Pick(picked, item, index); });
          },
          "Disk Error !", CloseDialogsLeftOpen};
}

// Create Line Pattern: four like tooled punches in a row, the first, the
// second and the last clicked, and Ok.
Row CreateLinePattern() {
  return {"create a line pattern from punches",
          [](FailedWrites& t) {
            View.UseAssociativeTooling = 0;
            for (float x : {100.0f, 120.0f, 140.0f, 160.0f}) t.Add(TooledPunch(x, 100));
          },
          [](FailedWrites& t) {
            if (!t.Choose("CreatePatternItem", 1)) return false;
            ClickAt({{100, 100}, {120, 100}, {160, 100}});
            return FillAndOk("CreateCycleForm", [](platform::Form&) {});
          },
          "Disk Error !", CloseDialogsLeftOpen};
}

const std::vector<Row>& MoreMainWindowRows() {
  static const std::vector<Row> rows = {
      {"new drawing over an unsaved drawing", [](FailedWrites& t) { LinesAndPunch(t); AnswerNo(t); },
       [](FailedWrites& t) { return t.Choose("ClearItem"); }},
      Marked("split all shapes", "SplitShapesItem", 3),
      {"split all custom shapes", [](FailedWrites& t) { DefinedShape(t); t.Yes(); },
       [](FailedWrites& t) { return t.Choose("SplitShapesItem", 2); }},
      CornerClicked("chamfer a corner", 1),
      CornerClicked("fillet a corner", 2),
      TrimClicked("trim a line at a boundary", 1, {camtest::Line(0, 100, 200, 100), camtest::Line(100, 50, 100, 150)},
                  {{50, 100}, {100, 120}}),
      TrimClicked("trim two lines to each other", 2,
                  {camtest::Line(100, 100, 140, 100), camtest::Line(150, 110, 150, 200)}, {{120, 100}, {150, 150}}),
      {"insert the marked before a record",
       [](FailedWrites& t) {
         LinesAndPunch(t);
         t.Add(camtest::Punch(400, 300));
         t.Mark(5);
         t.Mark(6);
       },
       [](FailedWrites& t) { return t.Choose("TransInsertItem") && InsertBefore(3); }, "Disk Error !",
       CloseDialogsLeftOpen},
      {"pop-up insert past a line attached to a bend",
       [](FailedWrites& t) {
         AttachedBend(t);
         t.Add(camtest::Punch(300, 50));
       },
       [](FailedWrites& t) { return t.Pick(5, "PUInsertItem") && InsertBefore(4); }, "Disk Error !",
       CloseDialogsLeftOpen},
      {"pop-up reverse of a grid pattern in X", Holding(GridPattern(500, 100)),
       [](FailedWrites& t) { return t.Pick(3, "PUReverseXYItem", 1); }},
      {"pop-up outside compensation of a rectangle", Holding(Rectangle(400, 200)),
       [](FailedWrites& t) { return t.Pick(3, "PUCompItem", 6); }},
      {"pop-up shape of a tooled punch",
       [](FailedWrites& t) {
         View.UseAssociativeTooling = 0;
         Holding(TooledPunch(200, 200))(t);
       },
       [](FailedWrites& t) { return t.Pick(3, "PUShapeItem"); }},
      SheetSize(),
      NewIn("datum offset", "SheetItem", 2, "OffsetForm", {{1, "10"}, {2, "20"}}),
      Reorder(),
      PickedAnsweredIn("pop-up segment of a line", LinesAndPunch, 3, "PUSplitItem", 2, "SegmentForm", "InptOk"),
      CreateLinePattern(),
      {"step back the last record with Delete", LinesAndPunch, [](FailedWrites&) {
         platform::PressKey(CamCanvas(), platform::KeyDelete, 0);
         return true;
       }},
      {"bring a stepped-back record back with Insert",
       [](FailedWrites& t) {
         LinesAndPunch(t);
         platform::PressKey(CamCanvas(), platform::KeyDelete, 0);
       },
       [](FailedWrites&) {
         platform::PressKey(CamCanvas(), platform::KeyInsert, 0);
         return true;
       }},
  };
  return rows;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(MoreMainWindowCommands, FailedWriteOfACommand, ::testing::ValuesIn(MoreMainWindowRows()),
                         RowName);

// ------------------------------------------- more main window, continued
// The Machine menu's clamps, repositions and flip / rotates, the sheet's
// other turns and flips, the split of every associative tooling, the
// pop-up menu's tooling and chain, a custom shape of the library, the grid
// and arc patterns made from picked punches, the Path window's pop-up menu,
// the tool settings of the marked and the picked, and Save as Tool, which
// stores the drawing's outline in the tool library.

#include "canvas/ChainForm.h"
#include "core/Helpers.h"
#include "edit/PathForm.h"
#include "platform/Keys.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"

namespace {

void PopupChooses(std::function<platform::Menu*()> item);

// A sheet of 2500 by 1250, its clamps at 200 and 1500 in the header, as
// their dialog sets them.
void Clamped(FailedWrites& t) {
  core::EntityRecord header = t.Record(1);
  header.Params[1] = 2500;
  header.Params[2] = 1250;
  header.Params[7] = 200;
  header.Params[8] = 1500;
  t.Put(1, header);
  Drawing.SheetX = 2500;
  Drawing.SheetY = 1250;
  Drawing.ClampsSet = -1;
  ResetSheetScan();
  std::int16_t refresh = 0;
  UpdateCommandMenus(refresh);
}

// A Reposition at (500, 300) of 50 mm.
core::EntityRecord RepositionAt500() {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeReposition;
  r.Name = "Reposition";
  r.Points[4] = {500, 300};
  r.Params[1] = 50;
  r.Params[2] = 2;
  r.Params[3] = Machine.LimitMinX - 50;
  r.Params[4] = Machine.LimitMaxX - 50;
  r.Params[5] = -2;
  core::UpdateEntity(r);
  return r;
}

// The lines and punch of LinesAndPunch, the clamps set, a Reposition
// after them (record 6) and a line after it.
void ClampedWithAReposition(FailedWrites& t) {
  Clamped(t);
  LinesAndPunch(t);
  t.Add(RepositionAt500());
  t.Add(camtest::Line(600, 0, 700, 0));
  ResetSheetScan();
}

// The Clamps dialog of the Machine menu, its boxes typed, and Ok.
Row ClampsTyped(const char* why, std::function<void(FailedWrites&)> prepare, const char* first, const char* second) {
  return {why, std::move(prepare),
          [first, second](FailedWrites& t) {
            return t.Choose("ClampsItem") && OkIn("ClampsForm", {{1, first}, {2, second}});
          },
          "Disk Error !", CloseDialogsLeftOpen};
}

// A rectangle tooled with a tooling of the shape library (tool letter U).
core::EntityRecord AssociativelyTooledRectangle() {
  core::EntityRecord r = Rectangle(400, 200);
  r.Tool.Tooled = -1;
  r.Tool.Letter = "U";
  return r;
}

// A row of like tooled punches at the points given, the associative tooling
// window not used.
std::function<void(FailedWrites&)> TooledPunchesAt(std::vector<core::PointXY> points) {
  return [points](FailedWrites& t) {
    View.UseAssociativeTooling = 0;
    for (const core::PointXY& p : points) t.Add(TooledPunch(p.X, p.Y));
  };
}

// Create Pattern `index` from the punches `prepare` lays, clicked at
// `clicks`, and Ok.
Row CreatePatternFrom(const char* why, int index, std::function<void(FailedWrites&)> prepare,
                      std::vector<core::PointXY> clicks) {
  return {why, std::move(prepare),
          [index, clicks](FailedWrites& t) {
            if (!t.Choose("CreatePatternItem", index)) return false;
            ClickAt(clicks);
            return FillAndOk("CreateCycleForm", [](platform::Form&) {});
          },
          "Disk Error !", CloseDialogsLeftOpen};
}

// Four punches on a circle of 50 about (300, 300), at 0, 30, 60 and 90
// degrees.
std::vector<core::PointXY> PunchesOnAnArc() {
  std::vector<core::PointXY> points;
  for (int k = 0; k < 4; ++k) {
    double x = 0.0, y = 0.0;
    core::PolarToXY(50.0, 30.0 * k, x, y);
    points.push_back({static_cast<float>(300 + x), static_cast<float>(300 + y)});
  }
  return points;
}

// A custom shape TRI of the library's, placed anew through its dialog.
Row NewCustomShape() {
  return {"new custom shape of the library", DefinedShape,
          [](FailedWrites& t) {
            return t.Choose("ShapeItem", 7) && FillAndOk("CustShpForm", [](platform::Form& form) {
                     ChooseEntry(form, "ShapeList", "TRI");
                     Fill(form, {{1, "600"}, {2, "300"}});
                   });
          },
          "Disk Error !", CloseDialogsLeftOpen};
}

// The main window's Path window on its first record, then the pop-up item
// of the record picked on the canvas at (x, y).
bool MainPathPopupAt(FailedWrites& t, double x, double y, const char* item, int index = -1) {
  PopupChooses(nullptr);
  if (!t.Choose("PathItem") || OpenPathDialog() == nullptr) return false;
  PopupChooses([item, index]() -> platform::Menu* {
    PathDialog* path = OpenPathDialog();
    return path != nullptr ? path->form.FindMenu(item, index) : nullptr;
  });
  ClickAt({{static_cast<float>(x), static_cast<float>(y)}});
  PopupChooses(nullptr);
  return true;
}

// Presses the button `ok` of the dialog `formName` once it is up, looking
// again at each turn of the event loop until `over` is set (the window
// that opens it may run the loop first).
void PressWhenUp(const char* formName, const char* ok, const std::shared_ptr<bool>& over) {
  if (*over) return;
  platform::Form* form = LoadedForm(formName);
  if (form != nullptr && form->Visible()) {
    form->Get<platform::CommandButton>(ok)->Press();
    return;
  }
  platform::CallLater(1, [formName, ok, over] { PressWhenUp(formName, ok, over); });
}

// Runs `open` with the dialog `formName` it shows answered by `ok`.
bool WithPressedWhenUp(const char* formName, const char* ok, const std::function<bool()>& open) {
  auto over = std::make_shared<bool>(false);
  platform::CallLater(0, [formName, ok, over] { PressWhenUp(formName, ok, over); });
  const bool opened = open();
  *over = true;
  return opened;
}

// Runs `open` with the chain dialog it shows answered Ok.
bool WithChainOk(const std::function<bool()>& open) { return WithPressedWhenUp(ChainForm().Name().c_str(), "InptOk", open); }

void CloseDialogsAndPopups(FailedWrites& t) {
  platform::SetPopupChooser(nullptr);
  if (PathDialog* path = OpenPathDialog()) path->Close();
  CloseDialogsLeftOpen(t);
}

// A settings program in the program folder that answers the number 7 for
// the material in use.
void SettingsProgramAnswering7(FailedWrites& t) {
  Machine.SettingsProgram = "ToolSet";
  const std::filesystem::path program = t.Install().Prog() + "ToolSet";
  testsupport::WriteTextFile(program, "#!/bin/sh\ncp answer.txt Settings.cfg\n");
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  testsupport::WriteTextFile(t.Install().Prog() + "answer.txt",
                             "6\r\n" + Material.MaterialTitle + "\r\n 7 \r\n******\r\n");
}

// The tool library as the installation has it: the tools an earlier run
// stored go.
void PristineToolLibrary(FailedWrites& t) {
  platform::WaitForReplacedFilesFreed();
  const std::filesystem::path prefix = platform::ResolvePath(Material.ToolLibraryPrefix);
  const std::filesystem::path folder = prefix.parent_path();
  const std::filesystem::path sample =
      testsupport::SourceDir() / "sample" / "Data" / std::filesystem::relative(folder, t.Install().Data());
  for (const auto& [name, bytes] : ToolLibraryFiles())
    if (!std::filesystem::exists(sample / name)) std::filesystem::remove(folder / name);
  for (const auto& e : std::filesystem::directory_iterator(sample))
    if (e.path().filename().string().rfind(prefix.filename().string(), 0) == 0)
      std::filesystem::copy_file(e.path(), folder / e.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing);
}

// Save as Tool of the File menu: the name typed into its dialog, and Ok; a
// dialog a failed save keeps is cancelled.
Row SaveAsTool() {
  Row row{"save as tool",
          [](FailedWrites& t) {
            PristineToolLibrary(t);
            LinesAndPunch(t);
          },
          [](FailedWrites& t) {
            platform::Form& save = SaveForm();
            testsupport::WhenShown(save, [&save] {
              platform::TextBox& name = *save.Get<platform::TextBox>("NameBox");
              name.SetFocus();
              name.SetSelStart(0);
              name.SetSelLength(static_cast<int>(name.Text().size()));
              platform::TypeText(name, "Corner");
              save.Get<platform::CommandButton>("SaveOk")->Press();
              if (save.Loaded()) save.Get<platform::CommandButton>("SaveCncl")->Press();
            });
            return t.Choose("SpecialToolItem", 1);
          }};
  row.JudgesToolLibrary = true;
  return row;
}

// Mark by Entity: the line profiles chosen in its dialog, all of their
// entries selected, and Ok.
Row MarkTheLinesByEntity() {
  return {"mark the line profiles by entity", LinesAndPunch, [](FailedWrites& t) {
            auto over = std::make_shared<bool>(false);
            platform::CallLater(0, [over] {
              if (*over) return;
              platform::Form* form = LoadedForm("EntityMark");
              if (form == nullptr) {
                ADD_FAILURE() << "the Mark by Entity dialog did not come up";
                return;
              }
              platform::ListBox& kinds = *form->Get<platform::ListBox>("EntityList");
              for (int i = 0; i < kinds.ListCount(); ++i)
                if (kinds.List(i) == "Line Profiles") kinds.SetListIndex(i);
              form->Get<platform::CommandButton>("Select", 1)->Press();
              form->Get<platform::CommandButton>("InptOk")->Press();
              if (form->Loaded()) platform::CloseByUser(*form);
            });
            const bool chosen = t.Choose("MarkItem", 2);
            *over = true;
            return chosen;
          }};
}

// Mark by Window: a window dragged on the canvas round the two lines.
Row MarkTheLinesByWindow() {
  return {"mark the lines by window", LinesAndPunch, [](FailedWrites& t) {
            if (!t.Choose("MarkItem", 5)) return false;
            double x1 = -50, y1 = -50, x2 = 250, y2 = 150;
            CanvasMouseDown(MainSession, 1, 0, x1, y1);
            CanvasMouseUp(MainSession, 1, 0, x2, y2);
            return true;
          }};
}

const std::vector<Row>& MoreMainWindowRows2() {
  static const std::vector<Row> rows = {
      ClampsTyped("clamps set", LinesAndPunch, "200", "1500"),
      ClampsTyped("clamps zeroed over a reposition",
                  [](FailedWrites& t) {
                    ClampedWithAReposition(t);
                    t.Yes();
                  },
                  "0", "0"),
      NewIn("new reposition", "RepositionItem", 1, "RepositionForm", {{1, "500"}, {2, "300"}, {3, "50"}},
            [](FailedWrites& t) {
              Clamped(t);
              LinesAndPunch(t);
            }),
      EditIn("edited reposition",
             [](FailedWrites& t) {
               Clamped(t);
               t.Add(RepositionAt500());
               t.Add(camtest::Punch(300, 300));
               ResetSheetScan();
             },
             "PUEditItem", -1, "RepositionForm", {{3, "40"}}),
      NewIn("new flip and rotate", "RepositionItem", 2, "FlipForm", {{1, "500"}, {2, "300"}, {0, "RotateOption", 2}},
            [](FailedWrites& t) {
              Clamped(t);
              LinesAndPunch(t);
            }),
      {"rotate the sheet 180 degrees", LinesAndPunch, [](FailedWrites& t) { return t.Choose("RotateSheetItem", 2); }},
      {"rotate the sheet 270 degrees", LinesAndPunch, [](FailedWrites& t) { return t.Choose("RotateSheetItem", 3); }},
      {"flip the sheet in Y", LinesAndPunch, [](FailedWrites& t) { return t.Choose("FlipSheetItem", 2); }},
      {"flip the sheet in X and Y", LinesAndPunch, [](FailedWrites& t) { return t.Choose("FlipSheetItem", 3); }},
      {"split all associative tooling",
       [](FailedWrites& t) {
         // The rectangle's geometry in the library: the split has a drawing
         // to take (reading the library creates nothing in it).
         const std::string size = Machine.ShapeLibraryRoot + "Rectangle\\Inside\\40x20\\";
         std::filesystem::create_directories(platform::ResolvePath(size));
         WriteJobDrawing(size + "0.drw", {camtest::Line(-20, -10, 20, -10), camtest::Line(20, -10, 20, 10),
                                          camtest::Line(20, 10, -20, 10), camtest::Line(-20, 10, -20, -10)});
         Holding(AssociativelyTooledRectangle())(t);
         t.Yes();
       },
       [](FailedWrites& t) { return t.Choose("SplitShapesItem", 1); }},
      {"pop-up tooling of a punch",
       [](FailedWrites& t) {
         View.UseAssociativeTooling = 0;
         Holding(camtest::Punch(200, 200))(t);
       },
       [](FailedWrites& t) {
         return AnsweredRun(t, {Tool("PtnTol", "Diameter", "5")}, [](FailedWrites& f) { return f.Pick(3, "PUToolItem"); },
                            Tooled(3, "A"));
       },
       "Disk Error !", CloseDialogsLeftOpen},
      {"pop-up chain of two lines",
       [](FailedWrites& t) {
         t.Add(camtest::Line(20, 0, 40, 0));
         t.Add(camtest::Punch(300, 300));
         t.Add(camtest::Line(40, 0, 40, 20));
       },
       [](FailedWrites& t) { return WithChainOk([&t] { return t.Pick(3, "PUChainItem"); }); },
       "Disk Error !", CloseDialogsLeftOpen},
      CornerClicked("loop a corner", 3),
      NewCustomShape(),
      CreatePatternFrom("create a grid pattern from punches", 2,
                        TooledPunchesAt({{100, 100}, {120, 100}, {140, 100}, {100, 120}, {120, 120}, {140, 120},
                                         {100, 140}, {120, 140}, {140, 140}}),
                        {{100, 100}, {120, 100}, {140, 100}, {100, 120}, {100, 140}}),
      CreatePatternFrom("create an arc pattern from punches", 3, TooledPunchesAt(PunchesOnAnArc()),
                        {PunchesOnAnArc()[0], PunchesOnAnArc()[1], PunchesOnAnArc()[3]}),
      {"path pop-up reverse of a picked line", LinesAndPunch,
       [](FailedWrites& t) { return MainPathPopupAt(t, 50, 0, "PUReverseItem"); }, "Disk Error !",
       CloseDialogsAndPopups},
      {"path pop-up chain of two lines",
       [](FailedWrites& t) {
         t.Add(camtest::Line(20, 0, 40, 0));
         t.Add(camtest::Punch(300, 300));
         t.Add(camtest::Line(40, 0, 40, 20));
       },
       [](FailedWrites& t) { return WithChainOk([&t] { return MainPathPopupAt(t, 30, 0, "PUChainItem"); }); },
       "Disk Error !", CloseDialogsAndPopups},
      {"path pop-up punch settings of a tooled punch",
       [](FailedWrites& t) {
         View.UseAssociativeTooling = 0;
         Holding(TooledPunch(200, 200))(t);
         SettingsProgramAnswering7(t);
       },
       [](FailedWrites& t) { return MainPathPopupAt(t, 200, 200, "PUSettingsItem", 1); }, "Disk Error !",
       CloseDialogsAndPopups},
      {"punch settings of the marked",
       [](FailedWrites& t) {
         EverythingMarkedAndTooled(t);
         SettingsProgramAnswering7(t);
       },
       [](FailedWrites& t) { return t.Choose("SettingsItem", 1); }},
      {"pop-up punch settings of a tooled punch",
       [](FailedWrites& t) {
         View.UseAssociativeTooling = 0;
         Holding(TooledPunch(200, 200))(t);
         SettingsProgramAnswering7(t);
       },
       [](FailedWrites& t) { return t.Pick(3, "PUSettingsItem", 1); }},
      SaveAsTool(),
      {"pop-up mark of a line", LinesAndPunch, [](FailedWrites& t) { return t.Pick(3, "PUMark"); }},
      {"mark all", LinesAndPunch, [](FailedWrites& t) { return t.Choose("MarkItem", 1); }},
      {"mark all with Ctrl+A", LinesAndPunch, [](FailedWrites&) {
         platform::PressKey(CamCanvas(), 'A', platform::CtrlMask);
         return true;
       }},
      {"unmark all", EverythingMarked, [](FailedWrites& t) { return t.Choose("UnmarkItem", 1); }},
      {"invert marking",
       [](FailedWrites& t) {
         LinesAndPunch(t);
         t.Mark(3);
       },
       [](FailedWrites& t) { return t.Choose("InvertMarkItem"); }},
      OnMultiPart("pop-up delete of a multi-part grid", "PUDeleteItem", -1, false, true),
      MarkTheLinesByEntity(),
      MarkTheLinesByWindow(),
      {"path pop-up mark of a line", LinesAndPunch,
       [](FailedWrites& t) { return MainPathPopupAt(t, 50, 0, "PUMark"); }, "Disk Error !", CloseDialogsAndPopups},
      {"path pop-up compensation of a picked line", LinesAndPunch,
       [](FailedWrites& t) { return MainPathPopupAt(t, 50, 0, "PUCompItem", 1); }, "Disk Error !",
       CloseDialogsAndPopups},
      {"path pop-up reverse in X of a grid pattern", Holding(GridPattern(500, 100)),
       [](FailedWrites& t) { return MainPathPopupAt(t, 500, 100, "PUReverseXYItem", 1); }, "Disk Error !",
       CloseDialogsAndPopups},
      {"path pop-up delete of a line",
       [](FailedWrites& t) {
         LinesAndPunch(t);
         t.Yes();
       },
       [](FailedWrites& t) { return MainPathPopupAt(t, 50, 0, "PUDeleteItem"); }, "Disk Error !",
       CloseDialogsAndPopups},
      {"path pop-up delete of a multi-part grid", [](FailedWrites& t) { MultiPartDrawing(t, false); },
       [](FailedWrites& t) { return MainPathPopupAt(t, 120, 110, "PUDeleteItem"); }, "Disk Error !",
       CloseDialogsAndPopups},
      {"path pop-up split of a rectangle",
       [](FailedWrites& t) {
         t.Add(Rectangle(200, 200));
         t.Add(camtest::Punch(10, 10));
         t.Yes();
       },
       [](FailedWrites& t) { return MainPathPopupAt(t, 200, 200, "PUSplitItem", 3); }, "Disk Error !",
       CloseDialogsAndPopups},
      {"path pop-up segment of a line", LinesAndPunch,
       [](FailedWrites& t) {
         return WithPressedWhenUp("SegmentForm", "InptOk",
                                  [&t] { return MainPathPopupAt(t, 50, 0, "PUSplitItem", 2); });
       },
       "Disk Error !", CloseDialogsAndPopups},
      {"path pop-up tooling of a punch",
       [](FailedWrites& t) {
         View.UseAssociativeTooling = 0;
         Holding(camtest::Punch(200, 200))(t);
       },
       [](FailedWrites& t) {
         return AnsweredRun(t, {Tool("PtnTol", "Diameter", "5")},
                            [](FailedWrites& f) { return MainPathPopupAt(f, 200, 200, "PUToolItem"); },
                            Tooled(3, "A"));
       },
       "Disk Error !", CloseDialogsAndPopups},
      {"path pop-up shape of a tooled punch",
       [](FailedWrites& t) {
         View.UseAssociativeTooling = 0;
         Holding(TooledPunch(200, 200))(t);
       },
       [](FailedWrites& t) { return MainPathPopupAt(t, 200, 200, "PUShapeItem"); }, "Disk Error !",
       CloseDialogsAndPopups},
      {"path pop-up edit of a line", LinesAndPunch,
       [](FailedWrites& t) { return MainPathPopupAt(t, 50, 0, "PUEditCPItem", 1) && OkIn("CLineForm", {{3, "70"}}); },
       "Disk Error !", CloseDialogsAndPopups},
  };
  return rows;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(MoreMainWindowCommands2, FailedWriteOfACommand, ::testing::ValuesIn(MoreMainWindowRows2()),
                         RowName);

// ------------------------------------------------------------- segment
// Segment Lines & Arcs of the marked, its dialog answered Ok.

namespace {

// Runs the menu item with the button `ok` of the dialog `formName` pressed
// once it is up; a dialog a failed Ok leaves open is closed by its close
// box.
bool AnsweredIn(FailedWrites& t, const char* item, int index, const char* formName, const char* ok) {
  return WithOkPressed(formName, ok, [&t, item, index] { return t.Choose(item, index); });
}

Row SegmentMarked() {
  return {"segment the marked lines and arcs", EverythingMarked,
          [](FailedWrites& t) { return AnsweredIn(t, "TransSplitItem", 1, "SegmentForm", "InptOk"); }};
}

const std::vector<Row>& SegmentRows() {
  static const std::vector<Row> rows = {SegmentMarked()};
  return rows;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(SegmentMarked, FailedWriteOfACommand, ::testing::ValuesIn(SegmentRows()),
                         RowName);

// ------------------------------------------------- the tooling window
// The associative tooling window's own writing commands on its drawing (its
// input dialogs, tooling dialogs, the commands on its marked records, its
// pop-up menu, undo and redo), judged on its session: its work file, its
// counts and its undo and redo generations; and its Ok, which stores the
// drawing as a tooling of the shape in the shape library, judged on the
// library, which a store that fails leaves as it was.

#include "canvas/CanvasMouse.h"
#include "canvas/ChainForm.h"
#include "canvas_core/RecordHelpers.h"
#include "edit/MarkedTooling.h"
#include "itool/ToolingFrame.h"
#include "itool/ToolingWindow.h"
#include "machine/MachineForms.h"
#include "platform/Canvas.h"

namespace {

core::EntityRecord ToolingRecord(std::int32_t n) { return workfiles::ReadRecord(WorkFiles.ITool, n); }

void MarkToolingRecord(std::int32_t n) {
  core::EntityRecord r = ToolingRecord(n);
  r.MarkFlag = -1;
  workfiles::WriteRecord(WorkFiles.ITool, n, r);
  ++ToolingSession.MarkedCount;
}

// The window's shape: a circle of 20 inside compensation at (100, 50),
// centred on the origin in the window's drawing.
core::EntityRecord ToolingShape() {
  core::EntityRecord circle;
  core::ClearEntity(circle);
  circle.Type = core::TypeCircle;
  circle.Name = "Circle";
  circle.Points[4] = {100, 50};
  circle.Params[1] = 20;
  circle.CompSide = -1;
  core::UpdateEntity(circle);
  return circle;
}

bool ChooseInToolingWindow(const char* item, int index = -1) {
  platform::Menu* m = IToolingForm().FindMenu(item, index);
  return m != nullptr && m->Choose();
}

// The shape library without any folder of the shape: the window's opening
// makes them as on its first opening, every run alike.
void ClearShapeLibrary() {
  platform::WaitForReplacedFilesFreed();
  std::filesystem::remove_all(platform::ResolvePath(Machine.ShapeLibraryRoot));
  ForgetShapeLibraryFolders();
}

// An undo and a redo generation of the window's drawing: a hit added, a
// second added and undone.
void GiveToolingUndoAndRedo() {
  SaveUndoState(ToolingSession, -1);
  ASSERT_TRUE(AppendToolingRecord(camtest::Punch(60, 60)));
  SaveUndoState(ToolingSession, -1);
  ASSERT_TRUE(AppendToolingRecord(camtest::Punch(70, 70)));
  UndoChange(ToolingSession);
  ASSERT_TRUE(workfiles::SessionFilesOf(ToolingSession).CanUndo());
  ASSERT_TRUE(!workfiles::SessionFilesOf(ToolingSession).RedoStack().empty());
}

// The window opened on its shape (its library folders made anew unless
// `again`), the rows judged on its session, with an undo and a redo
// generation of its own drawing; then `records` appended.
void OpenToolingWindow(FailedWrites& t, const std::vector<core::EntityRecord>& records = {}, bool again = false) {
  MarkedToolingLinks.ShowMicroTagForm = ShowMicroTagForm;
  // The window's first opening on a main window of its own lays its canvas
  // out after its drawing is read: it is opened and closed once, so that
  // every run's opening is alike.
  if (!again) {
    Command.CurrentEntity = ToolingShape();
    ShowITooling();
    ASSERT_TRUE(PressIToolCancel());
    ClearShapeLibrary();
  }
  Command.CurrentEntity = ToolingShape();
  MainSession.CommandCode = 0;
  ShowITooling();
  ASSERT_EQ(ToolingSession.WindowOpen, -1);
  t.Watch(ToolingSession);
  GiveToolingUndoAndRedo();
  if (::testing::Test::HasFatalFailure()) return;
  for (const core::EntityRecord& r : records) ASSERT_TRUE(AppendToolingRecord(r));
  // Drawn as the user sees it (the redraw fits the sheet to the drawing).
  ASSERT_TRUE(ChooseInToolingWindow("RedrawItem", 1));
}

// After the shape and the punch the undo left: a line profile (record 4),
// an arc (5), a punch (6) and a grid pattern (7).
void ToolingLinesAndPunch(FailedWrites& t) {
  OpenToolingWindow(
      t, {camtest::Line(20, 0, 40, 0), camtest::Arc(0, 0, 30, 0, 90), camtest::Punch(30, 30), GridPattern(50, 50)});
}

// The same, every record marked (the shape too), and as many Yes answers as
// a command asks questions.
void ToolingEverythingMarked(FailedWrites& t) {
  ToolingLinesAndPunch(t);
  for (std::int32_t n = 2; n <= ToolingSession.RecordCount; ++n) MarkToolingRecord(n);
  for (int i = 0; i < 4; ++i) t.Yes();
}

// The same, the punch tooled with a round punch of a station that takes
// shapes (what Remove Tooling takes off).
void ToolingEverythingMarkedAndTooled(FailedWrites& t) {
  ToolingEverythingMarked(t);
  core::EntityRecord r = ToolingRecord(6);
  r.Tool.Tooled = -1;
  r.Tool.Letter = "A";
  r.Tool.StationType = 20;
  r.Tool.Sizes[1] = 10;
  workfiles::WriteRecord(WorkFiles.ITool, 6, r);
}

// Closes every dialog left open over the windows, then the tooling window
// (as its Cancel).
void CloseToolingWindow(FailedWrites&) {
  for (int round = 0; round < 8; ++round) {
    platform::Form* open = nullptr;
    for (platform::Form* form : platform::LoadedForms())
      if (form->Name() != "CAM" && form->Name() != "ITooling" && form->Visible()) open = form;
    if (open == nullptr) break;
    if (auto* cancel = open->Get<platform::CommandButton>("InptCncl"))
      cancel->Press();
    else if (auto* exit = open->Get<platform::CommandButton>("ExitButton"))
      exit->Press();
    else
      platform::CloseByUser(*open);
  }
  if (IToolingForm().Loaded()) EXPECT_TRUE(PressIToolCancel());
  EXPECT_FALSE(IToolingForm().Loaded());
}

// The pop-up menu's item on record n of the tooling drawing.
bool PickInToolingWindow(std::int32_t n, const char* item, int index = -1) {
  ToolingSession.PickedEntity = n;
  platform::Menu* m = IToolingForm().FindMenu(item, index);
  if (m == nullptr || !m->Click) return false;
  m->Click();
  return true;
}

// A command of the window's menus on `prepare`'s drawing.
Row InToolingWindow(const char* why, std::function<void(FailedWrites&)> prepare, const char* item, int index = -1) {
  return {why, std::move(prepare), [item, index](FailedWrites&) { return ChooseInToolingWindow(item, index); },
          "Disk Error !", CloseToolingWindow};
}

// Runs the window's menu item with every tooling dialog it brings up
// answered by that dialog's own Ok, the first entry of each of its lists
// chosen where none is, or closed when its Ok leaves it open.
bool AnsweringToolingDialogs(const std::function<bool()>& command) {
  auto over = std::make_shared<bool>(false);
  auto answered = std::make_shared<int>(0);
  auto step = std::make_shared<std::function<void()>>();
  *step = [over, answered, next = std::weak_ptr<std::function<void()>>(step)] {
    if (*over) return;
    for (platform::Form* f : platform::LoadedForms()) {
      platform::CommandButton* ok = f->Visible() ? f->Get<platform::CommandButton>("ToolingOk") : nullptr;
      if (ok == nullptr) continue;
      for (const char* name : {"ShapeList", "SizeList", "StationList"})
        if (auto* list = f->Get<platform::ComboBox>(name);
            list != nullptr && list->ListIndex() < 0 && list->ListCount() > 0)
          list->SetListIndex(0);
      ok->Press();
      if (f->Loaded()) platform::CloseByUser(*f);
      ++*answered;
      break;
    }
    if (*answered < 40)
      if (auto again = next.lock()) platform::CallLater(5, *again);
  };
  platform::CallLater(0, *step);
  const bool chosen = command();
  *over = true;
  return chosen;
}

bool ChooseAnsweringToolingDialogs(const char* item, int index) {
  return AnsweringToolingDialogs([item, index] { return ChooseInToolingWindow(item, index); });
}

// A new record entered in the window's twin of an input dialog.
Row NewInToolingWindow(const char* why, const char* item, int index, const char* form, std::vector<Typed> typed) {
  return {why, ToolingLinesAndPunch,
          [item, index, form, typed](FailedWrites&) { return ChooseInToolingWindow(item, index) && OkIn(form, typed); },
          "Disk Error !", CloseToolingWindow};
}

// Record n of the window's drawing edited in its dialog, opened by the
// pop-up menu's item on it.
Row EditInToolingWindow(const char* why, std::int32_t n, const char* item, int index, const char* form,
                        std::vector<Typed> typed) {
  return {
      why, ToolingLinesAndPunch,
      [n, item, index, form, typed](FailedWrites&) { return PickInToolingWindow(n, item, index) && OkIn(form, typed); },
      "Disk Error !", CloseToolingWindow};
}

// A dialog of the marked records (`form`), filled through `fill` once it is
// up and Ok pressed.
Row MarkedDialogInToolingWindow(const char* why, const char* item, int index, platform::Form& (*form)(),
                                std::function<void(platform::Form&)> fill) {
  return {why, ToolingEverythingMarked,
          [item, index, form, fill](FailedWrites&) {
            platform::Form& dialog = form();
            testsupport::WhenShown(dialog, [&dialog, fill] {
              fill(dialog);
              dialog.Get<platform::CommandButton>("InptOk")->Press();
              // A dialog whose Ok failed stays: it is cancelled.
              if (dialog.Loaded()) dialog.Get<platform::CommandButton>("InptCncl")->Press();
            });
            return ChooseInToolingWindow(item, index);
          },
          "Disk Error !", CloseToolingWindow};
}

// A transformation of the window's marked records through its dialog, or
// through `modal` (its modal dialog, filled and Ok pressed once it is up).
Row TransformationInToolingWindow(const char* why, int index, const char* formName,
                                  std::function<void(platform::Form&)> fill, platform::Form* (*modal)() = nullptr) {
  return {why, ToolingEverythingMarked,
          [index, formName, fill, modal](FailedWrites&) {
            if (modal == nullptr) return ChooseInToolingWindow("TransformItem", index) && FillAndOk(formName, fill);
            platform::Form& form = *modal();
            testsupport::WhenShown(form, [&form, fill] {
              fill(form);
              form.Get<platform::CommandButton>("InptOk")->Press();
              if (form.Loaded()) form.Get<platform::CommandButton>("InptCncl")->Press();
            });
            return ChooseInToolingWindow("TransformItem", index);
          },
          "Disk Error !", CloseToolingWindow};
}

// Segment of the window's marked lines and arcs, its modal dialog answered
// Ok once it is up.
Row SegmentInToolingWindow() {
  return {"tooling window: segment the marked lines and arcs", ToolingEverythingMarked,
          [](FailedWrites&) {
            auto over = std::make_shared<bool>(false);
            platform::CallLater(0, [over] {
              if (*over) return;
              platform::Form* form = LoadedForm("SegmentForm");
              if (form == nullptr) return;
              form->Get<platform::CommandButton>("InptOk")->Press();
              if (form->Loaded()) platform::CloseByUser(*form);
            });
            const bool chosen = ChooseInToolingWindow("TransSplitItem", 1);
            *over = true;
            return chosen;
          },
          "Disk Error !", CloseToolingWindow};
}

// A corner of the window's Modify menu (1 Chamfer, 2 Fillet, 3 Loop) of `value`
// at the corner of two lines (records 4 and 5), picked on its canvas; the
// dialog stays for the next corner and is closed after.
Row CornerInToolingWindow(const char* why, int option, const char* value) {
  return {why,
          [](FailedWrites& t) {
            OpenToolingWindow(t, {camtest::Line(20, 0, 40, 0), camtest::Line(40, 0, 40, 20)});
          },
          [option, value](FailedWrites&) {
            if (!ChooseInToolingWindow("CornerItem", option)) return false;
            platform::Form* form = LoadedForm("ITCornerForm");
            if (form == nullptr) return false;
            platform::TextBox& box = *form->Get<platform::TextBox>("CornerBox");
            box.SetFocus();
            box.SetSelStart(0);
            box.SetSelLength(static_cast<int>(box.Text().size()));
            platform::TypeText(box, value);
            // The click goes to the corner command only (an idle canvas would
            // open its pop-up menu on it).
            if (ToolingSession.CommandCode != kCommandCornerBase + option) {
              ADD_FAILURE() << "the corner command does not run: " << ToolingSession.CommandCode;
              return false;
            }
            double x = 39.5, y = 0.5;
            CanvasMouseDown(ToolingSession, 1, 0, x, y);
            return true;
          },
          "Disk Error !", CloseToolingWindow};
}

// A new circle of the window's dialog tooled in its tooling dialog.
Row NewToolingCircleTooled() {
  return {"tooling window: new circle tooled in its tooling dialog", ToolingLinesAndPunch,
          [](FailedWrites&) {
            return ChooseInToolingWindow("ShapeItem", 1) && FillAndOk("ITCircleForm", [](platform::Form& dialog) {
                     Fill(dialog, {{1, "30"}, {2, "0"}, {3, "10"}});
                     ToolingThenOk(dialog);
                   });
          },
          "Disk Error !", CloseToolingWindow};
}

// The window on its shape with no stored tooling yet; a hit added to its
// drawing.
void ToolingToStore(FailedWrites& t) { OpenToolingWindow(t, {camtest::Punch(5, 0)}); }

// Ok of the window with `description` typed as the tooling's.
bool StoreAs(const char* description) {
  IToolingForm().Get<platform::ComboBox>("ToolingCombo")->SetText(description);
  return PressIToolOk();
}

Row StoreNewTooling() {
  return {"tooling window: store a new tooling", ToolingToStore,
          [](FailedWrites&) {
            StoreAs("Hits");
            return true;
          },
          "Disk Error !", CloseToolingWindow};
}

// A tooling "Hits" stored already, the window opened again on the shape
// with one more hit: stored under the same description it replaces it.
Row StoreOverAStoredTooling() {
  return {"tooling window: store over a stored tooling",
          [](FailedWrites& t) {
            ToolingToStore(t);
            ASSERT_TRUE(StoreAs("Hits"));
            OpenToolingWindow(t, {camtest::Punch(-5, 0)}, /*again=*/true);
            t.Dialogs().messages.clear();
          },
          [](FailedWrites&) {
            StoreAs("hits");
            return true;
          },
          "Disk Error !", CloseToolingWindow};
}

const std::vector<Row>& ToolingWindowRows() {
  static const std::vector<Row> rows = {
      StoreNewTooling(),
      StoreOverAStoredTooling(),
      NewInToolingWindow("tooling window: new cartesian punch", "PunchItem", 1, "ITCPunchForm", {{1, "30"}, {2, "40"}}),
      NewInToolingWindow("tooling window: new polar punch", "PunchItem", 2, "ITPPunchForm",
                         {{1, "0"}, {2, "0"}, {3, "20"}}),
      NewInToolingWindow("tooling window: new cartesian line", "LineProfileItem", 1, "ITCLineForm",
                         {{1, "0"}, {2, "0"}, {3, "40"}, {4, "0"}}),
      NewInToolingWindow("tooling window: new polar line", "LineProfileItem", 2, "ITPLineForm",
                         {{1, "0"}, {2, "0"}, {3, "50"}}),
      NewInToolingWindow("tooling window: new polar arc", "ArcProfileItem", 1, "ITPArcForm",
                         {{1, "50"}, {2, "0"}, {3, "90"}}),
      NewInToolingWindow("tooling window: new three point arc", "ArcProfileItem", 3, "ITTPArcForm",
                         {{1, "0"}, {2, "0"}, {3, "50"}, {4, "50"}, {5, "100"}, {6, "0"}}),
      NewInToolingWindow("tooling window: new circle", "ShapeItem", 1, "ITCircleForm",
                         {{1, "30"}, {2, "0"}, {3, "10"}}),
      NewInToolingWindow("tooling window: new obround", "ShapeItem", 4, "ITObroundForm",
                         {{1, "80"}, {2, "120"}, {3, "60"}, {4, "20"}}),
      NewInToolingWindow("tooling window: new rectangle", "ShapeItem", 6, "ITRectangleForm",
                         {{1, "80"}, {2, "120"}, {3, "60"}, {4, "30"}}),
      NewInToolingWindow("tooling window: new cartesian move", "MoveItem", 1, "ITCMoveForm", {{1, "60"}, {2, "30"}}),
      NewInToolingWindow("tooling window: new polar move", "MoveItem", 2, "ITPMoveForm", {{-1, "50"}}),
      NewInToolingWindow("tooling window: new cartesian line pattern", "LinePatternItem", 1, "ITCLnPtnForm",
                         {{1, "0"}, {2, "0"}, {3, "100"}, {4, "0"}, {6, "5"}}),
      NewInToolingWindow("tooling window: new grid pattern", "GridPatternItem", -1, "ITGridPtnForm",
                         {{1, "0"}, {2, "0"}, {3, "20"}, {4, "20"}, {5, "10"}, {6, "10"}}),
      NewInToolingWindow("tooling window: new arc pattern", "ArcPatternItem", -1, "ITPArcPtnForm",
                         {{1, "200"}, {2, "200"}, {3, "50"}, {6, "30"}, {7, "4"}}),
      NewInToolingWindow("tooling window: new program stop", "MachineItem", 1, "ITStopForm", {}),
      NewInToolingWindow("tooling window: new dwell", "MachineItem", 2, "ITDwellForm", {{3, "2"}}),
      EditInToolingWindow("tooling window: edited line", 4, "PUEditCPItem", 1, "ITCLineForm", {{3, "70"}}),
      EditInToolingWindow("tooling window: edited arc", 5, "PUEditCPItem", 2, "ITPArcForm", {{3, "60"}}),
      EditInToolingWindow("tooling window: edited punch", 6, "PUEditCPItem", 1, "ITCPunchForm", {{1, "31"}}),
      EditInToolingWindow("tooling window: edited shape", 2, "PUEditItem", -1, "ITCircleForm", {{1, "3"}}),
      NewToolingCircleTooled(),
      TransformationInToolingWindow("tooling window: move the marked", 1, "ITTransCopyForm",
                                    [](platform::Form& f) {
                                      Fill(f, {{2, "20"}});
                                    }),
      TransformationInToolingWindow("tooling window: copy the marked", 2, "ITTransCopyForm",
                                    [](platform::Form& f) {
                                      Fill(f, {{2, "20"}});
                                    }),
      TransformationInToolingWindow(
          "tooling window: mirror the marked", 4, "ITTransMirrorForm",
          [](platform::Form& f) { f.Get<platform::CheckBox>("MirrorCheck", 1)->SetValue(1); }),
      TransformationInToolingWindow("tooling window: rotate the marked", 5, "ITTransRotateForm",
                                    [](platform::Form& f) {
                                      Fill(f, {{1, "0"}, {2, "0"}});
                                      TypeAngle(f, "90");
                                    }),
      TransformationInToolingWindow(
          "tooling window: grid of the marked", 3, "",
          [](platform::Form& f) {
            Fill(f, {{1, "2"}, {2, "2"}, {3, "600"}, {4, "400"}});
          },
          [] { return &TransGridDialog(ToolingSession).Form(); }),
      InToolingWindow("tooling window: remove the tooling of the marked", ToolingEverythingMarkedAndTooled,
                      "ToolingItem", 0),
      {"tooling window: apply tooling to the marked", ToolingEverythingMarked,
       [](FailedWrites&) { return ChooseAnsweringToolingDialogs("ToolingItem", 1); }, "Disk Error !",
       CloseToolingWindow},
      {"tooling window: force tooling of the marked", ToolingEverythingMarked,
       [](FailedWrites&) { return ChooseAnsweringToolingDialogs("ToolingItem", 2); }, "Disk Error !",
       CloseToolingWindow},
      InToolingWindow("tooling window: double hits of the marked", ToolingEverythingMarked, "DoubleHitsItem"),
      InToolingWindow("tooling window: reverse the marked", ToolingEverythingMarked, "TReverseItem"),
      InToolingWindow("tooling window: reverse the marked in X", ToolingEverythingMarked, "TReverseXYItem", 1),
      InToolingWindow("tooling window: left compensation of the marked", ToolingEverythingMarked, "TProfileCompItem",
                      1),
      InToolingWindow("tooling window: outside compensation of the marked", ToolingEverythingMarked, "TShapeCompItem",
                      3),
      InToolingWindow("tooling window: split the marked", ToolingEverythingMarked, "TransSplitItem", 2),
      SegmentInToolingWindow(),
      CornerInToolingWindow("tooling window: chamfer a corner", 1, "4"),
      InToolingWindow("tooling window: split all shapes", ToolingEverythingMarked, "SplitShapesItem"),
      InToolingWindow("tooling window: delete the marked", ToolingEverythingMarked, "TransDeleteItem"),
      MarkedDialogInToolingWindow("tooling window: micro-tags of the marked", "MicroTagsItem", -1, MicroTagDialogForm,
                                  [](platform::Form& f) {
                                    f.Get<platform::TextBox>("TagBox", 1)->SetText("2");
                                    f.Get<platform::TextBox>("TagBox", 2)->SetText("3");
                                  }),
      MarkedDialogInToolingWindow(
          "tooling window: machine function of the marked", "MachFunctionItem", -1, MachFuncDialogForm,
          [](platform::Form& f) { f.Get<platform::OptionButton>("FuncOption", 1)->SetValue(true); }),
      {"tooling window: pop-up delete",
       [](FailedWrites& t) {
         ToolingLinesAndPunch(t);
         t.Yes();
       },
       [](FailedWrites&) { return PickInToolingWindow(6, "PUDeleteItem"); }, "Disk Error !", CloseToolingWindow},
      {"tooling window: pop-up reverse", ToolingLinesAndPunch,
       [](FailedWrites&) { return PickInToolingWindow(4, "PUReverseItem"); }, "Disk Error !", CloseToolingWindow},
      {"tooling window: pop-up compensation", ToolingLinesAndPunch,
       [](FailedWrites&) { return PickInToolingWindow(4, "PUCompItem", 1); }, "Disk Error !", CloseToolingWindow},
      {"tooling window: pop-up split",
       [](FailedWrites& t) {
         ToolingLinesAndPunch(t);
         t.Yes();
       },
       [](FailedWrites&) { return PickInToolingWindow(2, "PUSplitItem", 3); }, "Disk Error !", CloseToolingWindow},
      InToolingWindow("tooling window: undo", ToolingLinesAndPunch, "RundoItem", 1),
      InToolingWindow(
          "tooling window: redo", [](FailedWrites& t) { OpenToolingWindow(t); }, "RundoItem", 2),
  };
  return rows;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(ToolingWindowCommands, FailedWriteOfACommand, ::testing::ValuesIn(ToolingWindowRows()),
                         RowName);

// ------------------------------------ choosing a stored tooling
// The choice of a stored tooling from the window's list loads its drawing
// in place of the window's drawing and drops the drawing's undo and redo
// generations; a choice that fails leaves the drawing, both generations and
// the counts as they were.

namespace {

// The entry of the window's list with the text given chosen as a user
// chooses it; false when the list has no such entry.
bool ChooseStoredTooling(const std::string& text) {
  platform::ComboBox& combo = *IToolingForm().Get<platform::ComboBox>("ToolingCombo");
  for (int i = 0; i < combo.ListCount(); ++i) {
    if (combo.List(i) != text) continue;
    if (combo.ListIndex() == i) combo.SetListIndex(-1);
    combo.SetListIndex(i);
    return true;
  }
  ADD_FAILURE() << "the list holds no " << text;
  return false;
}

// Two toolings stored for the window's shape ("Hits": one hit more than
// the untooled shape, "Rows": two), the window opened again on the shape
// with an undo and a redo generation of its drawing and a hit added.
void TwoStoredToolings(FailedWrites& t) {
  ToolingToStore(t);
  ASSERT_TRUE(StoreAs("Hits"));
  OpenToolingWindow(t, {camtest::Punch(-5, 0), camtest::Punch(0, 5)}, /*again=*/true);
  ASSERT_TRUE(StoreAs("Rows"));
  OpenToolingWindow(t, {camtest::Punch(0, -5)}, /*again=*/true);
}

// After the first choice ("Hits"), the drawing changed again: an undo and a
// redo generation of it and a hit added.
void OneChosenThenChanged(FailedWrites& t) {
  TwoStoredToolings(t);
  ASSERT_TRUE(ChooseStoredTooling("Hits"));
  ASSERT_FALSE(workfiles::SessionFilesOf(ToolingSession).CanUndo());
  GiveToolingUndoAndRedo();
  ASSERT_TRUE(AppendToolingRecord(camtest::Punch(0, -5)));
}

Row ChooseAStoredTooling(const char* why, std::function<void(FailedWrites&)> prepare, const char* entry) {
  return {why, std::move(prepare), [entry](FailedWrites&) { return ChooseStoredTooling(entry); }, "Disk Error !",
          CloseToolingWindow};
}

const std::vector<Row>& ChoosingRows() {
  static const std::vector<Row> rows = {
      ChooseAStoredTooling("tooling window: choose a stored tooling over a drawing with undo and redo",
                           TwoStoredToolings, "Hits"),
      ChooseAStoredTooling("tooling window: choose the untooled geometry over a drawing with undo and redo",
                           TwoStoredToolings, "Untooled Geometry"),
      ChooseAStoredTooling("tooling window: choose a second stored tooling after a first", OneChosenThenChanged,
                           "Rows"),
  };
  return rows;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(ChoosingAStoredTooling, FailedWriteOfACommand, ::testing::ValuesIn(ChoosingRows()), RowName);

// ------------------------------------- the tooling window's order and keys
// The tooling window's commands that move its records about or make them
// anew: Insert, Chain, the pop-up menu's tooling, the corners after the
// first, the leads and the pattern made from punches.

namespace {

// A click of the left button on the window's canvas at (x, y) of its drawing.
void ClickToolingCanvas(double x, double y) {
  CanvasMouseDown(ToolingSession, 1, 0, x, y);
  CanvasMouseUp(ToolingSession, 1, 0, x, y);
}

// The Insert dialog, once up, given the line at (30, 0) (record 4) as the
// place and its Ok pressed; false when it is not up.
bool InsertBeforeTheLine() {
  platform::Form* form = LoadedForm("ITInsertForm");
  if (form == nullptr) return false;
  ClickToolingCanvas(30, 0);
  if (ToolingSession.TargetEntity != 4) {
    ADD_FAILURE() << "the click picked no insertion point: " << ToolingSession.TargetEntity;
    return false;
  }
  form->Get<platform::CommandButton>("InptOk")->Press();
  return true;
}

// A line from the end of the line profile (record 4) to (40, 20), after the
// punch and the pattern: what Chain brings up behind the line.
void ToolingLinesToChain(FailedWrites& t) {
  OpenToolingWindow(t, {camtest::Line(20, 0, 40, 0), camtest::Punch(30, 30), camtest::Line(40, 0, 40, 20)});
}

const std::vector<Row>& ToolingWindowOrderRows() {
  static const std::vector<Row> rows = {
      CornerInToolingWindow("tooling window: fillet a corner", 2, "3"),
      CornerInToolingWindow("tooling window: loop a corner", 3, "2"),
      {"tooling window: insert the marked",
       [](FailedWrites& t) {
         ToolingLinesAndPunch(t);
         MarkToolingRecord(6);
       },
       [](FailedWrites&) { return ChooseInToolingWindow("TransInsertItem") && InsertBeforeTheLine(); }, "Disk Error !",
       CloseToolingWindow},
      {"tooling window: pop-up insert", ToolingLinesAndPunch,
       [](FailedWrites&) { return PickInToolingWindow(6, "PUInsertItem") && InsertBeforeTheLine(); }, "Disk Error !",
       CloseToolingWindow},
      {"tooling window: pop-up chain", ToolingLinesToChain,
       [](FailedWrites&) {
         // The chain is shown until its dialog's Ok.
         platform::Form& shown = ChainForm();
         testsupport::WhenShown(shown, [&shown] { shown.Get<platform::CommandButton>("InptOk")->Press(); });
         return PickInToolingWindow(4, "PUChainItem");
       },
       "Disk Error !", CloseToolingWindow},
      {"tooling window: pop-up tooling", ToolingLinesAndPunch,
       [](FailedWrites&) { return AnsweringToolingDialogs([] { return PickInToolingWindow(6, "PUToolItem"); }); },
       "Disk Error !", CloseToolingWindow},
      {"tooling window: lead in and out of a line", ToolingLinesAndPunch,
       [](FailedWrites&) {
         if (!ChooseInToolingWindow("LeadItem")) return false;
         platform::Form* form = LoadedForm("LeadForm");
         if (form == nullptr) return false;
         ClickToolingCanvas(20, 0);  // the start of the line (record 4)
         form->Get<platform::CommandButton>("LeadOk")->Press();
         return true;
       },
       "Disk Error !", CloseToolingWindow},
      {"tooling window: line pattern from punches",
       [](FailedWrites& t) {
         OpenToolingWindow(t, {camtest::Punch(10, -40), camtest::Punch(20, -40), camtest::Punch(30, -40)});
       },
       [](FailedWrites&) {
         if (!ChooseInToolingWindow("CreatePatternItem", 1)) return false;
         platform::Form* form = LoadedForm("ITCreateCycleForm");
         if (form == nullptr) return false;
         for (const double x : {10.0, 20.0, 30.0}) ClickToolingCanvas(x, -40);
         form->Get<platform::CommandButton>("InptOk")->Press();
         return true;
       },
       "Disk Error !", CloseToolingWindow},
  };
  return rows;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(ToolingWindowOrderAndKeys, FailedWriteOfACommand, ::testing::ValuesIn(ToolingWindowOrderRows()),
                         RowName);

// ------------------------------ the tooling window's sorts, picks and keys
// Sort Tools, Reorder and Path of the tooling window, driven as a user
// drives them (the dialog's list and buttons, picks on the canvas, the
// pop-up menu of the picked record), and the keys that step its drawing
// back and forward; with Sort Tools of the main window, whose rewrite of
// the drawing in tool order is the tooling window's.

#include "edit/PathForm.h"
#include "edit/EditState.h"
#include "platform/Keys.h"

namespace {

// Three hits in a row from (x, y), `step` apart: a square tool's, a round
// tool's and the square tool's again; Sort Tools brings the square tool's
// two hits together.
std::vector<core::EntityRecord> HitsOfTwoTools(float x, float y, float step) {
  std::vector<core::EntityRecord> hits = {camtest::Punch(x, y), camtest::Punch(x + step, y),
                                          camtest::Punch(x + 2 * step, y)};
  hits[0].Tool = hits[2].Tool = testsupport::ToolBlock("B", 10, 10, 10);
  hits[1].Tool = testsupport::ToolBlock("A", 5, 0, 10);
  hits[1].Tool.StationNumber = 2;
  return hits;
}

// The same after the shape and the punch the undo left, from (10, 0).
void ToolingHitsOfTwoTools(FailedWrites& t) { OpenToolingWindow(t, HitsOfTwoTools(10, 0, 10)); }

// The next pop-up menu of a window's form that opens chooses `item`, as a
// user choosing it; every other one closes with nothing chosen.
void PopupChooses(std::function<platform::Menu*()> item) {
  auto next = std::make_shared<std::function<platform::Menu*()>>(std::move(item));
  platform::SetPopupChooser([next](platform::Menu&) -> platform::Menu* {
    if (!*next) return nullptr;
    platform::Menu* chosen = (*next)();
    *next = nullptr;
    return chosen;
  });
}

void CloseToolingWindowAndPopups(FailedWrites& t) {
  platform::SetPopupChooser(nullptr);
  CloseToolingWindow(t);
}

// The Path window's pop-up item on the record picked on the canvas at
// (x, y), after a pick of the punch at (30, 30) that chooses nothing.
bool PathPopupAt(double x, double y, const char* item, int index = -1) {
  PopupChooses(nullptr);
  if (!ChooseInToolingWindow("PathItem") || OpenPathDialog() == nullptr) return false;
  ClickToolingCanvas(30, 30);
  if (ToolingSession.PathEntity != 6) {
    ADD_FAILURE() << "the pick took no punch: " << ToolingSession.PathEntity;
    return false;
  }
  PopupChooses([item, index]() -> platform::Menu* {
    PathDialog* path = OpenPathDialog();
    return path != nullptr ? path->form.FindMenu(item, index) : nullptr;
  });
  ClickToolingCanvas(x, y);
  PopupChooses(nullptr);
  return true;
}

// A key pressed on the window's canvas.
void PressToolingKey(int key) { platform::PressKey(*IToolingForm().Get<platform::Canvas>("Draw"), key, 0); }

// A key that steps the drawing `prepare` makes back or forward.
Row StepKey(const char* why, std::function<void(FailedWrites&)> prepare, int key) {
  Row row{why, std::move(prepare),
          [key](FailedWrites&) {
            PressToolingKey(key);
            return true;
          },
          "Disk Error !", CloseToolingWindow};
  row.Steps = true;
  return row;
}

const std::vector<Row>& ToolingWindowSortAndStepRows() {
  static const std::vector<Row> rows = {
      {"tooling window: sort tools", ToolingHitsOfTwoTools,
       [](FailedWrites&) {
         return WithOkPressed("ITSortForm", "LayoutOk", [] { return ChooseInToolingWindow("SortToolsItem"); });
       },
       "Disk Error !", CloseToolingWindow},
      {"sort tools of the main window",
       [](FailedWrites& t) {
         View.UseAssociativeTooling = 0;
         for (const core::EntityRecord& r : HitsOfTwoTools(100, 100, 100)) t.Add(r);
       },
       [](FailedWrites& t) { return WithOkPressed("SortForm", "LayoutOk", [&t] { return t.Choose("SortToolsItem"); }); },
       "Disk Error !", CloseDialogsLeftOpen},
      {"tooling window: reorder the punch and the line first", ToolingLinesAndPunch,
       [](FailedWrites&) {
         if (!ChooseInToolingWindow("ReorderItem")) return false;
         platform::Form* form = LoadedForm("ITReorderForm");
         if (form == nullptr) return false;
         // The filter, which passes the tool of the first record (the
         // shape's), lets the untooled geometry through as well.
         form->Get<platform::CheckBox>("FilterCheck")->SetValue(1);
         platform::ListBox& kinds = *form->Get<platform::ListBox>("FltList", 2);
         for (int row = 0; row < kinds.ListCount(); ++row)
           if (kinds.List(row) == "Geometry") kinds.SetSelected(row, true);
         form->Get<platform::CheckBox>("FilterCheck")->SetValue(0);
         ClickToolingCanvas(30, 30);  // the punch (record 6)
         ClickToolingCanvas(30, 0);   // the line (record 4)
         if (EditCommand.ReorderedCount != 2) {
           ADD_FAILURE() << "the picks took " << EditCommand.ReorderedCount << " records";
           return false;
         }
         form->Get<platform::CommandButton>("InptOk")->Press();
         return true;
       },
       "Disk Error !", CloseToolingWindow},
      {"tooling window: path pop-up reverse of a picked line", ToolingLinesAndPunch,
       [](FailedWrites&) { return PathPopupAt(30, 0, "PUReverseItem"); }, "Disk Error !",
       CloseToolingWindowAndPopups},
      {"tooling window: path pop-up compensation of a picked line", ToolingLinesAndPunch,
       [](FailedWrites&) { return PathPopupAt(30, 0, "PUCompItem", 1); }, "Disk Error !",
       CloseToolingWindowAndPopups},
      {"tooling window: path pop-up reverse in X of a picked grid pattern", ToolingLinesAndPunch,
       [](FailedWrites&) { return PathPopupAt(50, 50, "PUReverseXYItem", 1); }, "Disk Error !",
       CloseToolingWindowAndPopups},
      StepKey("tooling window: step back a marked record with Delete", ToolingEverythingMarked, platform::KeyDelete),
      StepKey(
          "tooling window: bring a stepped-back record back with Insert",
          [](FailedWrites& t) {
            ToolingLinesAndPunch(t);
            PressToolingKey(platform::KeyDelete);
          },
          platform::KeyInsert),
  };
  return rows;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(ToolingWindowSortsPicksAndKeys, FailedWriteOfACommand,
                         ::testing::ValuesIn(ToolingWindowSortAndStepRows()), RowName);

// ------------------------------------- tool settings in the tooling window
// The tooling window's tool settings of the marked and of the picked, its
// settings program answering as the main window's rows have it answer.

namespace {

// The tooling drawing with every record marked and its punch tooled, and a
// settings program that answers.
void ToolingMarkedAndTooledWithSettings(FailedWrites& t) {
  ToolingEverythingMarkedAndTooled(t);
  SettingsProgramAnswering7(t);
}

const std::vector<Row>& ToolingWindowSettingsRows() {
  static const std::vector<Row> rows = {
      InToolingWindow("tooling window: punch settings of the marked", ToolingMarkedAndTooledWithSettings, "SettingsItem",
                      1),
      {"tooling window: pop-up punch settings of a tooled punch", ToolingMarkedAndTooledWithSettings,
       [](FailedWrites&) { return PickInToolingWindow(6, "PUSettingsItem", 1); }, "Disk Error !", CloseToolingWindow},
  };
  return rows;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(ToolingWindowSettings, FailedWriteOfACommand, ::testing::ValuesIn(ToolingWindowSettingsRows()),
                         RowName);
