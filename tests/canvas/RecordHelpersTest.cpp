/*
 * Tests the helpers that append, reconnect, compensate, number and count entity records. Tests
 * that need stored records build a small drawing in a CanvasSession, where record 1 is the header
 * and Add returns the number of the new record. The helpers change shared state such as
 * MainSession and Drawing, so the tests check those values and the stored records as well as the
 * results. The last tests also write tool library and part files into the session's directory,
 * because the helpers under test read them from disk.
 */
#include <gtest/gtest.h>

#include "CanvasSession.h"
#include "canvas_core/RecordHelpers.h"
#include "canvas/StepBack.h"
#include "core/Bytes.h"
#include "core/EntityRecord.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "workfiles/SessionState.h"

using canvastest::CanvasSession;
using canvastest::Line;
using canvastest::Punch;
using core::EntityRecord;

namespace {

// Keeps the line's geometry. Points[1] is the start that a reconnection replaces.
EntityRecord Move(float x1, float y1, float x2, float y2) {
  EntityRecord r = Line(x1, y1, x2, y2);
  r.Type = core::TypeMove;
  r.Name = "Move";
  return r;
}

// With the header there are four records. Two steps back lower RecordCount to 2 but keep all four
// stored, so that they can be restored. An append then writes record 3 and cuts the stored count
// to 3, which gives up the old record 4.
TEST(AppendEntityRecord, AfterTwoStepsBackTakesThePlaceOfTheFirst) {
  CanvasSession s;
  s.Add(Punch(1, 1));
  s.Add(Punch(2, 2));
  s.Add(Punch(3, 3));
  StepBackLastEntity();
  StepBackLastEntity();
  EXPECT_EQ(MainSession.RecordCount, 2);
  EXPECT_EQ(MainSession.StoredRecordCount, 4);
  AppendEntityRecord(Punch(9, 9));
  EXPECT_EQ(MainSession.RecordCount, 3);
  EXPECT_EQ(MainSession.StoredRecordCount, 3);
  // The header carries its own copy of the count, and it has to follow.
  EXPECT_EQ(s.Record(1).RecordCount, 3);
  EXPECT_EQ(s.Record(3).Points[4].X, 9);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  const int beeps = s.beeps;
  RestoreNextEntity();  // the second stepped-back record is forgotten
  // With nothing left to restore, the call only beeps.
  EXPECT_EQ(s.beeps, beeps + 1);
  EXPECT_EQ(MainSession.RecordCount, 3);
}

TEST(ReconnectMove, LeadsFromTheEndOfTheRecordBefore) {
  CanvasSession s;
  s.Add(Line(0, 0, 20, 0));
  EntityRecord move = Move(0, 0, 10, 5);
  const std::int32_t n = s.Add(move);
  // Starts as saved, so that the change to 0 shows that the reconnection marked the drawing as
  // altered.
  Drawing.DrawingSaved = -1;
  // Updates both the caller's record and the stored one, as the checks below show.
  ReconnectMove(n, move);  // the line now ends at (20, 0)
  EXPECT_EQ(move.Points[1].X, 20);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  EXPECT_EQ(s.Record(n).Points[1].X, 20);

  // The line before now ends at (0, 0), so the move runs from there to (10, 5). Its middle point
  // becomes (5, 2.5), its length the root of 125, about 11.1803, and its angle 26.565 degrees.
  s.Put(2, Line(5, 5, 0, 0));
  EntityRecord m2 = Move(7, 7, 10, 5);
  ReconnectMove(n, m2);
  EXPECT_EQ(m2.Points[1].X, 0);
  EXPECT_EQ(m2.Points[1].Y, 0);
  EXPECT_FLOAT_EQ(m2.Points[2].X, 5);
  EXPECT_FLOAT_EQ(m2.Points[2].Y, 2.5f);
  EXPECT_FLOAT_EQ(m2.Params[1], 11.1803f);
  EXPECT_FLOAT_EQ(m2.Params[10], 26.565f);
}

// Nothing may be rewritten or marked as unsaved when the move already starts where the record
// before it ends, or when the record is no move.
TEST(ReconnectMove, ConnectedMoveAndOtherTypesAreLeftAlone) {
  CanvasSession s;
  EntityRecord move = Move(0, 0, 10, 5);
  move.Params[1] = 99;  // would be rewritten by a reconnection
  const std::int32_t n = s.Add(move);
  Drawing.DrawingSaved = -1;
  ReconnectMove(n, move);  // record 2 after the header: (0, 0)
  EXPECT_EQ(move.Params[1], 99);
  EXPECT_EQ(Drawing.DrawingSaved, -1);
  EntityRecord punch = Punch(4, 4);
  ReconnectMove(n, punch);
  EXPECT_EQ(punch.Type, core::TypePunch);
}

// The corner number works as two bits: the lower adds the 100 extent, the higher the 50 extent.
// Turned by 90 degrees, 100 along X points up and 50 along Y points left, so corner 3 goes from
// (100, 50) to (-50, 100).
TEST(GridPatternCorner, CornersOfAPatternAt90) {
  EntityRecord g;
  core::ClearEntity(g);
  g.Type = core::TypeGridPattern;
  g.Params[10] = 90;
  g.Params[1] = 100;
  g.Params[3] = 50;
  const double expected[4][2] = {{0, 0}, {0, 100}, {-50, 0}, {-50, 100}};
  for (int c = 0; c < 4; ++c) {
    // Started at 1, a value that no corner has, so a result left unset would be noticed.
    double x = 1, y = 1;
    GridPatternCorner(g, c, x, y);
    EXPECT_NEAR(x, expected[c][0], 1e-9) << c;
    EXPECT_NEAR(y, expected[c][1], 1e-9) << c;
  }
}

// The split is at the first backslash and both halves lose their outer blanks. Without a backslash
// the whole text is the tail and the head is emptied, even if it held a value from an earlier
// call.
TEST(SplitAtBackslash, HeadAndTail) {
  std::string head, tail;
  SplitAtBackslash("  Jobs \\ Part1  ", head, tail);
  EXPECT_EQ(head, "Jobs");
  EXPECT_EQ(tail, "Part1");
  SplitAtBackslash("Part1", head, tail);
  EXPECT_EQ(head, "");
  EXPECT_EQ(tail, "Part1");
  SplitAtBackslash("A\\B\\C", head, tail);
  EXPECT_EQ(head, "A");
  EXPECT_EQ(tail, "B\\C");
}

TEST(Compensation, InvertAndSet) {
  EntityRecord circle;
  core::ClearEntity(circle);
  circle.Type = core::TypeCircle;
  circle.Params[1] = 10;
  circle.CompSide = -1;
  EXPECT_TRUE(InvertCompensation(circle));
  EXPECT_EQ(circle.CompSide, 1);
  // Once tooled with this letter and station type the circle refuses a change of side, and the
  // side it has must survive the refusal.
  circle.Tool.Tooled = -1;
  circle.Tool.Letter = "A";
  circle.Tool.StationType = 15;
  EXPECT_FALSE(InvertCompensation(circle));
  EXPECT_EQ(circle.CompSide, 1);
  EXPECT_FALSE(SetShapeCompensation(circle, -1));

  EntityRecord punch = Punch(0, 0);
  EXPECT_FALSE(InvertCompensation(punch));
  EXPECT_FALSE(SetProfileCompensation(punch, 1));

  EntityRecord arc;
  core::ClearEntity(arc);
  arc.Type = core::TypeArcProfile;
  arc.Params[1] = 10;
  // With a negative value here and Quadrant 1, the side asked for is stored reversed: 1 becomes
  // -1.
  arc.Params[11] = -90;
  Machine.Quadrant = 1;
  EXPECT_TRUE(SetProfileCompensation(arc, 1));
  EXPECT_EQ(arc.CompSide, -1);
}

// On side -1 the leads of 8 are cut to 5, the value of Params[1], while on side 1 the full 8 is
// kept. The lead angles of the two sides, 255 and 75, are half a turn apart.
TEST(Compensation, ProfileCutSingleDCapsItsLeads) {
  EntityRecord d;
  core::ClearEntity(d);
  d.Type = core::TypeSingleD;
  d.Params[1] = 5;
  d.Params[2] = 8;
  d.Params[10] = 30;
  d.Tool.Tooled = -1;
  d.Tool.Letter = "P";
  d.Tool.StationType = 1;
  d.LeadIn.Kind = 1;
  d.LeadIn.Length = 8;
  d.LeadOut.Kind = 1;
  d.LeadOut.Length = 8;
  EXPECT_TRUE(SetShapeCompensation(d, -1));
  EXPECT_EQ(d.CompSide, -1);
  EXPECT_FLOAT_EQ(d.LeadIn.Length, 5);
  EXPECT_FLOAT_EQ(d.LeadOut.Length, 5);
  EXPECT_FLOAT_EQ(d.LeadIn.Angle, 255);
  EXPECT_FLOAT_EQ(d.LeadOut.Angle, 255);
  // Set again because the first call shortened it to 5.
  d.LeadIn.Length = 8;
  EXPECT_TRUE(SetShapeCompensation(d, 1));
  EXPECT_FLOAT_EQ(d.LeadIn.Length, 8);
  EXPECT_FLOAT_EQ(d.LeadIn.Angle, 75);
}

TEST(NextFreeNumbers, MultiPartsAndSpecialTools) {
  CanvasSession s;
  // The gap at 3 is deliberate. A search from 0 finds 3, and a search after 3 skips the used 4 and
  // gives 5.
  for (std::int16_t k : {1, 2, 4}) {
    EntityRecord m;
    core::ClearEntity(m);
    m.Type = core::TypeMultiPart;
    m.TypeOption = k;
    s.Add(m);
  }
  EXPECT_EQ(NextFreeMultiPartNumber(0), 3);
  EXPECT_EQ(NextFreeMultiPartNumber(3), 5);
  CheckForMultiParts();
  EXPECT_EQ(Drawing.MultiPartSheet, -1);

  Material.ToolLibraryPrefix = s.Dir() + "Lib.";
  EXPECT_EQ(NextFreeSpecialToolNumber(), 0);
  testsupport::WriteTextFile(s.Dir() + "Lib.0", "x");
  testsupport::WriteTextFile(s.Dir() + "Lib.1", "x");
  // Special tool numbers begin at 0, so with files 0 and 1 present the next is 2.
  EXPECT_EQ(NextFreeSpecialToolNumber(), 2);
}

TEST(CountLibraryTools, CountsToolsOfUsableSize) {
  CanvasSession s;
  Material.ToolLibraryPrefix = s.Dir() + "Lib.";
  platform::RecordFile f;
  ASSERT_TRUE(f.OpenOrCreate(s.Dir() + "Lib.A", 89));
  // Three of the six count, which fits 10, 0.2 and 999; 0.1, 1000 and 0 fall outside the usable
  // sizes.
  const float sizes[] = {10, 0.1f, 1000, 0.2f, 999, 0};
  for (int i = 0; i < 6; ++i) {
    std::vector<std::uint8_t> bytes(89, 0);
    bytes[0] = 'A';
    core::PutFloatLE(bytes.data() + 19, sizes[i]);
    f.Put(i + 1, bytes);
  }
  f.Close();
  EXPECT_EQ(CountLibraryTools("A"), 3);
  EXPECT_EQ(CountLibraryTools("B"), 0);
  Machine.ProfilerPresent = -1;
  // No library file for P was written, so this one comes from the profiler being present.
  EXPECT_EQ(CountLibraryTools("P"), 1);
}

// A tool matches by letter and size together. The group uses A 10 and B 10, so of the part's
// punches A 10, A 12 and B 10 only A 12 loses its tooling.
TEST(PrunePartTooling, KeepsOnlyTheToolsOfTheGroup) {
  CanvasSession s;
  auto tooled = [](const char* letter, float size) {
    EntityRecord r = Punch(0, 0);
    r.Tool.Tooled = -1;
    r.Tool.Letter = letter;
    r.Tool.Sizes[1] = size;
    r.Tool.StationNumber = 2;
    return r;
  };
  // Part drawing: header and three tooled punches.
  platform::RecordFile part;
  ASSERT_TRUE(part.OpenOrCreate(s.Dir() + "DrawPart.drw", core::kEntityRecordSize));
  EntityRecord header = canvastest::Header(100, 100);
  // Counts the header as well as the three punches.
  header.RecordCount = 4;
  part.Put(1, core::EntityToBytes(header));
  part.Put(2, core::EntityToBytes(tooled("A", 10)));
  part.Put(3, core::EntityToBytes(tooled("A", 12)));
  part.Put(4, core::EntityToBytes(tooled("B", 10)));
  part.Close();
  // Main drawing: the multi-part and its group's 510 records.
  EntityRecord multi;
  core::ClearEntity(multi);
  multi.Type = core::TypeMultiPart;
  multi.Text = "Jobs\\Part";
  multi.TypeOption = 1;
  const std::int32_t m = s.Add(multi);
  EntityRecord copy = tooled("A", 10);
  copy.Type = core::TypeMultiPartCopy;
  copy.Text = "Jobs\\Part";
  // The copies share Text and TypeOption with the multi-part, which ties them to its group.
  copy.TypeOption = 1;
  s.Add(copy);
  copy.Tool.Letter = "B";
  s.Add(copy);
  PrunePartTooling(m, multi, "Part", 1);
  // Opened again because the result is in the part file on disk, not in the records held here.
  ASSERT_TRUE(part.OpenOrCreate(s.Dir() + "DrawPart.drw", core::kEntityRecordSize));
  std::vector<std::uint8_t> bytes;
  part.Get(2, bytes);
  EXPECT_NE(core::EntityFromBytes(bytes).Tool.Tooled, 0);
  part.Get(3, bytes);
  // The punch stays in its place and only its tooling is cleared, so record 4 keeps its number.
  EXPECT_EQ(core::EntityFromBytes(bytes).Tool.Tooled, 0);
  part.Get(4, bytes);
  EXPECT_NE(core::EntityFromBytes(bytes).Tool.Tooled, 0);
}

}  // namespace
