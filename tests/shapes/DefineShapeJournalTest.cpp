// Define Shape keeps a custom shape's files of its two folders (the shape's
// drawing and picture, the level folder's drawing and tooling list) through
// one journal in the shape's folder: the durable order of its steps, a
// failure at each step, a kill that leaves the journal standing (carried
// out by the next read of the shape), and a journal of another form
// (refused, told and left).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CanvasSession.h"
#include "LibraryFixture.h"
#include "DurableSteps.h"
#include "FailKthWrite.h"
#include "Session.h"
#include "TestSupport.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "files/DrawingFile.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Testing.h"
#include "shapes/DefineShape.h"
#include "shapes/LibraryFiles.h"
#include "shapes/ShapeCommands.h"
#include "shapes/ShapeLibrary.h"
#include "workfiles/SessionFiles.h"
#include "workfiles/SessionState.h"

using core::EntityRecord;
namespace fs = std::filesystem;

namespace {

EntityRecord Line(float x1, float y1, float x2, float y2) {
  EntityRecord r = testsupport::LineRecord(x1, y1, x2, y2);
  core::UpdateEntity(r);
  return r;
}

// A right triangle with its right angle at (x, y), `w` along X, 20 up Y.
std::vector<EntityRecord> Triangle(float x, float y, float w = 40) {
  return {Line(x, y, x + w, y), Line(x + w, y, x, y + 20), Line(x, y + 20, x, y)};
}

class ShapeJournal : public ::testing::Test {
 protected:
  void SetUp() override {
    Machine.ProfilerPresent = 0;
    Material.ToolLibraryName = "";
    shapestest::UseShapeSearchUnder(s.Dir() + "data/");
  }

  std::string Folder() const { return Machine.CustomShapeDir + "TRI\\"; }
  std::string Host(const std::string& path) const { return platform::ResolvePath(path); }

  // A new drawing of one marked triangle `w` wide.
  void MarkedTriangle(float w = 40) {
    MainSession.RecordCount = MainSession.StoredRecordCount = 1;
    for (EntityRecord r : Triangle(300, 100, w)) {
      r.MarkFlag = -1;
      s.Add(r);
    }
    MainSession.MarkedCount = 3;
  }

  // Define Custom Shape of the marked triangle as TRI; true when the dialog
  // closed (the shape stored).
  bool Define() {
    // The step answers the dialog of this call only: one that never came
    // up (its outline could not be written) leaves a step that must not
    // answer a later one.
    struct Answered {
      bool over = false, closed = false;
    };
    auto answered = std::make_shared<Answered>();
    platform::CallLater(0, [answered] {
      if (answered->over) return;
      for (platform::Form* f : platform::LoadedForms())
        if (f->Name() == "ShapeManualForm") {
          f->Get<platform::ComboBox>("ShapeCombo")->SetText("TRI");
          f->Get<platform::CommandButton>("ShapeOk")->Press();
          answered->closed = !f->Loaded();
          if (f->Loaded()) platform::CloseByUser(*f);
        }
    });
    ShowShapeManualForm();
    answered->over = true;
    ForgetShapeLibraryFolders();
    return answered->closed;
  }

  std::vector<EntityRecord> Entities() {
    std::vector<EntityRecord> out;
    for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) out.push_back(s.Record(n));
    return out;
  }

  // Every file and folder of the custom shape library with its bytes.
  std::map<std::string, std::string> Library() const {
    std::map<std::string, std::string> files;
    platform::WaitForReplacedFilesFreed();  // the files removed are gone from the folder too
    const fs::path root = Host(Machine.CustomShapeDir);
    for (const auto& e : fs::recursive_directory_iterator(root))
      files[fs::relative(e.path(), root).generic_string()] =
          e.is_regular_file() ? testsupport::ReadWholeFile(e.path()) : "folder";
    return files;
  }

  void Put(const std::string& path, const std::string& bytes) const {
    const fs::path host = Host(path);
    fs::create_directories(host.parent_path());
    std::ofstream(host, std::ios::binary | std::ios::trunc) << bytes;
  }

  canvastest::CanvasSession s;
  platform::ScriptedDialogs dialogs;
};

// The index of a step among those WritesMade lists, and the count of the
// writes up to it that the fault seam counts (the k that fails it).
long CountedUpTo(const std::vector<std::string>& steps, std::size_t at) {
  long k = 0;
  for (std::size_t i = 0; i <= at && i < steps.size(); ++i)
    if (steps[i].rfind("sync folder ", 0) != 0 && steps[i].rfind("lock ", 0) != 0) ++k;
  return k;
}

long FirstStep(const std::vector<std::string>& steps, const std::string& prefix, const std::string& end = "",
               long from = 0) {
  for (std::size_t i = static_cast<std::size_t>(std::max(0L, from)); i < steps.size(); ++i)
    if (steps[i].rfind(prefix, 0) == 0 && steps[i].size() >= end.size() &&
        steps[i].compare(steps[i].size() - end.size(), end.size(), end) == 0)
      return static_cast<long>(i);
  return -1;
}

}  // namespace

// A new shape, a shape replaced (Yes) and one kept (No) are each stored in
// the order that holds through a power cut: the shape's journal locked
// first, every staged file of both folders synced, the level folder
// synced, the journal written, synced and renamed into place and the
// shape folder synced, then the renames,
// both folders synced again, and only then the journal removed; every
// rename over a kept file follows a sync of its bytes and is followed by a
// sync of its folder.
TEST_F(ShapeJournal, TheShapesFilesOfBothFoldersGoInThroughOneJournalInTheDurableOrder) {
  const struct Case {
    const char* name;
    int answer;  // to "Already Exists !", 0 when the shape is new
    std::vector<std::string> placed;
  } cases[] = {
      {"a new shape", 0, {"TRI/0.drw", "TRI/0.bmp", "Full Library/0.drw", "Full Library/Tooling.lkp"}},
      {"a shape replaced", platform::AnswerYes, {"TRI/0.drw", "TRI/0.bmp", "Full Library/0.drw"}},
      {"a shape kept", platform::AnswerNo, {"TRI/0.bmp", "Full Library/0.drw"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::WaitForReplacedFilesFreed();
    fs::remove_all(Host(Machine.CustomShapeDir + "TRI"));
    if (c.answer != 0) {
      MarkedTriangle(60);
      ASSERT_TRUE(Define());
      dialogs.answers.push_back(c.answer);
    }
    MarkedTriangle();
    std::vector<std::string> steps;
    {
      testsupport::CountWrites count;
      ASSERT_TRUE(Define());
      steps = platform::WritesMade();
    }
    // The library's steps (the drawing's change file, which the settler
    // syncs after, is the session's own), the custom shapes' folder's own
    // sync among them.
    std::vector<std::string> library;
    std::string custom = Host(Machine.CustomShapeDir);
    while (custom.size() > 1 && custom.back() == '/') custom.pop_back();
    for (const std::string& step : steps)
      if (step.find(custom) != std::string::npos) library.push_back(step);
    testsupport::ExpectDurableSteps(library, c.placed);
    const std::string folder = Host(Folder()), level = Host(Folder() + "Full Library\\");
    const std::string journal = folder + "Shape.commit";
    const std::string shapeFolder = "sync folder " + folder.substr(0, folder.size() - 1);
    const std::string levelFolder = "sync folder " + level.substr(0, level.size() - 1);
    const long lock = FirstStep(steps, "lock " + journal + ".lock");
    const long journalIn = FirstStep(steps, "rename ", " -> " + journal);
    ASSERT_GE(lock, 0) << ::testing::PrintToString(steps);
    ASSERT_GT(journalIn, lock) << ::testing::PrintToString(steps);
    const auto pathOf = [&](const std::string& end) {
      return end.rfind("TRI/", 0) == 0 ? folder + end.substr(4) : level + end.substr(13);
    };
    long lastSynced = -1;
    for (const std::string& end : c.placed)
      lastSynced = std::max(lastSynced, FirstStep(steps, "sync " + pathOf(end) + ".shape.tmp"));
    // The level folder's staged names are on the disk before the journal
    // that names them (its writing syncs the shape folder alone).
    const long shapeKept = FirstStep(steps, shapeFolder, "", journalIn);
    const long levelKept = FirstStep(steps, levelFolder, "", lastSynced);
    ASSERT_GT(shapeKept, journalIn);
    ASSERT_GT(levelKept, lastSynced);
    ASSERT_LT(levelKept, journalIn);
    long lastRename = -1;
    for (const std::string& end : c.placed) {
      SCOPED_TRACE(end);
      const std::string path = pathOf(end);
      const long synced = FirstStep(steps, "sync " + path + ".shape.tmp");
      const long renamed = FirstStep(steps, "rename " + path + ".shape.tmp", " -> " + path);
      EXPECT_GT(synced, lock);
      EXPECT_LT(synced, journalIn);
      EXPECT_GT(renamed, std::max(shapeKept, levelKept));
      lastRename = std::max(lastRename, renamed);
    }
    const long journalOut = FirstStep(steps, "remove " + journal);
    EXPECT_GT(journalOut, FirstStep(steps, shapeFolder, "", lastRename));
    EXPECT_GT(journalOut, FirstStep(steps, levelFolder, "", lastRename));
    EXPECT_GT(FirstStep(steps, levelFolder, "", lastRename), lastRename);
    EXPECT_FALSE(platform::FileExists(Folder() + "Shape.commit"));
    EXPECT_FALSE(platform::FileExists(Folder() + "Shape.commit.lock"));
  }
}

// Each write of the store failing in turn (the staged files, the journal,
// each rename into place, the journal's removal, and the drawing change's
// writes after them): the command either stands whole or changes nothing,
// neither the library (no file, no folder, no journal left) nor the
// drawing, and says "Disk Error !" once. For a new shape and for a shape
// replaced.
TEST_F(ShapeJournal, AFailedWriteAtEachStepChangesNothingAndSaysDiskError) {
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "a shape replaced" : "a new shape");
    const auto prepare = [&] {
      platform::WaitForReplacedFilesFreed();
      fs::remove_all(Host(Machine.CustomShapeDir + "TRI"));
      ForgetShapeLibraryFolders();
      if (replaced) {
        MarkedTriangle(60);
        ASSERT_TRUE(Define());
      }
      MarkedTriangle();
      dialogs.messages.clear();
      dialogs.answers.clear();
      if (replaced) dialogs.answers.push_back(platform::AnswerYes);
    };
    prepare();
    std::vector<std::string> steps;
    {
      testsupport::CountWrites count;
      ASSERT_TRUE(Define());
      steps = platform::WritesMade();
    }
    const std::map<std::string, std::string> stored = Library();
    const std::string folder = Host(Folder()), journal = folder + "Shape.commit";
    // The journal's own steps are among those failed.
    std::vector<std::string> failed;
    // Each write of the library's, and each of the drawing change after
    // them (which takes the shape back); the dialog's own outline file
    // before them is not the store's.
    const std::string custom = Host(Machine.CustomShapeDir);
    std::vector<long> ks;
    bool inLibrary = false;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      inLibrary = inLibrary || steps[i].find(custom) != std::string::npos;
      if (inLibrary && steps[i].rfind("sync folder ", 0) != 0 && steps[i].rfind("lock ", 0) != 0)
        ks.push_back(CountedUpTo(steps, i));
    }
    ASSERT_GT(ks.size(), 10u);
    for (const long k : ks) {
      prepare();
      const std::map<std::string, std::string> before = Library();
      const std::vector<EntityRecord> records = Entities();
      const std::size_t undo = workfiles::SessionFilesOf(MainSession).UndoStack().size();
      bool closed = false;
      std::string failedStep;
      {
        testsupport::FailKthWrite fault(k);
        closed = Define();
        failedStep = fault.Failed();
      }
      SCOPED_TRACE(failedStep);
      failed.push_back(failedStep);
      std::vector<std::string> texts = dialogs.Texts();
      texts.erase(std::remove(texts.begin(), texts.end(), "Shape \"TRI\" Already Exists !\n\nReplace Existing Geometry ?"),
                  texts.end());
      EXPECT_FALSE(platform::FileExists(Folder() + "Shape.commit"));
      EXPECT_FALSE(platform::FileExists(Folder() + "Shape.commit.lock"));
      if (closed) {
        // The command stood whole: a write it could do without (a journal
        // removed again).
        EXPECT_EQ(Library(), stored);
        EXPECT_EQ(texts, std::vector<std::string>{});
        continue;
      }
      EXPECT_EQ(texts, std::vector<std::string>{"Disk Error !"});
      EXPECT_EQ(Library(), before);
      EXPECT_EQ(Entities(), records);
      EXPECT_EQ(workfiles::SessionFilesOf(MainSession).UndoStack().size(), undo);
    }
    const auto failedOn = [&failed](const std::string& prefix, const std::string& end) {
      return std::any_of(failed.begin(), failed.end(), [&](const std::string& f) {
        return f.rfind(prefix, 0) == 0 && f.size() >= end.size() && f.compare(f.size() - end.size(), end.size(), end) == 0;
      });
    };
    EXPECT_TRUE(failedOn("rename ", " -> " + journal)) << ::testing::PrintToString(failed);
    EXPECT_TRUE(failedOn("remove " + journal, "")) << ::testing::PrintToString(failed);
    for (const std::string& name : {"0.drw", "0.bmp"})
      EXPECT_TRUE(failedOn("rename " + folder + name + ".shape.tmp", " -> " + folder + name)) << name;
    EXPECT_TRUE(failedOn("rename " + folder + "Full Library/0.drw.shape.tmp", " -> " + folder + "Full Library/0.drw"));
  }
}

// What a kill at each step of a store leaves, met by the library's next
// read of the shape (the shape list of a dialog): before the journal stands
// the old shape whole and the staged files cleared; once it stands the new
// shape whole in both folders, its renames made and the journal gone. A
// journal of another form is told once, and none of it is carried out.
TEST_F(ShapeJournal, AStoreKilledAtAnyStepIsFinishedOrClearedByTheNextRead) {
  const std::vector<std::string> names = {"0.drw", "0.bmp", "Full Library\\0.drw", "Full Library\\Tooling.lkp"};
  const std::string journal = "R 0.drw\r\nR Full Library\\0.drw\r\nR Full Library\\Tooling.lkp\r\nR 0.bmp\r\nE 4\r\n";
  const struct Case {
    const char* step;
    std::vector<std::string> staged;  // the files of the new shape still staged
    std::vector<std::string> placed;  // those renamed into place already
    const char* journal;              // the journal that stands, if any
    bool newShape;                    // what the folders hold after the read
    bool told;
  } cases[] = {
      {"killed while staging", {"0.drw", "Full Library\\0.drw"}, {}, nullptr, false, false},
      {"killed with all staged", names, {}, nullptr, false, false},
      {"killed once the journal stood", names, {}, journal.c_str(), true, false},
      {"killed after the first rename", {"Full Library\\0.drw", "Full Library\\Tooling.lkp", "0.bmp"}, {"0.drw"},
       journal.c_str(), true, false},
      {"killed between the folders' renames", {"0.bmp"}, {"0.drw", "Full Library\\0.drw", "Full Library\\Tooling.lkp"},
       journal.c_str(), true, false},
      {"killed after the last rename", {}, names, journal.c_str(), true, false},
      {"a journal naming another shape's file", names, {}, "R 0.drw\r\nR ..\\OTHER\\0.drw\r\nE 2\r\n", false, true},
      {"a journal naming two level folders", names, {}, "R 0.drw\r\nR Full Library\\0.drw\r\nR Other\\Tooling.lkp\r\nE 3\r\n",
       false, true},
      {"a journal naming a file of another kind", names, {}, "R Full Library\\0.drw\r\nR 1.drw\r\nE 2\r\n", false, true},
      {"a journal without the level's drawing", names, {}, "R 0.drw\r\nR 0.bmp\r\nE 2\r\n", false, true},
      {"a journal not whole", names, {}, "R 0.drw\r\nR Full Libr", false, true},
      {"a journal naming a file twice", names, {}, "R Full Library\\0.drw\r\nD Full Library\\0.drw\r\nE 2\r\n", false,
       true},
      {"a journal renaming in from both staged names", names, {}, "R 0.drw\r\nS Full Library\\0.drw\r\nE 2\r\n", false,
       true},
  };
  const auto path = [this](const std::string& name) { return Folder() + name; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    platform::WaitForReplacedFilesFreed();
    fs::remove_all(Host(Machine.CustomShapeDir + "TRI"));
    ForgetShapeLibraryFolders();
    dialogs.messages.clear();
    for (const std::string& name : names) Put(path(name), "old " + name);
    for (const std::string& name : c.placed) Put(path(name), "new " + name);
    for (const std::string& name : c.staged) Put(path(name) + ".tmp", "new " + name);
    // A kill leaves the lock's file; the lock itself went with the process.
    Put(path("Shape.commit.lock"), "");
    if (c.journal) Put(path("Shape.commit"), c.journal);

    platform::Form form("ShapeListForm");
    platform::ComboBox& list = form.Add<platform::ComboBox>("Shapes");
    FillCustomShapeList(list, "");

    ASSERT_EQ(list.ListCount(), 1);
    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(platform::FileExists(path(name)));
      EXPECT_EQ(testsupport::ReadWholeFile(Host(path(name))), (c.newShape ? "new " : "old ") + name);
    }
    EXPECT_EQ(platform::FileExists(path("Shape.commit")), c.told);
    EXPECT_FALSE(platform::FileExists(path("Shape.commit.lock")));
    if (!c.told) {
      platform::WaitForReplacedFilesFreed();
      for (const std::string& name : names) EXPECT_FALSE(platform::FileExists(path(name) + ".tmp")) << name;
      EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{});
      continue;
    }
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{RefusedShapeJournalMessage(path("Shape.commit"))});
    // Told once a run: the next read says nothing more.
    FillCustomShapeList(list, "");
    EXPECT_EQ(dialogs.Texts().size(), 1u);
  }
}

// A custom shape's level folder holds the level's stored toolings too,
// whose journal ("Tooling.commit") stages the folder's list there as
// "Tooling.lkp.tmp"; the shape's store stages its files under names of its
// own. What a kill leaves of either store is neither taken, carried out
// nor cleared by the other: each is finished or cleared by its own journal
// (the tooling's by the folder's next store, the shape's by Define Shape
// or the library's next read of the shape), in either order.
TEST_F(ShapeJournal, WhatAKillLeavesOfTheShapeOrOfTheLevelsToolingsIsLeftToItsOwnJournal) {
  const std::string level = "Full Library\\";
  const std::string toolingJournal = "R 2.drw\r\nR 2.bmp\r\nR Tooling.lkp\r\nE 3\r\n";
  const std::string shapeJournal =
      "S 0.drw\r\nS Full Library\\0.drw\r\nS Full Library\\Tooling.lkp\r\nS 0.bmp\r\nE 4\r\n";
  using Files = std::map<std::string, std::string>;
  // A tooling store killed once its journal stood, or while staging.
  const Files toolingStood = {{level + "2.drw.tmp", "new 2.drw"},
                              {level + "2.bmp.tmp", "new 2.bmp"},
                              {level + "Tooling.lkp.tmp", "tooling's list"},
                              {level + "Tooling.commit", toolingJournal},
                              {level + "Tooling.commit.lock", ""}};
  const Files toolingStaging = {{level + "2.drw.tmp", "new 2.drw"}, {level + "Tooling.lkp.tmp", "tooling's list"}};
  // A shape store killed once its journal stood, every file staged, or
  // after its level's list was renamed in.
  const Files shapeStood = {{"0.drw", "old 0.drw"},
                            {"0.bmp", "old 0.bmp"},
                            {level + "0.drw", "old level 0.drw"},
                            {"0.drw.shape.tmp", "new 0.drw"},
                            {"0.bmp.shape.tmp", "new 0.bmp"},
                            {level + "0.drw.shape.tmp", "new level 0.drw"},
                            {level + "Tooling.lkp.shape.tmp", "shape's list"},
                            {"Shape.commit", shapeJournal},
                            {"Shape.commit.lock", ""}};
  Files shapeListIn = shapeStood;
  shapeListIn.erase(level + "Tooling.lkp.shape.tmp");
  shapeListIn[level + "Tooling.lkp"] = "shape's list";
  const auto both = [](Files a, const Files& b) {
    a.insert(b.begin(), b.end());
    return a;
  };
  const Files newShape = {{"TRI/0.drw", "new 0.drw"}, {"TRI/0.bmp", "new 0.bmp"}, {"TRI/Full Library/0.drw", "new level 0.drw"}};
  const struct Case {
    const char* what;
    Files left;                      // what the kills left in the shape's folders
    std::vector<std::string> steps;  // the commands that follow, in order
    Files after;                     // files of the library after them
  } cases[] = {
      {"a tooling store killed once its journal stood, then Define Shape", toolingStood, {"define", "tooling"},
       {{"TRI/Full Library/Tooling.lkp", "tooling's list"},
        {"TRI/Full Library/2.drw", "new 2.drw"},
        {"TRI/Full Library/2.bmp", "new 2.bmp"}}},
      {"a tooling store killed while staging, then Define Shape", toolingStaging, {"define", "tooling"},
       {{"TRI/Full Library/Tooling.lkp", "old list"}, {"TRI/Full Library/2.drw", "old 2.drw"}}},
      {"a shape store killed once its journal stood, then a tooling store", shapeStood, {"tooling", "read"},
       both(newShape, {{"TRI/Full Library/Tooling.lkp", "shape's list"}})},
      {"a shape store killed after its list went in, a tooling store killed while staging", both(shapeListIn, toolingStaging),
       {"read", "tooling"}, both(newShape, {{"TRI/Full Library/Tooling.lkp", "shape's list"}, {"TRI/Full Library/2.drw", "old 2.drw"}})},
      {"both killed once their journals stood, the shape read first", both(shapeStood, toolingStood), {"read", "tooling"},
       both(newShape, {{"TRI/Full Library/Tooling.lkp", "tooling's list"}, {"TRI/Full Library/2.drw", "new 2.drw"}})},
      {"both killed once their journals stood, the tooling store first", both(shapeStood, toolingStood),
       {"tooling", "read"},
       both(newShape, {{"TRI/Full Library/Tooling.lkp", "shape's list"}, {"TRI/Full Library/2.drw", "new 2.drw"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::WaitForReplacedFilesFreed();
    fs::remove_all(Host(Machine.CustomShapeDir + "TRI"));
    ForgetShapeLibraryFolders();
    MarkedTriangle(60);
    ASSERT_TRUE(Define());
    // The level's list and a stored tooling as they stood before the kills.
    Put(Folder() + level + "Tooling.lkp", "old list");
    Put(Folder() + level + "2.drw", "old 2.drw");
    Put(Folder() + level + "2.bmp", "old 2.bmp");
    for (const auto& [name, bytes] : c.left) Put(Folder() + name, bytes);
    dialogs.messages.clear();
    for (const std::string& step : c.steps) {
      SCOPED_TRACE(step);
      if (step == "define") {
        MarkedTriangle();
        dialogs.answers.push_back(platform::AnswerYes);
        ASSERT_TRUE(Define());
      } else if (step == "tooling") {
        // What the folder's next store of a tooling does first.
        const JournalOutcome outcome =
            FinishFileReplacement(StoredToolingJournal(Folder() + level), JournalForm::StoredTooling);
        EXPECT_TRUE(outcome == JournalOutcome::None || outcome == JournalOutcome::Finished);
      } else {
        platform::Form form("ShapeListForm");
        FillCustomShapeList(form.Add<platform::ComboBox>("Shapes"), "");
      }
    }
    const Files library = Library();
    for (const auto& [name, bytes] : c.after) {
      SCOPED_TRACE(name);
      const auto at = library.find(name);
      ASSERT_NE(at, library.end());
      EXPECT_EQ(at->second, bytes);
    }
    // Each journal carried out and gone, nothing staged left, nothing told.
    for (const auto& [name, bytes] : library) {
      const bool staged = name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0;
      EXPECT_FALSE(staged || name.find(".commit") != std::string::npos) << name;
    }
    std::vector<std::string> texts = dialogs.Texts();
    texts.erase(std::remove(texts.begin(), texts.end(), "Shape \"TRI\" Already Exists !\n\nReplace Existing Geometry ?"),
                texts.end());
    EXPECT_EQ(texts, std::vector<std::string>{});
  }
}

// Define Shape of a shape whose folder holds a journal of another form
// stores nothing: it says so, leaves the journal and the library as they
// are, changes no record, and the dialog stays for another name.
TEST_F(ShapeJournal, AJournalOfAnotherFormIsRefusedToldAndLeftByTheStore) {
  MarkedTriangle(60);
  ASSERT_TRUE(Define());
  const std::string foreign = "R 0.drw\r\nR ..\\OTHER\\0.drw\r\nE 2\r\n";
  Put(Folder() + "Shape.commit", foreign);
  Put(Folder() + "0.drw.tmp", "new 0.drw");
  MarkedTriangle();
  const std::map<std::string, std::string> before = Library();
  const std::vector<EntityRecord> records = Entities();
  dialogs.messages.clear();
  dialogs.answers.push_back(platform::AnswerYes);
  EXPECT_FALSE(Define());
  const std::string message = RefusedShapeJournalMessage(Folder() + "Shape.commit");
  const std::vector<std::string> texts = dialogs.Texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), message);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Disk Error !"), 0);
  EXPECT_EQ(Library(), before);
  EXPECT_EQ(testsupport::ReadWholeFile(Host(Folder() + "Shape.commit")), foreign);
  EXPECT_EQ(Entities(), records);
}

// A shape folder handed over whose level folder is a symbolic link to
// another folder: its journal is refused (told, left as it is), and no file
// where the link points is removed, renamed over or cleared, by the shape
// list's read or by Define Shape.
TEST_F(ShapeJournal, ALevelFolderThatIsALinkIsRefusedAndNothingWhereItPointsIsTouched) {
  MarkedTriangle(60);
  ASSERT_TRUE(Define());
  const std::string victim = s.Dir() + "victim/";
  const std::vector<std::string> victims = {"0.drw", "Tooling.lkp", "0.drw.tmp", "0.drw.shape.tmp",
                                            "Tooling.lkp.shape.tmp", "Tooling.lkp.tmp", "kept.txt"};
  const struct Case {
    const char* name;
    const char* journal;  // nullptr: none
  } cases[] = {
      {"a journal removing the level's files", "D Lvl\\0.drw\r\nD Lvl\\Tooling.lkp\r\nE 2\r\n"},
      {"a journal renaming the level's files in", "S Lvl\\0.drw\r\nS Lvl\\Tooling.lkp\r\nE 2\r\n"},
      {"a journal of an earlier build's renames", "R 0.drw\r\nR Lvl\\0.drw\r\nE 2\r\n"},
      {"no journal, staged names where the link points", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::WaitForReplacedFilesFreed();
    fs::create_directories(Host(victim));
    for (const std::string& name : victims) Put(victim + name, "victim's " + name);
    const fs::path link = fs::path(Host(Folder())) / "Lvl";
    fs::remove(link);
    fs::create_symlink(Host(victim), link);
    if (c.journal) Put(Folder() + "Shape.commit", c.journal);
    dialogs.messages.clear();
    ForgetShapeLibraryFolders();
    platform::Form form("ShapeListForm");
    platform::ComboBox& list = form.Add<platform::ComboBox>("Shapes");
    FillCustomShapeList(list, "");
    platform::WaitForReplacedFilesFreed();
    for (const std::string& name : victims) {
      ASSERT_TRUE(fs::is_regular_file(Host(victim + name))) << name;
      EXPECT_EQ(testsupport::ReadWholeFile(Host(victim + name)), "victim's " + name) << name;
    }
    if (c.journal) {
      EXPECT_EQ(testsupport::ReadWholeFile(Host(Folder() + "Shape.commit")), c.journal);
      EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{RefusedShapeJournalMessage(Folder() + "Shape.commit")});
      // Define Shape stores nothing over it.
      const std::map<std::string, std::string> before = Library();
      MarkedTriangle();
      dialogs.answers.push_back(platform::AnswerYes);
      EXPECT_FALSE(Define());
      EXPECT_EQ(Library(), before);
      EXPECT_EQ(testsupport::ReadWholeFile(Host(Folder() + "Shape.commit")), c.journal);
      fs::remove(Host(Folder() + "Shape.commit"));
    } else {
      EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{});
    }
    fs::remove(link);
    fs::remove_all(Host(victim));
  }
}
