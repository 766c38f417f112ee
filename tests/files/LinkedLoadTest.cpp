// The load of a drawing whose bytes it leaves as they are: the work file
// is the drawing's own file under a second name, none of its bytes
// written, and nothing the session does after (a change, an undo, marks, a
// save elsewhere, the copies made aside, a kill and the recovery) reaches
// the drawing's file. A drawing the load changes, or may not take so, is
// written as any other.

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "FileSizeLimit.h"
#include "FilesFixture.h"
#include "KillChild.h"
#include "canvas_core/Primitives.h"
#include "core/Bytes.h"
#include "core/Settings.h"
#include "files/DrawingLoad.h"
#include "files/DrawingSave.h"
#include "files/KeptDrawing.h"
#include "render/DrawEntity.h"
#include "platform/Application.h"
#include "platform/CanvasSurface.h"
#include "platform/DirectFile.h"
#include "platform/Files.h"
#include "workfiles/Recovery.h"
#include "workfiles/RecordStore.h"
#include "workfiles/SessionState.h"
#include "workfiles/SubsystemLinks.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace filestest {
namespace {

namespace fs = std::filesystem;
constexpr std::size_t kSize = core::kEntityRecordSize;

// A file's device and inode: which file a name is.
std::pair<std::uint64_t, std::uint64_t> FileOf(const std::string& path) {
  const platform::FileIdentity id = platform::IdentityOfPath(platform::ResolvePath(path));
  return {id.Device, id.Inode};
}

class LinkedLoad : public FilesFixture {
 protected:
  LinkedLoad() {
    // 2500 punches: a drawing of more than a megabyte, saved as the program
    // saves it (no marks, its header as a load writes it).
    for (int i = 0; i < 2500; ++i)
      session.Add(canvastest::Punch(static_cast<float>(i % 50), static_cast<float>(i / 50)));
    EXPECT_EQ(SaveDrawing("Jobs1", "Large"), SaveResult::Saved);
    drawing = Jobs("Jobs1/Large.drw");
    saved = Read(drawing);
    savedAs = FileOf(drawing);
    StartOther();
  }
  ~LinkedLoad() override { SubsystemLinks.FinishTakeOverJournal = nullptr; }

  // A small drawing of its own in the work file, which the load replaces.
  void StartOther() {
    session.Put(1, canvastest::Header(300, 200));
    MainSession.RecordCount = 1;
    session.Add(canvastest::Line(1, 2, 3, 4));
    Drawing.DrawingSaved = -1;
    Drawing.JobName = "Other";
  }
  // A change as a command's Ok makes it: a punch added.
  void Ok() {
    SaveUndoState(-1);
    session.Add(canvastest::Punch(500, 500));
    SaveRestoreCopy();
  }
  std::string Work() const { return Prog("DrawMain.drw"); }
  std::string Base() const { return platform::ResolvePath(RestoreCopyStem() + ".drw"); }
  // The drawing's file as it was saved: its bytes, the same file, no other
  // name.
  void ExpectDrawingUntouched() const {
    EXPECT_TRUE(Read(drawing) == saved) << "the drawing's bytes changed";
    EXPECT_EQ(FileOf(drawing), savedAs);
    EXPECT_EQ(platform::LinkCountOfPath(platform::ResolvePath(drawing)), 1);
  }

  // The load's hooks as they were, put back at the end of a test that sets
  // them, however it ends.
  struct HooksPutBack {
    DrawingFileHookSet hooks = DrawingFileHooks;
    ~HooksPutBack() { DrawingFileHooks = hooks; }
  };
  // `bytes` with the header's count set to the records they hold.
  static std::string WithCount(std::string bytes) {
    core::EntityRecord header;
    core::ReadEntity(reinterpret_cast<const std::uint8_t*>(bytes.data()), header);
    header.RecordCount = static_cast<std::int32_t>(bytes.size() / kSize);
    const std::vector<std::uint8_t> first = core::EntityToBytes(header);
    bytes.replace(0, kSize, reinterpret_cast<const char*>(first.data()), kSize);
    return bytes;
  }
  // The file at `path` made to hold `bytes` in place, as another program
  // writes it: the same file, cut or grown to their size.
  void WriteInPlace(const std::string& path, const std::string& bytes) const {
    const std::string host = platform::ResolvePath(path);
    {
      std::fstream f(host, std::ios::in | std::ios::out | std::ios::binary);
      ASSERT_TRUE(f.is_open());
      f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    fs::resize_file(host, bytes.size());
  }
  // The drawing's file last written a while ago, as a drawing saved before
  // its load: a write of it then shows a later time (a file's times move in
  // steps of a few milliseconds).
  static void SavedEarlier(const std::string& path) {
    const std::string host = platform::ResolvePath(path);
    fs::last_write_time(host, fs::last_write_time(host) - std::chrono::hours(1));
  }
  // The drawing written as `bytes`, saved a while before its load.
  void WriteDrawingSavedEarlier(const std::string& bytes) {
    Write(drawing, bytes);
    SavedEarlier(drawing);
    savedAs = FileOf(drawing);
  }
  // `bytes` with a record of the first block written over by another
  // program.
  static std::string WrittenElsewhere(std::string bytes) {
    bytes.replace(4 * kSize + 20, 17, "changed elsewhere");
    return bytes;
  }
  // The work file a load writes of a drawing of `bytes` that it may not
  // take as its work file (read-only to its user): loaded from a job of its
  // own, then the drawing before loaded again.
  std::string PlainLoadsWorkFile(const std::string& bytes) {
    const std::string path = Jobs("Jobs2/Plain.drw");
    Write(path, bytes);
    EXPECT_EQ(::chmod(platform::ResolvePath(path).c_str(), 0444), 0);
    StartOther();
    EXPECT_TRUE(LoadDrawing("Jobs2", "Plain"));
    EXPECT_NE(FileOf(Work()), FileOf(path));
    const std::string work = Read(Work());
    ::chmod(platform::ResolvePath(path).c_str(), 0644);
    return work;
  }
  // The records the work file's store holds, encoded.
  static std::string HeldRecords() {
    std::string bytes;
    for (long n = 1; n <= WorkFiles.Main.RecordCount(); ++n) {
      const std::vector<std::uint8_t> record = core::EntityToBytes(WorkFiles.Main.Record(n));
      bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
    }
    return bytes;
  }

  std::string drawing, saved;
  std::pair<std::uint64_t, std::uint64_t> savedAs;
};

// The load writes none of the drawing's bytes: right after it the work
// file and the session's base are the drawing's file. Whatever comes next
// (while the copies made aside are still under way, or once they are in),
// the drawing's file keeps its bytes and stays the same file, and once the
// copies are in it has no other name.
TEST_F(LinkedLoad, TheDrawingsFileIsUntouchedByWhatTheSessionDoesAfter) {
  const struct Case {
    const char* what;
    std::function<void()> after;
  } cases[] = {
      {"an Ok", [this] { Ok(); }},
      {"an Ok and its undo", [this] {
         Ok();
         UndoChange();
       }},
      {"every record marked, as Ctrl+A marks them", [this] {
         const std::vector<std::int16_t> flags(static_cast<std::size_t>(MainSession.RecordCount - 1), -1);
         ASSERT_TRUE(WorkFiles.Main.WriteMarkFlags(2, flags.data(), flags.size()));
       }},
      {"a save to another job", [this] {
         ASSERT_EQ(SaveDrawing("Jobs2", "Elsewhere"), SaveResult::Saved);
         EXPECT_TRUE(Read(Jobs("Jobs2/Elsewhere.drw")) == saved);
       }},
      {"the copies aside put in, then an Ok", [this] {
         EXPECT_TRUE(WorkFiles.Main.OwnFileFromCopiesAside(/*wait=*/true));
         Ok();
       }},
      {"the work file closed and opened again, then an Ok", [this] {
         WorkFiles.Main.Close();
         ASSERT_TRUE(workfiles::OpenMainWorkFile());
         Ok();
       }},
      {"the load of another drawing", [this] {
         StartOther();
         ASSERT_EQ(SaveDrawing("Jobs2", "Small"), SaveResult::Saved);
         ASSERT_TRUE(LoadDrawing("Jobs2", "Small"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartOther();
    ASSERT_TRUE(LoadDrawing("Jobs1", "Large"));
    EXPECT_EQ(FileOf(Work()), savedAs) << "the load wrote the work file";
    EXPECT_EQ(FileOf(Base()), savedAs) << "the base is not the work file";
    EXPECT_EQ(MainSession.RecordCount, 2501);
    c.after();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(Read(drawing) == saved) << "the drawing's bytes changed";
    EXPECT_EQ(FileOf(drawing), savedAs);
    EXPECT_TRUE(WorkFiles.Main.OwnFileFromCopiesAside(/*wait=*/true));
    ExpectDrawingUntouched();
    EXPECT_NE(FileOf(Work()), savedAs);
    EXPECT_NE(FileOf(Base()), savedAs);
    dialogs.messages.clear();
  }
}

// Once the copies made aside after the load are in, the work file and the
// base are each a file of its own, holding the drawing as loaded, with
// nothing written through them; a later change of the drawing's file in
// place by another program reaches neither. The copies are made at once:
// once they are ready, nothing is left to wait for.
TEST_F(LinkedLoad, TheWorkFileAndTheBaseAreFilesOfTheirOwnOnceTheCopiesAsideAreIn) {
  for (const bool waited : {false, true}) {
    SCOPED_TRACE(waited ? "the copy aside waited for first" : "put in as soon as it is ready");
    StartOther();
    ASSERT_TRUE(LoadDrawing("Jobs1", "Large"));
    ASSERT_EQ(FileOf(Work()), savedAs);
    // The copies start once the window's pending events (the load's paint)
    // have run.
    if (waited) {
      for (int turn = 0; turn < 3; ++turn) platform::YieldToEvents();
      WorkFiles.Main.FinishCopyAside();
    }
    // As the event loop asks, until it is done.
    int asked = 0;
    while (!WorkFiles.Main.OwnFileFromCopiesAside(/*wait=*/asked >= 2)) ++asked;
    EXPECT_LE(asked, 3);
    // Both copies were made at once: once they are ready, the first ask
    // puts them in.
    if (waited) EXPECT_EQ(asked, 0);
    const std::string work = platform::ResolvePath(Work()), base = platform::ResolvePath(Base());
    EXPECT_EQ(platform::LinkCountOfPath(work), 1);
    EXPECT_EQ(platform::LinkCountOfPath(base), 1);
    EXPECT_NE(FileOf(Work()), FileOf(Base()));
    ExpectDrawingUntouched();
    EXPECT_TRUE(Read(Work()) == saved);
    EXPECT_TRUE(Read(Base()) == saved);
    EXPECT_FALSE(platform::FileExists(work + ".own"));
    // Another program writes into the drawing's file in place.
    {
      std::fstream f(platform::ResolvePath(drawing), std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(static_cast<std::streamoff>(5 * kSize));
      f.write("changed elsewhere", 17);
    }
    EXPECT_TRUE(Read(Work()) == saved);
    EXPECT_TRUE(Read(Base()) == saved);
    Write(drawing, saved);  // as it was
    savedAs = FileOf(drawing);
    dialogs.messages.clear();
  }
}

// The copy of the work file made aside after the load starts once the
// window's pending events (the load's paint) have run, not while the user
// waits for the canvas; it then copies the drawing as loaded. One asked for
// a work file that was written meanwhile (its own file made by the write)
// is not made.
TEST_F(LinkedLoad, TheCopyAsideStartsOnceTheLoadsPaintIsDone) {
  const std::string own = platform::ResolvePath(Work()) + ".own";
  for (const bool written : {false, true}) {
    SCOPED_TRACE(written ? "an Ok before the events run" : "the events run first");
    StartOther();
    ASSERT_TRUE(LoadDrawing("Jobs1", "Large"));
    WorkFiles.Main.FinishCopyAside();
    EXPECT_FALSE(platform::FileExists(own)) << "the copy started before the window's events ran";
    if (written) {
      Ok();
      ASSERT_NE(FileOf(Work()), savedAs);
    }
    // The window's events run, with those they post (the copy is posted
    // behind the paints they ask for).
    for (int turn = 0; turn < 3; ++turn) platform::YieldToEvents();
    WorkFiles.Main.FinishCopyAside();
    if (written) {
      EXPECT_FALSE(platform::FileExists(own)) << "a copy of a file made the store's own was started";
    } else {
      ASSERT_TRUE(platform::FileExists(own));
      EXPECT_TRUE(Read(own) == saved);
      EXPECT_TRUE(WorkFiles.Main.OwnFileFromCopiesAside(/*wait=*/true));
      EXPECT_NE(FileOf(Work()), savedAs);
    }
    ExpectDrawingUntouched();
    EXPECT_TRUE(dialogs.messages.empty());
  }
}

// The load's redraw, drawn before the store holds the records it decodes
// after the drawing is shown (on the drawing threads, from the drawing's
// bytes), shows what a redraw of the records held shows once they are in.
TEST_F(LinkedLoad, TheLoadsRedrawBeforeTheRecordsAreHeldShowsWhatTheyShow) {
  platform::CanvasSurface canvas(400, 300);
  DrawSurfaces.Main = &canvas;
  const auto link = MainSession.Links.Redraw;
  MainSession.Links.Redraw = [](std::int16_t reconnect) { RedrawDrawing(reconnect); };
  RedrawThreads = 2;
  StartOther();
  canvas.Cls();
  const std::vector<std::uint32_t> blank = canvas.Pixels();
  ASSERT_TRUE(LoadDrawing("Jobs1", "Large"));
  EXPECT_TRUE(WorkFiles.Main.RecordsFilling()) << "every record was decoded before the redraw";
  EXPECT_EQ(RedrawThreadsUsed, 2);
  const std::vector<std::uint32_t> loaded = canvas.Pixels();
  EXPECT_FALSE(loaded == blank) << "nothing was drawn";
  WorkFiles.Main.DecodeAll();
  EXPECT_FALSE(WorkFiles.Main.RecordsFilling());
  RedrawDrawing(-1);
  EXPECT_TRUE(canvas.Pixels() == loaded) << "the records held draw another canvas";
  EXPECT_TRUE(RedrawScanIsCurrent()) << "the redraw's scan is not the one the records held give";
  EXPECT_TRUE(HeldRecords() == saved) << "the records held are not the drawing's";
  RedrawThreads = 0;
  MainSession.Links.Redraw = link;
  DrawSurfaces.Main = nullptr;
}

// Once the store holds the records it decoded after the load was shown,
// the event loop's look puts the copies aside in with no command made: the
// drawing's file has its one name again.
TEST_F(LinkedLoad, OnceTheRecordsAreHeldTheCopiesAsideGoInWithNoCommand) {
  StartOther();
  ASSERT_TRUE(LoadDrawing("Jobs1", "Large"));
  EXPECT_TRUE(WorkFiles.Main.RecordsFilling());
  // The window's events run, as while the user looks at the drawing (a few
  // seconds at most).
  const std::string host = platform::ResolvePath(drawing);
  for (int k = 0; k < 3000 && platform::LinkCountOfPath(host) > 1; ++k) {
    platform::YieldToEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(platform::LinkCountOfPath(host), 1) << "the copies aside were not put in";
  EXPECT_TRUE(HeldRecords() == saved);
  ExpectDrawingUntouched();
}

// A drawing the load changes (a mark cleared in one of its blocks, an older
// header corrected), one it may not take as the work file (read-only to its
// user, longer than its header's count, small, on another file system) is
// written as before: the work file a file of its own, holding the
// drawing's records with their marks cleared and the header's count and
// quadrant set, and the drawing's file keeps its bytes.
TEST_F(LinkedLoad, ADrawingTheLoadChangesOrMayNotTakeIsWrittenAsBefore) {
  const std::string jobs = platform::ResolvePath(Jobs("Jobs3"));
  std::string elsewhere;  // a folder on another file system, if there is one
  {
    struct stat here {}, shm {};
    if (::stat(platform::ResolvePath(Jobs("Jobs1")).c_str(), &here) == 0 && ::stat("/dev/shm", &shm) == 0 &&
        here.st_dev != shm.st_dev) {
      char name[] = "/dev/shm/strovane-linked-XXXXXX";
      if (::mkdtemp(name) != nullptr) elsewhere = name;
    }
  }
  const auto marked = [](std::size_t record) {
    return [record](std::string& bytes) {
      core::PutInt16LE(reinterpret_cast<std::uint8_t*>(&bytes[(record - 1) * kSize + 100]), -1);
    };
  };
  const struct Case {
    const char* what;
    std::function<void(std::string&)> edit;  // of the drawing's bytes
    bool readOnly = false, otherFileSystem = false;
    std::size_t records = 0;  // the drawing cut to this many, 0: all
  } cases[] = {
      {"a record marked in the first block", marked(3)},
      {"a record marked in a middle block", marked(1500)},
      {"a record marked in the last block", marked(2501)},
      {"an older header, its quadrant in CompSide",
       [](std::string& bytes) {
         core::EntityRecord header;
         core::ReadEntity(reinterpret_cast<const std::uint8_t*>(bytes.data()), header);
         header.StatusCode = 0;
         header.EndComp = 0;
         header.CompSide = 1;
         const std::vector<std::uint8_t> first = core::EntityToBytes(header);
         bytes.replace(0, kSize, reinterpret_cast<const char*>(first.data()), kSize);
       }},
      {"a record past the header's count", [](std::string& bytes) { bytes += bytes.substr(kSize, kSize); }},
      {"read-only to its user", nullptr, true},
      {"on another file system", nullptr, false, true},
      {"under a megabyte", nullptr, false, false, 1500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.otherFileSystem && elsewhere.empty()) {
      std::printf("[ SKIPPED  ] %s: no other file system to be had here\n", c.what);
      continue;
    }
    fs::remove_all(jobs);
    if (c.otherFileSystem) {
      fs::remove_all(elsewhere);
      fs::create_directory(elsewhere);
      fs::create_directory_symlink(elsewhere, jobs);
    } else {
      fs::create_directory(jobs);
    }
    std::string bytes = saved;
    if (c.records > 0) {
      bytes.resize(c.records * kSize);
      core::EntityRecord header;
      core::ReadEntity(reinterpret_cast<const std::uint8_t*>(bytes.data()), header);
      header.RecordCount = static_cast<std::int32_t>(c.records);
      const std::vector<std::uint8_t> first = core::EntityToBytes(header);
      bytes.replace(0, kSize, reinterpret_cast<const char*>(first.data()), kSize);
    }
    if (c.edit) c.edit(bytes);
    const std::string path = Jobs("Jobs3/Drawing.drw");
    Write(path, bytes);
    if (c.readOnly) ASSERT_EQ(::chmod(platform::ResolvePath(path).c_str(), 0444), 0);
    const auto identity = FileOf(path);
    StartOther();
    ASSERT_TRUE(LoadDrawing("Jobs3", "Drawing"));
    EXPECT_TRUE(Read(path) == bytes) << "the drawing's bytes changed";
    EXPECT_EQ(FileOf(path), identity);
    EXPECT_EQ(platform::LinkCountOfPath(platform::ResolvePath(path)), 1);
    EXPECT_NE(FileOf(Work()), identity);
    // The records as a load has always written them: every record after
    // the header as the drawing has it, its mark cleared.
    core::EntityRecord header;
    core::ReadEntity(reinterpret_cast<const std::uint8_t*>(bytes.data()), header);
    const std::size_t count = std::min<std::size_t>(bytes.size() / kSize, static_cast<std::size_t>(header.RecordCount));
    std::string expected = bytes.substr(0, count * kSize);
    for (std::size_t i = 1; i < count; ++i)
      core::PutInt16LE(reinterpret_cast<std::uint8_t*>(&expected[i * kSize + 100]), 0);
    const std::string work = Read(Work());
    ASSERT_EQ(work.size(), expected.size());
    EXPECT_TRUE(work.compare(kSize, std::string::npos, expected, kSize, std::string::npos) == 0);
    // The records held are those the work file holds, their marks cleared.
    EXPECT_TRUE(HeldRecords().compare(kSize, std::string::npos, expected, kSize, std::string::npos) == 0)
        << "the records held are not those written";
    const core::EntityRecord written = session.Record(1);
    EXPECT_EQ(written.RecordCount, static_cast<std::int32_t>(count));
    EXPECT_EQ(written.EndComp, Machine.Quadrant);
    EXPECT_EQ(written.CompSide, header.StatusCode < 1000 && header.EndComp == 0 && header.CompSide == 1 ? 0 : header.CompSide);
    EXPECT_TRUE(dialogs.messages.empty());
    if (c.readOnly) ::chmod(platform::ResolvePath(path).c_str(), 0644);
    dialogs.messages.clear();
  }
  fs::remove_all(jobs);
  if (!elsewhere.empty()) fs::remove_all(elsewhere);
}

// Another program writes the drawing's file in place while the session's
// files are still that file (as the load ends, before the copies made aside
// begin; or after the load, with the copies under way or made), the same
// size or another. The session's work file and base end byte for byte as a
// plain load writes them (the drawing made read-only to its user, so that
// the load writes a file of its own), whatever the session does next (a
// redraw, the copies put in, an Ok and its undo), the records held are the
// ones loaded, nothing is said, and the drawing keeps the other program's
// bytes.
TEST_F(LinkedLoad, AnotherProgramsWriteOfTheDrawingReachesNeitherTheWorkFileNorTheBase) {
  const HooksPutBack putBack;
  const std::string plain = PlainLoadsWorkFile(saved);
  ASSERT_EQ(plain.size(), saved.size());
  const struct Foreign {
    const char* what;
    std::function<std::string(const std::string&)> bytes;  // the drawing's new bytes, from its old
  } writes[] = {
      {"some records written over in place", [](const std::string& old) {
         std::string bytes = WrittenElsewhere(old);
         bytes.replace(1799 * kSize + 40, 17, "changed elsewhere");
         return bytes;
       }},
      {"the drawing written longer", [](const std::string& old) {
         std::string bytes = old;
         bytes.replace(6 * kSize + 20, 17, "changed elsewhere");
         for (int i = 0; i < 40; ++i) bytes += old.substr(kSize, kSize);
         return WithCount(bytes);
       }},
      {"the drawing written shorter", [](const std::string& old) {
         std::string bytes = old.substr(0, 2000 * kSize);
         bytes.replace(6 * kSize + 20, 17, "changed elsewhere");
         return WithCount(bytes);
       }},
  };
  const struct When {
    const char* what;
    bool duringLoad;  // as the load ends, before the session's files are copied aside
    bool copyMadeFirst;
  } whens[] = {
      {"as the load ends", true, false},
      {"after the load", false, false},
      {"after the load, once the copy aside is made", false, true},
  };
  const struct Then {
    const char* what;
    std::function<void()> after;
  } thens[] = {
      {"the canvas redrawn, the copies put in", [] {}},
      {"the canvas redrawn, an Ok and its undo", [this] {
         Ok();
         UndoChange();
       }},
  };
  for (const Foreign& w : writes)
    for (const When& when : whens)
      for (const Then& then : thens) {
        SCOPED_TRACE(std::string(w.what) + ", " + when.what + ", " + then.what);
        WriteDrawingSavedEarlier(saved);
        const std::string foreign = w.bytes(saved);
        const auto writeElsewhere = [&] { WriteInPlace(drawing, foreign); };
        StartOther();
        bool written = false;
        DrawingFileHooks.BuildToolsInUse = [&] {
          if (when.duringLoad && !written) writeElsewhere();
          written = true;
        };
        const bool loaded = LoadDrawing("Jobs1", "Large");
        DrawingFileHooks.BuildToolsInUse = putBack.hooks.BuildToolsInUse;
        ASSERT_TRUE(loaded);
        if (!when.duringLoad) {
          if (when.copyMadeFirst) WorkFiles.Main.FinishCopyAside();
          writeElsewhere();
        }
        // As the redraw looks at the work file first.
        WorkFiles.Main.ReloadIfReplaced();
        EXPECT_EQ(WorkFiles.Main.RecordCount(), 2501);
        then.after();
        EXPECT_TRUE(WorkFiles.Main.OwnFileFromCopiesAside(/*wait=*/true));
        EXPECT_EQ(MainSession.RecordCount, 2501);
        EXPECT_TRUE(HeldRecords() == plain) << "the records held are not the ones loaded";
        EXPECT_TRUE(Read(Work()) == plain) << "the work file is not as loaded";
        EXPECT_TRUE(Read(Base()) == plain) << "the base is not as loaded";
        EXPECT_NE(FileOf(Work()), savedAs);
        EXPECT_NE(FileOf(Base()), savedAs);
        EXPECT_TRUE(Read(drawing) == foreign) << "the other program's bytes did not stay";
        EXPECT_EQ(FileOf(drawing), savedAs);
        EXPECT_EQ(platform::LinkCountOfPath(platform::ResolvePath(drawing)), 1);
        EXPECT_TRUE(dialogs.messages.empty());
        dialogs.messages.clear();
      }
}

// Where the session cannot write its files from the records held (a full
// disk) once another program has written the drawing, nothing is taken
// from the drawing: the next change says "Disk Error !" and changes
// nothing, the session goes on from the records it loaded, and once there
// is room again its files are made of them.
TEST_F(LinkedLoad, WhereTheRecordsHeldCannotBeWrittenAChangeSaysDiskErrorAndTheSessionGoesOn) {
  const std::string plain = PlainLoadsWorkFile(saved);
  WriteDrawingSavedEarlier(saved);
  const std::string foreign = WrittenElsewhere(saved);
  StartOther();
  ASSERT_TRUE(LoadDrawing("Jobs1", "Large"));
  dialogs.messages.clear();
  {
    // Room for the session's small files, not for a copy of the drawing.
    testsupport::FileSizeLimit full(64 * 1024);
    WriteInPlace(drawing, foreign);
    EXPECT_TRUE(WorkFiles.Main.OwnFileFromCopiesAside(/*wait=*/true));
    // As a command's Ok: nothing is changed when its checkpoint fails.
    SaveUndoState(-1);
    EXPECT_FALSE(workfiles::LastSaveSucceeded());
  }
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Disk Error !"});
  EXPECT_EQ(MainSession.RecordCount, 2501);
  EXPECT_TRUE(HeldRecords() == plain) << "the records held are not the ones loaded";
  EXPECT_TRUE(Read(drawing) == foreign) << "the other program's bytes did not stay";
  EXPECT_EQ(FileOf(drawing), savedAs);
  dialogs.messages.clear();
  // With room again: the change is made on the records loaded, and its
  // undo leaves the work file as a plain load writes it.
  Ok();
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(MainSession.RecordCount, 2502);
  EXPECT_TRUE(WorkEntityBytes().compare(0, plain.size() - kSize, plain, kSize, std::string::npos) == 0);
  UndoChange();
  EXPECT_EQ(MainSession.RecordCount, 2501);
  EXPECT_TRUE(WorkFiles.Main.OwnFileFromCopiesAside(/*wait=*/true));
  EXPECT_TRUE(Read(Work()) == plain) << "the work file is not as loaded";
  EXPECT_TRUE(Read(Base()) == plain) << "the base is not as loaded";
  EXPECT_TRUE(Read(drawing) == foreign);
  EXPECT_EQ(platform::LinkCountOfPath(platform::ResolvePath(drawing)), 1);
  EXPECT_TRUE(dialogs.messages.empty());
}

// A load whose second name of the drawing is dropped part way through the
// conversion (a record that changes in a later block, or records put in a
// new order once all are read) writes the blocks it had left unwritten
// after: another program's write of the drawing during the conversion, into
// a block read already, does not reach the work file, which ends byte for
// byte as a plain load writes it, and the drawing keeps that program's
// bytes.
TEST_F(LinkedLoad, AWriteOfTheDrawingDuringAConversionThatDropsTheSecondNameReachesNeitherFile) {
  const struct Case {
    const char* what;
    std::function<void(std::string&)> edit;  // of the drawing's bytes as saved
  } cases[] = {
      {"a record marked in the last block",
       [](std::string& bytes) {
         core::PutInt16LE(reinterpret_cast<std::uint8_t*>(&bytes[2500 * kSize + 100]), -1);
       }},
      {"a bend line after the other records, put first once all are read",
       [](std::string& bytes) {
         core::PutInt16LE(reinterpret_cast<std::uint8_t*>(&bytes[1999 * kSize]), core::TypeBendLine);
       }},
  };
  const HooksPutBack putBack;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = saved;
    c.edit(bytes);
    const std::string plain = PlainLoadsWorkFile(bytes);
    WriteDrawingSavedEarlier(bytes);
    // The other program writes a record of the first block once the load
    // has read and decoded that block.
    const std::string foreign = WrittenElsewhere(bytes);
    int writes = 0;
    DrawingFileHooks.CountToolBlock = [&](std::size_t block, const core::EntityRecord*, std::int32_t, std::int32_t) {
      if (block == 0 && writes++ == 0) WriteInPlace(drawing, foreign);
    };
    StartOther();
    const bool loaded = LoadDrawing("Jobs1", "Large");
    DrawingFileHooks.CountToolBlock = putBack.hooks.CountToolBlock;
    ASSERT_TRUE(loaded);
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(WorkFiles.Main.OwnFileFromCopiesAside(/*wait=*/true));
    EXPECT_NE(FileOf(Work()), savedAs);
    EXPECT_TRUE(Read(Work()) == plain) << "the work file is not as a plain load writes it";
    EXPECT_TRUE(Read(Base()) == plain) << "the base is not as a plain load writes it";
    EXPECT_TRUE(HeldRecords() == plain) << "the records held are not the ones loaded";
    EXPECT_TRUE(Read(drawing) == foreign) << "the other program's bytes did not stay";
    EXPECT_EQ(FileOf(drawing), savedAs);
    EXPECT_TRUE(dialogs.messages.empty());
    dialogs.messages.clear();
  }
}

// A run killed at any moment after a linked load (during the load, its
// changes, or the copies made aside and their putting in) leaves the
// drawing's file as it was, and the next start recovers the session: the
// drawing loaded, with the changes that ended.
TEST_F(LinkedLoad, AKillAfterALinkedLoadLeavesTheDrawingUntouchedAndTheRecoveryWorks) {
  for (int delay = 0; delay <= 3000; delay += 500) {
    SCOPED_TRACE("delay " + std::to_string(delay) + " us");
    StartOther();
    Write(platform::ResolvePath(workfiles::SessionMarkerPath()), "Strovane session\r\n");
    const int reported = testsupport::RunAndKill(2, delay, [this](int i) {
      if (i == 1) {
        if (!LoadDrawing("Jobs1", "Large")) _exit(3);
        return;
      }
      if (i % 3 == 0) WorkFiles.Main.OwnFileFromCopiesAside(/*wait=*/false);
      Ok();
    });
    ASSERT_GE(reported, 2);
    ExpectDrawingUntouched();
    // The next start.
    WorkFiles.Main.Close();
    InstallFileLinks();
    ASSERT_TRUE(SubsystemLinks.FinishTakeOverJournal);
    SubsystemLinks.FinishTakeOverJournal();
    workfiles::NoteLastSession();
    ASSERT_TRUE(workfiles::RecoveryPending());
    ASSERT_TRUE(workfiles::RecoverLastSession());
    ExpectDrawingUntouched();
    const std::string work = Read(Work());
    ASSERT_GE(work.size(), saved.size());
    EXPECT_TRUE(work.compare(kSize, saved.size() - kSize, saved, kSize, saved.size() - kSize) == 0);
    EXPECT_GE(MainSession.RecordCount, 2501);
    ASSERT_TRUE(workfiles::StartDrawingSession());
    dialogs.messages.clear();
  }
}

}  // namespace
}  // namespace filestest
