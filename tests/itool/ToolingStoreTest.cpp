// What Ok of the tooling window stores, as the window's own steps leave the
// drawing: the records as they stand at Ok, a drawing chosen from the list
// that its undo cannot take back, an opening that no earlier window's
// generations reach, and a list that cannot be read storing nothing.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "DurableSteps.h"
#include "FailKthWrite.h"
#include "IToolFixture.h"
#include "core/Settings.h"
#include "itool/ToolingFrame.h"
#include "itool/ToolingWindow.h"
#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "platform/Keys.h"
#include "platform/Menu.h"
#include "shapes/LibraryFiles.h"
#include "shapes/ShapeLibrary.h"
#include "workfiles/ChangeFile.h"
#include "workfiles/SessionFiles.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/EditSession.h"
#include "workfiles/Generations.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace itooltest {
namespace {

namespace fs = std::filesystem;
using core::EntityRecord;

class ToolingStored : public IToolFixture {
 protected:
  platform::Form& F() { return IToolingForm(); }
  platform::ComboBox& Combo() { return *F().Get<platform::ComboBox>("ToolingCombo"); }

  void Open(float diameter) {
    Command.CurrentEntity = Shape(core::TypeCircle, diameter, 0, 0, 0, -1);
    MainSession.CommandCode = 0;
    ShowITooling();
    ASSERT_EQ(ToolingSession.WindowOpen, -1);
  }
  // A circle of 8 at (x, 0) added through the window's circle dialog.
  void AddCircle(float x) {
    ASSERT_TRUE(RunToolingMenuItem("ShapeItem", 1));
    platform::Form* dialog = nullptr;
    for (platform::Form* f : platform::LoadedForms())
      if (f->Name() == "ITCircleForm") dialog = f;
    ASSERT_NE(dialog, nullptr);
    dialog->Get<platform::TextBox>("InptBox", 1)->SetText(std::to_string(x));
    dialog->Get<platform::TextBox>("InptBox", 2)->SetText("0");
    dialog->Get<platform::TextBox>("InptBox", 3)->SetText("8");
    dialog->Get<platform::CommandButton>("InptOk")->Press();
    ASSERT_FALSE(dialog->Loaded());
  }
  // A key pressed on the window's canvas: the window is built once, so an
  // earlier opening may have left the focus in the description box, where
  // Delete and Ctrl+U belong to the text.
  void Key(int key, int shift = 0) {
    F().Get<platform::Canvas>("Draw")->SetFocus();
    F().KeyDown(key, shift);
  }
  // The x of every record of the window's drawing after the shape.
  std::vector<float> WindowRecordsX() {
    std::vector<float> xs;
    for (std::int32_t n = 3; n <= ToolingSession.RecordCount; ++n) {
      EntityRecord r;
      if (ReadWindowRecord(CanvasWindow::Tooling, n, r)) xs.push_back(r.Points[4].X);
    }
    return xs;
  }
  // The stored drawing of the list's entry `description`: the x of each
  // record after the shape; false when there is none.
  bool StoredRecordsX(const std::string& folder, const std::string& description, std::vector<float>& xs,
                      EntityRecord* header = nullptr) {
    std::vector<ToolingEntry> entries;
    if (!ReadToolingListInOrder(folder + "Tooling.lkp", entries)) return false;
    for (const ToolingEntry& e : entries) {
      if (e.Description != description) continue;
      EntityRecord h;
      std::vector<EntityRecord> records;
      if (!ReadLibraryDrawing(folder + std::to_string(e.Index) + ".drw", h, records)) return false;
      if (header) *header = h;
      xs.clear();
      for (std::size_t i = 1; i < records.size(); ++i) xs.push_back(records[i].Points[4].X);
      return !records.empty() && records[0].Type == core::TypeCircle;
    }
    return false;
  }
};

// A step back (Delete) writes no header; the stored drawing still holds the
// records as they stand at Ok, neither a hit stepped back nor fewer than
// those brought back (Insert).
TEST_F(ToolingStored, OkStoresTheRecordsAsTheyStandAfterStepsBackAndForth) {
  const int Del = platform::KeyDelete, Ins = platform::KeyInsert;
  struct Case {
    const char* name;
    std::vector<int> keys;
    std::vector<float> stored;  // the x of the circles stored after the shape
  } cases[] = {
      {"nothing stepped", {}, {20, 30}},
      {"the last stepped back", {Del}, {20}},
      {"both stepped back", {Del, Del}, {}},
      {"both back, one brought back", {Del, Del, Ins}, {20}},
      {"one back and brought back", {Del, Ins}, {20, 30}},
  };
  float diameter = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A shape of its own for each case: its list starts empty.
    Open(diameter++);
    const std::string folder = ITool.LibraryFolder;
    AddCircle(20);
    AddCircle(30);
    for (const int key : c.keys) Key(key);
    ASSERT_EQ(WindowRecordsX(), c.stored);
    Combo().SetText("Hits");
    ASSERT_TRUE(PressIToolOk());
    std::vector<float> stored;
    EntityRecord header;
    ASSERT_TRUE(StoredRecordsX(folder, "Hits", stored, &header));
    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(header.RecordCount, static_cast<std::int32_t>(c.stored.size()) + 2);
  }
}

// Ok stores the drawing, its picture and the list on the disk before it
// closes the window: each staged file's bytes synced before its rename,
// the library folder synced after.
TEST_F(ToolingStored, OkPutsTheStoredToolingOnTheDiskBeforeItCloses) {
  Open(3);
  AddCircle(20);
  Combo().SetText("Kept");
  std::vector<std::string> steps;
  {
    testsupport::CountWrites count;
    ASSERT_TRUE(PressIToolOk());
    steps = platform::WritesMade();
  }
  const testsupport::DurableOrder order = testsupport::CheckDurableOrder(steps);
  EXPECT_GE(order.Renames, 3);
  EXPECT_EQ(order.Broken, std::vector<std::string>{});
}

// Ok stores the tooling through the folder's journal, in the order that
// holds through a power cut: the folder's lock taken first, the staged
// drawing, picture and list synced, the journal written, synced and
// renamed into place and the folder synced, then the renames and the
// folder synced again, and only then the journal removed.
TEST_F(ToolingStored, OkStoresTheToolingThroughTheFoldersJournalInTheDurableOrder) {
  Open(3);
  AddCircle(20);
  Combo().SetText("Kept");
  const std::string folder = platform::ResolvePath(ITool.LibraryFolder);
  std::vector<std::string> steps;
  {
    testsupport::CountWrites count;
    ASSERT_TRUE(PressIToolOk());
    steps = platform::WritesMade();
  }
  const auto at = [&steps](const std::string& prefix, const std::string& end, std::size_t from = 0) {
    for (std::size_t i = from; i < steps.size(); ++i)
      if (steps[i].compare(0, prefix.size(), prefix) == 0 && steps[i].size() >= end.size() &&
          steps[i].compare(steps[i].size() - end.size(), end.size(), end) == 0)
        return static_cast<long>(i);
    return -1L;
  };
  const std::string journal = folder + "Tooling.commit";
  const long lock = at("lock ", journal + ".lock");
  const long journalIn = at("rename ", " -> " + journal);
  ASSERT_GE(lock, 0) << ::testing::PrintToString(steps);
  ASSERT_GT(journalIn, lock) << ::testing::PrintToString(steps);
  const long journalKept = at("sync folder ", folder.substr(0, folder.size() - 1), static_cast<std::size_t>(journalIn));
  ASSERT_GT(journalKept, journalIn);
  long lastRename = -1;
  for (const std::string name : {"2.drw", "2.bmp", "Tooling.lkp"}) {
    SCOPED_TRACE(name);
    const long synced = at("sync " + folder + name + ".tmp", "");
    const long renamed = at("rename " + folder + name + ".tmp", " -> " + folder + name);
    EXPECT_GT(synced, lock);
    EXPECT_LT(synced, journalIn);
    EXPECT_GT(renamed, journalKept);
    lastRename = std::max(lastRename, renamed);
  }
  const long namesKept = at("sync folder ", folder.substr(0, folder.size() - 1), static_cast<std::size_t>(lastRename));
  const long journalOut = at("remove " + journal, "");
  EXPECT_GT(namesKept, lastRename);
  EXPECT_GT(journalOut, namesKept) << ::testing::PrintToString(steps);
  EXPECT_FALSE(Exists(ITool.LibraryFolder + "Tooling.commit"));
}

// What a kill at each step of a store leaves, met by the next store in the
// folder: before the journal stands, the old tooling whole and the staged
// files cleared; once it stands, the new tooling whole, its renames made;
// a journal of another form told and none of it carried out. No journal
// stays, nor a staged file of the program's own form.
TEST_F(ToolingStored, AStoreKilledAtAnyStepLeavesTheOldToolingOrTheNewWhole) {
  Open(4);
  const std::string folder = ITool.LibraryFolder;
  AddCircle(20);
  Combo().SetText("Kept");
  ASSERT_TRUE(PressIToolOk());
  const std::vector<std::string> names = {"2.drw", "2.bmp"};
  std::map<std::string, std::string> before, after;
  for (const std::string& name : names) before[name] = testsupport::ReadWholeFile(platform::ResolvePath(folder + name));
  Open(4);
  AddCircle(30);
  Combo().SetText("Kept");
  ASSERT_TRUE(PressIToolOk());
  for (const std::string& name : names) after[name] = testsupport::ReadWholeFile(platform::ResolvePath(folder + name));
  ASSERT_NE(before, after);
  const std::string list = testsupport::ReadWholeFile(platform::ResolvePath(folder + "Tooling.lkp"));
  const std::string journal = "R 2.drw\r\nR 2.bmp\r\nR Tooling.lkp\r\nE 3\r\n";
  const struct Case {
    const char* step;
    std::vector<std::string> staged;  // the files of the new tooling still staged
    std::vector<std::string> placed;  // those renamed into place already
    const char* journal;              // the journal that stands, if any
    bool newTooling;                  // what the folder holds after the next store
    bool told;
  } cases[] = {
      {"killed while staging", {"2.drw"}, {}, nullptr, false, false},
      {"killed with all staged and synced", {"2.drw", "2.bmp", "Tooling.lkp"}, {}, nullptr, false, false},
      {"killed once the journal stood", {"2.drw", "2.bmp", "Tooling.lkp"}, {}, journal.c_str(), true, false},
      {"killed after the first rename", {"2.bmp", "Tooling.lkp"}, {"2.drw"}, journal.c_str(), true, false},
      {"killed after the last rename", {}, {"2.drw", "2.bmp", "Tooling.lkp"}, journal.c_str(), true, false},
      {"a journal of another form", {"2.drw", "2.bmp", "Tooling.lkp"}, {}, "R 2.drw\r\nR 3.bmp\r\nR Tooling.lkp\r\nE 3\r\n",
       false, true},
      {"a journal not whole", {"2.drw", "2.bmp", "Tooling.lkp"}, {}, "R 2.drw\r\nR 2.b", false, true},
      {"a journal that removes a file", {"2.drw"}, {}, "R 2.drw\r\nD 2.bmp\r\nR 2.bmp\r\nR Tooling.lkp\r\nE 4\r\n",
       false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    // The old tooling in place, what the kill left beside it.
    for (const std::string& name : names) Write(folder + name, before.at(name));
    const std::string newList = list;
    for (const std::string& name : c.staged)
      Write(folder + name + ".tmp", name == "Tooling.lkp" ? newList : after.at(name));
    for (const std::string& name : c.placed)
      if (name != "Tooling.lkp") Write(folder + name, after.at(name));
    if (c.journal) Write(folder + "Tooling.commit", c.journal);
    // The next store in the folder, of another tooling.
    Open(4);
    dialogs.messages.clear();
    Combo().SetText("Other");
    ASSERT_TRUE(PressIToolOk());
    for (const std::string& name : names)
      EXPECT_TRUE(testsupport::ReadWholeFile(platform::ResolvePath(folder + name)) == (c.newTooling ? after : before).at(name))
          << name << " is not the " << (c.newTooling ? "new" : "old") << " one";
    // What a journal of another form names is left to whoever wrote it.
    if (!c.told)
      for (const std::string& name : {"2.drw", "2.bmp", "Tooling.lkp"}) EXPECT_FALSE(Exists(folder + name + ".tmp")) << name;
    EXPECT_FALSE(Exists(folder + "Tooling.commit"));
    std::vector<float> stored;
    EXPECT_TRUE(StoredRecordsX(folder, "Kept", stored));
    EXPECT_EQ(dialogs.messages.size(), c.told ? 1u : 0u);
    if (c.told && !dialogs.messages.empty()) EXPECT_EQ(dialogs.messages[0].text.rfind("Unfinished Save Ignored !", 0), 0u);
  }
}

// A second copy of the program storing in the same folder holds the
// folder's journal lock: this store stores nothing, says "Disk Error !"
// and leaves the library as it was.
TEST_F(ToolingStored, AStoreLeavesAFolderAnotherCopyIsStoringInAlone) {
  Open(6);
  AddCircle(20);
  const std::string folder = ITool.LibraryFolder;
  platform::FileLock other;
  ASSERT_TRUE(other.TryTake(folder + "Tooling.commit.lock"));
  const auto library = LibraryFiles();
  dialogs.messages.clear();
  Combo().SetText("Kept");
  EXPECT_FALSE(PressIToolOk());
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Disk Error !");
  EXPECT_TRUE(LibraryFiles() == library) << "the library changed";
  other.Release();
  ASSERT_TRUE(PressIToolOk());
  std::vector<float> stored;
  EXPECT_TRUE(StoredRecordsX(folder, "Kept", stored));
}

// Choosing another stored tooling in the list starts the window's undo
// afresh: neither Undo nor Redo gives back the drawing it replaced, and Ok
// stores the chosen one under the new name.
TEST_F(ToolingStored, ChoosingAStoredToolingLeavesNothingToUndoOrRedo) {
  Open(5);
  const std::string folder = ITool.LibraryFolder;
  AddCircle(20);
  Combo().SetText("One Hit");
  ASSERT_TRUE(PressIToolOk());
  Command.CurrentEntity = Shape(core::TypeCircle, 5, 0, 0, 0, -1);
  ShowITooling();
  ASSERT_EQ(Combo().List(0), "One Hit");
  ASSERT_EQ(WindowRecordsX(), std::vector<float>{20});
  AddCircle(30);
  AddCircle(40);
  Key(platform::KeyDelete);
  Key('U', platform::CtrlMask);  // the 40 back: a redo is there too
  ASSERT_EQ(WindowRecordsX(), (std::vector<float>{20, 30, 40}));
  Key('U', platform::CtrlMask);  // and an undo of the 30 still
  ASSERT_EQ(WindowRecordsX(), (std::vector<float>{20, 30}));
  // "Untooled Geometry": the shape alone.
  ASSERT_EQ(Combo().List(1), "Untooled Geometry");
  ASSERT_TRUE(F().FindMenu("RundoItem", 1)->Enabled());
  ASSERT_TRUE(F().FindMenu("RundoItem", 2)->Enabled());
  Combo().SetListIndex(1);
  ASSERT_EQ(WindowRecordsX(), std::vector<float>{});
  EXPECT_FALSE(workfiles::SessionFilesOf(ToolingSession).CanUndo());
  EXPECT_FALSE(!workfiles::SessionFilesOf(ToolingSession).RedoStack().empty());
  // Nothing is behind Undo or Redo: the items and their buttons say so.
  EXPECT_FALSE(F().FindMenu("RundoItem", 1)->Enabled());
  EXPECT_FALSE(F().FindMenu("RundoItem", 2)->Enabled());
  EXPECT_FALSE(F().Get<platform::CommandButton>("RundoButton", 31)->Enabled());
  EXPECT_FALSE(F().Get<platform::CommandButton>("RundoButton", 32)->Enabled());
  Key('U', platform::CtrlMask);
  EXPECT_EQ(WindowRecordsX(), std::vector<float>{});
  Key('R', platform::CtrlMask);
  EXPECT_EQ(WindowRecordsX(), std::vector<float>{});
  Combo().SetText("Plain");
  ASSERT_TRUE(PressIToolOk());
  std::vector<float> stored;
  ASSERT_TRUE(StoredRecordsX(folder, "Plain", stored));
  EXPECT_EQ(stored, std::vector<float>{});
  ASSERT_TRUE(StoredRecordsX(folder, "One Hit", stored));
  EXPECT_EQ(stored, std::vector<float>{20});
}

// The change files of an earlier window's undo and redo steps left on disk
// (a window that did not close, a removal that failed): the next opening
// reaches none of them.
TEST_F(ToolingStored, AnOpeningReachesNoGenerationsAnEarlierWindowLeft) {
  Open(5);
  AddCircle(20);
  AddCircle(30);
  Key(platform::KeyDelete);
  Key(platform::KeyDelete);
  Key('U', platform::CtrlMask);  // undo and redo steps on disk now
  ASSERT_EQ(WindowRecordsX(), std::vector<float>{20});
  // The change files of the window's steps, kept aside here and put back
  // after the window's own close has removed them.
  const workfiles::SessionFiles& files = workfiles::SessionFilesOf(ToolingSession);
  std::vector<std::uint64_t> steps = files.UndoStack();
  steps.insert(steps.end(), files.RedoStack().begin(), files.RedoStack().end());
  std::vector<std::pair<fs::path, std::string>> left;
  for (const std::uint64_t n : steps) {
    const fs::path p = platform::ResolvePath(workfiles::ChangeFilePath(UndoSetOf(ToolingSession).Prefix, n));
    if (fs::exists(p)) left.emplace_back(p, testsupport::ReadWholeFile(p));
  }
  ASSERT_GE(left.size(), 2u);
  ASSERT_FALSE(files.RedoStack().empty());
  ASSERT_TRUE(CloseITooling());
  for (const auto& [path, bytes] : left) testsupport::WriteTextFile(path, bytes);
  for (const auto& [path, bytes] : left) ASSERT_TRUE(fs::exists(path));
  Open(5);
  EXPECT_FALSE(workfiles::SessionFilesOf(ToolingSession).CanUndo());
  EXPECT_FALSE(!workfiles::SessionFilesOf(ToolingSession).RedoStack().empty());
  ASSERT_EQ(WindowRecordsX(), std::vector<float>{});
  // The window's own steps go back and forth as far as its own changes only.
  AddCircle(50);
  Key('U', platform::CtrlMask);
  EXPECT_EQ(WindowRecordsX(), std::vector<float>{});
  Key('U', platform::CtrlMask);
  EXPECT_EQ(WindowRecordsX(), std::vector<float>{});
  Key('R', platform::CtrlMask);
  EXPECT_EQ(WindowRecordsX(), std::vector<float>{50});
  Key('R', platform::CtrlMask);
  EXPECT_EQ(WindowRecordsX(), std::vector<float>{50});
}

// Ok over a tooling list that cannot be read says so, stores nothing and
// leaves the window open with its drawing; once the list reads, Ok stores.
TEST_F(ToolingStored, OkOverAListThatCannotBeReadStoresNothingAndStaysOpen) {
  struct Case {
    const char* name;
    const char* text;
  } cases[] = {
      {"a line without its index", "Four Hits,,0,360,20240101.000000\r\n******\r\n"},
      {"an index that is no number", "Four Hits,x,0,360,20240101.000000\r\n******\r\n"},
      {"an index beyond the range", "Four Hits,40000,0,360,20240101.000000\r\n******\r\n"},
      {"a line cut short", "Older,2,0,360,20240101.000000\r\nFour Hits,3\r\n"},
  };
  float diameter = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(diameter++);
    const std::string folder = ITool.LibraryFolder;
    AddCircle(20);
    const fs::path list = platform::ResolvePath(folder + "Tooling.lkp");
    Write(folder + "Tooling.lkp", c.text);
    const auto library = LibraryFiles();
    const EntityRecord handedIn = Command.CurrentEntity;
    dialogs.messages.clear();
    Combo().SetText("Hits");
    EXPECT_FALSE(PressIToolOk());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "The tooling list cannot be read.");
    EXPECT_EQ(dialogs.messages[0].title, "Strovane");
    EXPECT_TRUE(LibraryFiles() == library) << "the library changed";
    EXPECT_EQ(ToolingSession.WindowOpen, -1);
    EXPECT_TRUE(F().Loaded());
    EXPECT_EQ(Command.CurrentEntity, handedIn);
    EXPECT_EQ(WindowRecordsX(), std::vector<float>{20});
    // The window goes on: with the list readable again, Ok stores.
    fs::remove(list);
    ASSERT_TRUE(PressIToolOk());
    std::vector<float> stored;
    ASSERT_TRUE(StoredRecordsX(folder, "Hits", stored));
    EXPECT_EQ(stored, std::vector<float>{20});
  }
}

// A choice from the list whose write, rename or removal fails (each in
// turn) says "Disk Error !" once and leaves the window as it was: its
// drawing, its undo generation, the entry it holds and the list's
// selection and text; a failure it can do without leaves the choice made,
// with the marks of the drawing it replaced gone from the counts.
TEST_F(ToolingStored, AChoiceThatFailsLeavesTheListAndTheChosenEntryAsTheyWere) {
  Open(5);
  AddCircle(20);
  Combo().SetText("One Hit");
  ASSERT_TRUE(PressIToolOk());
  int failed = 0, doneWithout = 0;
  for (long k = 1;; ++k) {
    SCOPED_TRACE("write " + std::to_string(k) + " fails");
    Command.CurrentEntity = Shape(core::TypeCircle, 5, 0, 0, 0, -1);
    ShowITooling();
    ASSERT_EQ(Combo().ListIndex(), 0);
    ASSERT_EQ(Combo().List(1), "Untooled Geometry");
    AddCircle(30);
    EntityRecord marked = workfiles::ReadRecord(WorkFiles.ITool, 3);
    marked.MarkFlag = -1;
    ASSERT_TRUE(workfiles::WriteRecord(WorkFiles.ITool, 3, marked));
    ToolingSession.MarkedCount = 1;
    ASSERT_TRUE(workfiles::SessionFilesOf(ToolingSession).CanUndo());
    const ToolingEntry entry = ITool.SelectedEntry;
    const std::string path = ITool.SelectedPath;
    dialogs.messages.clear();
    bool reached = false;
    {
      testsupport::FailKthWrite fail(k);
      Combo().SetListIndex(1);
      reached = fail.Reached();
    }
    if (!reached) {
      EXPECT_TRUE(dialogs.messages.empty());
      ASSERT_TRUE(PressIToolCancel());
      break;
    }
    if (dialogs.messages.empty()) {
      // Done without the write: the untooled geometry stands, unmarked.
      ++doneWithout;
      EXPECT_EQ(WindowRecordsX(), std::vector<float>{});
      EXPECT_EQ(ToolingSession.MarkedCount, 0);
      EXPECT_EQ(ITool.SelectedEntry.Index, 0);
      EXPECT_EQ(Combo().ListIndex(), 1);
      EXPECT_FALSE(workfiles::SessionFilesOf(ToolingSession).CanUndo());
    } else {
      ++failed;
      ASSERT_EQ(dialogs.messages.size(), 1u);
      EXPECT_EQ(dialogs.messages[0].text, "Disk Error !");
      EXPECT_EQ(WindowRecordsX(), (std::vector<float>{20, 30}));
      EXPECT_EQ(ToolingSession.MarkedCount, 1);
      EXPECT_NE(workfiles::ReadRecord(WorkFiles.ITool, 3).MarkFlag, 0);
      EXPECT_EQ(ITool.SelectedEntry.Description, entry.Description);
      EXPECT_EQ(ITool.SelectedEntry.Index, entry.Index);
      EXPECT_EQ(ITool.SelectedPath, path);
      EXPECT_EQ(Combo().ListIndex(), 0);
      EXPECT_EQ(Combo().Text(), "One Hit");
      EXPECT_TRUE(workfiles::SessionFilesOf(ToolingSession).CanUndo());
      EXPECT_FALSE(Exists(Work.DrawIToolStem + ".new.drw"));
    }
    ASSERT_TRUE(PressIToolCancel());
    ASSERT_LT(k, 50) << "the choice never stops writing";
  }
  EXPECT_GT(failed, 0);
  EXPECT_GT(doneWithout, 0);
}

}  // namespace
}  // namespace itooltest
