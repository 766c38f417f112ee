// The load of a drawing whose bytes it leaves as they are: the work file
// is the drawing's own file under a second name, none of its bytes
// written, and nothing the session does after (a change, an undo, marks, a
// save elsewhere, the copies made aside, a kill and the recovery) reaches
// the drawing's file. A drawing the load changes, or may not take so, is
// written as any other.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "FilesFixture.h"
#include "KillChild.h"
#include "core/Bytes.h"
#include "core/Settings.h"
#include "files/DrawingLoad.h"
#include "files/DrawingSave.h"
#include "files/KeptDrawing.h"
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
// place by another program reaches neither.
TEST_F(LinkedLoad, TheWorkFileAndTheBaseAreFilesOfTheirOwnOnceTheCopiesAsideAreIn) {
  for (const bool waited : {false, true}) {
    SCOPED_TRACE(waited ? "the copy aside waited for first" : "put in as soon as it is ready");
    StartOther();
    ASSERT_TRUE(LoadDrawing("Jobs1", "Large"));
    ASSERT_EQ(FileOf(Work()), savedAs);
    if (waited) WorkFiles.Main.FinishCopyAside();
    // As the event loop asks, until it is done.
    int asked = 0;
    while (!WorkFiles.Main.OwnFileFromCopiesAside(/*wait=*/asked >= 2)) ++asked;
    EXPECT_LE(asked, 3);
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
