// The Path window: stepping past multi-part records, and the pop-up
// commands that change the drawing themselves.
#include "edit/PathForm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CanvasSession.h"
#include "NoRoomForTheChange.h"
#include "TestSupport.h"
#include "WorkSession.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "platform/Menu.h"
#include "platform/ScriptedDialogs.h"
#include "workfiles/SessionFiles.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"
#include "workfiles/SubsystemLinks.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

using canvastest::CanvasSession;

namespace {

core::EntityRecord Typed(std::int16_t type, float x, std::int16_t option = 0) {
  core::EntityRecord r = canvastest::Punch(x, 0);
  r.Type = type;
  r.TypeOption = option;
  return r;
}

class PathForm : public ::testing::Test {
 protected:
  PathForm() {
    Command.InputFormLeft = Command.InputFormTop = -999.0f;
    platform::SetPopupChooser([](platform::Menu&) -> platform::Menu* { return nullptr; });
  }
  ~PathForm() override {
    if (PathDialog* d = OpenPathDialog()) d->Close();
    platform::SetPopupChooser(nullptr);
  }
  PathDialog& Open(std::int32_t first = 2) {
    MainSession.PathEntity = first;
    ShowPathForm(MainSession);
    PathDialog& d = *OpenPathDialog();
    d.FirstFocus();
    return d;
  }
  std::vector<core::EntityRecord> Records() {
    std::vector<core::EntityRecord> out;
    for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) out.push_back(s.Record(n));
    return out;
  }
  std::vector<float> Xs() {
    std::vector<float> out;
    for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) out.push_back(s.Record(n).Points[4].X);
    return out;
  }
  CanvasSession s;
};

TEST_F(PathForm, SteppingPassesMultiPartRecordsAndWraps) {
  s.Add(Typed(core::TypeMultiPart, 1, 7));      // 2
  s.Add(Typed(core::TypeMultiPartCopy, 2, 7));  // 3
  s.Add(canvastest::Punch(3, 0));               // 4
  s.Add(Typed(core::TypeAutoCutLine1, 4, 7));   // 5
  PathDialog& d = Open();
  EXPECT_EQ(MainSession.CommandCode, kCommandPath);
  struct Row {
    int Button;
    std::int32_t Expected;
  };
  for (const Row& row : {Row{2, 4}, Row{2, 2}, Row{1, 4}, Row{4, 4}, Row{3, 2}}) {
    d.Step(row.Button);
    EXPECT_EQ(MainSession.PathEntity, row.Expected) << row.Button;
  }
  d.Close();
  EXPECT_EQ(MainSession.PathEntity, 0);
  EXPECT_EQ(MainSession.CommandCode, 0);
}

TEST_F(PathForm, MarkTwiceComesBackWithoutACheckpoint) {
  s.Add(canvastest::Punch(1, 0));
  PathDialog& d = Open();
  d.Mark();
  EXPECT_EQ(s.Record(2).MarkFlag, -1);
  EXPECT_EQ(MainSession.MarkedCount, 1);
  d.Mark();
  EXPECT_EQ(s.Record(2).MarkFlag, 0);
  EXPECT_EQ(MainSession.MarkedCount, 0);
  EXPECT_FALSE(workfiles::SessionFilesOf(MainSession).CanUndo());
}

TEST_F(PathForm, DeleteAsksWithNoTheDefaultAndDropsAMultiPartWithItsGroup) {
  s.Add(canvastest::Punch(1, 0));               // 2
  core::EntityRecord multi = Typed(core::TypeMultiPart, 2, 7);
  multi.Name = "Multi-Part";
  s.Add(multi);                                 // 3
  s.Add(Typed(core::TypeMultiPartCopy, 3, 7));  // 4
  s.Add(Typed(core::TypeAutoCutLine2, 4, 7));   // 5
  s.Add(Typed(core::TypeBendLine, 5, 7));       // 6: another kind of number 7, stays
  PathDialog& d = Open(3);
  {
    platform::ScriptedDialogs dialogs;
    dialogs.answers.push_back(platform::AnswerNo);
    d.Delete();
    ASSERT_EQ(dialogs.Texts(), (std::vector<std::string>{"Delete Multi-Part ?"}));
    EXPECT_EQ(dialogs.messages[0].style & platform::MsgDefaultMask, platform::MsgDefaultButton2);
    EXPECT_EQ(MainSession.RecordCount, 6);
  }
  platform::ScriptedDialogs dialogs;
  dialogs.answers.push_back(platform::AnswerYes);
  d.Delete();
  EXPECT_EQ(Xs(), (std::vector<float>{1, 5}));
  EXPECT_EQ(MainSession.PathEntity, 2);  // the entity before it
  UndoChange(MainSession);
  EXPECT_EQ(Xs(), (std::vector<float>{1, 2, 3, 4, 5}));
}

// Split goes through the drawing's one split command: the records after
// the path entity move on with their bend links, and the path entity is
// its first piece.
TEST_F(PathForm, SplitMovesTheBendLinksOfTheRecordsAfterThePathEntity) {
  core::EntityRecord rect;
  core::ClearEntity(rect);
  rect.Type = core::TypeRectangle;
  rect.Name = "Rectangle";
  rect.Params[1] = 40;
  rect.Params[2] = 20;
  rect.CompSide = -1;
  core::UpdateEntity(rect);
  s.Add(rect);                       // 2: four lines
  s.Add(canvastest::Punch(300, 0));  // 3
  const std::string bends = WorkStemOf(MainSession) + ".b01";
  worktest::WriteBendFile(bends, {{3, 1}, {0, 0}});
  PathDialog& d = Open(2);
  platform::ScriptedDialogs dialogs;
  dialogs.answers.push_back(platform::AnswerYes);
  d.Split(3);
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Split Rectangle ?"}));
  EXPECT_EQ(MainSession.RecordCount, 6);
  EXPECT_EQ(s.Record(2).Type, core::TypeLineProfile);
  EXPECT_EQ(s.Record(6).Type, core::TypePunch);
  EXPECT_EQ(worktest::ReadBendFile(bends), (std::vector<std::pair<int, int>>{{6, 1}, {0, 0}}));
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  UndoChange(MainSession);
  EXPECT_EQ(MainSession.RecordCount, 3);
  EXPECT_EQ(worktest::ReadBendFile(bends), (std::vector<std::pair<int, int>>{{3, 1}, {0, 0}}));
}

TEST_F(PathForm, DeletingTheLastSteppableRecordClosesTheWindow) {
  s.Add(canvastest::Punch(1, 0));
  PathDialog& d = Open();
  platform::ScriptedDialogs dialogs;
  dialogs.answers.push_back(platform::AnswerYes);
  d.Delete();
  EXPECT_EQ(MainSession.RecordCount, 1);
  EXPECT_EQ(OpenPathDialog(), nullptr);
  EXPECT_EQ(MainSession.PathEntity, 0);
  EXPECT_EQ(s.Record(1).Type, core::TypeHeader);
}

TEST_F(PathForm, CompensationNoneOnACircleWithoutAProfileHeadStoresInside) {
  core::EntityRecord circle = Typed(core::TypeCircle, 1);
  circle.Params[1] = 5;
  circle.CompSide = 1;
  s.Add(circle);
  Machine.ProfilerPresent = 0;
  PathDialog& d = Open();
  d.Comp(5);
  EXPECT_EQ(s.Record(2).CompSide, -1);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
}

}  // namespace

// The pop-up "&Shape" writes back only a punch that became a shape, and a
// shape library that could not take it is reported once.
TEST_F(PathForm, ShapeWritesAConvertedPunchAndReportsALibraryThatCannotBeWritten) {
  core::EntityRecord punch = canvastest::Punch(5, 0);
  punch.Tool.Tooled = -1;
  punch.Tool.Letter = "A";
  punch.Tool.StationType = 10;
  s.Add(punch);
  platform::ScriptedDialogs dialogs;
  bool writable = false;
  PathCommandLinks.PunchToShape = [&writable](core::EntityRecord& r, std::int16_t, bool* notWritable) {
    if (!writable) {
      *notWritable = true;
      return false;
    }
    r.Type = core::TypeCircle;
    return true;
  };
  const core::EntityRecord before = s.Record(2);
  Open().Shape();
  EXPECT_EQ(s.Record(2), before);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Shape Library Not Writable !"});

  writable = true;
  Open().Shape();
  EXPECT_EQ(s.Record(2).Type, core::TypeCircle);
  EXPECT_EQ(dialogs.Texts().size(), 1u);
  PathCommandLinks.Reset();
}

// A Path window change on a disk with no room for its undo step: the
// change is taken back, as it could not be undone; "Disk Error !" is said
// once, the window is drawn again and stays usable. With room the same
// change goes in.
TEST_F(PathForm, AChangeWhoseCheckpointCannotBeWrittenChangesNothing) {
  struct Case {
    const char* Why;
    void (*Run)(PathDialog&);
  };
  const Case cases[] = {
      {"compensate left", [](PathDialog& d) { d.Comp(1); }},
      {"reverse", [](PathDialog& d) { d.Reverse(); }},
      {"compensate right", [](PathDialog& d) { d.Comp(3); }},
  };
  const core::EntityRecord line = canvastest::Line(0, 0, 100, 0);
  s.Add(line);
  for (int i = 0; i < 40; ++i) s.Add(canvastest::Punch(10.0f + i, 50));
  std::vector<std::string> warnings;
  UndoHooks.ShowWarning = [&warnings](const std::string& text) { warnings.push_back(text); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    s.Put(2, line);
    PathDialog& d = Open();
    const std::vector<core::EntityRecord> before = Records();
    warnings.clear();
    s.redraws.clear();
    {
      testsupport::NoRoomForTheChange full;
      c.Run(d);
      EXPECT_TRUE(full.Reached());
    }
    EXPECT_EQ(warnings, std::vector<std::string>{"Disk Error !"});
    EXPECT_TRUE(Records() == before) << "the records changed";
    EXPECT_FALSE(s.redraws.empty()) << "the window still shows the change";
    warnings.clear();
    c.Run(Open());
    EXPECT_TRUE(warnings.empty());
    EXPECT_FALSE(Records() == before) << "the change was not made with room";
  }
  UndoHooks.ShowWarning = nullptr;
}

// Chain, and explode and split of a group, from the Path window on a disk
// with no room for the undo step: the command is taken back, "Disk Error !"
// is said once, the drawing is not marked changed and the window goes on
// with its path entity. With room the same command goes in and marks the
// drawing changed. One case a fresh fixture.
class PathFormFullDisk : public PathForm, public ::testing::WithParamInterface<int> {};

TEST_P(PathFormFullDisk, ACommandWhoseCheckpointCannotBeWrittenLeavesTheDrawingUnchangedAndSaved) {
  const int command = GetParam();
  const core::EntityRecord line = canvastest::Line(0, 0, 100, 0);
  s.Add(line);
  for (int i = 0; i < 40; ++i) s.Add(canvastest::Punch(10.0f + i, 50));
  int calls = 0;
  PathCommandLinks.ExplodeMultiPart = [&calls](std::int32_t, const core::EntityRecord&) { return ++calls > 0; };
  PathCommandLinks.SplitMultiPartGrid = [&calls](std::int32_t, const core::EntityRecord&) { return ++calls > 0; };
  platform::ScriptedDialogs dialogs;
  std::vector<std::string> warnings;
  UndoHooks.ShowWarning = [&warnings](const std::string& text) { warnings.push_back(text); };
  const auto run = [command](PathDialog& d) {
    switch (command) {
      case 0: d.Chain(); break;
      case 1: d.Explode(); break;
      default: d.Split(4); break;
    }
  };
  Drawing.DrawingSaved = -1;
  PathDialog& d = Open();
  const std::vector<core::EntityRecord> before = Records();
  dialogs.answers.push_back(platform::AnswerYes);
  {
    testsupport::NoRoomForTheChange full;
    run(d);
    EXPECT_TRUE(full.Reached());
  }
  EXPECT_EQ(warnings, std::vector<std::string>{"Disk Error !"});
  EXPECT_TRUE(Records() == before) << "the records changed";
  EXPECT_EQ(Drawing.DrawingSaved, -1);
  const int callsOnAFullDisk = calls;
  ASSERT_NE(OpenPathDialog(), nullptr);
  EXPECT_EQ(MainSession.CommandCode, kCommandPath);
  EXPECT_EQ(MainSession.PathEntity, 2);

  warnings.clear();
  dialogs.answers.push_back(platform::AnswerYes);
  run(Open());
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(calls - callsOnAFullDisk, command == 0 ? 0 : 1);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  UndoHooks.ShowWarning = nullptr;
  PathCommandLinks.Reset();
}

INSTANTIATE_TEST_SUITE_P(ChainExplodeSplit, PathFormFullDisk, ::testing::Values(0, 1, 2));

// An explode or split of a group that changed nothing (a missing part, or a
// drawing that could not be written, said by the multi-part side): the
// drawing is not marked changed and the window goes on with its entity.
TEST_F(PathForm, AnExplodeOrSplitThatChangedNothingLeavesTheDrawingSaved) {
  s.Add(canvastest::Line(0, 0, 100, 0));
  int calls = 0;
  PathCommandLinks.ExplodeMultiPart = [&calls](std::int32_t, const core::EntityRecord&) { return ++calls < 0; };
  PathCommandLinks.SplitMultiPartGrid = [&calls](std::int32_t, const core::EntityRecord&) { return ++calls < 0; };
  platform::ScriptedDialogs dialogs;
  for (const bool split : {false, true}) {
    SCOPED_TRACE(split ? "split" : "explode");
    Drawing.DrawingSaved = -1;
    dialogs.answers.push_back(platform::AnswerYes);
    PathDialog& d = Open();
    if (split)
      d.Split(4);
    else
      d.Explode();
    EXPECT_EQ(Drawing.DrawingSaved, -1);
    ASSERT_NE(OpenPathDialog(), nullptr);
    EXPECT_EQ(MainSession.CommandCode, kCommandPath);
  }
  EXPECT_EQ(calls, 2);
  PathCommandLinks.Reset();
}

// An explode or split of a group answered No changes nothing: the link is
// not called, the drawing stays saved, no undo step is taken and the window
// goes on with its entity.
TEST_F(PathForm, AnExplodeOrSplitAnsweredNoLeavesTheDrawingSaved) {
  s.Add(canvastest::Line(0, 0, 100, 0));
  int calls = 0;
  PathCommandLinks.ExplodeMultiPart = [&calls](std::int32_t, const core::EntityRecord&) { return ++calls > 0; };
  PathCommandLinks.SplitMultiPartGrid = [&calls](std::int32_t, const core::EntityRecord&) { return ++calls > 0; };
  platform::ScriptedDialogs dialogs;
  for (const bool split : {false, true}) {
    SCOPED_TRACE(split ? "split" : "explode");
    Drawing.DrawingSaved = -1;
    dialogs.answers.push_back(platform::AnswerNo);
    PathDialog& d = Open();
    if (split)
      d.Split(4);
    else
      d.Explode();
    EXPECT_EQ(dialogs.Texts().back(), split ? "Split Multi-Part Grid ?" : "Explode Multi-Part ?");
    EXPECT_EQ(Drawing.DrawingSaved, -1);
    EXPECT_FALSE(workfiles::SessionFilesOf(MainSession).CanUndo() || workfiles::ChangeOpen(MainSession))
        << "an undo step was taken";
    ASSERT_NE(OpenPathDialog(), nullptr);
    EXPECT_EQ(MainSession.CommandCode, kCommandPath);
  }
  EXPECT_EQ(calls, 0);
  PathCommandLinks.Reset();
}

// The settings of a shape's stored tooling are only read from the library:
// the path to read serves them, never the path that creates what is missing.
TEST_F(PathForm, SettingsOfAStoredToolingOnlyReadTheLibrary) {
  const std::string drawing = s.Dir() + "5.drw";
  core::EntityRecord header = canvastest::Header(100, 100);
  header.RecordCount = 2;
  core::EntityRecord punch = canvastest::Punch(0, 0);
  punch.Tool.Tooled = -1;
  punch.Tool.Letter = "A";
  punch.Tool.StationType = 10;
  punch.Tool.SettingsNumber = 7;
  platform::RecordFile file;
  ASSERT_TRUE(file.OpenOrCreate(drawing, core::kEntityRecordSize));
  workfiles::WriteRecord(file, 1, header);
  workfiles::WriteRecord(file, 2, punch);
  file.Close();
  int created = 0, read = 0;
  SubsystemLinks.ShapeLibraryPath = [&](const core::EntityRecord&, std::int16_t, const std::string&,
                                        const std::string&) {
    ++created;
    return drawing;
  };
  SubsystemLinks.ShapeLibraryPathToRead = [&](const core::EntityRecord&, std::int16_t mode, const std::string&,
                                              const std::string&) {
    ++read;
    return mode == 4 ? drawing : std::string();
  };
  core::EntityRecord shape = Typed(core::TypeCircle, 1);
  shape.Params[1] = 5;
  shape.Tool.Tooled = -1;
  shape.Tool.Letter = "U";
  shape.Tool.StationNumber = 5;
  shape.Tool.StationType = core::StationTypeAssociative;
  s.Add(shape);
  platform::ScriptedDialogs dialogs;
  PathDialog& d = Open();
  d.Settings(1);
  EXPECT_EQ(created, 0);
  EXPECT_GT(read, 0);
}
