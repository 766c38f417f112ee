// The journals of a job folder and the names a save makes there: a save
// never takes a user's file whose name differs from a staged one in case
// alone, and what a killed save left in the folder (a journal standing, a
// file under an aside name) is finished or cleared by whatever next looks
// at the folder's drawings.

#include <filesystem>
#include <functional>
#include <map>

#include "FilesFixture.h"
#include "core/Settings.h"
#include "files/DrawingFile.h"
#include "files/DrawingLoad.h"
#include "files/DrawingSave.h"
#include "platform/Files.h"
#include "workfiles/SessionState.h"

namespace filestest {
namespace {

namespace fs = std::filesystem;

class JobFolderJournal : public FilesFixture {
 protected:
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

}  // namespace
}  // namespace filestest
