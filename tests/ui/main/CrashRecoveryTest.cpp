#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "SpoiledStates.h"
#include "CamFixture.h"
#include "FailKthWrite.h"
#include "ModalSteps.h"
#include "canvas_core/StatusBar.h"
#include "core/JobFolders.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "files/DrawingFiles.h"
#include "files/DrawingLoad.h"
#include "files/DrawingSave.h"
#include "files/FileForms.h"
#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "platform/Keys.h"
#include "platform/Testing.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "ui/main/Cam.h"
#include "workfiles/ChangeFile.h"
#include "workfiles/FileNames.h"
#include "workfiles/Recovery.h"
#include "workfiles/SessionIndex.h"
#include "workfiles/SessionSettler.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"

using camtest::CamFixture;

namespace {

const char* kRecoverQuestion = "Recover the drawing from the last session ?";

class CrashRecovery : public CamFixture {
 protected:
  // A drawing of two lines, changed as a command changes it, so that the
  // restore copy holds it.
  void DrawTwoLines() {
    SaveUndoState(-1);
    Add(camtest::Line(100, 100, 400, 100));
    Add(camtest::Line(400, 100, 400, 300));
    Drawing.DrawingSaved = 0;
    SaveRestoreCopy();
  }
  // The process ends without Exit: nothing of the close runs. The next
  // start is a new process with a fresh state.
  void Crash() {
    DestroyMainWindow();
    ResetProgramState();
  }
  void Restart() {
    ASSERT_TRUE(StartMainWindow(install.Prog()));
    ShowMainWindow();
  }
  std::vector<std::string> UndoFolderFiles(const std::string& pattern) const {
    return platform::ListFiles(install.Prog() + "Undo", pattern);
  }
  std::string Bytes(const std::string& file) const {
    std::ifstream in(install.Prog() + file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The main drawing's session files.
  static std::string Prefix() { return workfiles::UndoFolderPrefix("Undraw"); }
  static std::string StatePath() { return platform::ResolvePath(workfiles::BaseStatePath(Prefix())); }
  static std::string IndexPath() { return platform::ResolvePath(workfiles::SessionIndexPath(Prefix())); }
  static workfiles::SessionIndex Index() {
    workfiles::SessionIndex index;
    EXPECT_TRUE(workfiles::ReadSessionIndex(IndexPath(), index));
    return index;
  }
};

}  // namespace

TEST_F(CrashRecovery, YesAfterACrashBringsTheDrawingBackUnsaved) {
  DrawTwoLines();
  Crash();
  dialogs.answers = {platform::AnswerYes};
  Restart();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, kRecoverQuestion);
  EXPECT_EQ(dialogs.messages[0].title, "Strovane");
  EXPECT_EQ(dialogs.messages[0].style & platform::MsgButtonsMask, platform::MsgYesNo);
  ASSERT_EQ(MainSession.RecordCount, 3);
  EXPECT_EQ(MainSession.StoredRecordCount, 3);
  EXPECT_FLOAT_EQ(Record(3).Points[3].X, 400.0f);
  EXPECT_FLOAT_EQ(Record(3).Points[3].Y, 300.0f);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  EXPECT_TRUE(Drawing.JobName.empty());
  // The recovered drawing is the work drawing: a change is checkpointed and
  // undone back to it.
  SaveUndoState(-1);
  Add(camtest::Line(0, 0, 50, 0));
  SaveRestoreCopy();
  UndoChange();
  EXPECT_EQ(MainSession.RecordCount, 3);
}

// A drawing saved as "PARTA", drawn on and killed comes back as PARTA: the
// status line names it and the save box offers its name.
TEST_F(CrashRecovery, YesBringsASavedDrawingBackUnderItsName) {
  std::filesystem::create_directories(StrovaneFolder());
  SelectJobFolder("Strovane");
  DrawTwoLines();
  ASSERT_EQ(SaveDrawing("Strovane", "PARTA"), SaveResult::Saved);
  SaveUndoState(-1);
  Add(camtest::Line(0, 0, 50, 0));
  Drawing.DrawingSaved = 0;
  SaveRestoreCopy();
  Crash();
  dialogs.answers = {platform::AnswerYes};
  Restart();
  ASSERT_EQ(dialogs.Texts(), std::vector<std::string>{kRecoverQuestion});
  EXPECT_EQ(MainSession.RecordCount, 4);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  EXPECT_EQ(ComposeStatus("M", 0, 0, 0).Left, "  PARTA");
  platform::Form& save = SaveForm();
  std::string offered;
  testsupport::WhenShown(save, [&] {
    offered = save.Get<platform::ComboBox>("NameCombo")->Text();
    save.Get<platform::CommandButton>("SaveCncl")->Press();
  });
  ShowSaveForm("Save Drawing");
  EXPECT_EQ(offered, "PARTA");
}

TEST_F(CrashRecovery, NoMovesTheCopyAsideUnderADatedNameAndSaysWhere) {
  DrawTwoLines();
  Crash();
  dialogs.answers = {platform::AnswerNo, platform::AnswerOk};
  Restart();
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[0].text, kRecoverQuestion);
  EXPECT_EQ(MainSession.RecordCount, 1);
  EXPECT_FALSE(install.Exists("prog/Undo/Restore.drw"));
  const auto kept = UndoFolderFiles("Unsaved-*.drw");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].size(), std::string("Unsaved-20261217-155601.drw").size()) << kept[0];
  EXPECT_NE(dialogs.messages[1].text.find(platform::ResolvePath(install.Prog() + "Undo/" + kept[0])), std::string::npos)
      << dialogs.messages[1].text;
  EXPECT_EQ(platform::FileSize(install.Prog() + "Undo/" + kept[0]), 3 * 518);
  // The first change of the new session leaves the kept drawing alone.
  SaveUndoState(-1);
  Add(camtest::Line(0, 0, 50, 0));
  SaveRestoreCopy();
  EXPECT_EQ(platform::FileSize(install.Prog() + "Undo/" + kept[0]), 3 * 518);
}

// No, where the drawing cannot be moved aside (the disk refuses the
// rename): the message says where the drawing stays, and it stays there
// through the changes of the new session.
TEST_F(CrashRecovery, NoWhereTheCopyCannotBeMovedAsideSaysWhereItStays) {
  DrawTwoLines();
  Crash();
  dialogs.answers = {platform::AnswerNo, platform::AnswerOk};
  platform::ArmWriteFaultOn("Unsaved-");
  Restart();
  platform::DisarmWriteFault();
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[0].text, kRecoverQuestion);
  const std::string restore = platform::ResolvePath(install.Prog() + "Undo/Restore.drw");
  EXPECT_NE(dialogs.messages[1].text.find(restore), std::string::npos) << dialogs.messages[1].text;
  EXPECT_EQ(dialogs.messages[1].title, "Strovane");
  EXPECT_TRUE(UndoFolderFiles("Unsaved-*").empty());
  SaveUndoState(-1);
  Add(camtest::Line(0, 0, 50, 0));
  SaveRestoreCopy();
  workfiles::FinishRestoreState();
  EXPECT_EQ(platform::FileSize(restore), 3 * 518);
}

TEST_F(CrashRecovery, AStartAfterExitAsksNothing) {
  DrawTwoLines();
  Drawing.DrawingSaved = -1;  // no save question at the close
  ASSERT_TRUE(Cam().Unload());
  EXPECT_FALSE(platform::FileExists(install.Prog() + "Undo/Session.run"));
  Crash();
  Restart();
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(MainSession.RecordCount, 1);
}

// An Exit whose question is answered ends the session before anything
// else: the restore copy a load left to the settler, still unfinished
// (the settler held back as a save holds it), is copied no further, and
// none of the session's files is written or synced on the way out, for the
// next start removes them all and offers nothing.
TEST_F(CrashRecovery, AnExitRightAfterALoadCopiesNothingOfItsRestoreCopyAndTheNextStartOffersNothing) {
  std::filesystem::create_directories(StrovaneFolder());
  SelectJobFolder("Strovane");
  for (int i = 0; i < 5000; ++i) Add(camtest::Punch(static_cast<float>(i % 50), static_cast<float>(i / 50)));
  ASSERT_EQ(SaveDrawing("Strovane", "Large"), SaveResult::Saved);
  auto held = std::make_unique<platform::KeptFilesWrite>();
  ASSERT_TRUE(LoadDrawing("Strovane", "Large"));
  const std::string part = platform::ResolvePath(install.Prog() + "Undo/" + Index().Base + ".part");
  ASSERT_TRUE(platform::FileExists(part));
  // Changed and not saved: No to the question.
  SaveUndoState(-1);
  Add(camtest::Line(0, 0, 100, 0));
  SaveRestoreCopy();
  Drawing.DrawingSaved = 0;
  dialogs.answers = {platform::AnswerNo};
  std::vector<std::string> steps;
  {
    testsupport::CountWrites listed;
    ASSERT_TRUE(Cam().Unload());
    steps = platform::WritesMade();
  }
  held.reset();
  EXPECT_EQ(ended, 1);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  const std::string undo = platform::ResolvePath(install.Prog() + "Undo/");
  for (const std::string& step : steps)
    if (step.find(undo) != std::string::npos) EXPECT_EQ(step.rfind("remove " + undo, 0), 0u) << step;
  EXPECT_FALSE(platform::FileExists(install.Prog() + "Undo/Session.run"));
  workfiles::FinishRestoreState();

  Crash();
  dialogs.messages.clear();
  Restart();
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(MainSession.RecordCount, 1);
  EXPECT_TRUE(UndoFolderFiles("*.part").empty());
  EXPECT_TRUE(UndoFolderFiles("*.pieces").empty());
}

TEST_F(CrashRecovery, ACrashWithAnEmptyRestoreCopyAsksNothing) {
  EXPECT_TRUE(platform::FileExists(install.Prog() + "Undo/Session.run"));
  SaveRestoreCopy();  // the empty drawing
  Crash();
  Restart();
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(MainSession.RecordCount, 1);
  // The marker of the new session is there again.
  EXPECT_TRUE(platform::FileExists(install.Prog() + "Undo/Session.run"));
}

// A drawing that takes the work file's place whole leaves the restore copy
// equal to the work file: a session killed after the user threw the old
// drawing away offers back the one it held, never the one thrown away.
TEST_F(CrashRecovery, AKillAfterALoadOrNewOffersTheDrawingThatFollowed) {
  std::filesystem::create_directories(install.Jobs() + Machine.MachineFolder + "/Strovane");
  SelectJobFolder("Strovane");
  Add(camtest::Punch(250, 250));
  ASSERT_EQ(SaveDrawing("Strovane", "Kept Punch"), SaveResult::Saved);
  struct Case {
    const char* what;
    std::function<void()> change;  // as the user makes it, the drawing of two lines unsaved
    std::int32_t recordsBack;      // 0: nothing to offer
  };
  const Case cases[] = {
      {"load",
       [this] {
         platform::Form& load = LoadForm();
         testsupport::WhenShown(load, [&] {
           auto* list = load.Get<platform::ListBox>("DrawingList");
           ASSERT_EQ(list->ListIndex(), 0);  // the drawing saved last
           platform::PressKey(*list, platform::KeyReturn);
         });
         ASSERT_TRUE(Choose("FileItem", 1));
         EXPECT_FALSE(load.Loaded());
       },
       2},
      {"new", [this] { ASSERT_TRUE(Choose("ClearItem")); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drawing.DrawingSaved = -1;  // what there is goes without a question
    ASSERT_TRUE(Choose("ClearItem"));
    DrawTwoLines();
    ASSERT_EQ(MainSession.RecordCount, 3);
    dialogs.messages.clear();
    dialogs.answers = {platform::AnswerNo};  // "Save Drawing Before Continuing ?"
    c.change();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text.find("Save Drawing Before Continuing ?"), std::string::npos);
    ASSERT_EQ(MainSession.RecordCount, c.recordsBack == 0 ? 1 : c.recordsBack);
    // The session's base, brought to its state, is the drawing that came in.
    workfiles::FinishRestoreState();
    EXPECT_EQ(Bytes("Undo/" + Index().Base), Bytes("DrawMain.drw"));

    Crash();
    dialogs.messages.clear();
    dialogs.answers = {platform::AnswerYes};
    Restart();
    if (c.recordsBack == 0) {
      EXPECT_TRUE(dialogs.messages.empty());
      EXPECT_EQ(MainSession.RecordCount, 1);
    } else {
      ASSERT_EQ(dialogs.messages.size(), 1u);
      EXPECT_EQ(dialogs.messages[0].text, kRecoverQuestion);
      ASSERT_EQ(MainSession.RecordCount, c.recordsBack);
      EXPECT_FLOAT_EQ(Record(2).Points[1].X, 250.0f);
      EXPECT_FLOAT_EQ(Record(2).Points[1].Y, 250.0f);
    }
    SelectJobFolder("Strovane");
  }
}

// An option changed from the menus, the snap box or F4 is in its settings
// file at once, written whole: a session killed right after it starts the
// next time with the option as it was left.
TEST_F(CrashRecovery, AnOptionChangedJustBeforeAKillStaysChanged) {
  struct Case {
    const char* what;
    std::function<void()> change;  // as the user makes it
    std::function<std::int16_t()> flag;
  };
  const Case cases[] = {
      {"Use Associative Tooling", [this] { ASSERT_TRUE(Choose("IToolingItem", 0)); },
       [] { return View.UseAssociativeTooling; }},
      {"Apply Latest Tooling Automatically", [this] { ASSERT_TRUE(Choose("IToolingItem", 1)); },
       [] { return View.ApplyLatestToolingAutomatically; }},
      {"Profile Intersections", [this] { ASSERT_TRUE(Choose("SnopItem", 1)); }, [] { return View.SnapOptions[1]; }},
      {"Profile Punch Centres", [this] { ASSERT_TRUE(Choose("SnopItem", 2)); }, [] { return View.SnapOptions[2]; }},
      {"Show Limits", [this] { ASSERT_TRUE(Choose("LimitsItem")); }, [] { return View.ShowLimits; }},
      {"Show Punch Centers", [this] { ASSERT_TRUE(Choose("ShowItem", 3)); }, [] { return View.ShowOptions[3]; }},
      {"Highlight First / Last Hits", [this] { ASSERT_TRUE(Choose("ShowItem", 5)); },
       [] { return View.ShowOptions[5]; }},
      {"Higlight First Profile", [this] { ASSERT_TRUE(Choose("ShowItem", 6)); }, [] { return View.ShowOptions[6]; }},
      {"Mouse Snap", [this] { ASSERT_TRUE(Choose("SnapItem")); }, [] { return MainSession.SnapSwitch; }},
      {"F4", [] { platform::PressKey(CamCanvas(), platform::KeyF1 + 3); }, [] { return MainSession.SnapSwitch; }},
      {"the snap box",
       [] {
         auto* box = Cam().Get<platform::CheckBox>("SnapCheck");
         ASSERT_NE(box, nullptr);
         platform::ClickMouse(*box);
       },
       [] { return MainSession.SnapSwitch; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int16_t before = c.flag();
    c.change();
    ASSERT_NE(c.flag(), before);
    Crash();
    Restart();
    EXPECT_NE(c.flag(), before);
  }
}

namespace {

std::string ReadAll(const std::string& host) {
  std::ifstream in(host, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& host, const std::string& bytes) {
  std::ofstream out(host, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The index as a session of another boot (before a power cut) left it:
// the same fields, written as the program writes them.
void IndexFromAnotherBoot(const std::string& path) {
  workfiles::SessionIndex index;
  ASSERT_TRUE(workfiles::ParseSessionIndex(ReadAll(path), index));
  index.Boot = "another-boot";
  WriteAll(path, workfiles::FormatSessionIndex(index));
}

}  // namespace

// A base state that does not hold (its own checksum, or the count written
// last against the one the checksum holds) vouches for nothing: the base it
// names is not offered, and the start says that the last changes could not
// be recovered. After a power cut a base state that is missing vouches for
// nothing either.
TEST_F(CrashRecovery, ARestoreStateThatDoesNotHoldIsRefusedAndSaid) {
  std::vector<testsupport::SpoiledState> cases = testsupport::SpoiledStates();
  cases.push_back({"missing after a power cut", [](std::string) { return std::string(); }});
  for (const testsupport::SpoiledState& c : cases) {
    SCOPED_TRACE(c.what);
    DrawTwoLines();
    workfiles::FinishRestoreState();
    const std::string state = StatePath(), index = IndexPath();
    Crash();
    const std::string text = ReadAll(state);
    workfiles::BaseState parsed;
    ASSERT_TRUE(workfiles::ParseBaseState(text, parsed));
    const std::string spoilt = c.spoil(text);
    if (spoilt.empty()) {
      platform::DeleteFile(state);
      IndexFromAnotherBoot(index);
    } else {
      WriteAll(state, spoilt);
    }
    dialogs.messages.clear();
    dialogs.answers.clear();
    dialogs.answers.push_back(platform::AnswerOk);
    Restart();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, workfiles::kChangesLostText);
    EXPECT_EQ(dialogs.messages[0].title, "Strovane");
    EXPECT_EQ(MainSession.RecordCount, 1);
  }
}

// After a power cut (the index written in another boot) only bytes that
// were on the disk count: the base the settler brought to the drawing of
// two lines is offered as it is; a third line whose change file did not
// reach the disk whole is not, the two lines are offered in its place, and
// the start says that the last changes could not be recovered.
class PowerCut : public CrashRecovery {
 protected:
  void Run(bool torn) {
    DrawTwoLines();
    workfiles::FinishRestoreState();
    const std::string base = platform::ResolvePath(install.Prog() + "Undo/" + Index().Base);
    const std::string state = StatePath(), index = IndexPath();
    // The base and its state of two lines, as the disk holds them.
    const std::string syncedState = ReadAll(state), syncedBase = ReadAll(base);
    if (torn) {
      // A third line ends; the cut comes before the settler reached it, and
      // leaves zeros at the end of its change file.
      SaveUndoState(-1);
      Add(camtest::Line(0, 0, 50, 0));
      SaveRestoreCopy();
      workfiles::FinishRestoreState();
      const std::string change = platform::ResolvePath(workfiles::ChangeFilePath(Prefix(), Index().Current));
      std::string bytes = ReadAll(change);
      ASSERT_GT(bytes.size(), 518u);
      std::fill(bytes.end() - 518, bytes.end(), '\0');
      WriteAll(change, bytes);
    }
    Crash();
    WriteAll(state, syncedState);
    WriteAll(base, syncedBase);
    IndexFromAnotherBoot(index);
    if (torn) dialogs.answers.push_back(platform::AnswerOk);
    dialogs.answers.push_back(platform::AnswerYes);
    Restart();
    ASSERT_EQ(dialogs.messages.size(), torn ? 2u : 1u);
    if (torn) EXPECT_EQ(dialogs.messages[0].text, workfiles::kChangesLostText);
    EXPECT_EQ(dialogs.messages.back().text, kRecoverQuestion);
    // The two lines come back whole, never the torn change.
    ASSERT_EQ(MainSession.RecordCount, 3);
    EXPECT_FLOAT_EQ(Record(3).Points[3].X, 400.0f);
    EXPECT_FLOAT_EQ(Record(3).Points[3].Y, 300.0f);
  }
};

TEST_F(PowerCut, ABaseWholeOnTheDiskIsOfferedAsItIs) { Run(/*torn=*/false); }

TEST_F(PowerCut, AChangeNotWholeOnTheDiskGivesWayToTheNewestWholeStateAndTheLossIsSaid) { Run(/*torn=*/true); }
