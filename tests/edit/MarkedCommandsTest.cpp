// The commands on the marked entities of the main drawing, record by
// record: the refusal of an empty marking, Delete with multi-part groups and
// bend lines, the conversions between bend lines and line profiles, the
// reversals; each undone afterwards.

#include <gtest/gtest.h>

#include "CanvasSession.h"
#include "RestoreCopyCheck.h"
#include "SplitTestSupport.h"
#include "WorkSession.h"
#include "core/Reverse.h"
#include "edit/EditCommands.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/ScriptedDialogs.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"

using canvastest::CanvasSession;
using core::EntityRecord;
using namespace splittest;

namespace {

// Takes the record by value, so the caller's copy stays unmarked. It sets the record's own flag
// alone: MainSession.MarkedCount is kept apart, and a test that marks records must set it to the
// same number by hand.
EntityRecord Marked(EntityRecord r) {
  r.MarkFlag = -1;
  return r;
}

// Starts from a line profile, so the end points lie where a line's do. The bend number goes into
// TypeOption, and the same number picks the attachment file in BendFile. The 90 and the two -1
// values are those the conversion test below expects on a freshly converted bend line.
EntityRecord Bend(float x1, float y1, float x2, float y2, std::int16_t number) {
  EntityRecord r = LineProfile(x1, y1, x2, y2);
  r.Type = core::TypeBendLine;
  r.Name = "Bend Line";
  r.TypeOption = number;
  r.Params[12] = 90;
  r.IntParams[3] = -1;
  r.IntParams[5] = -1;
  return r;
}

// The group number sits in TypeOption. Delete tells the members of a group by this number together
// with their place directly behind the head record.
EntityRecord Group(std::int16_t type, std::int16_t number) {
  EntityRecord r = Blank(type, type == core::TypeMultiPart ? "Multi-Part" : "Part");
  r.TypeOption = number;
  return r;
}

// Entities begin at record 2, because record 1 is the header that holds the record count.
// RecordCount is itself the number of the last record, hence the inclusive bound.
std::vector<std::int16_t> Types(CanvasSession& s) {
  std::vector<std::int16_t> types;
  for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) types.push_back(s.Record(n).Type);
  return types;
}

// The number is padded to two digits and grows beyond that: bend 7 gives ".b07", bend 12 ".b12"
// and bend 100 ".b100".
std::string BendFile(int number) {
  return WorkStemOf(MainSession) + (number < 10 ? ".b0" : ".b") + std::to_string(number);
}

}  // namespace

TEST(MarkedCommands, EveryCommandRefusesAnEmptyMarkingWithABeep) {
  // 18 is Delete and 32 the conversion of line profiles to bend lines, as the tests below use
  // them.
  const std::function<void()> commands[] = {[] { RunTransformCommand(18); }, [] { RunTransformCommand(32); },
                                            [] { RunTransformCommand(11); }, [] { ReverseMarkedEntities(0); },
                                            [] { ReverseMarkedEntities(2); }};
  for (const auto& command : commands) {
    // Session and dialogs are new for each command, so the one message and one beep counted below
    // belong to that command alone.
    CanvasSession s;
    platform::ScriptedDialogs dialogs;
    s.Add(LineProfile(0, 0, 10, 0));
    Drawing.DrawingSaved = -1;
    command();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "No Entities Are Currently Marked\nFor Transformation !");
    EXPECT_EQ(dialogs.messages[0].style, platform::MsgOkOnly | platform::MsgWarning);
    EXPECT_EQ(dialogs.messages[0].title, "Strovane");
    EXPECT_EQ(dialogs.beeps, 1);
    // A refused command leaves the saved flag as it was, unlike a Delete that was asked and
    // answered No, which resets it to 0.
    EXPECT_EQ(Drawing.DrawingSaved, -1);
    EXPECT_EQ(MainSession.RecordCount, 2);
  }
}

TEST(MarkedCommands, DeleteDropsMarkedRecordsAndTheirGroupsAndTheAttachmentsFollow) {
  CanvasSession s;
  platform::ScriptedDialogs dialogs;
  s.Add(Marked(LineProfile(0, 0, 10, 0)));         // 2 goes
  s.Add(canvastest::Punch(5, 5));                  // 3 -> 2
  s.Add(Marked(Group(core::TypeMultiPart, 1)));    // 4 goes with its members
  s.Add(Group(core::TypeMultiPartCopy, 1));        // 5 goes
  s.Add(Group(core::TypeAutoCutLine1, 1));         // 6 goes
  s.Add(Group(core::TypeMultiPart, 2));            // 7 -> 3
  s.Add(Group(core::TypeMultiPartCopy, 2));        // 8 -> 4
  s.Add(Group(core::TypeMultiPartCopy, 1));        // 9 -> 5: behind another group
  s.Add(Marked(Bend(0, 0, 0, 50, 1)));             // 10 goes with its file
  s.Add(Bend(0, 0, 50, 0, 2));                     // 11 -> 6
  s.Add(LineProfile(0, 20, 10, 20));               // 12 -> 7
  MainSession.MarkedCount = 3;
  // The first number of a pair is the record number of an attached entity, and {0, 0} closes the
  // list. The numbers must therefore follow when records move up.
  worktest::WriteBendFile(BendFile(1), {{12, 1}, {0, 0}});
  // Record 3 moves to 2 and record 12 to 7, while record 5 is deleted as a member of group 1. The
  // three attachments {3, 12, 5} thus come back as {2, 7}.
  worktest::WriteBendFile(BendFile(2), {{3, 1}, {12, 1}, {5, 1}, {0, 0}});
  dialogs.answers.push_back(platform::AnswerYes);

  RunTransformCommand(18);

  EXPECT_EQ(dialogs.messages.at(0).text, "Delete Marked Entities ?");
  EXPECT_EQ(dialogs.messages.at(0).style,
            platform::MsgYesNo | platform::MsgWarning | platform::MsgDefaultButton2);
  // Of the eleven entities, records 2, 4, 5, 6 and 10 go. The six left fill records 2 to 7, so the
  // count ends at 7 with the header included.
  const std::vector<std::int16_t> types = {core::TypePunch,         core::TypeMultiPart,     core::TypeMultiPartCopy,
                                           core::TypeMultiPartCopy, core::TypeBendLine,      core::TypeLineProfile};
  EXPECT_EQ(Types(s), types);
  EXPECT_EQ(MainSession.RecordCount, 7);
  // The count is held in the session, as the stored count and in the header record. All three have
  // to agree after a delete.
  EXPECT_EQ(MainSession.StoredRecordCount, 7);
  EXPECT_EQ(s.Record(1).RecordCount, 7);
  EXPECT_EQ(MainSession.MarkedCount, 0);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  EXPECT_FALSE(platform::FileExists(BendFile(1)));
  // The kept attachments under their new numbers, the deleted member's gone.
  EXPECT_EQ(worktest::ReadBendFile(BendFile(2)), (std::vector<std::pair<int, int>>{{2, 1}, {7, 1}}));
  // A deleted multi-part's members were not erased one by one.
  EXPECT_EQ(s.redraws, std::vector<std::int16_t>{-1});
  // The common ending: the current point at the end of the last record.
  EXPECT_FLOAT_EQ(MainSession.CurrentX, 10);
  // The last record is now the former record 12, the line from (0, 20) to (10, 20), which gives
  // the current point.
  EXPECT_FLOAT_EQ(MainSession.CurrentY, 20);

  UndoChange();
  EXPECT_EQ(MainSession.RecordCount, 12);
  EXPECT_EQ(s.Record(10).Type, core::TypeBendLine);
}

TEST(MarkedCommands, DeleteAnsweredNoChangesNothingButCountsAsAChange) {
  CanvasSession s;
  platform::ScriptedDialogs dialogs;
  s.Add(Marked(LineProfile(0, 0, 10, 0)));
  MainSession.MarkedCount = 1;
  Drawing.DrawingSaved = -1;
  dialogs.answers.push_back(platform::AnswerNo);
  RunTransformCommand(18);
  EXPECT_EQ(MainSession.RecordCount, 2);
  // The mark survives the No, so the same command can be given again without marking anew.
  EXPECT_EQ(s.Record(2).MarkFlag, -1);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  EXPECT_EQ(MainSession.UndoEnabled, 0);
}

TEST(MarkedCommands, LinesBecomeBendLinesUnderFreeNumbersAndStandFirst) {
  CanvasSession s;
  platform::ScriptedDialogs dialogs;
  EntityRecord tooled = Marked(LineProfile(0, 0, 100, 0.7f));  // 0.4 degrees
  // Tool, side, Params[3] and lead-in get values other than zero, so that the zeros expected after
  // the conversion show they were really cleared.
  tooled.Tool = Tool("P", 0, 0, 1);
  tooled.CompSide = 1;
  tooled.Params[3] = 2;
  tooled.LeadIn.Kind = 1;
  s.Add(canvastest::Punch(5, 5));                        // 2 -> 7
  s.Add(Bend(0, 0, 0, 50, 1));                           // 3 -> 2
  s.Add(tooled);                                         // 4 -> 3, bend 2
  s.Add(Bend(0, 10, 0, 50, 3));                          // 5 -> 4
  s.Add(Marked(LineProfile(0, 0, 30, 30)));              // 6 -> 5, bend 4, 45 degrees
  s.Add(Marked(canvastest::Punch(9, 9)));                // 7 -> 8, unmarked only
  s.Add(Marked(LineProfile(10, 10, 10, 10)));            // 8 -> 6, bend 5, length 0
  MainSession.MarkedCount = 4;
  worktest::WriteBendFile(BendFile(1), {{2, 1}, {7, 1}, {0, 0}});
  ASSERT_TRUE(workfiles::StartDrawingSession());  // as a load leaves the drawing
  dialogs.answers.push_back(platform::AnswerYes);

  RunTransformCommand(32);

  EXPECT_EQ(dialogs.messages.at(0).text, "Convert Marked Line Profiles to Bend Lines ?");
  // 105 is the bend line type and 210 the punch. The bend lines, old and new, keep their order
  // among themselves and come first; the two punches follow in theirs.
  const std::vector<std::int16_t> types = {105, 105, 105, 105, 105, 210, 210};
  EXPECT_EQ(Types(s), types);
  const EntityRecord axis = s.Record(3);
  // Numbers 1 and 3 are taken, so the converted lines get the free numbers 2, 4 and 5 in the order
  // of their records.
  EXPECT_EQ(axis.TypeOption, 2);
  EXPECT_EQ(axis.Name.Str().substr(0, 9), "Bend Line");
  EXPECT_EQ(axis.Tool.Tooled, 0);
  EXPECT_EQ(axis.CompSide, 0);
  EXPECT_FLOAT_EQ(axis.Params[3], 0);
  EXPECT_EQ(axis.LeadIn.Kind, 0);
  EXPECT_FLOAT_EQ(axis.Params[12], 90);
  EXPECT_EQ(axis.IntParams[2], -1);  // adjust sheet size in Y
  EXPECT_EQ(axis.IntParams[1], 0);
  // A rise of 0.7 over 100 is about 0.4 degrees, near enough to the X axis to count as lying along
  // it. The line at 45 degrees below gets neither a sheet adjustment nor the 270.
  EXPECT_FLOAT_EQ(axis.Params[14], 270);
  EXPECT_EQ(axis.IntParams[3], -1);
  EXPECT_EQ(axis.IntParams[5], -1);
  const EntityRecord inclined = s.Record(5);
  EXPECT_EQ(inclined.TypeOption, 4);
  EXPECT_EQ(inclined.IntParams[1], 0);
  EXPECT_EQ(inclined.IntParams[2], 0);
  EXPECT_FLOAT_EQ(inclined.Params[14], 0);
  const EntityRecord point = s.Record(6);
  EXPECT_EQ(point.TypeOption, 5);
  // The two flags are joined with OR, so the result is 0 only if both are 0. A line of length 0
  // has no direction and gets no sheet adjustment.
  EXPECT_EQ(point.IntParams[1] | point.IntParams[2], 0);
  // The marked punch was not converted, yet its mark is cleared too. The reversals further down
  // differ: they leave the marks of records they don't apply to.
  EXPECT_EQ(MainSession.MarkedCount, 0);
  for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) EXPECT_EQ(s.Record(n).MarkFlag, 0) << n;
  // The punches attached to bend 1 moved behind the bend lines with them.
  EXPECT_EQ(worktest::ReadBendFile(BendFile(1)), (std::vector<std::pair<int, int>>{{7, 1}, {8, 1}, {0, 0}}));
  // The restore copy follows the change, and undo takes it back whole.
  EXPECT_TRUE(edittest::RestoreCopyHoldsTheWorkFile());
  UndoChange();
  EXPECT_EQ(s.Record(4).Type, core::TypeLineProfile);
  EXPECT_EQ(s.Record(4).Tool.Tooled, -1);
}

TEST(MarkedCommands, BendLinesBecomeLineProfilesAndLoseTheirAssociations) {
  CanvasSession s;
  platform::ScriptedDialogs dialogs;
  s.Add(canvastest::Punch(5, 5));
  EntityRecord bend = Marked(Bend(0, 0, 100, 0, 3));
  // These values belong to the bend and must be back at 0 once the record is a line profile.
  bend.Params[6] = 2;
  bend.IntParams[2] = -1;
  bend.Params[14] = 270;
  s.Add(bend);
  s.Add(Bend(0, 10, 100, 10, 4));
  MainSession.MarkedCount = 1;
  worktest::WriteBendFile(BendFile(3), {{2, 1}, {0, 0}});
  worktest::WriteBendFile(BendFile(4), {{2, 1}, {0, 0}});
  dialogs.answers.push_back(platform::AnswerYes);

  RunTransformCommand(31);

  EXPECT_EQ(dialogs.messages.at(0).text, "Convert Marked Bend Lines to Line Profiles ?");
  // The remaining bend 4 moves to the front as record 2, the punch follows as record 3 and the new
  // line profile stands last as record 4. That is why the line is read from record 4, although it
  // was record 3 before.
  EXPECT_EQ(Types(s), (std::vector<std::int16_t>{105, 210, 120}));
  const EntityRecord line = s.Record(4);
  EXPECT_EQ(line.Name.Str().substr(0, 12), "Line Profile");
  EXPECT_EQ(line.TypeOption, 0);
  EXPECT_FLOAT_EQ(line.Params[6], 0);
  EXPECT_FLOAT_EQ(line.Params[12], 0);
  EXPECT_FLOAT_EQ(line.Params[14], 0);
  EXPECT_EQ(line.IntParams[2] | line.IntParams[3] | line.IntParams[5], 0);
  // The conversion changes the kind of the record and keeps its geometry: the end point is still
  // at X 100.
  EXPECT_FLOAT_EQ(line.Points[3].X, 100);
  EXPECT_FALSE(platform::FileExists(BendFile(3)));
  // The punch stays attached to bend 4 at its new place behind the bend.
  EXPECT_EQ(worktest::ReadBendFile(BendFile(4)), (std::vector<std::pair<int, int>>{{3, 1}, {0, 0}}));
  UndoChange();
  EXPECT_EQ(s.Record(3).Type, core::TypeBendLine);
}

// A three-digit bend number makes a longer file suffix, so renumbering, removal and undo have to
// find ".b100" as well as ".b07".
TEST(MarkedCommands, BendOneHundredIsRenumberedOnDeleteAndRemovedOnConversion) {
  CanvasSession s;
  platform::ScriptedDialogs dialogs;
  s.Add(Bend(0, 0, 100, 0, 100));          // 2
  s.Add(Bend(0, 10, 100, 10, 7));          // 3
  s.Add(Marked(canvastest::Punch(5, 5)));  // 4
  s.Add(canvastest::Punch(6, 6));          // 5
  MainSession.MarkedCount = 1;
  worktest::WriteBendFile(BendFile(100), {{4, 1}, {5, 1}, {0, 0}});
  worktest::WriteBendFile(BendFile(7), {{5, 1}, {0, 0}});
  dialogs.answers.push_back(platform::AnswerYes);
  RunTransformCommand(18);  // delete the marked punch
  // Record 4 is deleted and record 5 takes its number, so {4, 5} becomes {4}, now meaning the
  // former record 5.
  EXPECT_EQ(worktest::ReadBendFile(BendFile(100)), (std::vector<std::pair<int, int>>{{4, 1}}));
  EXPECT_EQ(worktest::ReadBendFile(BendFile(7)), (std::vector<std::pair<int, int>>{{4, 1}, {0, 0}}));

  EntityRecord bend = s.Record(2);
  // The delete used up the earlier marking. Record 2 is still bend 100, since nothing in front of
  // it was removed, and both its flag and the session's count are set again.
  bend.MarkFlag = -1;
  s.Put(2, bend);
  MainSession.MarkedCount = 1;
  dialogs.answers.push_back(platform::AnswerYes);
  RunTransformCommand(31);  // bend 100 becomes a line profile
  EXPECT_FALSE(platform::FileExists(BendFile(100)));
  EXPECT_TRUE(platform::FileExists(BendFile(7)));
  UndoChange();
  // Undo takes back the conversion alone: the file returns as it stood after the delete, with {4,
  // 1}, not with the two attachments it began with.
  EXPECT_EQ(worktest::ReadBendFile(BendFile(100)), (std::vector<std::pair<int, int>>{{4, 1}}));
}

TEST(MarkedCommands, ReverseTurnsMarkedLinesAndArcsAndLeavesOtherMarkedRecords) {
  CanvasSession s;
  platform::ScriptedDialogs dialogs;
  s.Add(Marked(LineProfile(0, 0, 10, 0)));
  s.Add(Marked(ArcProfile(0, 0, 10, 0, 90)));
  s.Add(Marked(Shape(core::TypeCircle, "Circle", 0, 0, 5, 0, 0, 0, 0)));
  s.Add(LineProfile(0, 5, 10, 5));
  MainSession.MarkedCount = 3;
  Drawing.DrawingSaved = -1;

  dialogs.answers.push_back(platform::AnswerNo);
  ReverseMarkedEntities(0);
  EXPECT_EQ(dialogs.messages.at(0).text, "Reverse Marked Lines & Arcs ?");
  EXPECT_FLOAT_EQ(s.Record(2).Points[1].X, 0);
  EXPECT_EQ(MainSession.UndoEnabled, 0);

  dialogs.answers.push_back(platform::AnswerYes);
  ReverseMarkedEntities(0);
  // A line is reversed by exchanging its end points: Points[1] goes from X 0 to 10 and Points[3]
  // from 10 to 0.
  EXPECT_FLOAT_EQ(s.Record(2).Points[1].X, 10);
  EXPECT_FLOAT_EQ(s.Record(2).Points[3].X, 0);
  // The arc began at 0 and swept 90. Reversed, it begins at 90 and sweeps -90, which runs over the
  // same quarter the other way.
  EXPECT_FLOAT_EQ(s.Record(3).Params[11], -90);
  EXPECT_FLOAT_EQ(s.Record(3).Params[10], 90);
  EXPECT_EQ(s.Record(2).MarkFlag, 0);
  EXPECT_EQ(s.Record(3).MarkFlag, 0);
  EXPECT_EQ(s.Record(4).MarkFlag, -1);
  EXPECT_FLOAT_EQ(s.Record(5).Points[1].X, 0);
  // Three were marked, and the line and the arc lost their marks when they were turned. The circle
  // can't be reversed here, so it stays marked and counted.
  EXPECT_EQ(MainSession.MarkedCount, 1);
  EXPECT_EQ(Drawing.DrawingSaved, 0);

  UndoChange();
  EXPECT_FLOAT_EQ(s.Record(2).Points[1].X, 0);
  EXPECT_FLOAT_EQ(s.Record(3).Params[11], 90);
}

TEST(MarkedCommands, ReverseInXChangesRectanglesAndGridsOnly) {
  CanvasSession s;
  platform::ScriptedDialogs dialogs;
  s.Add(Marked(Shape(core::TypeRectangle, "Rectangle", 0, 0, 40, 20, 0, 0, -1)));
  s.Add(Marked(Shape(core::TypeCircle, "Circle", 0, 0, 5, 0, 0, 0, 0)));
  s.Add(Marked(LineProfile(0, 0, 10, 0)));
  MainSession.MarkedCount = 3;
  const EntityRecord before = s.Record(2);
  dialogs.answers.push_back(platform::AnswerYes);

  ReverseMarkedEntities(1);

  EXPECT_EQ(dialogs.messages.at(0).text, "Reverse Marked Grids & Rectangles in X ?");
  EntityRecord expected = before;
  // The expected record comes from the core rule itself, so this checks that the command applies
  // that rule with direction 1, not the arithmetic of the rule.
  core::ReverseRectangle(expected, 1);
  expected.MarkFlag = 0;
  EXPECT_FLOAT_EQ(s.Record(2).Points[1].X, expected.Points[1].X);
  EXPECT_FLOAT_EQ(s.Record(2).Params[1], expected.Params[1]);
  EXPECT_EQ(s.Record(2).MarkFlag, 0);
  EXPECT_EQ(s.Record(3).MarkFlag, -1);
  EXPECT_EQ(s.Record(4).MarkFlag, -1);
  EXPECT_FLOAT_EQ(s.Record(4).Points[1].X, 0);
  EXPECT_EQ(MainSession.MarkedCount, 2);

  // Any other item asks nothing.
  ReverseMarkedEntities(3);
  // The one message is still the question of the X reversal above.
  EXPECT_EQ(dialogs.messages.size(), 1u);
}
