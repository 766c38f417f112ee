// A save killed at any moment leaves the drawing and its companion files as
// one set: the old drawing's or the new one's, never the new drawing beside
// the old drawing's bend files.

#include <filesystem>

#include "FilesFixture.h"
#include "KillChild.h"
#include "core/Settings.h"
#include "files/DrawingFile.h"
#include "files/DrawingLoad.h"
#include "files/DrawingSave.h"
#include "platform/Files.h"
#include "workfiles/BendLinks.h"
#include "workfiles/SessionState.h"

namespace filestest {
namespace {

class DrawingSaveKill : public FilesFixture {
 protected:
  std::string WorkBendFile() const { return workfiles::BendLinkPath(Work.DrawMainStem, 1); }
  // Version i of the drawing: a punch at X = i, notes reading i, and (for an
  // odd i only) the association file of bend 1.
  void MakeVersion(int i) {
    session.Put(1, canvastest::Header(300, 200));
    MainSession.RecordCount = 1;
    session.Add(canvastest::Punch(static_cast<float>(i), 5));
    platform::WriteLines(Work.DrawMainStem + ".inf", {std::to_string(i)});
    if (i % 2 == 1)
      workfiles::WriteBendLinks(WorkBendFile(), {{2, -1}});
    else
      platform::DeleteFile(WorkBendFile());
  }
  // The version the loaded drawing says it is, checked against its files:
  // -1 where the companions belong to another version.
  int LoadedVersion() {
    if (!LoadDrawing("Jobs1", "Kill")) return -1;
    const int i = static_cast<int>(session.Record(2).Points[1].X);
    const std::vector<std::string> notes = platform::ReadLines(Work.DrawMainStem + ".inf");
    if (notes.empty() || notes[0] != std::to_string(i)) return -1;
    if (platform::FileExists(WorkBendFile()) != (i % 2 == 1)) return -1;
    return i;
  }
};

TEST_F(DrawingSaveKill, AKilledSaveLeavesTheOldSetOrTheNewOne) {
  // The kill falls somewhere in a save (which takes a few milliseconds
  // here): at the staging, the journal, the renames or the removals.
  for (int delay = 0; delay <= 3000; delay += 75) {
    SCOPED_TRACE("delay " + std::to_string(delay) + " us");
    const int reported = testsupport::RunAndKill(3, delay, [this](int i) {
      MakeVersion(i);
      dialogs.answers.push_back(platform::AnswerYes);  // overwrite the last version
      if (SaveDrawing("Jobs1", "Kill") != SaveResult::Saved) _exit(3);
    });
    ASSERT_GE(reported, 3);
    const int loaded = LoadedVersion();
    EXPECT_TRUE(loaded == reported || loaded == reported + 1) << "loaded " << loaded << ", reported " << reported;
    for (const std::string& name : platform::ListFiles(Jobs("Jobs1"), "Kill*"))
      std::filesystem::remove(Jobs("Jobs1/" + name));
  }
}

// The state a kill leaves just after the commit point: every new file under
// its temporary name, the journal standing. The load finishes the save.
TEST_F(DrawingSaveKill, TheLoadFinishesASaveStoppedAfterItsJournal) {
  MakeVersion(1);
  ASSERT_EQ(SaveDrawing("Jobs1", "Kill"), SaveResult::Saved);
  ASSERT_TRUE(platform::FileExists(Jobs("Jobs1/Kill.b01")));
  MakeVersion(2);
  dialogs.answers.push_back(platform::AnswerYes);
  ASSERT_EQ(SaveDrawing("Jobs1", "Kill2"), SaveResult::Saved);
  // Version 2's files staged for "Kill", with the journal of their commit.
  const std::string job = Jobs("Jobs1/Kill");
  std::filesystem::copy_file(Jobs("Jobs1/Kill2.drw"), job + ".drw.tmp");
  std::filesystem::copy_file(Jobs("Jobs1/Kill2.inf"), job + ".inf.tmp");
  platform::WriteLines(DrawingSaveJournal(job), {"R Kill.drw", "R Kill.inf", "D Kill.b01", "E 3"});
  EXPECT_EQ(LoadedVersion(), 2);
  EXPECT_FALSE(platform::FileExists(DrawingSaveJournal(job)));
  EXPECT_FALSE(platform::FileExists(job + ".drw.tmp"));
  EXPECT_FALSE(platform::FileExists(job + ".b01"));

  // Without the journal the staged files are a save that never happened.
  std::filesystem::copy_file(Jobs("Jobs1/Kill2.drw"), job + ".drw.tmp");
  MakeVersion(3);
  dialogs.answers.push_back(platform::AnswerYes);
  ASSERT_EQ(SaveDrawing("Jobs1", "Kill"), SaveResult::Saved);
  EXPECT_EQ(LoadedVersion(), 3);
}

}  // namespace
}  // namespace filestest
