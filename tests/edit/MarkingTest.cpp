// The marking dialogs: the lists a drawing gives, and Ok marking or
// unmarking exactly the entities of the chosen rows in either window.
#include "edit/Marking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CanvasSession.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "core/ToolLibrary.h"
#include "platform/Files.h"
#include "platform/ScriptedDialogs.h"
#include "workfiles/SessionFiles.h"
#include "workfiles/SessionState.h"
#include "workfiles/SettingsHandOver.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

using canvastest::CanvasSession;

namespace {

// UTF-8 bytes of the degree sign. It is a string of its own because a hex escape takes in every
// hex digit that follows it, so text such as " - Outside" is joined on with + instead.
const std::string kDeg = "\xC2\xB0";

// Clears the record first, so whatever a test does not set has the cleared value. The derived
// geometry is not computed here; the tests rest on type, parameters and side alone.
core::EntityRecord Entity(std::int16_t type, float p1 = 0, float p2 = 0, float angle = 0, std::int16_t side = 0) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = type;
  r.Params[1] = p1;
  r.Params[2] = p2;
  r.Params[10] = angle;
  r.CompSide = side;
  return r;
}
core::EntityRecord Named(std::int16_t type, const std::string& text) {
  core::EntityRecord r = Entity(type);
  r.Text = text;
  return r;
}
// Tooled is a flag with -1 for true, and Sizes is filled from index 1. The description is built
// from the letter ("B" gives "B tool"), and the library tests reuse it as the record's tool name.
core::ToolingBlock Tool(const char* letter, float size, std::int16_t station, std::int16_t stationType = 10,
                        std::int32_t settings = 0) {
  core::ToolingBlock t;
  t.Tooled = -1;
  t.Letter = letter;
  t.Description = std::string(letter) + " tool";
  t.Sizes[1] = size;
  t.StationNumber = station;
  t.StationType = stationType;
  t.SettingsNumber = settings;
  return t;
}

// Returns the rows in list order, so comparing the result checks the sorting as well as the
// wording.
std::vector<std::string> Items(const platform::ListBox& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.ListCount(); ++i) out.push_back(list.List(i));
  return out;
}

// The position of a kind in MarkKinds is also the index of its DetailList control, so tests can
// address a list by entity code. It gives -1 when the window does not offer the code.
int KindIndex(bool main, std::int16_t code) {
  const auto& kinds = MarkKinds(main);
  for (std::size_t k = 0; k < kinds.size(); ++k)
    if (kinds[k].Code == code) return static_cast<int>(k);
  return -1;
}

// GoogleTest builds a new fixture for each test, so each one starts with its own canvas session
// and numbers its records from 2 again.
class Marking : public ::testing::Test {
 protected:
  // Record 1 is the header, so element 0 belongs to record 2 and element i to record i + 2.
  std::vector<std::int16_t> Marks() {
    std::vector<std::int16_t> m;
    for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) m.push_back(s.Record(n).MarkFlag);
    return m;
  }
  CanvasSession s;
};

TEST_F(Marking, EntityListsGroupSortAndWordTheKinds) {
  s.Add(Entity(core::TypeLineProfile, 10));       // 10 at 0
  // Lengths are grouped with a tolerance: 10.05 joins 10 and the row keeps the text "10", while
  // 10.2 gets a row of its own.
  s.Add(Entity(core::TypeLineProfile, 10.05f));   // same group
  s.Add(Entity(core::TypeLineProfile, 10.2f));
  s.Add(Entity(core::TypeLineProfile, 50, 0, 90));
  s.Add(Entity(core::TypeLineProfile, 50, 0, 270));  // the same as 90
  // Near a half turn the angle is rounded for display but not folded back to 0: 179.96 shows as
  // "50 at 180", apart from the "50 at 0" of the next record.
  s.Add(Entity(core::TypeLineProfile, 50, 0, 179.96f));
  s.Add(Entity(core::TypeLineProfile, 50, 0, 0));
  // The row text pairs each count with its spacing: IntParams[1] with Params[2] gives 5x20,
  // IntParams[2] with Params[4] gives 3x15.
  core::EntityRecord grid = Entity(core::TypeGridPattern, 0, 20);
  grid.IntParams[1] = 5;
  grid.IntParams[2] = 3;
  grid.Params[4] = 15;
  s.Add(grid);
  // Here Params[12] is the angular pitch and Params[1] the radius, giving 6 hits at 60 degrees on
  // r50.
  core::EntityRecord arcs = Entity(core::TypeArcPattern, 50);
  arcs.IntParams[1] = 6;
  arcs.Params[12] = 60;
  s.Add(arcs);
  // The sweep in Params[11] is listed without its sign, so -90 reads "by 90". Side 1 is worded
  // "Outside", -1 "Inside", and 0 adds nothing.
  core::EntityRecord arc = Entity(core::TypeArcProfile, 12.5f, 0, 0, 1);
  arc.Params[11] = -90;
  s.Add(arc);
  // Params[1] holds the radius but the row shows the diameter: 10 becomes "20". For the group of
  // 5.005 and 5 the text comes from the record added first, hence "10.01" and not "10".
  s.Add(Entity(core::TypeCircle, 10, 0, 0, -1));
  s.Add(Entity(core::TypeCircle, 10));
  s.Add(Entity(core::TypeCircle, 5.005f));
  s.Add(Entity(core::TypeCircle, 5));
  core::EntityRecord radRect = Entity(core::TypeRadRect, 100, 50);
  radRect.Params[3] = 5;
  s.Add(radRect);
  // Names are compared without regard to case or surrounding blanks, and the row keeps the first
  // spelling. Part rows also drop the folder.
  s.Add(Named(core::TypeCustomShape, "Bracket"));
  s.Add(Named(core::TypeCustomShape, "  BRACKET  "));
  s.Add(Named(core::TypeMultiPart, "Parts\\Part7.drw"));
  s.Add(Named(core::TypeMultiPart, "parts\\PART7.DRW"));
  // Stops and moves share the list of code 300, one row for each type, with moves first whatever
  // their order in the drawing. The dwell gets no row there.
  s.Add(Entity(core::TypeProgramStop));
  s.Add(Entity(core::TypeMove));
  s.Add(Entity(core::TypeDwell));
  s.Add(Entity(core::TypePunch));
  s.Add(Entity(core::TypePunch));

  EntityMarkDialog d(MainSession);
  d.form.SetCaption("Mark by Entity");
  d.form.Load();
  // Fetches a list by entity code through KindIndex; true selects the kinds of the main window.
  const auto detail = [&](std::int16_t code) { return Items(*d.form.Get<platform::ListBox>("DetailList", KindIndex(true, code))); };
  EXPECT_EQ(d.form.Get<platform::ListBox>("EntityList")->ListCount(), 16);
  EXPECT_EQ(d.form.Get<platform::ListBox>("EntityList")->List(14), "Parts / Multi-Parts");
  EXPECT_EQ(detail(core::TypeLineProfile), (std::vector<std::string>{"10 at 0" + kDeg, "10.2 at 0" + kDeg,
                                                                     "50 at 0" + kDeg, "50 at 90" + kDeg,
                                                                     "50 at 180" + kDeg}));
  EXPECT_EQ(detail(core::TypeGridPattern), (std::vector<std::string>{"5x20 by 3x15 at 0" + kDeg}));
  EXPECT_EQ(detail(core::TypeArcPattern), (std::vector<std::string>{"6x60" + kDeg + " r50"}));
  EXPECT_EQ(detail(core::TypeArcProfile), (std::vector<std::string>{"12.5 by 90" + kDeg + " - Outside"}));
  // Radius 5 and 5.005 are one group; inside (-1) sorts before none.
  EXPECT_EQ(detail(core::TypeCircle), (std::vector<std::string>{"10.01", "20 - Inside", "20"}));
  EXPECT_EQ(detail(core::TypeRadRect), (std::vector<std::string>{"100x50r5 at 0" + kDeg}));
  EXPECT_EQ(detail(core::TypeCustomShape), (std::vector<std::string>{"Bracket"}));
  EXPECT_EQ(detail(core::TypeMultiPart), (std::vector<std::string>{"Part7.drw"}));
  EXPECT_EQ(detail(300), (std::vector<std::string>{"Forced Moves", "Program Stops"}));
  EXPECT_EQ(detail(core::TypePunch), (std::vector<std::string>{"All Single Punches"}));
  // A kind that is offered but has no entities keeps an empty list and is not left out; it still
  // counts among the sixteen.
  EXPECT_TRUE(detail(core::TypeBendLine).empty());
}

TEST_F(Marking, InchesShowLengthsDividedTo2Decimals) {
  // InchUnits is a flag with -1 for true. The stored length stays 25.4 and only the row text is
  // divided, giving 1; the angle is not converted.
  Machine.InchUnits = -1;
  s.Add(Entity(core::TypeLineProfile, 25.4f, 0, 45));
  EntityMarkDialog d(MainSession);
  d.form.Load();
  EXPECT_EQ(d.form.Get<platform::ListBox>("DetailList", 3)->List(0), "1 at 45" + kDeg);
}

TEST_F(Marking, OkMarksTheTickedGroupsOfSeveralKindsAndUnmarkTakesThemBack) {
  s.Add(Entity(core::TypeLineProfile, 10, 0, 30));   // 2
  // A line has no direction for grouping, so 210 degrees is folded by a half turn to 30 and joins
  // record 2.
  s.Add(Entity(core::TypeLineProfile, 10, 0, 210));  // 3: the same group
  s.Add(Entity(core::TypeLineProfile, 20));          // 4
  s.Add(canvastest::FlipRotate(90, 0, 0));           // 5
  s.Add(Entity(core::TypeCircle, 5, 0, 0, 1));       // 6
  s.Add(Entity(core::TypeCircle, 5, 0, 0, -1));      // 7
  s.Add(Entity(core::TypeDwell));                    // 8: never offered
  core::EntityRecord marked = Entity(core::TypeLineProfile, 10.05f, 0, 30);
  marked.MarkFlag = -1;
  s.Add(marked);  // 9: already marked, left alone
  // Record 9 is written with its mark already set, so the session's count has to be set by hand.
  // Ok then adds three to it and ends at 4.
  MainSession.MarkedCount = 1;

  EntityMarkDialog d(MainSession);
  d.form.SetCaption("Mark by Entity");
  d.form.Load();
  d.FirstFocus();
  d.form.Get<platform::ListBox>("DetailList", 3)->SetSelected(0, true);  // 10 at 30
  auto& circles = *d.form.Get<platform::ListBox>("DetailList", 6);
  ASSERT_EQ(Items(circles), (std::vector<std::string>{"10 - Inside", "10 - Outside"}));
  // "Inside" sorts first, so row 1 is "Outside" and stands for record 6 alone.
  circles.SetSelected(1, true);
  // Drops the draws made so far, so that the count below covers only those caused by Ok.
  s.draws.clear();
  d.form.Get<platform::CommandButton>("InptOk")->Press();
  EXPECT_EQ(Marks(), (std::vector<std::int16_t>{-1, -1, 0, 0, -1, 0, 0, -1}));
  EXPECT_EQ(MainSession.MarkedCount, 4);
  // Three draws for records 2, 3 and 6. Record 9 is in the ticked group too, but its mark does not
  // change and it is not drawn again.
  ASSERT_EQ(s.draws.size(), 3u);
  EXPECT_EQ(s.draws[2].Record, 6);
  EXPECT_EQ(s.draws[2].Mode, 3);
  EXPECT_FALSE(d.form.Loaded());
  // Marking takes no undo step.
  EXPECT_FALSE(workfiles::SessionFilesOf(MainSession).CanUndo());

  EntityMarkDialog u(MainSession);
  u.form.SetCaption("Unmark by Entity");
  u.form.Load();
  u.FirstFocus();
  // The only thing set differently from the first dialog is the caption, and it is what switches
  // the dialog to unmarking.
  EXPECT_EQ(u.UnmarkMode, -1);
  u.form.Get<platform::ListBox>("EntityList")->SetListIndex(3);
  // No row is ticked by hand: the button does it for the kind picked just before. Records 2, 3 and
  // 9 lose their marks, while the circle in record 6 is of another kind and keeps its own, so the
  // count falls from 4 to 1.
  u.form.Get<platform::CommandButton>("Select", 1)->Press();
  u.form.Get<platform::CommandButton>("InptOk")->Press();
  EXPECT_EQ(Marks(), (std::vector<std::int16_t>{0, 0, 0, 0, -1, 0, 0, 0}));
  EXPECT_EQ(MainSession.MarkedCount, 1);
}

// A pattern's group is its hit count, pitch and angle (a line pattern) or
// its hit count, radius and pitch (an arc pattern): IntParams(2) is no part
// of it, so two patterns differing only there are one row, and Ok marks both.
TEST_F(Marking, PatternsDifferingOnlyInTheirSecondCountAreOneGroup) {
  for (const std::int16_t type : {core::TypeLinePattern, core::TypeArcPattern}) {
    core::EntityRecord a = Entity(type, 20, 5, 0);
    // Params[2] and Params[12] are both filled, so one set of values serves the line pattern and
    // the arc pattern alike.
    a.Params[12] = 15;
    a.IntParams[1] = 4;
    core::EntityRecord b = a;
    b.IntParams[2] = 1;  // the same group
    core::EntityRecord other = a;
    other.IntParams[1] = 6;
    s.Add(a);
    s.Add(b);
    s.Add(other);
  }
  MainSession.MarkedCount = 0;

  EntityMarkDialog d(MainSession);
  d.form.SetCaption("Mark by Entity");
  d.form.Load();
  d.FirstFocus();
  for (const std::int16_t type : {core::TypeLinePattern, core::TypeArcPattern}) {
    SCOPED_TRACE(type);
    auto& rows = *d.form.Get<platform::ListBox>("DetailList", KindIndex(true, type));
    ASSERT_EQ(rows.ListCount(), 2);
    rows.SetSelected(0, true);  // 4 hits, sorted before 6
  }
  d.form.Get<platform::CommandButton>("InptOk")->Press();
  // Records 2 to 4 are line patterns and 5 to 7 arc patterns. In each three, a and b are marked
  // and the one with 6 hits is not.
  EXPECT_EQ(Marks(), (std::vector<std::int16_t>{-1, -1, 0, -1, -1, 0}));
  EXPECT_EQ(MainSession.MarkedCount, 4);
}

TEST_F(Marking, TheToolingWindowsEntityDialogOffersThirteenKindsOnItsOwnDrawing) {
  // The count starts at 1 for the header, and addTooling raises it before writing, so the added
  // entities become records 2, 3 and 4.
  ToolingSession.RecordCount = 1;
  workfiles::OpenToolingWorkFile();
  workfiles::WriteRecord(WorkFiles.ITool, 1, canvastest::Header(100, 100));
  const auto addTooling = [](const core::EntityRecord& r) {
    workfiles::WriteRecord(WorkFiles.ITool, ++ToolingSession.RecordCount, r);
  };
  addTooling(Named(core::TypeCustomShape, "X"));
  addTooling(Entity(core::TypeProgramStop));
  addTooling(Entity(core::TypePunch));
  // This punch goes into the main drawing, where it must stay unmarked although the same kind is
  // ticked in the tooling window.
  s.Add(Entity(core::TypePunch));

  EntityMarkDialog d(ToolingSession);
  // The session handed to the dialog decides its form name, the kinds it offers and the work file
  // it marks.
  EXPECT_EQ(d.form.Name(), "ITEntityMark");
  d.form.SetCaption("Mark by Entity");
  d.form.Load();
  ASSERT_EQ(d.form.Get<platform::ListBox>("EntityList")->ListCount(), 13);
  EXPECT_EQ(Items(*d.form.Get<platform::ListBox>("DetailList", 12)), (std::vector<std::string>{"Program Stops"}));
  // List 0 holds the single punches here, and ticking its row marks record 4. List 12 is the last
  // of the thirteen.
  d.form.Get<platform::ListBox>("DetailList", 0)->SetSelected(0, true);
  d.form.Get<platform::ListBox>("DetailList", 12)->SetSelected(0, true);
  d.form.Get<platform::CommandButton>("InptOk")->Press();
  EXPECT_EQ(workfiles::ReadRecord(WorkFiles.ITool, 2).MarkFlag, 0);  // custom shapes are not offered
  EXPECT_EQ(workfiles::ReadRecord(WorkFiles.ITool, 3).MarkFlag, -1);
  EXPECT_EQ(workfiles::ReadRecord(WorkFiles.ITool, 4).MarkFlag, -1);
  EXPECT_EQ(ToolingSession.MarkedCount, 2);
  EXPECT_EQ(MainSession.MarkedCount, 0);
  EXPECT_EQ(s.Record(2).MarkFlag, 0);
}

TEST_F(Marking, ToolRowsMarkTheirToolsOnlyAndLeaveTheStationsFreePlaces) {
  Machine.PunchMachine = -1;
  for (int n = 1; n <= 3; ++n) {
    Stations.StationTable[static_cast<std::size_t>(n)].StationNumber = static_cast<std::int16_t>(n);
    Stations.StationTable[static_cast<std::size_t>(n)].Capacity = 3;
    // One of three places is free at each station. Listing the tools must leave that number as it
    // is, which is checked after Load.
    Stations.StationTable[static_cast<std::size_t>(n)].Free = 1;
  }
  core::EntityRecord square = Entity(core::TypePunch);
  square.Tool = Tool("B", 10, 1);
  core::EntityRecord round = Entity(core::TypePunch);
  round.Tool = Tool("A", 25.4f, 2);
  // This rectangle punches with the same B tool as record 2 but pierces with another one. Ticking
  // the B row therefore must not mark it.
  core::EntityRecord twoTools = Entity(core::TypeRectangle, 30, 20);
  twoTools.Tool = Tool("B", 10, 1);
  twoTools.Pierce = Tool("A", 5, 3);
  s.Add(square);                          // 2
  s.Add(round);                           // 3
  s.Add(Entity(core::TypeLineProfile, 5));  // 4: untooled
  s.Add(twoTools);                        // 5: never marked here
  s.Add(Entity(core::TypeBendLine, 5));   // 6: no untooled kind
  // The tools are listed when the tool library holds them.
  Material.ToolLibraryPrefix = s.Dir() + "Tools.";
  for (const core::ToolingBlock& t : {square.Tool, round.Tool}) {
    ToolRecord record;
    record.Letter = t.Letter.Str();
    record.ToolName = t.Description.Str();
    record.Sizes = t.Sizes;
    record.Slots[1] = {t.StationNumber, t.StationType};
    platform::RecordFile file;
    // The library keeps one file for each tool letter, named by the prefix and the letter, such as
    // "Tools.B". Each tool here is record 1 of its file.
    ASSERT_TRUE(file.OpenOrCreate(Material.ToolLibraryPrefix + t.Letter.Str(), kToolRecordBytes));
    file.Put(1, ToolRecordToBytes(record));
  }
  ToolMarkDialog d(MainSession);
  d.form.SetCaption("Mark by Tooling");
  d.form.Load();
  EXPECT_EQ(Stations.StationTable[1].Free, 1);
  const auto& shapes = *d.lists[1];
  const auto& sizes = *d.lists[2];
  // Stops the test before rows 1 and 2 are read if the list is too short.
  ASSERT_GE(shapes.ListCount(), 3);
  EXPECT_EQ(Items(shapes)[0], "Untooled");
  // The shape word is padded with blanks to ten characters, and the blanks are part of the row
  // text.
  EXPECT_EQ(Items(shapes)[1], "Square    ");
  EXPECT_EQ(Items(sizes)[2], "25.4");
  d.lists[1]->SetListIndex(1);
  d.lists[1]->SetSelected(1, true);  // mirrored into the other columns
  EXPECT_TRUE(d.lists[2]->Selected(1));
  // A tick may be set through any column. Row 0 stands for the untooled geometry, so record 4 is
  // marked along with the square in record 2; the bend line is untooled too but stays out.
  d.lists[2]->SetSelected(0, true);  // untooled geometry
  d.form.Get<platform::CommandButton>("InptOk")->Press();
  EXPECT_EQ(Marks(), (std::vector<std::int16_t>{-1, 0, -1, 0, 0}));
  EXPECT_EQ(MainSession.MarkedCount, 2);
}

TEST_F(Marking, ToolRowsListEveryToolInUseAlsoWithoutALibraryRecordOfItsOwn) {
  Machine.PunchMachine = -1;
  Stations.StationTable[1].StationNumber = 1;
  Stations.StationTable[1].Capacity = 3;
  Stations.StationTable[1].Free = 3;
  // One library square that stands at 0 and 90 degrees: the first of the
  // two squares in use takes its record, the second finds none of its own.
  // The round tool is in no library at all.
  core::EntityRecord square0 = Entity(core::TypePunch);
  square0.Tool = Tool("B", 10, 1);
  core::EntityRecord square90 = square0;
  // The angle is part of what makes a tool row: the same square turned by 90 degrees is listed
  // separately.
  square90.Tool.ToolAngle = 90;
  core::EntityRecord round = Entity(core::TypePunch);
  round.Tool = Tool("A", 25.4f, 1);
  s.Add(square0);
  s.Add(square90);
  s.Add(round);
  Material.ToolLibraryPrefix = s.Dir() + "Tools.";
  ToolRecord record;
  record.Letter = "B";
  record.ToolName = square0.Tool.Description.Str();
  record.Sizes = square0.Tool.Sizes;
  record.Slots[1] = {1, 10};
  record.Angles[1] = 0;
  record.Angles[2] = 90;
  platform::RecordFile file;
  ASSERT_TRUE(file.OpenOrCreate(Material.ToolLibraryPrefix + "B", kToolRecordBytes));
  file.Put(1, ToolRecordToBytes(record));
  file.Close();

  ToolMarkDialog d(MainSession);
  d.form.SetCaption("Mark by Tooling");
  d.form.Load();
  // The three columns describe the same rows, so index 2 is the square at 90 degrees in each. The
  // round tool appears even though no file for letter A was written.
  EXPECT_EQ(Items(*d.lists[1]), (std::vector<std::string>{"Untooled", "Square    ", "Square    ", "Diameter  "}));
  EXPECT_EQ(Items(*d.lists[2]), (std::vector<std::string>{"Geometry", "10", "10", "25.4"}));
  EXPECT_EQ(Items(*d.lists[3]), (std::vector<std::string>{"", "0", "90", "0"}));
  // The row of the tool without a record of its own marks its entities.
  d.lists[2]->SetListIndex(2);
  // Only record 3 carries the square at 90 degrees; record 2 differs by its angle alone and stays
  // unmarked.
  d.lists[2]->SetSelected(2, true);
  d.form.Get<platform::CommandButton>("InptOk")->Press();
  EXPECT_EQ(Marks(), (std::vector<std::int16_t>{0, -1, 0}));
}

TEST_F(Marking, SettingsRowsMarkByKindAndNumberAndEmptyListsAreRefused) {
  {
    platform::ScriptedDialogs dialogs;
    // The drawing has no entities yet, so the call ends in a message. The scripted dialogs live
    // only in this block, and the next block starts with no texts.
    ShowSettingMark(MainSession, "Mark by Settings");
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"No Settings Used in Current Job !"}));
  }
  core::EntityRecord punched = Entity(core::TypePunch);
  punched.Tool = Tool("B", 10, 1, 10, 0);  // settings 0 counts as 1
  core::EntityRecord cut = Entity(core::TypeLineProfile, 5);
  cut.Tool = Tool("P", 0, 1, 1, 1);
  core::EntityRecord mixed = Entity(core::TypeRectangle, 20, 10);
  mixed.Tool = Tool("B", 10, 1, 10, 2);
  mixed.Pierce = Tool("A", 5, 2, 10, 3);  // another number: no pair
  s.Add(punched);
  s.Add(cut);
  s.Add(mixed);
  {
    platform::ScriptedDialogs dialogs;
    // Settings are now in use, but none has a description yet, which gives a different message
    // from the empty drawing.
    ShowSettingMark(MainSession, "Mark by Settings");
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"No Setting Descriptions Available !"}));
  }
  // Only number 1 gets a description, and kind 11 is the punch. Just the two rows for number 1 are
  // listed, and numbers 2 and 3 of the rectangle give none.
  SetSettingsNameSource([](std::int16_t kind, std::int32_t n, const std::string&) {
    return n == 1 ? std::string(kind == 11 ? "Punch one" : "Cut one") : std::string();
  });
  SettingMarkDialog d(MainSession);
  d.form.SetCaption("Mark by Settings");
  d.form.Load();
  ASSERT_EQ(Items(*d.lists[1]), (std::vector<std::string>{"Profile", "Punch"}));
  EXPECT_EQ(Items(*d.lists[2]), (std::vector<std::string>{"Cut one", "Punch one"}));
  // Row 1 is "Punch one". The punch stored with settings 0 is marked by it, which shows that 0 is
  // read as 1; the cut also has number 1 but is of another kind.
  d.lists[2]->SetSelected(1, true);
  d.form.Get<platform::CommandButton>("InptOk")->Press();
  EXPECT_EQ(Marks(), (std::vector<std::int16_t>{-1, 0, 0}));
  EXPECT_EQ(MainSession.MarkedCount, 1);
}

TEST(MarkEntrySort, ShellSortOrdersByKeysInTurn) {
  // Entry 0 is a filler, as the sort works from index 1. Because of it entries.size() numbers the
  // added entries 1 to 5, and that number is the second key.
  std::vector<MarkEntry> entries(1);
  for (float k : {3.0f, 1.0f, 2.0f, 1.0f, 0.5f}) {
    MarkEntry e;
    e.SortKeys[1] = k;
    e.SortKeys[2] = static_cast<float>(entries.size());
    entries.push_back(e);
  }
  SortMarkEntries(entries);
  std::vector<float> keys;
  // Packs both keys into one number: the two entries with key 1 were added second and fourth and
  // give 12 and 14, so a tie is settled by the second key. The entry 0.5, added fifth, gives 5 + 5
  // = 10 and comes first.
  for (std::size_t i = 1; i < entries.size(); ++i) keys.push_back(entries[i].SortKeys[1] * 10 + entries[i].SortKeys[2]);
  EXPECT_EQ(keys, (std::vector<float>{10, 12, 14, 23, 31}));
}

}  // namespace
