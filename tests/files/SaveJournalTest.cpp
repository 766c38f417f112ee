// The journal beside a saved drawing ("<job>.commit") and the files staged
// for its save: a journal names only the job's own files, so one handed over
// with a drawing can remove or replace nothing else, on a load or a save;
// and the staged files a killed save left are cleared by the next one.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include "FailKthWrite.h"
#include "FilesFixture.h"
#include "KillChild.h"
#include "ReadOnlyFile.h"
#include "core/Settings.h"
#include "files/DrawingFile.h"
#include "files/DrawingLoad.h"
#include "files/DrawingSave.h"
#include "platform/Files.h"
#include "workfiles/BendLinks.h"
#include "workfiles/SessionState.h"

namespace filestest {
namespace {

class SaveJournal : public FilesFixture {
 protected:
  SaveJournal() {
    dialogs.unscripted = [](const platform::ScriptedDialogs::Message& m) { ADD_FAILURE() << "asked: " << m.text; };
  }
  std::string Job() const { return Jobs("Jobs1/Kill"); }
  std::string Journal() const { return DrawingSaveJournal(Job()); }
  // The drawing "Kill" of Jobs1 saved with a punch at X = `x` and the
  // association file of bend 1.
  void SaveKill(float x) {
    session.Put(1, canvastest::Header(300, 200));
    MainSession.RecordCount = 1;
    session.Add(canvastest::Punch(x, 5));
    workfiles::WriteBendLinks(workfiles::BendLinkPath(Work.DrawMainStem, 1), {{2, -1}});
    platform::WriteLines(Work.DrawMainStem + ".inf", {"notes"});
    if (platform::FileExists(Job() + ".drw")) dialogs.answers.push_back(platform::AnswerYes);
    ASSERT_EQ(SaveDrawing("Jobs1", "Kill"), SaveResult::Saved);
    dialogs.messages.clear();
  }
  // Files a hostile journal might aim at, each with a staged namesake that
  // an "R" line would rename over it, and the job's own files.
  std::vector<std::string> Victims() const {
    return {Prog("Machine.lst"),        Jobs("Machine.lst"),        Jobs("Jobs2/Kill.drw"),
            Jobs("Jobs1/Other.drw"),    Jobs("Jobs1/Kill.prg"),     Jobs("Jobs1/KillX.drw"),
            Jobs("Jobs1/Kill"),         Job() + ".drw",             Job() + ".b01",
            Job() + ".inf"};
  }
  void PlantVictims() {
    for (const std::string& path : Victims()) {
      if (!platform::FileExists(path)) Write(path, "kept " + path);
      Write(path + ".tmp", "staged " + path);
    }
  }
  // Version i of the work: a punch at X = i, job notes reading i and, for
  // an odd i only, the association file of bend 1 and a nest report.
  void MakeVersion(int i) {
    session.Put(1, canvastest::Header(300, 200));
    MainSession.RecordCount = 1;
    session.Add(canvastest::Punch(static_cast<float>(i), 5));
    platform::WriteLines(Work.DrawMainStem + ".inf", {std::to_string(i)});
    for (const char* ext : {".b01", ".nrp"}) platform::DeleteFile(Work.DrawMainStem + ext);
    if (i % 2 == 1) {
      workfiles::WriteBendLinks(workfiles::BendLinkPath(Work.DrawMainStem, 1), {{2, -1}});
      platform::WriteLines(Work.DrawMainStem + ".nrp", {"nest " + std::to_string(i)});
    }
    Drawing.DrawingSaved = 0;
  }
  // The version the loaded drawing is, checked against its notes and bend
  // file: -1 where they belong to another version.
  int LoadedVersion() {
    if (!LoadDrawing("Jobs1", "Kill")) return -1;
    const int i = static_cast<int>(session.Record(2).Points[1].X);
    const std::vector<std::string> notes = platform::ReadLines(Work.DrawMainStem + ".inf");
    if (notes.empty() || notes[0] != std::to_string(i)) return -1;
    if (platform::FileExists(workfiles::BendLinkPath(Work.DrawMainStem, 1)) != (i % 2 == 1)) return -1;
    return i;
  }
  // Every file of the job folder with its size and a digest of its bytes.
  std::map<std::string, std::string> JobFolder() const {
    std::map<std::string, std::string> files;
    for (const std::string& name : platform::ListFiles(Jobs("Jobs1"), "*")) {
      const std::string bytes = Read(Jobs("Jobs1/" + name));
      files[name] = std::to_string(bytes.size()) + " bytes, digest " + std::to_string(std::hash<std::string>{}(bytes));
    }
    return files;
  }
  void EmptyJobFolder() const {
    for (const std::string& name : platform::ListFiles(Jobs("Jobs1"), "*")) std::filesystem::remove(Jobs("Jobs1/" + name));
  }
  std::vector<std::string> VictimBytes() const {
    std::vector<std::string> bytes;
    for (const std::string& path : Victims()) bytes.push_back(Read(path));
    return bytes;
  }
};

struct HostileJournal {
  const char* what;
  std::string bytes;
};

// Journals that are not one a save writes: each line names a file outside
// the job's own, or the journal is not whole.
std::vector<HostileJournal> HostileJournals(const std::string& programFolder, const std::string& jobs) {
  std::string backslashed = programFolder;
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  auto lines = [](std::initializer_list<std::string> all) {
    std::string text;
    for (const std::string& l : all) text += l + "\r\n";
    return text;
  };
  return {
      {"a file of the program folder by its whole path", lines({"D " + programFolder + "Machine.lst", "E 1"})},
      {"a whole path with the other separator", lines({"R " + backslashed + "Machine.lst", "E 1"})},
      {"the machine folder through ..", lines({"D ..\\Machine.lst", "E 1"})},
      {"another job folder through ..", lines({"D ../Jobs2/Kill.drw", "R ..\\Jobs2\\Kill.drw", "E 2"})},
      {"another job folder by its whole path", lines({"D " + jobs + "Jobs2\\Kill.drw", "E 1"})},
      {"a file of another stem", lines({"D Other.drw", "E 1"})},
      {"a stem that only begins with the job's", lines({"D KillX.drw", "E 1"})},
      {"an extension no drawing has", lines({"D Kill.prg", "R Kill.prg", "E 2"})},
      {"a staged name", lines({"D Kill.drw.tmp", "E 1"})},
      {"the stem without an extension", lines({"D Kill", "E 1"})},
      {"the job's own files beside a foreign one", lines({"D Kill.b01", "R Kill.drw", "D Other.drw", "E 3"})},
      {"the job's own files without the end line", lines({"D Kill.b01", "R Kill.drw"})},
      {"cut short in a line", "D Kill.b01\r\nR Kill.d"},
      {"an end line that counts other lines", lines({"D Kill.b01", "E 2"})},
      {"an end line that counts other lines, the lines of the form", lines({"R Kill.drw", "E 2"})},
      {"an end line that counts fewer lines, the lines of the form", lines({"R Kill.drw", "R Kill.inf", "E 1"})},
      {"an end line before the lines", lines({"E 1", "D Kill.b01"})},
      {"an action no commit writes", lines({"X Kill.b01", "E 1"})},
      {"the drawing removed", lines({"D Kill.drw", "E 1"})},
      {"the drawing removed after it is renamed in", lines({"R Kill.drw", "D Kill.drw", "E 2"})},
      {"the notes removed", lines({"R Kill.drw", "D Kill.inf", "E 2"})},
      {"the old notes, bend file and part list removed", lines({"R Kill.drw", "D Kill.txt", "D Kill.b01", "D Kill.prt", "E 4"})},
      {"no drawing renamed in", lines({"R Kill.inf", "D Kill.b01", "E 2"})},
      {"the drawing renamed in twice", lines({"R Kill.drw", "R Kill.drw", "E 2"})},
      {"a stem differing in case alone", lines({"R KILL.drw", "D KILL.b01", "E 2"})},
      {"the job's drawing beside a stem differing in case", lines({"R Kill.drw", "D kill.bmp", "E 2"})},
      {"a linked drawing's line naming a file", lines({"L ..\\Machine.lst", "E 1"})},
      {"a linked drawing's line with a path after its run part", lines({"L 123-abcdef01-4/../../Machine.lst", "E 1"})},
      {"a linked drawing's line beside the drawing renamed in", lines({"L 123-abcdef01-4", "R Kill.drw", "E 2"})},
      {"a linked drawing's line twice", lines({"L 123-abcdef01-4", "L 123-abcdef01-5", "E 2"})},
      {"empty", ""},
  };
}

TEST_F(SaveJournal, AJournalNamingOtherFilesChangesNothingOnALoadOrASave) {
  const std::string programFolder = session.Dir();
  const std::string jobs = Config.JobsRoot + "M1\\";
  for (const bool load : {true, false}) {
    for (const HostileJournal& journal : HostileJournals(programFolder, jobs)) {
      SCOPED_TRACE(std::string(load ? "load: " : "save: ") + journal.what);
      SaveKill(1);
      PlantVictims();
      const std::vector<std::string> before = VictimBytes();
      Write(Journal(), journal.bytes);
      if (load) {
        EXPECT_TRUE(LoadDrawing("Jobs1", "Kill"));
        EXPECT_EQ(session.Record(2).Points[1].X, 1.0f);  // the drawing as it was
        // Left in place: the next load tells of it again.
        EXPECT_EQ(Read(Journal()), journal.bytes);
      } else {
        session.Put(1, canvastest::Header(300, 200));
        MainSession.RecordCount = 1;
        session.Add(canvastest::Punch(2, 5));
        dialogs.answers.push_back(platform::AnswerYes);
        EXPECT_EQ(SaveDrawing("Jobs1", "Kill"), SaveResult::Saved);
        EXPECT_FALSE(platform::FileExists(Journal()));  // the save's own commit took its place
        // The save's own files are the new ones; nothing else moved.
        DrawingData saved;
        ASSERT_TRUE(ReadDrawingFile(Job() + ".drw", saved));
        EXPECT_EQ(saved.Entities.at(0).Points[1].X, 2.0f);
      }
      const std::vector<std::string> after = VictimBytes();
      for (std::size_t i = 0; i < before.size(); ++i) {
        // The save rewrites the job's own files.
        const bool own = Victims()[i].rfind(Job() + ".", 0) == 0;
        if (!load && own) continue;
        EXPECT_EQ(after[i], before[i]) << Victims()[i];
      }
      for (const std::string& path : Victims())
        if (path != Job() + ".drw" && path != Job() + ".b01" && path != Job() + ".inf")
          EXPECT_EQ(Read(path + ".tmp"), "staged " + path) << path;
      // Told once (the save asks first whether to overwrite the drawing).
      EXPECT_EQ(dialogs.messages.size(), load ? 1u : 2u);
      if (!dialogs.messages.empty()) {
        EXPECT_EQ(dialogs.messages.back().text, RefusedJournalMessage(Journal()));
        EXPECT_EQ(dialogs.messages.back().title, "Strovane");
      }
      dialogs.messages.clear();
      for (const std::string& name : platform::ListFiles(Jobs("Jobs1"), "*")) std::filesystem::remove(Jobs("Jobs1/" + name));
    }
  }
}

// A journal as a save writes it is carried out in silence; the staged
// files it does not name go.
TEST_F(SaveJournal, AWholeJournalOfTheJobsOwnFilesIsCarriedOut) {
  SaveKill(1);
  SaveKill(2);
  std::filesystem::copy_file(Job() + ".drw", Jobs("Jobs1/Second.drw"));
  SaveKill(3);
  std::filesystem::copy_file(Jobs("Jobs1/Second.drw"), Job() + ".drw.tmp");
  Write(Job() + ".inf.tmp", "staged notes");
  Write(Job() + ".nrp.tmp", "staged by a save killed before its journal");
  platform::WriteLines(Journal(), {"R Kill.drw", "R Kill.inf", "D Kill.b01", "E 3"});
  ASSERT_TRUE(LoadDrawing("Jobs1", "Kill"));
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(session.Record(2).Points[1].X, 2.0f);
  EXPECT_EQ(Read(Job() + ".inf"), "staged notes");
  EXPECT_FALSE(platform::FileExists(Job() + ".b01"));
  EXPECT_FALSE(platform::FileExists(Journal()));
  EXPECT_TRUE(platform::ListFiles(Jobs("Jobs1"), "*.tmp").empty());
}

// A save killed before its journal stood leaves files staged under their
// temporary names beside the old set; the next load or save of the drawing
// deletes those of the job (its stem as it stands) and leaves every other
// file alone.
TEST_F(SaveJournal, StagedFilesNoJournalNamesGoAtTheNextLoadOrSave) {
  const std::vector<std::string> staged = {"Kill.drw.tmp", "Kill.bmp.tmp", "Kill.b01.tmp", "Kill.B12.tmp",
                                           "Kill.inf.tmp", "Kill.mdf.tmp", "Kill.commit.~new"};
  // "KILL.SEQ.TMP" is staged for the job "KILL", another job where case
  // tells names apart.
  const std::vector<std::string> others = {"Kill.prg.tmp", "Other.drw.tmp", "KillX.drw.tmp", "Kill.tmp",
                                           "Kill.drw.tmp.tmp", "Kill.drw.bak", "KILL.SEQ.TMP"};
  for (const bool load : {true, false}) {
    SCOPED_TRACE(load ? "load" : "save");
    SaveKill(1);
    for (const std::string& name : staged) Write(Jobs("Jobs1/" + name), "staged");
    for (const std::string& name : others) Write(Jobs("Jobs1/" + name), "other");
    Write(Jobs("Jobs2/Kill.drw.tmp"), "other");
    if (load) {
      ASSERT_TRUE(LoadDrawing("Jobs1", "Kill"));
    } else {
      dialogs.answers.push_back(platform::AnswerYes);
      ASSERT_EQ(SaveDrawing("Jobs1", "Kill"), SaveResult::Saved);
      dialogs.messages.clear();  // the overwrite question
    }
    EXPECT_TRUE(dialogs.messages.empty());
    for (const std::string& name : staged) EXPECT_FALSE(platform::FileExists(Jobs("Jobs1/" + name))) << name;
    for (const std::string& name : others) EXPECT_EQ(Read(Jobs("Jobs1/" + name)), "other") << name;
    EXPECT_EQ(Read(Jobs("Jobs2/Kill.drw.tmp")), "other");
    for (const std::string& name : platform::ListFiles(Jobs("Jobs1"), "*")) std::filesystem::remove(Jobs("Jobs1/" + name));
  }
}

// A journal still standing (a rename of its commit failed) keeps the
// staged files it names: the load finishes them.
TEST_F(SaveJournal, AStandingJournalKeepsTheFilesItNames) {
  SaveKill(1);
  SaveKill(2);
  std::filesystem::copy_file(Job() + ".drw", Jobs("Jobs1/Kept.drw"));
  SaveKill(3);
  // The staged drawing cannot take its place yet: a folder stands there.
  std::filesystem::remove(Job() + ".drw");
  std::filesystem::create_directories(Job() + ".drw");
  Write(Job() + ".drw/inside", "");
  std::filesystem::copy_file(Jobs("Jobs1/Kept.drw"), Job() + ".drw.tmp");
  Write(Job() + ".bmp.tmp", "staged without the journal");
  platform::WriteLines(Journal(), {"R Kill.drw", "E 1"});
  EXPECT_FALSE(LoadDrawing("Jobs1", "Kill"));
  dialogs.messages.clear();
  EXPECT_TRUE(platform::FileExists(Journal()));
  EXPECT_TRUE(platform::FileExists(Job() + ".drw.tmp"));
  EXPECT_FALSE(platform::FileExists(Job() + ".bmp.tmp"));
  std::filesystem::remove_all(Job() + ".drw");
  ASSERT_TRUE(LoadDrawing("Jobs1", "Kill"));
  EXPECT_EQ(session.Record(2).Points[1].X, 2.0f);
  EXPECT_FALSE(platform::FileExists(Journal()));
  EXPECT_FALSE(platform::FileExists(Job() + ".drw.tmp"));
}

// Saves killed at any moment: the next load leaves no staged file of the
// job behind, whether the kill fell before the journal stood or after.
TEST_F(SaveJournal, AKilledSaveLeavesNoStagedFileAfterTheNextLoad) {
  SaveKill(1);
  int found = 0;
  for (int delay = 0; delay <= 3000; delay += 150) {
    SCOPED_TRACE("delay " + std::to_string(delay) + " us");
    const int reported = testsupport::RunAndKill(2, delay, [this](int i) {
      session.Put(1, canvastest::Header(300, 200));
      MainSession.RecordCount = 1;
      session.Add(canvastest::Punch(static_cast<float>(i + 1), 5));
      dialogs.answers.push_back(platform::AnswerYes);
      if (SaveDrawing("Jobs1", "Kill") != SaveResult::Saved) _exit(3);
    });
    ASSERT_GE(reported, 2);
    found += static_cast<int>(platform::ListFiles(Jobs("Jobs1"), "Kill.*.tmp").size());
    ASSERT_TRUE(LoadDrawing("Jobs1", "Kill"));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(platform::ListFiles(Jobs("Jobs1"), "Kill.*.tmp").empty());
    EXPECT_TRUE(platform::ListFiles(Jobs("Jobs1"), "Kill.commit*").empty());
  }
  RecordProperty("StagedFilesFound", found);
}

// A save whose k-th write fails, for each of its writes in turn: before
// its journal stands (the journal's own write among them) it fails with
// "Disk Error !", the drawing unsaved and the job's files as they were;
// after, the save carries its journal out again at once and stands, with
// nothing said.
TEST_F(SaveJournal, ASaveWhoseWriteFailsKeepsTheOldSetOrLeavesItsJournalForTheLoad) {
  const std::string overwrite = "Drawing \"Kill\"\n\nAlready Exists!  Overwrite it ?";
  bool journalFailed = false, commitStopped = false;
  for (long k = 1; k < 200; ++k) {
    SCOPED_TRACE("write " + std::to_string(k));
    EmptyJobFolder();
    MakeVersion(1);
    ASSERT_EQ(SaveDrawing("Jobs1", "Kill"), SaveResult::Saved);
    const std::map<std::string, std::string> before = JobFolder();
    MakeVersion(2);
    dialogs.messages.clear();
    dialogs.answers.push_back(platform::AnswerYes);
    SaveResult result;
    bool reached = false;
    bool afterJournal = false;  // the failed write came once the journal stood
    std::string failed;
    {
      testsupport::FailKthWrite fault(k);
      result = SaveDrawing("Jobs1", "Kill");
      reached = fault.Reached();
      failed = fault.Failed();
      const std::string placed = " -> " + platform::ResolvePath(Journal());
      for (const std::string& step : platform::WritesMade()) {
        if (step.size() > placed.size() && step.compare(step.size() - placed.size(), placed.size(), placed) == 0)
          afterJournal = true;
        if (step.find(" (failed)") != std::string::npos) break;
      }
    }
    SCOPED_TRACE("failed: " + failed);
    if (!reached) {
      EXPECT_EQ(result, SaveResult::Saved);
      EXPECT_EQ(LoadedVersion(), 2);
      break;
    }
    if (afterJournal || result == SaveResult::Saved) {
      // A write once the journal stood (a rename of the set, the journal's
      // removal, the last-file list), or one the save made again (the
      // drawing's copy made aside): the drawing is saved, at once.
      commitStopped = commitStopped || (afterJournal && failed.find("rename") != std::string::npos &&
                                        failed.find(".tmp -> ") != std::string::npos);
      EXPECT_EQ(result, SaveResult::Saved);
      EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{overwrite});
      EXPECT_EQ(Drawing.DrawingSaved, -1);
      EXPECT_TRUE(platform::ListFiles(Jobs("Jobs1"), "*.tmp").empty());
      EXPECT_EQ(LoadedVersion(), 2);
    } else {
      EXPECT_EQ(result, SaveResult::Failed);
      EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{overwrite, "Disk Error !"}));
      EXPECT_EQ(Drawing.DrawingSaved, 0);
      EXPECT_FALSE(platform::FileExists(Journal()));
      journalFailed = journalFailed || failed.find(".commit") != std::string::npos;
      EXPECT_EQ(JobFolder(), before);
      EXPECT_EQ(LoadedVersion(), 1);
    }
    EXPECT_FALSE(platform::FileExists(Journal()));
    EXPECT_TRUE(platform::ListFiles(Jobs("Jobs1"), "*.tmp").empty());
  }
  EXPECT_TRUE(journalFailed);
  EXPECT_TRUE(commitStopped);
}

// A save whose files cannot be put in place once its journal stands, also
// when it carries the journal out again at once (the staged drawing's
// rename fails every time), is saved all the same: it says that the next
// load of the job finishes it, counts the drawing saved under its name,
// and the next load gives the new set.
TEST_F(SaveJournal, ASaveWhoseFilesCannotBePutInPlaceOnceItsJournalStandsIsFinishedByTheNextLoad) {
  const std::string overwrite = "Drawing \"Kill\"\n\nAlready Exists!  Overwrite it ?";
  MakeVersion(1);
  ASSERT_EQ(SaveDrawing("Jobs1", "Kill"), SaveResult::Saved);
  MakeVersion(2);
  Drawing.JobName.clear();
  dialogs.messages.clear();
  dialogs.answers.push_back(platform::AnswerYes);
  SaveResult result;
  std::string failed;
  {
    platform::ArmWriteFaultOn("rename " + platform::ResolvePath(Job() + ".drw.tmp") + " -> ");
    result = SaveDrawing("Jobs1", "Kill");
    failed = platform::FailedWrite();
    platform::DisarmWriteFault();
  }
  ASSERT_FALSE(failed.empty());
  EXPECT_EQ(result, SaveResult::Saved);
  EXPECT_EQ(dialogs.Texts(),
            (std::vector<std::string>{overwrite, "Save Not Finished !\n\n\"Kill\" is saved, but some of its files could "
                                                 "not be put in place yet: the next load of the job finishes the save."}));
  EXPECT_EQ(Drawing.DrawingSaved, -1);
  EXPECT_EQ(Drawing.JobName, "Kill");
  EXPECT_TRUE(platform::FileExists(Journal()));
  EXPECT_EQ(LoadedVersion(), 2);
  EXPECT_FALSE(platform::FileExists(Journal()));
  EXPECT_TRUE(platform::ListFiles(Jobs("Jobs1"), "*.tmp").empty());
}

// A save into a job folder that takes no new file says that the folder
// cannot be written (not "Disk Error !", which stays for a full or failing
// disk), and changes nothing.
TEST_F(SaveJournal, ASaveIntoAFolderThatCannotBeWrittenSaysSo) {
  MakeVersion(1);
  ASSERT_EQ(SaveDrawing("Jobs1", "Kill"), SaveResult::Saved);
  MakeVersion(2);
  dialogs.messages.clear();
  const auto before = JobFolder();
  dialogs.answers.push_back(platform::AnswerYes);
  SaveResult result;
  {
    testsupport::ReadOnlyFile readOnly(Jobs("Jobs1"));
    ASSERT_TRUE(readOnly.Ok());
    result = SaveDrawing("Jobs1", "Kill");
  }
  EXPECT_EQ(result, SaveResult::Failed);
  ASSERT_FALSE(dialogs.Texts().empty());
  EXPECT_EQ(dialogs.Texts().back(), "Folder Cannot Be Written !\n\n" + platform::ResolvePath(Jobs("Jobs1")) +
                                        "\n\ntakes no new file: nothing was saved.");
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  EXPECT_EQ(JobFolder(), before);
  EXPECT_EQ(LoadedVersion(), 1);
}

// A save first finishes the journal a save killed after its commit point
// left, so that the files the new save does not write (here the nest
// report) are the killed save's. When a rename of that journal fails, the
// save fails without mixing its set in: the journal stays for the load.
TEST_F(SaveJournal, ASaveFinishesTheJournalAKilledSaveLeftOrFailsAndKeepsIt) {
  auto killedSave = [this] {
    EmptyJobFolder();
    MakeVersion(1);
    ASSERT_EQ(SaveDrawing("Jobs1", "Kill"), SaveResult::Saved);
    Write(Job() + ".nrp.tmp", "nest 2");
    // Killed after its drawing was renamed in, before its nest report.
    platform::WriteLines(Journal(), {"R Kill.drw", "R Kill.nrp", "E 2"});
    MakeVersion(4);
    dialogs.messages.clear();
    dialogs.answers.push_back(platform::AnswerYes);
  };
  killedSave();
  ASSERT_EQ(SaveDrawing("Jobs1", "Kill"), SaveResult::Saved);
  EXPECT_EQ(Read(Job() + ".nrp"), "nest 2");
  EXPECT_FALSE(platform::FileExists(Journal()));
  EXPECT_FALSE(platform::FileExists(Job() + ".nrp.tmp"));
  EXPECT_EQ(LoadedVersion(), 4);

  bool renameFailed = false;
  for (long k = 1; k < 200 && !renameFailed; ++k) {
    SCOPED_TRACE("write " + std::to_string(k));
    killedSave();
    const std::map<std::string, std::string> before = JobFolder();
    SaveResult result;
    std::string failed;
    {
      testsupport::FailKthWrite fault(k);
      result = SaveDrawing("Jobs1", "Kill");
      ASSERT_TRUE(fault.Reached());
      failed = fault.Failed();
    }
    if (failed.find("rename") == std::string::npos || failed.find("Kill.nrp.tmp") == std::string::npos) continue;
    renameFailed = true;
    EXPECT_EQ(result, SaveResult::Failed);
    EXPECT_EQ(dialogs.Texts().back(), "Disk Error !");
    EXPECT_EQ(Drawing.DrawingSaved, 0);
    EXPECT_EQ(JobFolder(), before);
    // The load finishes the killed save's set.
    EXPECT_EQ(LoadedVersion(), 1);
    EXPECT_EQ(Read(Job() + ".nrp"), "nest 2");
    EXPECT_FALSE(platform::FileExists(Journal()));
  }
  EXPECT_TRUE(renameFailed);
}

// A part save stages only the drawing's own files, the ones its journal can
// name.
TEST_F(SaveJournal, APartSaveCopiesOnlyTheDrawingsOwnFiles) {
  Write(Prog("DrawPart.drw"), "part records");
  Write(Prog("DrawPart.nrp"), "nest report");
  Write(Prog("DrawPart.pdf"), "not the drawing's");
  ASSERT_EQ(SavePart("Jobs2", "Bracket"), SaveResult::Saved);
  EXPECT_EQ(Read(Jobs("Jobs2/Bracket.drw")), "part records");
  EXPECT_EQ(Read(Jobs("Jobs2/Bracket.nrp")), "nest report");
  EXPECT_FALSE(platform::FileExists(Jobs("Jobs2/Bracket.pdf")));
  EXPECT_TRUE(platform::ListFiles(Jobs("Jobs2"), "Bracket.*.tmp").empty());
}

// A journal whose lock another copy of the program holds (its save of the
// same job goes on) is left alone: a load neither carries it out nor clears
// its staged files, and loads the set as it stands; a save touches none of
// the job's files and fails, saying that the drawing is in use. Once the lock
// is let go, the next load carries the journal out.
TEST_F(SaveJournal, ASecondCopysLockedJournalIsLeftAlone) {
  SaveKill(1);
  SaveKill(2);
  std::filesystem::copy_file(Job() + ".drw", Jobs("Second.drw"));
  SaveKill(3);
  std::filesystem::copy_file(Jobs("Second.drw"), Job() + ".drw.tmp");  // the other copy's staged drawing
  Write(Job() + ".inf.tmp", "the other copy's notes");
  const std::vector<std::string> journal = {"R Kill.drw", "R Kill.inf", "D Kill.b01", "E 3"};
  platform::WriteLines(Journal(), journal);
  {
    platform::FileLock other;
    ASSERT_TRUE(other.TryTake(JournalLockPath(Journal())));
    const auto before = JobFolder();
    ASSERT_TRUE(LoadDrawing("Jobs1", "Kill"));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(session.Record(2).Points[1].X, 3.0f);  // the set as it stands
    EXPECT_EQ(JobFolder(), before);
    dialogs.answers.push_back(platform::AnswerYes);
    EXPECT_EQ(SaveDrawing("Jobs1", "Kill"), SaveResult::Failed);
    EXPECT_EQ(dialogs.Texts().back(),
              "Drawing In Use !\n\nAnother copy of the program is saving or loading \"Kill\": nothing was saved.");
    EXPECT_EQ(JobFolder(), before);
    dialogs.messages.clear();
  }
  ASSERT_TRUE(LoadDrawing("Jobs1", "Kill"));
  EXPECT_EQ(session.Record(2).Points[1].X, 2.0f);
  EXPECT_EQ(Read(Job() + ".inf"), "the other copy's notes");
  EXPECT_FALSE(platform::FileExists(Job() + ".b01"));
  EXPECT_FALSE(platform::FileExists(Journal()));
  EXPECT_TRUE(platform::ListFiles(Jobs("Jobs1"), "*.tmp").empty());
  EXPECT_TRUE(platform::ListFiles(Jobs("Jobs1"), "*.lock").empty());
}

}  // namespace
}  // namespace filestest
