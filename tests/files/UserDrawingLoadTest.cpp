// The load of a user's drawing: the work file and the session's base are
// files of the program's own, never a name of the drawing's file, and
// nothing the session does after (a change, an undo, marks, a save
// elsewhere, a kill and the recovery) reaches the drawing's file, whether
// it is a plain file, a symbolic link to one or a hard link of a user's
// other file. The load takes every record the header counts from one
// version of the file, or says what it could not take.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DurableSteps.h"
#include "FailKthWrite.h"
#include "FileSizeLimit.h"
#include "FilesFixture.h"
#include "KillChild.h"
#include "ReadOnlyFile.h"
#include "TestSupport.h"
#include "core/Bytes.h"
#include "core/Settings.h"
#include "files/DrawingLoad.h"
#include "files/DrawingSave.h"
#include "platform/Application.h"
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

class UserDrawingLoad : public FilesFixture {
 protected:
  UserDrawingLoad() {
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
  ~UserDrawingLoad() override { SubsystemLinks.FinishTakeOverJournal = nullptr; }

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
  // The drawing as saved written to `real` (a host path) and loaded
  // through the symbolic link `link` to it (Jobs1's "Linked"), then
  // changed by an Ok and not saved.
  bool LoadChangedThroughLink(const std::string& real, const std::string& link) {
    fs::create_directories(fs::path(real).parent_path());
    Write(real, saved);
    fs::create_symlink(real, link);
    StartOther();
    if (!LoadDrawing("Jobs1", "Linked")) return false;
    Ok();
    Drawing.DrawingSaved = 0;
    return true;
  }
  std::string Work() const { return Prog("DrawMain.drw"); }
  std::string Base() const { return platform::ResolvePath(RestoreCopyStem() + ".drw"); }
  // The drawing's file as it was saved: its bytes, the same file, no other
  // name.
  void ExpectDrawingUntouched() const {
    EXPECT_TRUE(Read(drawing) == saved) << "the drawing's bytes changed";
    EXPECT_EQ(FileOf(drawing), savedAs);
    EXPECT_EQ(testsupport::LinkCountOf(platform::ResolvePath(drawing)), 1);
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

  // How the drawing a test loads names the user's file: it is the user's
  // file, a symbolic link to one elsewhere, or a hard link of one.
  enum class Named { Plain, SymbolicLink, HardLink };
  static constexpr Named kNamings[] = {Named::Plain, Named::SymbolicLink, Named::HardLink};
  static std::string Told(Named named) {
    return named == Named::Plain          ? "a plain drawing, "
           : named == Named::SymbolicLink ? "a symbolic link to the user's file, "
                                          : "a hard link of the user's other file, ";
  }
  // The user's file of a test (a host path), how the drawing loaded names
  // it, and the name the load takes in Jobs1.
  struct UserFile {
    Named How = Named::Plain;
    std::string Name, Path, Link;
    std::pair<std::uint64_t, std::uint64_t> File;
  };
  // The user's file made anew, named as `named` says: a linked one is
  // Elsewhere/Real.drw, holding the drawing as saved, reached as Jobs1's
  // "Linked"; a plain one is the drawing saved.
  UserFile MakeUserFile(Named named) {
    UserFile user;
    user.How = named;
    user.Link = platform::ResolvePath(Jobs("Jobs1/Linked.drw"));
    const std::string target = platform::ResolvePath(Jobs("Elsewhere")) + "/Real.drw";
    fs::create_directories(fs::path(target).parent_path());
    fs::remove(user.Link);
    fs::remove(target);
    user.Name = "Large";
    user.Path = platform::ResolvePath(drawing);
    if (named != Named::Plain) {
      Write(target, saved);
      user.Name = "Linked";
      user.Path = target;
      if (named == Named::SymbolicLink)
        fs::create_symlink(target, user.Link);
      else
        fs::create_hard_link(target, user.Link);
    }
    user.File = FileOf(user.Path);
    return user;
  }
  // The user's file as it was made: its bytes, the same file, its names.
  void ExpectUntouched(const UserFile& user) const {
    EXPECT_TRUE(Read(user.Path) == saved) << "the user's bytes changed";
    EXPECT_EQ(FileOf(user.Path), user.File);
    EXPECT_EQ(testsupport::LinkCountOf(user.Path), user.How == Named::HardLink ? 2 : 1);
    if (user.How == Named::SymbolicLink) EXPECT_TRUE(fs::is_symlink(user.Link));
  }
  void RemoveUserFile(const UserFile& user) const {
    if (user.How == Named::Plain) return;
    fs::remove(user.Link);
    fs::remove(user.Path);
  }

  std::string drawing, saved;
  std::pair<std::uint64_t, std::uint64_t> savedAs;
};

// The work file and the session's base are files of the program's own from
// the load on: whatever comes next, the drawing's file keeps its bytes and
// stays the same file, with no other name; so does the user's file a
// drawing that is a symbolic link leads to (read through the link, which
// stays a link), and the user's other file a drawing is a hard link of.
TEST_F(UserDrawingLoad, TheDrawingsFileIsUntouchedByWhatTheSessionDoesAfter) {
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
      {"the loads of two other drawings, the second written over the work file of the first load", [this] {
         StartOther();
         ASSERT_EQ(SaveDrawing("Jobs2", "Small"), SaveResult::Saved);
         session.Add(canvastest::Line(5, 6, 7, 8));
         ASSERT_EQ(SaveDrawing("Jobs2", "Third"), SaveResult::Saved);
         ASSERT_TRUE(LoadDrawing("Jobs2", "Small"));
         ASSERT_TRUE(LoadDrawing("Jobs2", "Third"));
         EXPECT_EQ(MainSession.RecordCount, 3);
       }},
  };
  for (const Named named : kNamings)
    for (const Case& c : cases) {
      SCOPED_TRACE(Told(named) + c.what);
      // The saves of the cases before leave no drawing to write over (the
      // files they replaced gone first, which the removal thread removes).
      platform::WaitForReplacedFilesFreed();
      fs::remove_all(platform::ResolvePath(Jobs("Jobs2")));
      fs::create_directories(platform::ResolvePath(Jobs("Jobs2")));
      const UserFile user = MakeUserFile(named);
      StartOther();
      ASSERT_TRUE(LoadDrawing("Jobs1", user.Name));
      EXPECT_NE(FileOf(Work()), user.File) << "the work file is the user's file";
      EXPECT_NE(FileOf(Base()), user.File) << "the base is the user's file";
      EXPECT_EQ(testsupport::LinkCountOf(platform::ResolvePath(Work())), 1);
      EXPECT_EQ(testsupport::LinkCountOf(Base()), 1);
      EXPECT_EQ(MainSession.RecordCount, 2501);
      c.after();
      EXPECT_TRUE(dialogs.messages.empty());
      ExpectUntouched(user);
      if (named == Named::Plain) ExpectDrawingUntouched();
      dialogs.messages.clear();
      RemoveUserFile(user);
    }
}

// Every entry of a folder (a host path) by name, aside names and staged
// names among them, once the removals asked for are made.
std::vector<std::string> EntriesOf(const std::string& folder) {
  platform::WaitForReplacedFilesFreed();
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Where each link of a case leads, as its text says.
std::vector<std::string> LinkTexts(const std::vector<std::pair<std::string, std::string>>& links) {
  std::vector<std::string> texts;
  for (const auto& [at, to] : links) texts.push_back(fs::is_symlink(at) ? fs::read_symlink(at).string() : "no link");
  return texts;
}

// A drawing that is a symbolic link, loaded, changed and saved under its
// name: the file the link leads to (through a chain, a relative link, a
// folder that is a link) is replaced where it lies by the durable write, its
// folder synced before the journal stands; every link stays the link it
// was, the drawing's companions go beside the link in the job folder, and
// no staged name is left in either folder. The next load gives what was
// saved. (Replaced by a rename, the file is a new file: a hard link of
// the old one elsewhere keeps the old bytes, as after any save.)
TEST_F(UserDrawingLoad, ASaveOverADrawingThatIsASymbolicLinkReplacesTheFileItLeadsToAndKeepsTheLink) {
  const std::string jobs = platform::ResolvePath(Jobs("")), job = jobs + "Jobs1/";
  const std::string elsewhere = jobs + "Elsewhere", real = elsewhere + "/Real.drw";
  const std::string link = job + "Linked.drw";
  const struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // made in order: where, to what
    std::vector<std::string> folders;                         // folder links made first: where, to Elsewhere
    std::string target;
  } cases[] = {
      {"a link to a file in another folder", {{link, real}}, {}, real},
      {"a relative link", {{link, "../Elsewhere/Real.drw"}}, {}, real},
      {"a chain of links", {{jobs + "Hops/Hop.drw", real}, {link, "../Hops/Hop.drw"}}, {}, real},
      {"a link to a file of the same folder", {{link, "Real.drw"}}, {}, job + "Real.drw"},
      {"a link through a folder that is a link", {{link, "../Via/Real.drw"}}, {jobs + "Via"}, real},
  };
  const std::string overwrite = "Drawing \"Linked\"\n\nAlready Exists!  Overwrite it ?";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& path : {link, jobs + "Hops/Hop.drw", jobs + "Via", real, job + "Real.drw"}) fs::remove(path);
    for (const std::string& name : platform::ListFiles(Jobs("Jobs1"), "Linked.*")) fs::remove(job + name);
    fs::create_directories(elsewhere);
    fs::create_directories(jobs + "Hops");
    Write(c.target, saved);
    for (const std::string& folder : c.folders) fs::create_directory_symlink(elsewhere, folder);
    for (const auto& [at, to] : c.links) fs::create_symlink(to, at);
    const std::vector<std::string> texts = LinkTexts(c.links);
    StartOther();
    ASSERT_TRUE(LoadDrawing("Jobs1", "Linked"));
    Ok();
    platform::WriteLines(::Work.DrawMainStem + ".inf", {"linked notes"});
    const std::string targetFolder = platform::ResolvePath(c.target).substr(0, c.target.find_last_of('/'));
    const std::vector<std::string> targetFolderBefore = EntriesOf(targetFolder);
    dialogs.messages.clear();
    dialogs.answers.push_back(platform::AnswerYes);
    std::vector<std::string> steps;
    {
      testsupport::CountWrites count;
      ASSERT_EQ(SaveDrawing("Jobs1", "Linked"), SaveResult::Saved);
      steps = platform::WritesMade();
    }
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{overwrite});
    EXPECT_EQ(LinkTexts(c.links), texts);
    for (const std::string& folder : c.folders) EXPECT_TRUE(fs::is_symlink(folder));
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(c.target)));
    const std::string bytes = Read(c.target);
    EXPECT_EQ(bytes.size(), saved.size() + kSize);
    EXPECT_EQ(platform::ReadLines(job + "Linked.inf"), std::vector<std::string>{"linked notes"});
    EXPECT_EQ(Drawing.DrawingSaved, -1);
    EXPECT_EQ(Drawing.JobName, "Linked");
    // The file beside the target synced, renamed over it, the target's
    // folder synced before the journal that names it stands (the journal's
    // writing syncs the job folder) and after the rename.
    const auto at = [&](const std::function<bool(const std::string&)>& is) {
      return static_cast<long>(std::find_if(steps.begin(), steps.end(), is) - steps.begin());
    };
    const long renamed = at([&](const std::string& s) {
      return s.rfind("rename " + c.target + ".~save-", 0) == 0 && s.size() > c.target.size() &&
             s.compare(s.size() - c.target.size() - 4, std::string::npos, " -> " + c.target) == 0;
    });
    ASSERT_LT(renamed, static_cast<long>(steps.size())) << ::testing::PrintToString(steps);
    const long journalIn = at([&](const std::string& s) {
      return s.rfind("rename ", 0) == 0 && s.find(" -> " + job + "Linked.commit") != std::string::npos;
    });
    const long folderSynced = at([&](const std::string& s) { return s == "sync folder " + targetFolder; });
    if (targetFolder + "/" != job) EXPECT_LT(folderSynced, journalIn);
    EXPECT_LT(journalIn, renamed);
    std::vector<std::string> kept;  // the steps of the user's folders (the session's own files are the program's)
    for (const std::string& step : steps)
      if (step.find(job) != std::string::npos || step.find(targetFolder + "/") != std::string::npos ||
          step == "sync folder " + targetFolder || step == "sync folder " + job.substr(0, job.size() - 1))
        kept.push_back(step);
    EXPECT_EQ(testsupport::CheckDurableOrder(kept).Broken, std::vector<std::string>{});
    // No staged name, journal or aside name left in either folder.
    for (const std::string& folder : {targetFolder, job.substr(0, job.size() - 1)})
      for (const std::string& name : EntriesOf(folder))
        EXPECT_TRUE(name.find(".tmp") == std::string::npos && name.find(".commit") == std::string::npos) << name;
    if (targetFolder + "/" != job) EXPECT_EQ(EntriesOf(targetFolder), targetFolderBefore);
    StartOther();
    ASSERT_TRUE(LoadDrawing("Jobs1", "Linked"));
    EXPECT_EQ(MainSession.RecordCount, 2502);
    EXPECT_TRUE(Read(c.target) == bytes);
    EXPECT_EQ(LinkTexts(c.links), texts);
  }
}

// A save through a link that leads to no file it may replace (nothing
// there, links round in a circle, a folder, a pipe, a file or a folder this
// user may not write) says why and writes nothing: every link stays as it
// was, the file and both folders keep every entry and byte, and the drawing
// stays unsaved. Saved under another name, it is saved.
TEST_F(UserDrawingLoad, ASaveThroughALinkThatCannotReplaceWhereItLeadsSaysWhyAndWritesNothing) {
  const std::string jobs = platform::ResolvePath(Jobs("")), job = jobs + "Jobs1/";
  const std::string elsewhere = jobs + "Elsewhere", real = elsewhere + "/Real.drw";
  const std::string link = job + "Linked.drw";
  const std::string leads = "Linked Drawing Not Saved !\n\n\"Linked\" is a link to\n\n";
  const struct Case {
    const char* name;
    std::function<void()> make;  // what the link leads to, once the drawing is loaded through it
    std::string readOnly;        // made read-only around the save
    std::string told;
  } cases[] = {
      {"a dangling link", [&] { fs::remove(link); fs::create_symlink(elsewhere + "/Gone.drw", link); }, "",
       leads + elsewhere + "/Gone.drw\n\nwhich is not there: nothing was saved."},
      {"links round in a circle",
       [&] {
         fs::remove(link);
         fs::create_symlink("Round.drw", link);
         fs::create_symlink("Linked.drw", job + "Round.drw");
       },
       "", "Linked Drawing Not Saved !\n\n\"Linked\" is a link whose links go round in a circle: nothing was saved."},
      {"a link to a folder",
       [&] {
         fs::remove(link);
         fs::create_directory(elsewhere + "/Folder.drw");
         fs::create_symlink(elsewhere + "/Folder.drw", link);
       },
       "", leads + elsewhere + "/Folder.drw\n\nwhich is not a file (a folder, a device ...): nothing was saved."},
      {"a link to a pipe",
       [&] {
         fs::remove(link);
         ASSERT_EQ(::mkfifo((elsewhere + "/Pipe.drw").c_str(), 0644), 0);
         fs::create_symlink("../Elsewhere/Pipe.drw", link);
       },
       "", leads + elsewhere + "/Pipe.drw\n\nwhich is not a file (a folder, a device ...): nothing was saved."},
      {"a file this user may not write", [] {}, real, leads + real + "\n\nwhich may not be written: nothing was saved."},
      {"a folder that takes no new file", [] {}, elsewhere,
       "Folder Cannot Be Written !\n\n" + elsewhere + "\n\ntakes no new file: nothing was saved."},
      {"a link to the work file",
       [&] {
         fs::remove(link);
         fs::create_symlink(platform::ResolvePath(Work()), link);
       },
       "", leads + platform::ResolvePath(Work()) + "\n\nwhich is one of the program's own files: nothing was saved."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(elsewhere);
    fs::remove(job + "Round.drw");
    fs::remove(link);
    ASSERT_TRUE(LoadChangedThroughLink(real, link));
    c.make();
    const std::string text = fs::read_symlink(link).string();
    const std::vector<std::string> jobBefore = EntriesOf(job), elsewhereBefore = EntriesOf(elsewhere);
    dialogs.messages.clear();
    SaveResult result;
    {
      std::unique_ptr<testsupport::ReadOnlyFile> readOnly;
      if (!c.readOnly.empty()) {
        readOnly = std::make_unique<testsupport::ReadOnlyFile>(c.readOnly);
        if (!readOnly->Ok()) {
          readOnly.reset();
          GTEST_SKIP() << "this file system cannot make a file read-only for this user";
        }
      }
      result = SaveDrawing("Jobs1", "Linked");
    }
    EXPECT_EQ(result, SaveResult::Refused);
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{c.told});
    EXPECT_EQ(fs::read_symlink(link).string(), text);
    EXPECT_TRUE(Read(real) == saved);
    EXPECT_EQ(EntriesOf(job), jobBefore);
    EXPECT_EQ(EntriesOf(elsewhere), elsewhereBefore);
    EXPECT_EQ(Drawing.DrawingSaved, 0);
    dialogs.messages.clear();
    platform::WaitForReplacedFilesFreed();
    fs::remove(Jobs("Jobs1/Other.drw"));
    ASSERT_EQ(SaveDrawing("Jobs1", "Other"), SaveResult::Saved);
    EXPECT_EQ(Read(Jobs("Jobs1/Other.drw")).size(), saved.size() + kSize);
    EXPECT_TRUE(Read(real) == saved);
  }
  fs::remove(link);
  fs::remove(job + "Round.drw");
  fs::remove_all(elsewhere);
}

// A save through a link whose rename over the file it leads to fails (the
// first rename of its set) says "Disk Error !" and changes nothing: the
// file keeps its bytes and stays the same file, the link stays a link,
// neither folder keeps a journal or a staged name, and the next load gives
// the drawing as it was.
TEST_F(UserDrawingLoad, ASaveThroughALinkWhoseRenameFailsSaysDiskErrorAndChangesNothing) {
  const std::string jobs = platform::ResolvePath(Jobs("")), job = jobs + "Jobs1";
  const std::string elsewhere = jobs + "Elsewhere", real = elsewhere + "/Real.drw";
  const std::string link = job + "/Linked.drw";
  ASSERT_TRUE(LoadChangedThroughLink(real, link));
  const auto realAs = FileOf(real);
  const std::vector<std::string> jobBefore = EntriesOf(job), elsewhereBefore = EntriesOf(elsewhere);
  dialogs.messages.clear();
  dialogs.answers.push_back(platform::AnswerYes);
  SaveResult result;
  std::string failed;
  {
    platform::ArmWriteFaultOn("rename " + real + ".~save-");
    result = SaveDrawing("Jobs1", "Linked");
    failed = platform::FailedWrite();
    platform::DisarmWriteFault();
  }
  EXPECT_EQ(failed.rfind("rename " + real + ".~save-", 0), 0u) << failed;
  EXPECT_EQ(result, SaveResult::Failed);
  EXPECT_EQ(dialogs.Texts(),
            (std::vector<std::string>{"Drawing \"Linked\"\n\nAlready Exists!  Overwrite it ?", "Disk Error !"}));
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(Read(real) == saved);
  EXPECT_EQ(FileOf(real), realAs);
  EXPECT_EQ(EntriesOf(job), jobBefore);
  EXPECT_EQ(EntriesOf(elsewhere), elsewhereBefore);
  dialogs.messages.clear();
  StartOther();
  ASSERT_TRUE(LoadDrawing("Jobs1", "Linked"));
  EXPECT_EQ(MainSession.RecordCount, 2501);
  EXPECT_TRUE(dialogs.messages.empty());
  fs::remove(link);
  fs::remove_all(elsewhere);
}

// A drawing the load changes (a mark cleared in one of its blocks, an older
// header corrected), one it may not take as the work file (read-only to its
// user, longer than its header's count, small, on another file system) is
// written as before: the work file a file of its own, holding the
// drawing's records with their marks cleared and the header's count and
// quadrant set, and the drawing's file keeps its bytes.
TEST_F(UserDrawingLoad, ADrawingTheLoadChangesOrMayNotTakeIsWrittenAsBefore) {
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
    EXPECT_EQ(testsupport::LinkCountOf(platform::ResolvePath(path)), 1);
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

// Another program writes the drawing's file in place once the load has
// read it (as the load ends, or after it), the same size or another. The
// session's work file and base stay byte for byte as the load wrote them,
// whatever the session does next (a redraw, an Ok and its undo), the
// records held are the ones loaded, nothing is said, and the drawing keeps
// the other program's bytes.
TEST_F(UserDrawingLoad, AnotherProgramsWriteOfTheDrawingReachesNeitherTheWorkFileNorTheBase) {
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
  const struct Then {
    const char* what;
    std::function<void()> after;
  } thens[] = {
      {"the canvas redrawn", [] {}},
      {"the canvas redrawn, an Ok and its undo", [this] {
         Ok();
         UndoChange();
       }},
  };
  for (const Foreign& w : writes)
    for (const bool duringLoad : {true, false})
      for (const Then& then : thens) {
        SCOPED_TRACE(std::string(w.what) + (duringLoad ? ", as the load ends, " : ", after the load, ") + then.what);
        WriteDrawingSavedEarlier(saved);
        const std::string foreign = w.bytes(saved);
        const auto writeElsewhere = [&] { WriteInPlace(drawing, foreign); };
        StartOther();
        bool written = false;
        DrawingFileHooks.BuildToolsInUse = [&] {
          if (duringLoad && !written) writeElsewhere();
          written = true;
        };
        const bool loaded = LoadDrawing("Jobs1", "Large");
        DrawingFileHooks.BuildToolsInUse = putBack.hooks.BuildToolsInUse;
        ASSERT_TRUE(loaded);
        if (!duringLoad) writeElsewhere();
        // As the redraw looks at the work file first.
        WorkFiles.Main.ReloadIfReplaced();
        EXPECT_EQ(WorkFiles.Main.RecordCount(), 2501);
        then.after();
        EXPECT_EQ(MainSession.RecordCount, 2501);
        EXPECT_TRUE(HeldRecords() == plain) << "the records held are not the ones loaded";
        EXPECT_TRUE(Read(Work()) == plain) << "the work file is not as loaded";
        EXPECT_TRUE(Read(Base()) == plain) << "the base is not as loaded";
        EXPECT_TRUE(Read(drawing) == foreign) << "the other program's bytes did not stay";
        EXPECT_EQ(FileOf(drawing), savedAs);
        EXPECT_EQ(testsupport::LinkCountOf(platform::ResolvePath(drawing)), 1);
        EXPECT_TRUE(dialogs.messages.empty());
        dialogs.messages.clear();
      }
}

// Another program writes the drawing while the load reads its records (a
// record of the first block written over, the drawing cut short or written
// longer), once or at every read. Written once, the load reads it again and
// takes the new version whole: the work file, its base and the records
// held are as a plain load of those bytes leaves them, and nothing is
// said. Written at every read, the load gives up: "Load Error !", and the
// drawing before stays. Either way the drawing keeps the other program's
// bytes.
TEST_F(UserDrawingLoad, ADrawingWrittenWhileItLoadsIsReadAgainOrRefused) {
  const struct Case {
    const char* what;
    std::function<std::string(const std::string&)> bytes;  // the drawing's new bytes, from its old
  } cases[] = {
      {"a record written over", [](const std::string& old) { return WrittenElsewhere(old); }},
      {"the drawing cut short",
       [](const std::string& old) { return WithCount(WrittenElsewhere(old.substr(0, 1700 * kSize))); }},
      {"the drawing written longer",
       [](const std::string& old) {
         std::string bytes = WrittenElsewhere(old);
         for (int i = 0; i < 1500; ++i) bytes += old.substr(kSize, kSize);
         return WithCount(bytes);
       }},
  };
  const HooksPutBack putBack;
  for (const Case& c : cases)
    for (const bool everyRead : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (everyRead ? ", at every read" : ", once"));
      const std::string foreign = c.bytes(saved);
      const std::string plain = PlainLoadsWorkFile(foreign);
      WriteDrawingSavedEarlier(saved);
      // The other program writes once the load has read and decoded the
      // first block; at every read, the old and the new bytes by turns.
      int writes = 0;
      DrawingFileHooks.CountToolBlock = [&](std::size_t block, const core::EntityRecord*, std::int32_t, std::int32_t) {
        if (block != 0 || (!everyRead && writes > 0)) return;
        WriteInPlace(drawing, writes++ % 2 == 0 ? foreign : saved);
      };
      StartOther();
      const std::string before = Read(Work());
      const bool loaded = LoadDrawing("Jobs1", "Large");
      DrawingFileHooks.CountToolBlock = putBack.hooks.CountToolBlock;
      if (!everyRead) {
        ASSERT_TRUE(loaded);
        EXPECT_EQ(writes, 1);
        EXPECT_EQ(MainSession.RecordCount, static_cast<std::int32_t>(foreign.size() / kSize));
        EXPECT_TRUE(Read(Work()) == plain) << "the work file is not as a plain load of the new bytes writes it";
        EXPECT_TRUE(Read(Base()) == plain) << "the base is not as a plain load of the new bytes writes it";
        EXPECT_TRUE(HeldRecords() == plain) << "the records held are not the new ones";
        EXPECT_TRUE(dialogs.messages.empty());
        EXPECT_TRUE(Read(drawing) == foreign) << "the other program's bytes did not stay";
      } else {
        EXPECT_FALSE(loaded);
        EXPECT_GE(writes, 2);
        EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Load Error !"});
        EXPECT_EQ(Drawing.JobName, "Other");
        EXPECT_TRUE(Read(Work()) == before) << "the drawing before did not stay";
      }
      EXPECT_EQ(FileOf(drawing), savedAs);
      dialogs.messages.clear();
    }
}

// A record the load cannot take (of a type the program does not keep, or
// a second header) or cannot read (the header counts more records than the
// file holds) is told, with how many: the drawing shown holds the others,
// and its count is theirs.
TEST_F(UserDrawingLoad, RecordsTheLoadCannotTakeAreToldAndTheCountIsTrue) {
  const struct Case {
    const char* what;
    std::function<void(std::string&)> edit;
    std::int32_t count;  // records taken, the header included
    const char* said;
  } cases[] = {
      {"a record of a type not kept",
       [](std::string& bytes) { core::PutInt16LE(reinterpret_cast<std::uint8_t*>(&bytes[1200 * kSize]), 7777); },
       2500, "1 Record Could Not Be Read !"},
      {"two records of no type",
       [](std::string& bytes) {
         std::fill(bytes.begin() + 10 * kSize, bytes.begin() + 11 * kSize, '\0');
         std::fill(bytes.begin() + 2400 * kSize, bytes.begin() + 2401 * kSize, '\0');
       },
       2499, "2 Records Could Not Be Read !"},
      {"the header counting more records than the file holds",
       [](std::string& bytes) {
         bytes = WithCount(bytes);
         bytes.resize(2000 * kSize);
       },
       2000, "501 Records Could Not Be Read !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = saved;
    c.edit(bytes);
    Write(drawing, bytes);
    StartOther();
    ASSERT_TRUE(LoadDrawing("Jobs1", "Large"));
    EXPECT_EQ(MainSession.RecordCount, c.count);
    EXPECT_EQ(WorkFiles.Main.RecordCount(), c.count);
    EXPECT_EQ(session.Record(1).RecordCount, c.count);
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{c.said});
    EXPECT_TRUE(Read(drawing) == bytes);
    dialogs.messages.clear();
  }
}

// A run killed at any moment after a load (during the load or its
// changes) leaves the user's file as it was, and the next start recovers
// the session: the drawing loaded, with every change reported as ended (and
// any the run ended after). So for a drawing that is a symbolic link to the
// user's file and one that is a hard link of the user's other file.
TEST_F(UserDrawingLoad, AKillAfterAUserDrawingLoadLeavesTheDrawingUntouchedAndTheRecoveryWorks) {
  for (const Named named : kNamings)
    for (int delay = 0; delay <= 3000; delay += 500) {
      SCOPED_TRACE(Told(named) + "delay " + std::to_string(delay) + " us");
      const UserFile user = MakeUserFile(named);
      StartOther();
      Write(platform::ResolvePath(workfiles::SessionMarkerPath()), "Strovane session\r\n");
      const int reported = testsupport::RunAndKill(2, delay, [&](int i) {
        if (i == 1) {
          if (!LoadDrawing("Jobs1", user.Name)) _exit(3);
          return;
        }
        Ok();
      });
      ASSERT_GE(reported, 2);
      ExpectUntouched(user);
      ASSERT_TRUE(RecoverAtTheNextStart());
      ExpectUntouched(user);
      const std::string work = Read(Work());
      ASSERT_GE(work.size(), saved.size());
      EXPECT_TRUE(work.compare(kSize, saved.size() - kSize, saved, kSize, saved.size() - kSize) == 0);
      // Every Ok reported (one a report after the load's) is there, each
      // its punch.
      EXPECT_GE(MainSession.RecordCount, 2501 + (reported - 1));
      for (std::int32_t n = 2502; n <= MainSession.RecordCount; ++n)
        EXPECT_EQ(session.Record(n).Points[1].X, 500.0f) << "record " << n;
      ASSERT_TRUE(workfiles::StartDrawingSession());
      dialogs.messages.clear();
      RemoveUserFile(user);
    }
}

}  // namespace
// A drawing that leads to a file of the program's own, the work file under
// a link or a second name, or a file of its folder, is not loaded: the
// load would read the file it writes. The drawing shown and its work file
// stay as they were, and the user is told why.
TEST_F(UserDrawingLoad, ADrawingThatLeadsToAFileOfTheProgramsOwnIsNotLoaded) {
  const std::string link = platform::ResolvePath(Jobs("Jobs1/Own.drw"));
  const std::string work = platform::ResolvePath(Work());
  const struct Case {
    const char* name;
    std::function<void()> make;
  } cases[] = {
      {"a symbolic link to the work file", [&] { fs::create_symlink(work, link); }},
      {"a hard link of the work file", [&] { fs::create_hard_link(work, link); }},
      {"a symbolic link to a file of the program folder",
       [&] { fs::create_symlink(platform::ResolvePath(Prog("Strovane.cfg")), link); }},
      {"a symbolic link to a file of the Undo folder",
       [&] { fs::create_symlink(platform::ResolvePath(Prog("Undo")) + "/UndrawIndex.txt", link); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(link);
    c.make();
    const std::string before = Read(Work()), held = HeldRecords();
    const std::int32_t count = MainSession.RecordCount;
    dialogs.messages.clear();
    EXPECT_FALSE(LoadDrawing("Jobs1", "Own"));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "Drawing Not Loaded !\n\n\"Own\" is one of the program's own files: nothing was loaded.");
    EXPECT_EQ(dialogs.messages[0].title, "Strovane");
    EXPECT_TRUE(Read(Work()) == before) << "the work file changed";
    EXPECT_TRUE(HeldRecords() == held);
    EXPECT_EQ(MainSession.RecordCount, count);
  }
  fs::remove(link);
}

}  // namespace filestest
