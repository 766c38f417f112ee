// Saving the main drawing and loading it back: the bytes of the records,
// the companion files, damaged drawings, failed writes and hostile names.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FailKthWrite.h"
#include "KillChild.h"
#include "FilesFixture.h"
#include "platform/Files.h"
#include "ReadOnlyFile.h"
#include "TestSupport.h"
#include "core/Settings.h"
#include "files/DrawingFile.h"
#include "files/DrawingLoad.h"
#include "files/DrawingSave.h"
#include "files/DxfImport.h"
#include "platform/CanvasSurface.h"
#include "canvas_core/Primitives.h"
#include "render/DrawEntity.h"
#include "workfiles/SessionFiles.h"
#include "workfiles/Generations.h"
#include "workfiles/FileNames.h"
#include "workfiles/Recovery.h"
#include "workfiles/SessionSettler.h"
#include "workfiles/RecordStore.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace filestest {
namespace {

using core::EntityRecord;

using testsupport::ReadOnlyFile;

// The records of the file at `path` as its bytes give them, with their
// boxes and marks, read without a store of their own: a second store on the
// work file, while the restore copy is a second name of it, would give the
// file a name of its own under the work file's store (and race the copy
// that store makes aside for the same).
struct FileRecords {
  std::vector<EntityRecord> Records;  // record n at [n - 1]
  std::vector<core::RecordBox> Boxes;
  bool Marked = false;  // a record after the header is marked
};
FileRecords ReadFileRecords(const std::string& path) {
  FileRecords out;
  const std::string bytes = testsupport::ReadWholeFile(path);
  const std::size_t count = bytes.size() / core::kEntityRecordSize;
  out.Records.resize(count);
  out.Boxes.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto* at = reinterpret_cast<const std::uint8_t*>(bytes.data()) + i * core::kEntityRecordSize;
    core::ReadEntity(at, out.Records[i]);
    core::ReadRecordBox(at, out.Boxes[i]);
    out.Marked = out.Marked || (i >= 1 && workfiles::RecordStore::IsMarkedRecord(at));
  }
  return out;
}

// Whether a failed write (as the fault gives it) went to a restore copy:
// the base of a session, written beside the work file, or a load's base
// copied under an aside name of the Undo folder.
bool OnTheRestoreCopy(const std::string& failed) {
  return failed.find("Restore-") != std::string::npos ||
         (failed.rfind("copy into ", 0) == 0 && failed.find("Undo") != std::string::npos &&
          failed.find(".~gone-") != std::string::npos);
}

class DrawingSaveLoad : public FilesFixture {
 protected:
  void AddAll(const std::vector<EntityRecord>& records) {
    for (const EntityRecord& r : records) session.Add(r);
  }
  // A small drawing of its own that a load must replace, or keep.
  void StartOther() {
    session.Put(1, canvastest::Header(300, 200));
    MainSession.RecordCount = 1;
    session.Add(canvastest::Line(1, 2, 3, 4));
    session.Add(canvastest::Punch(7, 8));
    Drawing.DrawingSaved = 0;
    Drawing.JobName = "Other";
  }
  // The load of Jobs1\`name` over the small drawing, its session begun
  // first (its restore copy written), with the k-th write failing: whether
  // the k-th write was reached, the file it went to, whether the load
  // stood, the restore copy before and the "Load Error !" messages said.
  struct FailedLoad {
    bool Reached = false, Loaded = false;
    std::string Failed, RestoreBefore;
    int LoadErrors = 0;
  };
  FailedLoad LoadWithWriteFailing(long k, const char* name) {
    FailedLoad out;
    StartOther();
    EXPECT_TRUE(workfiles::StartDrawingSession());
    out.RestoreBefore = RestoreCopy();
    dialogs.messages.clear();
    {
      testsupport::FailKthWrite fail(k);
      out.Loaded = LoadDrawing("Jobs1", name);
      out.Reached = fail.Reached();
      out.Failed = fail.Failed();
    }
    for (const auto& m : dialogs.messages) out.LoadErrors += m.text == "Load Error !" ? 1 : 0;
    return out;
  }
};

TEST_F(DrawingSaveLoad, SaveThenLoadGivesTheSameRecordsByteForByte) {
  AddAll(EveryEntityType());
  EntityRecord odd = canvastest::Punch(1, 1);
  odd.Type = 999;  // not a drawing entity: left out of the file
  session.Add(odd);
  ASSERT_EQ(SaveDrawing("Jobs1", "Bracket"), SaveResult::Saved);
  EXPECT_EQ(Drawing.JobName, "Bracket");
  EXPECT_EQ(Drawing.DrawingSaved, -1);
  EXPECT_TRUE(dialogs.messages.empty());

  DrawingData saved;
  ASSERT_TRUE(ReadDrawingFile(Jobs("Jobs1/Bracket.drw"), saved));
  const std::vector<EntityRecord> expected = EveryEntityType();
  ASSERT_EQ(saved.Entities.size(), expected.size());
  EXPECT_EQ(saved.Header.RecordCount, static_cast<std::int32_t>(expected.size() + 1));
  EXPECT_EQ(saved.Header.EndComp, Machine.Quadrant);
  EXPECT_EQ(saved.Header.Text.Trimmed(), "Default");
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EntityRecord unmarked = expected[i];
    unmarked.MarkFlag = 0;
    if (unmarked.Type == core::TypeReposition || unmarked.Type == core::TypeFlipRotate) {
      // The preview's sheet scan stores the travel limits in the work file.
      unmarked.Params[3] = session.Record(static_cast<std::int32_t>(i) + 2).Params[3];
      unmarked.Params[4] = session.Record(static_cast<std::int32_t>(i) + 2).Params[4];
    }
    EXPECT_EQ(saved.Entities[i], unmarked) << "record " << i + 2;
  }
  // The work drawing keeps its marks.
  EXPECT_EQ(session.Record(2).MarkFlag, -1);

  const std::string file = Read(Jobs("Jobs1/Bracket.drw"));
  StartOther();
  ASSERT_TRUE(LoadDrawing("Jobs1", "Bracket"));
  EXPECT_EQ(MainSession.RecordCount, saved.Header.RecordCount);
  EXPECT_EQ(WorkEntityBytes(), file.substr(core::kEntityRecordSize));
  EXPECT_EQ(Drawing.JobName, "Bracket");
  EXPECT_EQ(Drawing.DrawingSaved, -1);

  // Saved again, the file is the same to the byte.
  ASSERT_EQ(SaveDrawing("Jobs2", "Bracket"), SaveResult::Saved);
  EXPECT_EQ(Read(Jobs("Jobs2/Bracket.drw")), file);
}

// A drawing whose records all go as they stand is copied from the work file
// while the preview is drawn; the preview's pass stores the travel limits
// of the sheet moves in the work file meanwhile, and the drawing file has
// the records as the save leaves them, byte for byte.
// A load writes the drawing it reads over the work file the load before
// replaced, kept for it: the work file then holds exactly the drawing
// loaded (a longer file cut to it, a shorter one grown). (The large drawing
// is one only its reader may write: a load never takes it as the work file
// under a second name, and writes it.)
TEST_F(DrawingSaveLoad, ALoadWritesOverTheWorkFileTheLoadBeforeReplaced) {
  for (int i = 0; i < 2500; ++i) session.Add(canvastest::Punch(static_cast<float>(i % 50), static_cast<float>(i / 50)));
  ASSERT_EQ(SaveDrawing("Jobs1", "Large"), SaveResult::Saved);
  ASSERT_EQ(::chmod(Jobs("Jobs1/Large.drw").c_str(), 0444), 0);
  StartOther();
  ASSERT_EQ(SaveDrawing("Jobs1", "Small"), SaveResult::Saved);
  const std::string large = Read(Jobs("Jobs1/Large.drw")), small = Read(Jobs("Jobs1/Small.drw"));
  const auto identity = [](const std::string& path) {
    const platform::FileIdentity id = platform::IdentityOfPath(path);
    return std::make_pair(id.Device, id.Inode);
  };
  const std::string work = Prog("DrawMain.drw"), kept = Prog("DrawLoad.drw");
  ASSERT_TRUE(LoadDrawing("Jobs1", "Large"));
  const auto first = identity(work);
  ASSERT_TRUE(LoadDrawing("Jobs1", "Small"));
  EXPECT_EQ(identity(kept), first);
  EXPECT_EQ(Read(work), small);
  // Each load goes over the file of the load before last: a file longer,
  // then shorter, than the drawing.
  const struct Step {
    const char* name;
    const std::string& bytes;
  } steps[] = {{"Large", large}, {"Small", small}, {"Small", small}, {"Large", large}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const auto before = identity(kept);
    ASSERT_TRUE(LoadDrawing("Jobs1", step.name));
    EXPECT_EQ(identity(work), before);
    EXPECT_EQ(Read(work), step.bytes);
    EXPECT_EQ(MainSession.RecordCount, static_cast<std::int32_t>(step.bytes.size() / core::kEntityRecordSize));
    EXPECT_EQ(session.Record(MainSession.RecordCount), core::EntityFromBytes(std::vector<std::uint8_t>(
                                                           step.bytes.end() - core::kEntityRecordSize, step.bytes.end())));
  }
  EXPECT_EQ(Read(Jobs("Jobs1/Large.drw")), large);
}

// A load's restore copy holds the drawing as loaded, a file of its own: a
// change's writes into the work file do not reach it until the change
// ends, and then it holds the drawing as the change left it. Each load in
// turn does the same.
TEST_F(DrawingSaveLoad, ALoadsRestoreCopyHoldsTheDrawingAsLoadedUntilTheChangeEnds) {
  for (int i = 0; i < 2500; ++i) session.Add(canvastest::Punch(static_cast<float>(i % 50), static_cast<float>(i / 50)));
  ASSERT_EQ(SaveDrawing("Jobs1", "Large"), SaveResult::Saved);
  StartOther();
  ASSERT_EQ(SaveDrawing("Jobs1", "Small"), SaveResult::Saved);
  const std::string work = Prog("DrawMain.drw");
  for (const char* name : {"Large", "Small", "Large"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(LoadDrawing("Jobs1", name));
    const std::string loaded = Read(work);
    EXPECT_EQ(RestoreCopy(), loaded);
    SaveUndoState(-1);
    ASSERT_TRUE(WorkFiles.Main.WriteRecord(2, canvastest::Punch(321, 123)));
    EXPECT_EQ(RestoreCopy(), loaded);
    EXPECT_NE(Read(work), loaded);
    EXPECT_EQ(session.Record(2), canvastest::Punch(321, 123));
    SaveRestoreCopy();
    EXPECT_EQ(RestoreCopy(), Read(work));
  }
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_FALSE(platform::FileExists(work + ".own"));
}

// A change right after a load, with each of its writes failing in turn:
// the change stands as it does with room (the restore copy following it),
// or it is not made or taken back whole ("Disk Error !" said once), the
// work file and the restore copy holding the drawing as loaded, and no
// undo step left.
TEST_F(DrawingSaveLoad, AChangeRightAfterALoadWhoseWriteFailsChangesNothing) {
  for (int i = 0; i < 300; ++i) session.Add(canvastest::Punch(static_cast<float>(i % 50), static_cast<float>(i / 50)));
  ASSERT_EQ(SaveDrawing("Jobs1", "Part"), SaveResult::Saved);
  const std::string work = Prog("DrawMain.drw");
  // As a command makes it: not made when its checkpoint fails.
  const auto change = [] {
    SaveUndoState(0);
    if (!workfiles::LastSaveSucceeded()) return;
    WorkFiles.Main.WriteRecord(2, canvastest::Punch(321, 123));
    SaveRestoreCopy();
  };
  std::string changed;
  for (long k = 0;; ++k) {
    SCOPED_TRACE("write " + std::to_string(k) + " fails");
    StartOther();
    ASSERT_TRUE(LoadDrawing("Jobs1", "Part"));
    const std::string loaded = Read(work);
    dialogs.messages.clear();
    bool reached = false;
    std::string failed;
    {
      testsupport::FailKthWrite fail(k);
      change();
      reached = fail.Reached();
      failed = fail.Failed();
    }
    SCOPED_TRACE(failed);
    if (k == 0) {
      changed = Read(work);
      ASSERT_NE(changed, loaded);
      EXPECT_EQ(RestoreCopy(), changed);
      EXPECT_TRUE(dialogs.messages.empty());
      EXPECT_TRUE(workfiles::SessionFilesOf(MainSession).CanUndo());
      continue;
    }
    if (!reached) break;
    if (Read(work) == changed) {
      EXPECT_EQ(RestoreCopy(), changed);
      EXPECT_TRUE(dialogs.messages.empty());
      EXPECT_TRUE(workfiles::SessionFilesOf(MainSession).CanUndo());
      continue;
    }
    EXPECT_EQ(Read(work), loaded);
    EXPECT_EQ(RestoreCopy(), loaded);
    EXPECT_EQ(session.Record(2), canvastest::Punch(0, 0));
    EXPECT_FALSE(workfiles::SessionFilesOf(MainSession).CanUndo());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Disk Error !");
    ASSERT_LT(k, 200) << "the change never stops writing";
  }
}

// A load's restore copy is copied after the load, while the user goes on,
// and no change waits for it. A run killed at some moment after the load
// (the copy not begun, part made, whole) or during the changes that follow
// it: what the next start finds is the drawing with every change reported
// (the copy a kill stopped part-way finished from the work file), never a
// drawing of fewer changes and never "changes lost".
TEST_F(DrawingSaveLoad, ARunKilledBeforeItsLoadsRestoreCopyStandsLosesNoChange) {
  for (int i = 0; i < 40000; ++i) session.Add(canvastest::Punch(static_cast<float>(i % 200), static_cast<float>(i / 200)));
  ASSERT_EQ(SaveDrawing("Jobs1", "Big"), SaveResult::Saved);
  const std::string saved = Read(Jobs("Jobs1/Big.drw"));
  StartOther();
  ASSERT_EQ(SaveDrawing("Jobs1", "Small"), SaveResult::Saved);
  int partWay = 0, whole = 0;
  // Kills after report `Last` and `Delay` us more; where the run `Waits`,
  // its copy is made before the changes (whole when they stand).
  struct Kill {
    bool Waits;
    int Last, Delay;
  };
  std::vector<Kill> kills;
  for (const int last : {1, 2, 3})
    for (int delay = 0; delay <= 6000; delay += 1000) kills.push_back({false, last, delay});
  for (int delay = 0; delay <= 2000; delay += 1000) kills.push_back({true, 2, delay});
  for (const Kill& kill : kills) {
    const bool waits = kill.Waits;
    const int last = kill.Last, delay = kill.Delay;
    SCOPED_TRACE(std::string(waits ? "the copy made before the changes, " : "") + "after report " +
                 std::to_string(last) + ", delay " + std::to_string(delay) + " us");
    ASSERT_TRUE(LoadDrawing("Jobs1", "Small"));
    workfiles::FinishRestoreState();
    // Report 1: the load (and, where it `waits`, its copy made); report n
    // after it: change n - 1 stands, record 2 a punch at x = n.
    const int reported = testsupport::RunAndKill(last, delay, [waits](int i) {
      if (i == 1) {
        if (!LoadDrawing("Jobs1", "Big")) _exit(3);
        if (waits) workfiles::FinishRestoreState();
        return;
      }
      SaveUndoState(-1);
      if (!WorkFiles.Main.WriteRecord(2, canvastest::Punch(static_cast<float>(i), 0.5f))) _exit(4);
      SaveRestoreCopy();
      if (!workfiles::LastSaveSucceeded()) _exit(5);
    });
    ASSERT_GE(reported, last);
    WorkFiles.Main.Close();
    // The load's copy as the kill left it: part-way (under its part
    // name) or whole.
    const bool stopped = !platform::ListFiles(workfiles::FolderOf(Work.UndrawPrefix), "Restore-*.drw.part").empty();
    (stopped ? partWay : whole) += reported >= 2 ? 1 : 0;
    const workfiles::RecoverableDrawing found = workfiles::FindRecoverableDrawing();
    EXPECT_FALSE(found.ChangesLost);
    EXPECT_FALSE(found.NotWrittenNow);
    EXPECT_EQ(Read(Jobs("Jobs1/Big.drw")), saved);
    ASSERT_FALSE(found.Stem.empty());
    const FileRecords records = ReadFileRecords(platform::ResolvePath(found.Stem + ".drw"));
    ASSERT_EQ(records.Records.size(), 40001u);
    const float x = records.Records[1].Points[1].X;
    if (reported == 1)
      EXPECT_TRUE(x == 0.0f || x == 2.0f) << x;
    else
      EXPECT_GE(x, static_cast<float>(reported)) << x;
    workfiles::DeleteDrawingFiles(found.Stem);
    ASSERT_TRUE(workfiles::OpenMainWorkFile());
  }
  // Both ends were met with changes reported: a kill before the copy was
  // whole, and one after.
  EXPECT_GT(partWay, 0);
  EXPECT_GT(whole, 0);
}

// Each load's restore copy is the base of its own session, written beside
// the work file whatever folder the recovery gives its drawing back in
// (here one on another file system where there is one): it holds the
// drawing loaded, longer or shorter than the one before, and the copies of
// the loads before are removed. A second name of a copy that goes keeps its
// bytes, and nothing is written into the restore folder.
TEST_F(DrawingSaveLoad, EachLoadsRestoreCopyIsItsOwnAndTheCopiesBeforeGo) {
  const std::filesystem::path otherDisk = testsupport::FolderOnAnotherFileSystem();
  const auto restoreFolder = otherDisk.empty() ? std::make_unique<testsupport::TempFolder>()
                                               : std::make_unique<testsupport::TempFolder>(otherDisk);
  const std::filesystem::path elsewhere = restoreFolder->path();
  Config.RestorePrefix = elsewhere.string() + "/Restore.";
  for (int i = 0; i < 2500; ++i) session.Add(canvastest::Punch(static_cast<float>(i % 50), static_cast<float>(i / 50)));
  ASSERT_EQ(SaveDrawing("Jobs1", "Large"), SaveResult::Saved);
  StartOther();
  ASSERT_EQ(SaveDrawing("Jobs1", "Small"), SaveResult::Saved);
  const std::string work = Prog("DrawMain.drw");
  const std::filesystem::path undo = platform::ResolvePath(Config.InstallDir + "Undo");
  const auto copies = [&undo] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(undo)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("Restore-", 0) == 0 && entry.path().extension() == ".drw") names.push_back(name);
    }
    return names;
  };
  std::string last;
  for (const char* name : {"Large", "Small", "Small", "Large"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(LoadDrawing("Jobs1", name));
    const std::string stem = RestoreCopyStem();
    EXPECT_NE(stem, last);
    last = stem;
    EXPECT_TRUE(RestoreCopy() == Read(work));
    EXPECT_EQ(copies(), std::vector<std::string>{std::filesystem::path(platform::ResolvePath(stem + ".drw")).filename().string()});
  }
  EXPECT_TRUE(dialogs.messages.empty());
  // A second name of the copy that the next load lets go keeps its bytes.
  const std::string other = Prog("Mine.drw");
  ASSERT_TRUE(platform::LinkFile(platform::ResolvePath(last + ".drw"), other));
  const std::string held = Read(other);
  ASSERT_TRUE(LoadDrawing("Jobs1", "Small"));
  EXPECT_TRUE(RestoreCopy() == Read(work));
  EXPECT_EQ(copies().size(), 1u);
  EXPECT_EQ(Read(other), held);
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere)) << "a load wrote into the restore folder";
}

// A load of a large drawing whose bytes it leaves as they are: the work
// file and the new session's base are each a file of the program's own,
// one name each, neither a name of the drawing's file; the base holds the
// work file's bytes as the load left them, and the first write after the
// load goes in place, to the work file alone.
TEST_F(DrawingSaveLoad, ALoadsWorkFileAndBaseAreFilesOfTheProgramsOwn) {
  for (int i = 0; i < 2500; ++i) session.Add(canvastest::Punch(static_cast<float>(i % 50), static_cast<float>(i / 50)));
  ASSERT_EQ(SaveDrawing("Jobs1", "Large"), SaveResult::Saved);
  const std::string drawing = Jobs("Jobs1/Large.drw"), saved = Read(drawing);
  const platform::FileIdentity savedAs = platform::IdentityOfPath(drawing);
  const std::string work = platform::ResolvePath(Prog("DrawMain.drw"));
  StartOther();
  ASSERT_TRUE(LoadDrawing("Jobs1", "Large"));
  const std::string base = platform::ResolvePath(RestoreCopyStem() + ".drw");
  const platform::FileIdentity loaded = platform::IdentityOfPath(work);
  EXPECT_NE(platform::IdentityOfPath(base).Inode, loaded.Inode);
  EXPECT_NE(platform::IdentityOfPath(drawing).Inode, loaded.Inode);
  EXPECT_NE(platform::IdentityOfPath(drawing).Inode, platform::IdentityOfPath(base).Inode);
  EXPECT_EQ(testsupport::LinkCountOf(work), 1);
  EXPECT_EQ(testsupport::LinkCountOf(base), 1);
  EXPECT_EQ(testsupport::LinkCountOf(drawing), 1);
  const std::string bytes = Read(work);
  EXPECT_TRUE(Read(base) == bytes);
  session.Add(canvastest::Punch(500, 500));
  EXPECT_EQ(platform::IdentityOfPath(work).Inode, loaded.Inode);
  EXPECT_TRUE(Read(base) == bytes);
  const std::string written = Read(work);
  ASSERT_EQ(written.size(), bytes.size() + core::kEntityRecordSize);
  EXPECT_EQ(session.Record(MainSession.RecordCount),
            core::EntityFromBytes(std::vector<std::uint8_t>(written.end() - core::kEntityRecordSize, written.end())));
  EXPECT_FALSE(platform::FileExists(work + ".own"));
  EXPECT_EQ(Read(drawing), saved);
  EXPECT_TRUE(platform::IdentityOfPath(drawing) == savedAs);
}

// A save right after a load has the disk to itself: the load's restore
// copy, which the settler makes after the load, is neither copied nor
// synced while the save writes, and stands whole once the save has ended,
// the drawing as loaded. The copy is held back from the load on as a save
// holds it, and let go as the save begins to write; the save then waits
// until the settler either waits for it or has made the copy.
TEST_F(DrawingSaveLoad, ASaveRightAfterALoadWritesBeforeTheLoadsRestoreCopy) {
  for (int i = 0; i < 5000; ++i) session.Add(canvastest::Punch(static_cast<float>(i % 50), static_cast<float>(i / 50)));
  ASSERT_EQ(SaveDrawing("Jobs1", "Large"), SaveResult::Saved);
  StartOther();
  workfiles::SessionSettler& settler = workfiles::MainSessionSettler();
  settler.ListWritesInArmedRuns(true);
  std::vector<std::string> steps;
  std::string loaded, base;
  {
    testsupport::FailKthWrite listed(0);
    auto held = std::make_unique<platform::KeptFilesWrite>();
    ASSERT_TRUE(LoadDrawing("Jobs1", "Large"));
    loaded = Read(Prog("DrawMain.drw"));
    const unsigned long rounds = settler.Rounds();
    WindowLinks& links = SessionOf(CanvasWindow::Main).Links;
    const auto kept = links.SetPointers;
    bool begun = false;
    links.SetPointers = [&](CanvasWindow, Pointer window, Pointer) {
      if (window != Pointer::Hourglass || begun) return;
      begun = true;
      held.reset();
      for (int i = 0; i < 60000 && platform::WaitingForKeptFilesWrites() == 0 && settler.Rounds() == rounds; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    dialogs.answers.push_back(platform::AnswerYes);
    const SaveResult saved = SaveDrawing("Jobs1", "Large");
    links.SetPointers = kept;
    EXPECT_TRUE(begun);
    EXPECT_EQ(saved, SaveResult::Saved);
    base = platform::ResolvePath(RestoreCopyStem() + ".drw");
    steps = platform::WritesMade();
  }
  settler.ListWritesInArmedRuns(false);
  EXPECT_EQ(Read(base), loaded);
  // The save's steps name the job's folder; the copy's, its part name and
  // then the base (the record of its pieces is begun by the load).
  long lastSave = -1, firstCopy = -1, copied = 0, synced = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (steps[i].find(Jobs("Jobs1/")) != std::string::npos) lastSave = static_cast<long>(i);
    if (steps[i].find(base) == std::string::npos || steps[i].find(base + ".pieces") != std::string::npos) continue;
    if (firstCopy < 0) firstCopy = static_cast<long>(i);
    copied += steps[i].rfind("copy into " + base + ".part", 0) == 0 ? 1 : 0;
    synced += steps[i] == "sync " + base ? 1 : 0;
  }
  EXPECT_GE(copied, 3);
  EXPECT_GE(synced, 1);
  EXPECT_GT(firstCopy, lastSave) << testing::PrintToString(steps);
}

// A drawing that takes the work file's place while the restore copy of the
// drawing loaded before is still being made (the settler held back, as a
// save holds it) copies nothing more of that copy: the work file is closed
// leaving it, and once the new session stands it is dropped, its files
// gone. The new drawing's own copy is made whole after. A load that cannot
// stand takes the drawing back with its copy made whole first, before
// anything writes its work file again.
TEST_F(DrawingSaveLoad, ADrawingTakingThePlaceOfOneWhoseRestoreCopyIsBeingMadeCopiesNothingMoreOfIt) {
  for (int i = 0; i < 5000; ++i) session.Add(canvastest::Punch(static_cast<float>(i % 50), static_cast<float>(i / 50)));
  ASSERT_EQ(SaveDrawing("Jobs1", "Large"), SaveResult::Saved);
  StartOther();
  ASSERT_EQ(SaveDrawing("Jobs1", "Small"), SaveResult::Saved);
  struct Case {
    const char* what;
    std::function<bool()> take;  // the drawing that takes the work file's place
    bool stands;
  };
  const Case cases[] = {
      {"a load", [] { return LoadDrawing("Jobs1", "Small"); }, true},
      {"a new drawing", [] { return ReplaceWithNewDrawing(""); }, true},
      {"a load that cannot stand",
       [this] {
         platform::ArmWriteFaultOn("rename " + platform::ResolvePath(workfiles::LoadScratchStem() + ".drw") + " -> ");
         const bool loaded = LoadDrawing("Jobs1", "Small");
         platform::DisarmWriteFault();
         return loaded;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartOther();
    auto held = std::make_unique<platform::KeptFilesWrite>();
    ASSERT_TRUE(LoadDrawing("Jobs1", "Large"));
    const std::string loaded = Read(Prog("DrawMain.drw"));
    const std::string base = platform::ResolvePath(workfiles::SessionBaseStem() + ".drw");
    ASSERT_TRUE(platform::FileExists(base + ".part"));
    std::vector<std::string> steps;
    {
      testsupport::CountWrites listed;
      EXPECT_EQ(c.take(), c.stands);
      steps = platform::WritesMade();
    }
    const std::string baseNow = platform::ResolvePath(workfiles::SessionBaseStem() + ".drw");
    platform::WaitForReplacedFilesFreed();
    if (c.stands) {
      for (const std::string& step : steps) EXPECT_NE(step, "copy into " + base + ".part");
      EXPECT_NE(baseNow, base);
      EXPECT_FALSE(platform::FileExists(base + ".part"));
      EXPECT_FALSE(platform::FileExists(base + ".pieces"));
      EXPECT_FALSE(platform::FileExists(base));
    } else {
      EXPECT_EQ(baseNow, base);
      EXPECT_FALSE(platform::FileExists(base + ".part"));
      EXPECT_TRUE(Read(base) == loaded);
    }
    held.reset();
    workfiles::FinishRestoreState();
    EXPECT_TRUE(Read(baseNow) == Read(Prog("DrawMain.drw")));
  }
}

TEST_F(DrawingSaveLoad, RecordsThePreviewWritesAreSavedAsItLeavesThem) {
  for (int i = 0; i < 3000; ++i) {
    session.Add(canvastest::Punch(static_cast<float>(10 + i % 90), static_cast<float>(10 + i / 90)));
    if (i % 1000 == 500) session.Add(canvastest::Reposition(40));
  }
  session.Add(canvastest::FlipRotate(90, 0, 0));
  const std::int32_t count = MainSession.RecordCount;
  std::vector<EntityRecord> before;
  for (std::int32_t n = 2; n <= count; ++n) before.push_back(session.Record(n));
  ASSERT_EQ(SaveDrawing("Jobs1", "Moves"), SaveResult::Saved);

  const std::string file = Read(Jobs("Jobs1/Moves.drw"));
  ASSERT_EQ(file.size(), static_cast<std::size_t>(count) * core::kEntityRecordSize);
  EXPECT_TRUE(file.substr(core::kEntityRecordSize) == WorkEntityBytes());
  // The limits were stored while the save ran.
  int moved = 0;
  for (std::int32_t n = 2; n <= count; ++n)
    moved += !(session.Record(n) == before[static_cast<std::size_t>(n - 2)]);
  EXPECT_EQ(moved, 4);
}

TEST_F(DrawingSaveLoad, CompanionFilesTravelWithTheDrawing) {
  session.Add(canvastest::Line(0, 0, 100, 0));
  Write(Prog("DrawMain.seq"), "stations");
  Write(Prog("DrawMain.b01"), std::string("\x02\x00\x00\x00\x01\x00", 6));
  Write(Prog("DrawMain.inf"), "notes\r\n");
  // An earlier save of the job: its bend file and export go, its report
  // stays because the work has none.
  Write(Jobs("Jobs1/Part.drw"), "old");
  Write(Jobs("Jobs1/Part.b02"), "old bend");
  Write(Jobs("Jobs1/Part.mdf"), "old export");
  Write(Jobs("Jobs1/Part.nrp"), "old report");
  Write(Jobs("Jobs1/Part.b0"), "not a bend file");
  dialogs.answers.push_back(platform::AnswerYes);  // overwrite
  ASSERT_EQ(SaveDrawing("Jobs1", "Part"), SaveResult::Saved);
  ASSERT_EQ(dialogs.Texts(), std::vector<std::string>{"Drawing \"Part\"\n\nAlready Exists!  Overwrite it ?"});

  EXPECT_EQ(Read(Jobs("Jobs1/Part.seq")), "stations");
  EXPECT_EQ(Read(Jobs("Jobs1/Part.b01")), Read(Prog("DrawMain.b01")));
  EXPECT_EQ(Read(Jobs("Jobs1/Part.inf")), "notes\r\n");
  EXPECT_EQ(Read(Jobs("Jobs1/Part.nrp")), "old report");
  EXPECT_EQ(Read(Jobs("Jobs1/Part.b0")), "not a bend file");
  EXPECT_FALSE(std::filesystem::exists(Jobs("Jobs1/Part.b02")));
  EXPECT_FALSE(std::filesystem::exists(Jobs("Jobs1/Part.mdf")));
  EXPECT_TRUE(std::filesystem::exists(Jobs("Jobs1/Part.bmp")));
  platform::WaitForReplacedFilesFreed();  // the files removed are gone from the folder too
  for (const auto& entry : std::filesystem::directory_iterator(Jobs("Jobs1")))
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();

  // Loaded back: the job notes, the reports, the stations and the bends
  // come into the work; the work's own are gone.
  std::filesystem::remove(Jobs("Jobs1/Part.inf"));
  Write(Jobs("Jobs1/Part.txt"), "older notes");
  Write(Prog("DrawMain.prt"), "part list of the drawing before");
  ASSERT_TRUE(LoadDrawing("Jobs1", "Part"));
  EXPECT_EQ(Read(Prog("DrawMain.inf")), "older notes");
  EXPECT_EQ(Read(Prog("DrawMain.nrp")), "old report");
  EXPECT_EQ(Read(Prog("DrawMain.seq")), "stations");
  EXPECT_EQ(Read(Prog("DrawMain.b01")), Read(Jobs("Jobs1/Part.b01")));
  EXPECT_FALSE(std::filesystem::exists(Prog("DrawMain.prt")));
  EXPECT_FALSE(std::filesystem::exists(Prog("DrawMain.bmp")));
}

// The companions are found whatever the case of their names; a folder
// named as one is not one.
TEST_F(DrawingSaveLoad, CompanionsNamedInAnotherCaseTravelAndAFolderNamedAsOneDoesNot) {
  session.Add(canvastest::Line(0, 0, 100, 0));
  ASSERT_EQ(SaveDrawing("Jobs1", "Part"), SaveResult::Saved);
  Write(Jobs("Jobs1/PART.TXT"), "notes in capitals");
  Write(Jobs("Jobs1/part.Seq"), "stations in mixed case");
  Write(Jobs("Jobs1/Part.RPT"), "report");
  std::filesystem::remove(Jobs("Jobs1/Part.inf"));
  std::filesystem::create_directory(Jobs("Jobs1/Part.nrp"));
  ASSERT_TRUE(LoadDrawing("Jobs1", "Part"));
  EXPECT_EQ(Read(Prog("DrawMain.inf")), "notes in capitals");
  EXPECT_EQ(Read(Prog("DrawMain.seq")), "stations in mixed case");
  EXPECT_EQ(Read(Prog("DrawMain.rpt")), "report");
  EXPECT_FALSE(std::filesystem::exists(Prog("DrawMain.nrp")));
  EXPECT_FALSE(std::filesystem::exists(Prog("DrawMain.prt")));
}

TEST_F(DrawingSaveLoad, LoadBringsBendLinesFirstAndRenumbersTheirFiles) {
  Write(Jobs("Jobs1/Bent.b01"), std::string("\x03\x00\x00\x00\x01\x00", 6));  // record 3 attached
  EntityRecord header = canvastest::Header(500, 400);
  EntityRecord bend = EveryEntityType()[0];
  const EntityRecord line = canvastest::Line(0, 0, 10, 0);
  header.RecordCount = 4;
  ASSERT_TRUE(WriteDrawingFile(Jobs("Jobs1/Bent.drw"), header, {line, line, bend}));
  ASSERT_TRUE(LoadDrawing("Jobs1", "Bent"));
  EXPECT_EQ(session.Record(2).Type, core::TypeBendLine);
  EXPECT_EQ(Read(Prog("DrawMain.b01")), std::string("\x04\x00\x00\x00\x01\x00", 6));
}

// Drawings larger than the blocks the records travel in: the file holds
// every kept record in order (the save brings bend lines first) and nothing
// else, and the load of a file whose bend line lies behind the other
// records brings it to the front.
TEST_F(DrawingSaveLoad, LargeDrawingsKeepEveryRecordAcrossBlocks) {
  std::vector<EntityRecord> kept;
  EntityRecord bend = EveryEntityType()[0];
  ASSERT_EQ(bend.Type, core::TypeBendLine);
  for (int i = 0; i < 2600; ++i) {
    EntityRecord r = i % 3 == 0 ? canvastest::Punch(i % 50, i / 50) : canvastest::Line(i, 0, i, 10);
    if (i % 5 == 0) r.MarkFlag = -1;
    if (i == 2500) r = bend;
    if (i == 1023 || i == 2047) {
      EntityRecord odd = canvastest::Punch(1, 1);
      odd.Type = 999;  // not kept
      session.Add(odd);
    }
    session.Add(r);
    r.MarkFlag = 0;
    kept.push_back(r);
  }
  std::vector<EntityRecord> bendsFirst = kept;
  std::stable_partition(bendsFirst.begin(), bendsFirst.end(),
                        [](const EntityRecord& r) { return r.Type == core::TypeBendLine; });
  ASSERT_EQ(SaveDrawing("Jobs1", "Large"), SaveResult::Saved);
  const std::string file = Read(Jobs("Jobs1/Large.drw"));
  ASSERT_EQ(file.size(), (kept.size() + 1) * core::kEntityRecordSize);
  std::string expected;
  std::vector<std::uint8_t> bytes(core::kEntityRecordSize);
  for (const EntityRecord& r : bendsFirst) {
    std::fill(bytes.begin(), bytes.end(), 0);
    core::WriteEntity(r, bytes.data());
    expected.append(bytes.begin(), bytes.end());
  }
  EXPECT_TRUE(file.substr(core::kEntityRecordSize) == expected);
  DrawingData saved;
  ASSERT_TRUE(ReadDrawingFile(Jobs("Jobs1/Large.drw"), saved));
  EXPECT_EQ(saved.Header.RecordCount, static_cast<std::int32_t>(kept.size() + 1));
  EXPECT_TRUE(saved.Entities == bendsFirst);

  EntityRecord header = saved.Header;
  ASSERT_TRUE(WriteDrawingFile(Jobs("Jobs1/Behind.drw"), header, kept));
  StartOther();
  ASSERT_TRUE(LoadDrawing("Jobs1", "Behind"));
  ASSERT_EQ(MainSession.RecordCount, static_cast<std::int32_t>(kept.size() + 1));
  for (std::size_t i = 0; i < bendsFirst.size(); ++i)
    ASSERT_EQ(session.Record(static_cast<std::int32_t>(i) + 2), bendsFirst[i]) << "record " << i + 2;
}

struct Damage {
  const char* what;
  std::function<std::string(const std::string&)> spoil;
};

TEST_F(DrawingSaveLoad, DamagedDrawingsAreRefusedAndTheDrawingStays) {
  session.Add(canvastest::Line(0, 0, 50, 50));
  ASSERT_EQ(SaveDrawing("Jobs1", "Good"), SaveResult::Saved);
  const std::string good = Read(Jobs("Jobs1/Good.drw"));
  const Damage cases[] = {
      {"cut short", [](const std::string& b) { return b.substr(0, b.size() - 100); }},
      {"header only half there", [](const std::string& b) { return b.substr(0, 300); }},
      {"empty", [](const std::string&) { return std::string(); }},
      {"not a drawing", [](const std::string& b) { return std::string(b.size(), 'x'); }},
      {"a header of another type", [](std::string b) { return b[0] = 'x', b; }},
  };
  ASSERT_EQ(good[94], 2);
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    StartOther();
    // An undo step that must survive.
    SaveUndoState(-1);
    SaveRestoreCopy();
    const std::string before = WorkEntityBytes();
    Write(Jobs("Jobs1/Bad.drw"), c.spoil(good));
    dialogs.messages.clear();
    EXPECT_FALSE(LoadDrawing("Jobs1", "Bad"));
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Load Error !"});
    EXPECT_EQ(MainSession.RecordCount, 3);
    EXPECT_EQ(WorkEntityBytes(), before);
    EXPECT_EQ(Drawing.JobName, "Other");
    EXPECT_EQ(Drawing.DrawingSaved, 0);
    EXPECT_TRUE(workfiles::SessionFilesOf(MainSession).CanUndo());
  }
}

// The header's count and the records in the file may differ: the load
// reads up to the count or the end of the file, whichever comes first, and
// tells how many records it counts that the file does not hold.
TEST_F(DrawingSaveLoad, ADrawingLoadsUpToItsHeaderCountOrItsEnd) {
  session.Add(canvastest::Line(0, 0, 50, 50));
  session.Add(canvastest::Punch(5, 6));
  ASSERT_EQ(SaveDrawing("Jobs1", "Good"), SaveResult::Saved);
  const std::string good = Read(Jobs("Jobs1/Good.drw"));
  ASSERT_EQ(good[94], 3);
  struct Case {
    int Count;     // the header's count as written
    int Records;   // the records the load brings in, header included
    std::vector<std::string> said;  // a count past the file's end is told
  };
  for (const Case& c : {Case{3, 3, {}}, Case{9, 3, {"6 Records Could Not Be Read !"}}, Case{2, 2, {}},
                        Case{1, 1, {}}, Case{0, 1, {}}}) {
    SCOPED_TRACE(c.Count);
    StartOther();
    std::string bytes = good;
    bytes[94] = static_cast<char>(c.Count);
    Write(Jobs("Jobs1/Counted.drw"), bytes);
    dialogs.messages.clear();
    ASSERT_TRUE(LoadDrawing("Jobs1", "Counted"));
    EXPECT_EQ(dialogs.Texts(), c.said);
    EXPECT_EQ(MainSession.RecordCount, c.Records);
    EXPECT_EQ(Drawing.JobName, "Counted");
    if (c.Records >= 2) EXPECT_EQ(session.Record(2).Type, core::TypeLineProfile);
    if (c.Records >= 3) EXPECT_EQ(session.Record(3).Type, core::TypePunch);
  }
}

TEST_F(DrawingSaveLoad, AFailedSaveKeepsTheEarlierFilesAndTheDrawingUnsaved) {
  session.Add(canvastest::Line(0, 0, 50, 50));
  ASSERT_EQ(SaveDrawing("Jobs1", "Kept"), SaveResult::Saved);
  const std::string drawing = Read(Jobs("Jobs1/Kept.drw"));
  const std::string picture = Read(Jobs("Jobs1/Kept.bmp"));
  session.Add(canvastest::Punch(5, 5));
  Drawing.DrawingSaved = 0;
  // The drawing's temporary file cannot be made.
  std::filesystem::create_directories(Jobs("Jobs1/Kept.drw.tmp/x"));
  dialogs.answers.push_back(platform::AnswerYes);
  EXPECT_EQ(SaveDrawing("Jobs1", "Kept"), SaveResult::Failed);
  EXPECT_EQ(dialogs.Texts().back(), "Disk Error !");
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  EXPECT_EQ(Read(Jobs("Jobs1/Kept.drw")), drawing);
  EXPECT_EQ(Read(Jobs("Jobs1/Kept.bmp")), picture);
  EXPECT_FALSE(std::filesystem::exists(Jobs("Jobs1/Kept.bmp.tmp")));
}

TEST_F(DrawingSaveLoad, ARefusedOverwriteWritesNothing) {
  session.Add(canvastest::Line(0, 0, 50, 50));
  Write(Jobs("Jobs1/Mine.drw"), "someone else's");
  dialogs.answers.push_back(platform::AnswerNo);
  EXPECT_EQ(SaveDrawing("Jobs1", "Mine"), SaveResult::Refused);
  EXPECT_EQ(Read(Jobs("Jobs1/Mine.drw")), "someone else's");
  EXPECT_FALSE(std::filesystem::exists(Jobs("Jobs1/Mine.bmp")));
}

struct NameCase {
  const char* name;
  const char* folder;
  const char* message;
};

TEST_F(DrawingSaveLoad, NamesBecomeOneEntryOfTheJobFolder) {
  session.Add(canvastest::Line(0, 0, 50, 50));
  const NameCase cases[] = {
      {"", "Jobs1", "Drawing Name Required !"},
      {"   ", "Jobs1", "Drawing Name Required !"},
      {"../Escaped", "Jobs1", "Invalid Drawing Name !"},
      {"..", "Jobs1", "Invalid Drawing Name !"},
      {"a/b", "Jobs1", "Invalid Drawing Name !"},
      {"a\\b", "Jobs1", "Invalid Drawing Name !"},
      {"tab\there", "Jobs1", "Invalid Drawing Name !"},
      {"Auto-Reposition", "Jobs1", "Invalid Drawing Name !\n\nReserved For System Use"},
      {"A23456789012345678901234567890123", "Jobs1", "Invalid Drawing Name !\n\n32 Characters Maximum"},
      // 32 characters as a record holds them, one a degree sign: refused
      // for that character, not for its length.
      {"A234567890123456789012345678901\u00B0", "Jobs1", "Invalid Drawing Name !"},
      {"A2345678901234567890123456789012\u00B0", "Jobs1", "Invalid Drawing Name !\n\n32 Characters Maximum"},
      {"Fine", "", "No Directory Selected !"},
      {"Fine", "..", "No Directory Selected !"},
      {"Fine", "../M1/Jobs1", "No Directory Selected !"},
      {"Fine", "Missing", "No Directory Selected !"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " in " + c.folder);
    dialogs.messages.clear();
    EXPECT_EQ(SaveDrawing(c.folder, c.name), SaveResult::Refused);
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{c.message});
    EXPECT_EQ(SavePart(c.folder, c.name), SaveResult::Refused);
  }
  EXPECT_FALSE(std::filesystem::exists(Jobs("Escaped.drw")));
  EXPECT_FALSE(std::filesystem::exists(Jobs("Jobs1/..drw")));
  EXPECT_EQ(SaveDrawing("Jobs1", "A2345678901234567890123456789012"), SaveResult::Saved);  // 32 characters
  EXPECT_EQ(SaveDrawing("Jobs1", "(a+b)&c_d-e.f g"), SaveResult::Saved);

  // A name read from elsewhere is no path either.
  Write(session.Dir() + "jobs/M1/Outside.drw", Read(Jobs("Jobs1/(a+b)&c_d-e.f g.drw")));
  dialogs.messages.clear();
  EXPECT_FALSE(LoadDrawing("Jobs1", "../Outside"));
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Load Error !"});
}

TEST_F(DrawingSaveLoad, AJobIsNotNamedAfterItsOwnPart) {
  EntityRecord part = canvastest::Punch(10, 10);
  part.Type = core::TypeMultiPart;
  part.Text = "Jobs2\\Panel";
  session.Add(part);
  EXPECT_EQ(SaveDrawing("Jobs1", "PANEL"), SaveResult::Refused);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Job Name Must Be Different To Single Part Name !"});
  EXPECT_EQ(SaveDrawing("Jobs1", "Sheet"), SaveResult::Saved);
  DrawingData saved;
  ASSERT_TRUE(ReadDrawingFile(Jobs("Jobs1/Sheet.drw"), saved));
  EXPECT_EQ(saved.Header.StatusCode, 500);
}

TEST_F(DrawingSaveLoad, LoadConvertsOlderAndForeignDrawings) {
  Machine.Quadrant = 1;
  EntityRecord header = canvastest::Header(1000, 500);
  header.CompSide = 1;  // the quadrant code where older drawings kept it
  header.EndComp = 0;
  EntityRecord line = canvastest::Line(0, 0, 10, 0, -1);
  EntityRecord arc = canvastest::Line(0, 0, 10, 0);
  arc.Type = core::TypeArcProfile;
  arc.Tool.Letter = "A";
  arc.IntParams[2] = -1;
  EntityRecord rectangle = Shape(core::TypeRectangle, 50, 50, 20, 10, 0, 0, 0);
  rectangle.IntParams[2] = 4;
  header.RecordCount = 4;
  ASSERT_TRUE(WriteDrawingFile(Jobs("Jobs1/Old.drw"), header, {line, arc, rectangle}));
  const std::string saved = Read(Jobs("Jobs1/Old.drw"));
  ASSERT_TRUE(LoadDrawing("Jobs1", "Old"));
  // The header is corrected in the work file; the user's drawing is only read.
  EXPECT_EQ(Read(Jobs("Jobs1/Old.drw")), saved);
  EXPECT_EQ(session.Record(1).CompSide, 0);
  EXPECT_EQ(session.Record(2).CompSide, -1);  // same machine: kept
  EXPECT_EQ(session.Record(3).IntParams[2], 0);
  EXPECT_EQ(session.Record(4).Params[1], -20.0f);
  EXPECT_EQ(session.Record(4).Params[2], -10.0f);
  EXPECT_EQ(session.Record(4).IntParams[2], -1);

  // Made for a machine of another quadrant code: left and right exchanged.
  Machine.Quadrant = 0;
  ASSERT_TRUE(LoadDrawing("Jobs1", "Old"));
  EXPECT_EQ(session.Record(2).CompSide, 1);
  EXPECT_EQ(session.Record(1).EndComp, 0);
}

// A drawing of many blocks (read, converted and written on several
// threads) loads as its records converted one by one: made for another
// machine's quadrant code (the sides of lines exchanged), round-tool arcs'
// option cleared, marks cleared, records of no kept type dropped at block
// edges, and a bend line behind the others brought to the front.
TEST_F(DrawingSaveLoad, ADrawingOfManyBlocksLoadsAsItsRecordsConvertedOneByOne) {
  Machine.Quadrant = 0;
  EntityRecord header = canvastest::Header(1000, 500);
  header.EndComp = 1;
  header.CompSide = 0;
  for (const bool reordered : {false, true}) {
    SCOPED_TRACE(reordered ? "records dropped, a bend line behind" : "in place");
    std::vector<EntityRecord> records, expected;
    for (int i = 0; i < 9300; ++i) {
      const float at = static_cast<float>(i % 97);
      EntityRecord r;
      switch (i % 4) {
        case 0: r = canvastest::Line(at, 0, at + 5, 1, static_cast<std::int16_t>(i % 3 - 1)); break;
        case 1:
          r = canvastest::Line(at, 2, at + 4, 3);
          r.Type = core::TypeArcProfile;
          r.Tool.Letter = "A";
          r.IntParams[2] = -1;
          break;
        case 2: r = canvastest::Punch(at, static_cast<float>(i / 97)); break;
        default: r = canvastest::Line(at, 4, at + 1, 6, 1); r.MarkFlag = -1; break;
      }
      if (reordered && (i == 1022 || i == 4097 || i == 8190)) {
        EntityRecord odd = canvastest::Punch(1, 1);
        odd.Type = 999;  // not kept
        records.push_back(odd);
      }
      if (reordered && i == 9000) r = EveryEntityType()[0];
      records.push_back(r);
      if (r.Type == core::TypeLineProfile) r.CompSide = static_cast<std::int16_t>(-r.CompSide);
      if (r.Type == core::TypeArcProfile) r.IntParams[2] = 0;
      r.MarkFlag = 0;
      expected.push_back(r);
    }
    std::stable_partition(expected.begin(), expected.end(),
                          [](const EntityRecord& r) { return r.Type == core::TypeBendLine; });
    header.RecordCount = static_cast<std::int32_t>(records.size() + 1);
    ASSERT_TRUE(WriteDrawingFile(Jobs("Jobs1/Many.drw"), header, records));
    StartOther();
    ASSERT_TRUE(LoadDrawing("Jobs1", "Many"));
    ASSERT_EQ(MainSession.RecordCount, static_cast<std::int32_t>(expected.size() + 1));
    EXPECT_EQ(session.Record(1).EndComp, 0);
    for (std::size_t i = 0; i < expected.size(); ++i)
      ASSERT_EQ(session.Record(static_cast<std::int32_t>(i) + 2), expected[i]) << "record " << i + 2;
    EXPECT_EQ(Read(Prog("DrawMain.drw")).size(), (expected.size() + 1) * core::kEntityRecordSize);
    // The work file's store holds what a store opened on the work file
    // holds: the records, their boxes and marks.
    workfiles::RecordStore reread;
    ASSERT_TRUE(reread.Open(WorkFiles.Main.Path(), core::kEntityRecordSize));
    ASSERT_EQ(reread.Boxes().size(), WorkFiles.Main.Boxes().size());
    for (std::size_t i = 0; i < reread.Boxes().size(); ++i) {
      const core::RecordBox &a = reread.Boxes()[i], &b = WorkFiles.Main.Boxes()[i];
      ASSERT_TRUE(a.Type == b.Type && a.Low == b.Low && a.High == b.High) << "box " << i;
    }
    EXPECT_EQ(reread.HasMarks(), WorkFiles.Main.HasMarks());
    for (long n = 1; n <= reread.RecordCount(); ++n) ASSERT_EQ(reread.Record(n), WorkFiles.Main.Record(n));
    // The restore copy holds the work file as the load left it, byte for
    // byte, its header included.
    EXPECT_TRUE(RestoreCopy() == Read(Prog("DrawMain.drw")));
  }
}

// Drawings loaded one after another, each over the one before (whose boxes
// and marks' room the next load takes up again): the store holds each
// drawing's boxes and marks as a store opened on its work file does, none
// left of a drawing before.
TEST_F(DrawingSaveLoad, DrawingsLoadedOneAfterAnotherHoldOnlyTheirOwnBoxes) {
  const auto drawing = [](int records, float shift, bool marked) {
    std::vector<EntityRecord> all;
    for (int i = 0; i < records; ++i) {
      const float at = static_cast<float>(i % 61) + shift;
      EntityRecord r = i % 2 == 0 ? canvastest::Line(at, shift, at + 3, 2 * shift + 1)
                                  : canvastest::Punch(at, static_cast<float>(i / 61) - shift);
      if (marked && i % 5 == 0) r.MarkFlag = -1;
      all.push_back(r);
    }
    return all;
  };
  const struct {
    const char* name;
    int records;
    float shift;
  } drawings[] = {{"A", 3000, 0}, {"B", 2900, 40}, {"C", 3100, -25}};
  for (const auto& d : drawings) {
    EntityRecord header = canvastest::Header(1000, 500);
    header.RecordCount = d.records + 1;
    ASSERT_TRUE(WriteDrawingFile(Jobs(std::string("Jobs1/") + d.name + ".drw"), header, drawing(d.records, d.shift, true)));
  }
  StartOther();
  for (const char* name : {"A", "A", "B", "C", "A", "C", "B"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(LoadDrawing("Jobs1", name));
    workfiles::RecordStore reread;
    ASSERT_TRUE(reread.Open(WorkFiles.Main.Path(), core::kEntityRecordSize));
    ASSERT_EQ(WorkFiles.Main.Boxes().size(), reread.Boxes().size());
    for (std::size_t i = 0; i < reread.Boxes().size(); ++i) {
      const core::RecordBox &a = reread.Boxes()[i], &b = WorkFiles.Main.Boxes()[i];
      ASSERT_TRUE(a.Type == b.Type && a.ToolLetter == b.ToolLetter && a.Low == b.Low && a.High == b.High) << "box " << i;
    }
    EXPECT_FALSE(WorkFiles.Main.HasMarks());
    EXPECT_EQ(reread.HasMarks(), WorkFiles.Main.HasMarks());
    for (long n = 1; n <= reread.RecordCount(); n += 7) ASSERT_EQ(reread.Record(n), WorkFiles.Main.Record(n));
  }
}

// The records a load decodes as it writes them are those the work file's
// bytes give, every one of them and all held decoded:
// for the first load of a program (its store's room empty), and for loads
// into the room a larger or a smaller drawing left.
TEST_F(DrawingSaveLoad, ALoadedStoreHoldsTheRecordsAFreshReadGives) {
  const auto drawing = [](int records, float shift) {
    std::vector<EntityRecord> all;
    for (int i = 0; i < records; ++i) {
      const float at = static_cast<float>(i % 53) + shift;
      EntityRecord r = i % 3 == 0 ? canvastest::Punch(at, static_cast<float>(i / 53))
                                  : canvastest::Line(at, shift, at + 2, shift + static_cast<float>(i % 7));
      r.Name = i % 2 == 0 ? "Line Profile" : "Punch";
      r.Params[7] = static_cast<float>(i) * 0.25f;
      all.push_back(r);
    }
    return all;
  };
  const struct {
    const char* name;
    int records;
    float shift;
  } drawings[] = {{"Big", 5200, 3}, {"Small", 1500, -8}, {"Mid", 3300, 11}};
  for (const auto& d : drawings) {
    EntityRecord header = canvastest::Header(1000, 500);
    header.RecordCount = d.records + 1;
    ASSERT_TRUE(WriteDrawingFile(Jobs(std::string("Jobs1/") + d.name + ".drw"), header, drawing(d.records, d.shift)));
  }
  // A store opened afresh holds no room of decoded records: the first load
  // of the program.
  WorkFiles.Main.Close();
  ASSERT_TRUE(workfiles::OpenMainWorkFile());
  for (const char* name : {"Mid", "Big", "Small", "Mid", "Big"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(LoadDrawing("Jobs1", name));
    ASSERT_NE(WorkFiles.Main.DecodedRun(), nullptr);
    const FileRecords reread = ReadFileRecords(WorkFiles.Main.Path());
    ASSERT_EQ(static_cast<long>(reread.Records.size()), WorkFiles.Main.RecordCount());
    ASSERT_EQ(static_cast<std::int32_t>(reread.Records.size()), MainSession.RecordCount);
    const EntityRecord* held = WorkFiles.Main.DecodedRun();
    for (std::size_t i = 0; i < reread.Records.size(); ++i) ASSERT_EQ(held[i], reread.Records[i]) << "record " << i + 1;
  }
}

// A drawing of many blocks, converted and written by several threads at
// once into the work file and the restore copy: a write of the load that
// fails, whichever thread makes it and wherever it falls among the others,
// takes the load back once every thread is done. The drawing before
// stays, with its restore copy, and "Load Error !" is said once; a write
// that does not fail leaves the load as one with none failing does.
TEST_F(DrawingSaveLoad, AWriteThatFailsWhileSeveralThreadsWriteTheBlocksTakesTheLoadBack) {
  std::vector<EntityRecord> records;
  for (int i = 0; i < 12 * 1024; ++i) {
    const float at = static_cast<float>(i % 89);
    records.push_back(i % 3 == 0 ? canvastest::Line(at, 1, at + 2, 7) : canvastest::Punch(at, static_cast<float>(i / 89)));
  }
  EntityRecord header = canvastest::Header(1000, 500);
  header.RecordCount = static_cast<std::int32_t>(records.size() + 1);
  ASSERT_TRUE(WriteDrawingFile(Jobs("Jobs1/Blocks.drw"), header, records));
  StartOther();
  ASSERT_TRUE(LoadDrawing("Jobs1", "Blocks"));
  const std::string loaded = Read(Prog("DrawMain.drw"));
  ASSERT_TRUE(RestoreCopy() == loaded);
  int workFailures = 0, copyFailures = 0;
  for (long k = 1;; ++k) {
    const FailedLoad load = LoadWithWriteFailing(k, "Blocks");
    if (!load.Reached) break;
    SCOPED_TRACE(load.Failed);
    if (OnTheRestoreCopy(load.Failed)) ++copyFailures;
    if (load.Failed.find("DrawLoad.drw") != std::string::npos) ++workFailures;
    if (!load.Loaded) {
      EXPECT_EQ(load.LoadErrors, 1);
      EXPECT_EQ(dialogs.messages.size(), 1u);
      EXPECT_EQ(MainSession.RecordCount, 3);
      EXPECT_EQ(session.Record(3), canvastest::Punch(7, 8));
      EXPECT_TRUE(RestoreCopy() == load.RestoreBefore);
      continue;
    }
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(MainSession.RecordCount, header.RecordCount);
    EXPECT_TRUE(Read(Prog("DrawMain.drw")) == loaded);
    EXPECT_TRUE(RestoreCopy() == loaded);
  }
  // The blocks' writes were among those failed. The threads' writes fall
  // in another order in each run, so a block's write may come at a k
  // already passed: most of the twelve blocks, not each, are met. The
  // restore copy is made after the load, by the settler: of the load's own
  // writes only the one that begins it (the record of its pieces).
  EXPECT_GE(workFailures, 6);
  EXPECT_EQ(copyFailures, 1);
}

// A drawing of 3000 lines and punches in turn, `extra` after the 1500th,
// written as the drawing file `path`.
void WriteLinesAndPunches(const std::string& path, const std::vector<EntityRecord>& extra) {
  std::vector<EntityRecord> records;
  for (int i = 0; i < 3000; ++i) {
    const float at = static_cast<float>(i % 97);
    records.push_back(i % 2 == 0 ? canvastest::Line(at, 5, at + 3, 9) : canvastest::Punch(at, static_cast<float>(i / 97)));
    if (i == 1500) records.insert(records.end(), extra.begin(), extra.end());
  }
  EntityRecord header = canvastest::Header(1000, 500);
  header.RecordCount = static_cast<std::int32_t>(records.size() + 1);
  ASSERT_TRUE(WriteDrawingFile(path, header, records));
}

// Where the load's redraw only reads the records (lines and punches), the
// canvas is drawn while the restore copy is written; where it writes
// records (a sheet move stores its limits, a Move is joined) or its tool is
// associative, the copy comes first. Either way the restore copy is the
// work file as the load wrote it and the canvas the one a redraw draws
// afterwards. A write of the load that fails takes the load back: the
// drawing before stays, with its restore copy, and "Load Error !" is said
// once. A piece of the copy that fails (a redraw that writes records
// copies what it reaches first) leaves the copy to be made again at the
// first change's end.
TEST_F(DrawingSaveLoad, ALoadDrawsTheCanvasWhileItWritesTheRestoreCopyWhereTheRedrawOnlyReads) {
  EntityRecord associative = canvastest::Punch(50, 60);
  associative.Tool.Tooled = -1;
  associative.Tool.Letter = "U";
  EntityRecord move;
  for (const EntityRecord& r : EveryEntityType())
    if (r.Type == core::TypeMove) move = r;
  ASSERT_EQ(move.Type, core::TypeMove);
  struct Case {
    const char* name;
    std::vector<EntityRecord> extra;
    bool alone;
    bool writesAfterTheCopyBegins;  // the redraw stores a sheet move's limits
  };
  const std::vector<Case> cases = {{"lines and punches", {}, true, false},
                                   {"a sheet move", {canvastest::Reposition(40)}, false, true},
                                   {"a Move", {move}, false, false},
                                   {"an associative tool", {associative}, false, false}};
  platform::CanvasSurface canvas(400, 300);
  DrawSurfaces.Main = &canvas;
  const auto link = MainSession.Links.Redraw;
  MainSession.Links.Redraw = [](std::int16_t reconnect) { RedrawDrawing(reconnect); };
  RedrawThreads = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(WriteLinesAndPunches(Jobs("Jobs1/Drawn.drw"), c.extra));
    StartOther();
    ASSERT_TRUE(workfiles::StartDrawingSession());
    ASSERT_FALSE(RestoreCopy().empty());
    ASSERT_TRUE(LoadDrawing("Jobs1", "Drawn"));
    EXPECT_EQ(RedrawLeavesRecordsAlone(-1), c.alone);
    EXPECT_TRUE(dialogs.messages.empty());
    // (The redraw stores a sheet move's limits after the copy.)
    const auto copied = [&] {
      return c.alone ? RestoreCopy() == Read(Prog("DrawMain.drw"))
                     : RestoreCopy().size() == Read(Prog("DrawMain.drw")).size();
    };
    EXPECT_TRUE(copied());
    const std::vector<std::uint32_t> loaded = canvas.Pixels();
    RedrawDrawing(-1);
    EXPECT_TRUE(canvas.Pixels() == loaded);

    // Each write of the load failing in turn.
    int copyFailures = 0;
    for (long k = 1;; ++k) {
      const FailedLoad load = LoadWithWriteFailing(k, "Drawn");
      if (!load.Reached) break;
      SCOPED_TRACE(load.Failed);
      if (!load.Loaded) {
        EXPECT_EQ(load.LoadErrors, 1);
        EXPECT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(MainSession.RecordCount, 3);
        EXPECT_TRUE(RestoreCopy() == load.RestoreBefore);
        if (OnTheRestoreCopy(load.Failed)) ++copyFailures;
        continue;
      }
      EXPECT_TRUE(dialogs.messages.empty());
      // A piece of the restore copy that could not be copied as the redraw
      // wrote over it fails that write as a failed write of the work file
      // does: the load stands, and the copy is whole all the same.
      if (OnTheRestoreCopy(load.Failed)) ++copyFailures;
      EXPECT_TRUE(copied());
    }
    // The copy is made after the load, by the settler: of the load's own
    // writes only the one that begins it (the record of its pieces), and
    // those of a redraw that writes records, which copy what they reach
    // first unless the settler has copied it already.
    if (c.writesAfterTheCopyBegins)
      EXPECT_GE(copyFailures, 1);
    else
      EXPECT_EQ(copyFailures, 1);
  }
  RedrawThreads = 0;
  MainSession.Links.Redraw = link;
  DrawSurfaces.Reset();
}

// Refused once its records are converted and written: the work drawing
// stays, its records read as they were (those the store held decoded
// before are read back from the work file).
TEST_F(DrawingSaveLoad, ADrawingWithMoreSheetMovesThanRangesIsRefused) {
  EntityRecord header = canvastest::Header(1000, 500);
  std::vector<EntityRecord> moves(61, canvastest::Reposition(10));
  header.RecordCount = 62;
  ASSERT_TRUE(WriteDrawingFile(Jobs("Jobs1/Moves.drw"), header, moves));
  StartOther();
  WorkFiles.Main.DecodeAll();
  const std::string before = WorkEntityBytes();
  const EntityRecord line = session.Record(2), punch = session.Record(3);
  dialogs.messages.clear();
  EXPECT_FALSE(LoadDrawing("Jobs1", "Moves"));
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Load Error !"});
  EXPECT_EQ(MainSession.RecordCount, 3);
  EXPECT_EQ(WorkEntityBytes(), before);
  EXPECT_EQ(session.Record(2), line);
  EXPECT_EQ(session.Record(3), punch);
  EXPECT_EQ(session.Record(1).Params[1], 300.0f);
  EXPECT_EQ(Drawing.JobName, "Other");
  EXPECT_FALSE(std::filesystem::exists(Prog("DrawLoad.drw")));
  moves.pop_back();
  header.RecordCount = 61;
  ASSERT_TRUE(WriteDrawingFile(Jobs("Jobs1/Moves.drw"), header, moves));
  EXPECT_TRUE(LoadDrawing("Jobs1", "Moves"));
}

// A load refused once its records are converted (decoded into the room of
// the work file's store lent for them) leaves the work drawing to be
// redrawn as it was: what the redraw kept of its records is read again.
TEST_F(DrawingSaveLoad, TheWorkDrawingIsRedrawnAsItWasAfterARefusedLoad) {
  EntityRecord header = canvastest::Header(1000, 500);
  std::vector<EntityRecord> moves(61, canvastest::Reposition(10));
  header.RecordCount = 62;
  ASSERT_TRUE(WriteDrawingFile(Jobs("Jobs1/Moves.drw"), header, moves));
  StartOther();
  session.Add(canvastest::Line(10, 10, 280, 180));
  session.Add(canvastest::Line(10, 180, 280, 10));
  platform::CanvasSurface canvas(400, 300);
  DrawSurfaces.Main = &canvas;
  RedrawThreads = 3;  // the pass draws the records the redraw kept, on threads
  RedrawDrawing(0);
  ASSERT_EQ(RedrawThreadsUsed, 3);
  const std::vector<std::uint32_t> before = canvas.Pixels();
  EXPECT_FALSE(LoadDrawing("Jobs1", "Moves"));
  RedrawDrawing(0);
  EXPECT_TRUE(canvas.Pixels() == before);
  RedrawThreads = 0;
  DrawSurfaces.Reset();
}

TEST_F(DrawingSaveLoad, PartModeCopiesThePartWorkFile) {
  Write(Prog("DrawPart.drw"), "part records");
  Write(Prog("DrawPart.seq"), "part stations");
  Write(Prog("DrawPart.inf"), "not copied");
  Drawing.JobName = "Job";
  ASSERT_EQ(SavePart("Jobs2", "Bracket"), SaveResult::Saved);
  EXPECT_EQ(Read(Jobs("Jobs2/Bracket.drw")), "part records");
  EXPECT_EQ(Read(Jobs("Jobs2/Bracket.seq")), "part stations");
  EXPECT_FALSE(std::filesystem::exists(Jobs("Jobs2/Bracket.inf")));
  EXPECT_EQ(Drawing.PartName, "Bracket");
  EXPECT_EQ(Drawing.PartRelativePath, "Jobs2\\Bracket");
  EXPECT_EQ(Drawing.JobName, "Job");
}

TEST_F(DrawingSaveLoad, SpecialToolsGoIntoTheIndexAndTheirOutlineFile) {
  session.Put(1, canvastest::Header(1000, 500));
  session.Add(canvastest::Line(500, 250, 600, 250, 1));
  session.Add(canvastest::Punch(1, 1));  // not part of an outline
  Write(Prog("Tools/Lib.lkp"), "Round, 0 \r\n\r\n******\r\n");
  Write(Prog("Tools/Lib.0"), "");
  Drawing.JobName = "Job";
  Drawing.DrawingSaved = 0;
  ASSERT_EQ(SaveSpecialTool("Hook"), SaveResult::Saved);
  EXPECT_EQ(Read(Prog("Tools/Lib.lkp")), "Round, 0\r\nHook, 1 \r\n******\r\n");
  DrawingData outline;
  ASSERT_TRUE(ReadDrawingFile(Prog("Tools/Lib.1"), outline));
  ASSERT_EQ(outline.Entities.size(), 1u);
  EXPECT_EQ(outline.Entities[0].Points[1].X, 0.0f);
  EXPECT_EQ(outline.Entities[0].Points[3].X, 100.0f);
  EXPECT_EQ(outline.Entities[0].CompSide, 0);
  EXPECT_EQ(Drawing.JobName, "Job");
  EXPECT_EQ(Drawing.DrawingSaved, 0);

  // Overwritten: the same number, the index as it was.
  const std::string index = Read(Prog("Tools/Lib.lkp"));
  dialogs.answers.push_back(platform::AnswerYes);
  ASSERT_EQ(SaveSpecialTool("Hook"), SaveResult::Saved);
  EXPECT_EQ(dialogs.Texts().back(), "Special Tool Already Exists !\n\nOverwrite it ?");
  EXPECT_EQ(Read(Prog("Tools/Lib.lkp")), index);
  for (const char* bad : {"", "A234567890123456789", "../x", "a/b"}) {
    dialogs.messages.clear();
    EXPECT_EQ(SaveSpecialTool(bad), SaveResult::Refused) << bad;
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid Tool Name !"});
  }
}

// The 18-character limit of a tool name counts characters; a character
// that is not a name character is refused whatever the length.
TEST_F(DrawingSaveLoad, SpecialToolNamesAreCountedInCharacters) {
  session.Put(1, canvastest::Header(1000, 500));
  session.Add(canvastest::Line(500, 250, 600, 250, 1));
  Write(Prog("Tools/Lib.lkp"), "******\r\n");
  struct Case {
    const char* name;
    SaveResult result;
  };
  const Case cases[] = {
      {"A23456789012345678", SaveResult::Saved},         // 18 characters
      {"A2345678901234567\u00B0", SaveResult::Refused},  // 18 characters, one not a name character
      {"A234567890123456789", SaveResult::Refused},      // 19 characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.messages.clear();
    EXPECT_EQ(SaveSpecialTool(c.name), c.result);
    if (c.result == SaveResult::Refused)
      EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid Tool Name !"});
    else
      EXPECT_TRUE(dialogs.messages.empty());
  }
}

// A drawing the user may only read loads: the loader only reads it, and
// writing happens through the save's replacement.
TEST_F(DrawingSaveLoad, ADrawingThatMayOnlyBeReadLoads) {
  session.Add(canvastest::Line(0, 0, 50, 50));
  ASSERT_EQ(SaveDrawing("Jobs1", "Locked"), SaveResult::Saved);
  const std::string path = Jobs("Jobs1/Locked.drw");
  // Root opens a file of mode 0444 for writing all the same: there the file
  // is made immutable, which nobody may open for writing.
  ReadOnlyFile locked(path);
  if (!locked.Ok()) GTEST_SKIP() << "this file system cannot make a file read-only for this user";
  StartOther();
  dialogs.messages.clear();
  ASSERT_TRUE(LoadDrawing("Jobs1", "Locked"));
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(Drawing.JobName, "Locked");
  EXPECT_EQ(MainSession.RecordCount, 2);
}

// The job folder of a load is one entry of the machine's folder, as the
// save's is: ".." or a path is refused and the drawing stays.
TEST_F(DrawingSaveLoad, ALoadOutsideTheJobFoldersIsRefused) {
  session.Add(canvastest::Line(0, 0, 50, 50));
  ASSERT_EQ(SaveDrawing("Jobs1", "Inside"), SaveResult::Saved);
  // The same drawing one folder up, where ".." as the job folder would reach.
  Write(session.Dir() + "jobs/Inside.drw", Read(Jobs("Jobs1/Inside.drw")));
  for (const char* folder : {"..", "../M1/Jobs1", "Jobs1/.."}) {
    SCOPED_TRACE(folder);
    StartOther();
    dialogs.messages.clear();
    EXPECT_FALSE(LoadDrawing(folder, "Inside"));
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Load Error !"});
    EXPECT_EQ(Drawing.JobName, "Other");
    EXPECT_EQ(MainSession.RecordCount, 3);
  }
  EXPECT_TRUE(LoadDrawing("Jobs1", "Inside"));
}

}  // namespace

TEST_F(DrawingSaveLoad, BendFilesOfThreeDigitBendsTravelToo) {
  session.Add(canvastest::Line(0, 0, 100, 0));
  Write(Prog("DrawMain.b100"), std::string("\x02\x00\x00\x00\x01\x00", 6));
  ASSERT_EQ(SaveDrawing("Jobs1", "Long"), SaveResult::Saved);
  EXPECT_EQ(Read(Jobs("Jobs1/Long.b100")), Read(Prog("DrawMain.b100")));
  std::filesystem::remove(Prog("DrawMain.b100"));
  ASSERT_TRUE(LoadDrawing("Jobs1", "Long"));
  EXPECT_EQ(Read(Prog("DrawMain.b100")), Read(Jobs("Jobs1/Long.b100")));
}

// A save over the job's earlier files leaves every companion that holds
// what it would be given as it is (the same file, never written again nor
// renamed), and replaces those that changed.
TEST_F(DrawingSaveLoad, ASaveLeavesTheCompanionsThatDidNotChangeAsTheyAre) {
  session.Add(canvastest::Line(0, 0, 100, 0));
  Write(Prog("DrawMain.seq"), "stations");
  Write(Prog("DrawMain.b01"), std::string("\x02\x00\x00\x00\x01\x00", 6));
  Write(Prog("DrawMain.inf"), "notes\r\n");
  ASSERT_EQ(SaveDrawing("Jobs1", "Part"), SaveResult::Saved);
  const auto identity = [this](const char* ext) { return platform::IdentityOfPath(Jobs(std::string("Jobs1/Part") + ext)); };
  const platform::FileIdentity seq = identity(".seq"), bend = identity(".b01"), notes = identity(".inf");
  ASSERT_GE(seq.Size, 0);
  ASSERT_GE(bend.Size, 0);
  // The notes change; the stations and the bend file do not.
  Write(Prog("DrawMain.inf"), "other notes\r\n");
  session.Add(canvastest::Line(0, 0, 0, 100));
  dialogs.answers.push_back(platform::AnswerYes);  // overwrite
  ASSERT_EQ(SaveDrawing("Jobs1", "Part"), SaveResult::Saved);
  EXPECT_EQ(identity(".seq"), seq);
  EXPECT_EQ(identity(".b01"), bend);
  EXPECT_FALSE(identity(".inf") == notes);
  EXPECT_EQ(Read(Jobs("Jobs1/Part.seq")), "stations");
  EXPECT_EQ(Read(Jobs("Jobs1/Part.b01")), Read(Prog("DrawMain.b01")));
  EXPECT_EQ(Read(Jobs("Jobs1/Part.inf")), "other notes\r\n");
  ASSERT_TRUE(LoadDrawing("Jobs1", "Part"));
  EXPECT_EQ(MainSession.RecordCount, 3);
  EXPECT_EQ(Read(Prog("DrawMain.seq")), "stations");
}


// A load tells the store what the drawing's records after the header are,
// as their boxes give them; the store keeps it as records are written.
// Each pass that looks only at some kinds of record
// finds from it what it finds looking at every record.
TEST_F(DrawingSaveLoad, ALoadedStoreKnowsWhatItsRecordsAreAsTheyAreWritten) {
  EntityRecord associative = canvastest::Punch(50, 60);
  associative.Tool.Tooled = -1;
  associative.Tool.Letter = "U";
  struct Case {
    const char* name;
    std::vector<EntityRecord> extra;
  };
  const std::vector<Case> cases = {
      {"lines and punches", {}},
      {"a sheet move", {canvastest::Reposition(40)}},
      {"a flip and a turn", {canvastest::FlipRotate(90, 1, 0), canvastest::Reposition(25)}},
      {"an associative tool", {associative}}};
  // What the passes find: the sheet scan over every record and whether the
  // redraw leaves the records alone, with and without joined moves.
  struct Found {
    std::vector<std::int16_t> Chain;
    std::vector<std::array<float, 4>> Ranges;
    double Offset = 0;
    int RangeIndex = 0;
    double SheetX = 0, SheetY = 0;
    bool AloneJoined = false, Alone = false;
    bool operator==(const Found&) const = default;
  };
  const auto find = [] {
    Found f;
    ScanSheetTo(MainSession.RecordCount);
    f.Chain = SheetScan.SheetTransformChain;
    for (const RepositionRange& r : SheetScan.RepositionRanges)
      f.Ranges.push_back({static_cast<float>(r.FirstRecord), static_cast<float>(r.LastRecord), r.LowerLimitX, r.UpperLimitX});
    f.Offset = SheetScan.RepositionOffset;
    f.RangeIndex = SheetScan.RepositionRangeIndex;
    f.SheetX = Drawing.SheetX;
    f.SheetY = Drawing.SheetY;
    f.AloneJoined = RedrawLeavesRecordsAlone(-1);
    f.Alone = RedrawLeavesRecordsAlone(0);
    return f;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(WriteLinesAndPunches(Jobs("Jobs1/Kinds.drw"), c.extra));
    ASSERT_TRUE(LoadDrawing("Jobs1", "Kinds"));
    const workfiles::RecordKinds* kinds = WorkFiles.Main.KnownKinds();
    ASSERT_NE(kinds, nullptr);
    workfiles::RecordKinds expected;
    const std::vector<core::RecordBox>& boxes = WorkFiles.Main.Boxes();
    ASSERT_EQ(boxes.size(), 3000 + c.extra.size() + 1);
    for (std::size_t i = 1; i < boxes.size(); ++i) expected.Take(boxes[i]);
    EXPECT_EQ(kinds->Types, expected.Types);
    EXPECT_EQ(kinds->OtherTypes, expected.OtherTypes);
    EXPECT_EQ(kinds->LibraryTooling, expected.LibraryTooling);
    for (const EntityRecord& r : c.extra) EXPECT_TRUE(kinds->Has(r.Type)) << r.Type;
    EXPECT_EQ(kinds->LibraryTooling, c.name == std::string("an associative tool"));
    EXPECT_FALSE(kinds->Has(core::TypeHeader));  // the header is not among them
    const Found known = find();
    // The header written: still known.
    ASSERT_TRUE(WorkFiles.Main.WriteRecord(1, WorkFiles.Main.Record(1)));
    EXPECT_NE(WorkFiles.Main.KnownKinds(), nullptr);
    EXPECT_TRUE(find() == known);
    // A record past the header written (a line, its type and box as they
    // were): still known, the passes find the same.
    EntityRecord line = WorkFiles.Main.Record(2);
    ASSERT_EQ(line.Type, core::TypeLineProfile);
    line.Params[9] += 1;
    ASSERT_TRUE(WorkFiles.Main.WriteRecord(2, line));
    ASSERT_NE(WorkFiles.Main.KnownKinds(), nullptr);
    EXPECT_TRUE(find() == known);
    // The last record written over by a line, then cut off: the kinds kept
    // may name what is gone, and the passes still find what the records
    // give.
    const long last = static_cast<long>(WorkFiles.Main.Boxes().size());
    const EntityRecord lastRecord = WorkFiles.Main.Record(last);
    ASSERT_TRUE(WorkFiles.Main.WriteRecord(last + 1, lastRecord));
    ASSERT_TRUE(WorkFiles.Main.WriteRecord(last, line));
    ASSERT_TRUE(WorkFiles.Main.Truncate(last));
    ASSERT_TRUE(WorkFiles.Main.WriteRecord(last, lastRecord));
    ASSERT_TRUE(WorkFiles.Main.Truncate(last));
    ASSERT_NE(WorkFiles.Main.KnownKinds(), nullptr);
    EXPECT_TRUE(find() == known);
  }
}

}  // namespace filestest
