// Double hits and tidy geometry: the comparators at their limits, the
// searches' choice of which record goes, and the compaction of the main
// drawing with the marks, the bend attachments and undo.

#include <gtest/gtest.h>

#include "CanvasSession.h"
#include "SplitTestSupport.h"
#include "WorkSession.h"
#include "core/Settings.h"
#include "edit/DoubleHits.h"
#include "edit/EditCommands.h"
#include "workfiles/SessionFiles.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"
#include "canvas_core/RecordHelpers.h"

using canvastest::CanvasSession;
using core::EntityRecord;
using namespace splittest;

namespace {

constexpr double kTol = 0.1;

// Takes the record by value, so the caller's own record keeps its flag; -1 is the marked state and
// 0 the unmarked one.
EntityRecord Marked(EntityRecord r) {
  r.MarkFlag = -1;
  return r;
}

// The description is written after the whole tool is assigned, since assigning the tool afterwards
// would overwrite it. Two calls with the same arguments give equal marked punches, which is what
// the searches need to find a duplicate.
EntityRecord TooledPunch(float x, float y, const char* description = "T") {
  EntityRecord r = canvastest::Punch(x, y);
  r.Tool = Tool("A", 10);
  r.Tool.Description = description;
  return Marked(r);
}

// A line nibbled with a square tool: its hits from (x1, y1) to (x2, y2).
EntityRecord NibbledLine(float x1, float y1, float x2, float y2, float toolAngle = 0) {
  // Points 5 and 6 carry the hits and are set by hand to the line's own ends, so here the hits
  // span exactly the drawn line.
  EntityRecord r = LineProfile(x1, y1, x2, y2);
  r.Tool = Tool("B", 5, 5);
  r.Tool.ToolAngle = toolAngle;
  r.Points[5] = {x1, y1};
  r.Points[6] = {x2, y2};
  return Marked(r);
}

// Position and size are fixed, so two of these differ in nothing but type, angle and side, and a
// refused pair can be put down to one of those.
EntityRecord Shaped(std::int16_t type, float angle, std::int16_t side = -1) {
  return Marked(Shape(type, "Shape", 10, 10, 20, 10, 2, angle, side, Tool("P", 0, 0, 1)));
}

// Turns the flags into record numbers. Record 1 is the header, so element 0 stands for record 2;
// flags set at 1 and 5 come out as 3 and 7.
std::vector<std::size_t> Dropped(const std::vector<bool>& drop) {
  std::vector<std::size_t> out;
  for (std::size_t k = 0; k < drop.size(); ++k)
    if (drop[k]) out.push_back(k + 2);
  return out;
}

// One comparison with its expected answer. The order of a and b matters for lines, where a is the
// covering line and b the one that may lie inside it.
struct PairRow {
  const char* what;
  EntityRecord a, b;
  bool same;
};

}  // namespace

TEST(DoubleHits, ComparatorsDecideByTypeAtTheirLimits) {
  EntityRecord farPunch = TooledPunch(0.09f, 0);
  EntityRecord otherTool = TooledPunch(0, 0, "Other");
  EntityRecord turned = TooledPunch(0, 0);
  // The description and place stay equal, so the index angle alone must make this pair differ.
  turned.Tool.IndexAngle = 90;
  const PairRow rows[] = {
      {"punch within the tolerance", TooledPunch(0, 0), farPunch, true},
      {"punch beyond it", TooledPunch(0, 0), TooledPunch(0.11f, 0), false},
      {"punch of another description", TooledPunch(0, 0), otherTool, false},
      {"punch turned", TooledPunch(0, 0), turned, false},
      {"double-D half a turn", Shaped(core::TypeDoubleD, 10), Shaped(core::TypeDoubleD, 190), true},
      {"single-D half a turn", Shaped(core::TypeSingleD, 10), Shaped(core::TypeSingleD, 190), false},
      {"no wrap at 360", Shaped(core::TypeObround, 359.95f), Shaped(core::TypeObround, 0), false},
      {"other side", Shaped(core::TypeRectangle, 0, -1), Shaped(core::TypeRectangle, 0, 1), false},
      {"horizontal line inside", NibbledLine(0, 0, 100, 0), NibbledLine(20, 0, 60, 0), true},
      {"horizontal line reaching out", NibbledLine(0, 0, 100, 0), NibbledLine(20, 0, 101, 0), false},
      {"inclined line inside", NibbledLine(0, 0, 100, 100), NibbledLine(20, 20, 60, 60), false},
      {"inclined line the same reversed", NibbledLine(0, 0, 100, 100), NibbledLine(100, 100, 0, 0), true},
      {"tool turned a quarter", NibbledLine(0, 0, 100, 0), NibbledLine(20, 0, 60, 0, 90), true},
  };
  for (const PairRow& row : rows) {
    bool same = false;
    // Each type has its own comparator, chosen by the first record. A type without a case leaves
    // same false, so a new row expecting true fails until its case is added here.
    switch (row.a.Type) {
      case core::TypePunch: same = IsSamePunch(row.a, row.b, kTol); break;
      case core::TypeLineProfile: same = IsSameTooledLine(row.a, row.b, kTol); break;
      case core::TypeDoubleD: same = IsSameDoubleD(row.a, row.b, kTol); break;
      case core::TypeSingleD: same = IsSameSingleD(row.a, row.b, kTol); break;
      case core::TypeObround: same = IsSameObround(row.a, row.b, kTol); break;
      case core::TypeRectangle: same = IsSameRectangle(row.a, row.b, kTol); break;
      default: break;
    }
    EXPECT_EQ(same, row.same) << row.what;
  }
  // A bigger tool covers a smaller one's line, not the other way round.
  EntityRecord wide = NibbledLine(0, 0, 100, 0);
  // In the refusal below both lines run from 0 to 100, so the tool size alone decides it. In the
  // accepted pair the covered line is also shorter.
  wide.Tool.Sizes[2] = 8;
  EXPECT_TRUE(IsSameTooledLine(wide, NibbledLine(0, 0, 50, 0), kTol));
  EXPECT_FALSE(IsSameTooledLine(NibbledLine(0, 0, 100, 0), wide, kTol));
}

// The tolerance is handed in and the result is one flag per record, so this search is tested on a
// plain vector without a session or work file.
TEST(DoubleHits, SearchKeepsTheEarliestAndDropsACoveredLineBeforeItsCover) {
  EntityRecord unmarked = TooledPunch(0, 0);
  unmarked.MarkFlag = 0;
  EntityRecord untooled = Marked(canvastest::Punch(0, 0));
  // Starts at 90 degrees and sweeps -90, exactly the quarter turn at which an arc still takes part
  // in the comparison.
  EntityRecord quarter = Marked(ArcProfile(0, 0, 10, 90, -90));
  quarter.Tool = Tool("M", 10);
  quarter.CompSide = 1;
  // Has to run after the tool and side are set and before point 5 is read below, because the punch
  // is placed on the point as it stands after this update.
  core::UpdateEntity(quarter);
  EntityRecord atFirstHit = TooledPunch(0, 0);
  atFirstHit.Tool = quarter.Tool;
  // Puts the punch exactly on the arc's first hit with the same tool, so the pair matches although
  // one record is an arc and the other a punch.
  atFirstHit.Points[4] = quarter.Points[5];
  const std::vector<EntityRecord> records = {
      TooledPunch(0, 0),              // 2 stays
      NibbledLine(20, 0, 60, 0),      // 3 goes: covered by 6
      unmarked,                       // 4 stays: unmarked
      untooled,                       // 5 stays: untooled
      NibbledLine(0, 0, 100, 0),      // 6 stays
      TooledPunch(0.05f, 0),          // 7 goes
      quarter,                        // 8 stays: compares as a punch
      atFirstHit,                     // 9 goes
  };
  // Record 7 lies 0.05 from record 2 and goes as the later of the two. Record 3 goes although it
  // comes first, because its 20 to 60 lies inside the 0 to 100 of record 6.
  EXPECT_EQ(Dropped(FindDoubleHits(records, kTol)), (std::vector<std::size_t>{3, 7, 9}));
  // With a sweep short of a quarter the arc compares with nothing.
  std::vector<EntityRecord> shorter = records;
  // Element 6 is record 8. The points are not updated again, so the first hit still coincides with
  // record 9, and the 0.1 degree missing from the sweep is all that keeps record 9 in.
  shorter[6].Params[11] = -89.9f;
  EXPECT_EQ(Dropped(FindDoubleHits(shorter, kTol)), (std::vector<std::size_t>{3, 7}));
}

TEST(DoubleHits, RemoveCompactsUnmarksAndTheAttachmentsFollow) {
  CanvasSession s;
  // The removal takes no tolerance argument, so the limit is set through the shared settings
  // before it runs.
  Tolerances.MatchTolerance = kTol;
  s.Add(TooledPunch(0, 0));       // 2 -> 2
  s.Add(TooledPunch(0, 0));       // 3 goes
  s.Add(canvastest::Punch(5, 5)); // 4 -> 3
  s.Add(TooledPunch(0, 0));       // 5 goes
  s.Add(TooledPunch(9, 9));       // 6 -> 4
  // Set by hand to agree with the four marked punches; record 4 is the unmarked one.
  MainSession.MarkedCount = 4;
  const std::string bends = WorkStemOf(MainSession) + ".b01";
  // The first number of each pair is a record number. The entry for record 3 disappears with its
  // record, while those for 4 and 6 are renumbered to 3 and 4.
  worktest::WriteBendFile(bends, {{3, 1}, {4, 1}, {6, 1}, {0, 0}});

  RemoveDoubleHits();

  // The count includes the header: 1 plus the three surviving punches. The session's two counts
  // and the header record must all agree.
  EXPECT_EQ(MainSession.RecordCount, 4);
  EXPECT_EQ(MainSession.StoredRecordCount, 4);
  EXPECT_EQ(s.Record(1).RecordCount, 4);
  // The old record 6, at X 9, has moved down by the two records removed before it.
  EXPECT_FLOAT_EQ(s.Record(4).Points[4].X, 9);
  for (std::int32_t n = 2; n <= 4; ++n) EXPECT_EQ(s.Record(n).MarkFlag, 0) << n;
  EXPECT_EQ(MainSession.MarkedCount, 0);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  EXPECT_EQ(worktest::ReadBendFile(bends), (std::vector<std::pair<int, int>>{{3, 1}, {4, 1}}));

  UndoChange();
  // The header and all five punches are back. Record 3 is tooled again, whereas after the removal
  // that number belonged to the untooled punch.
  EXPECT_EQ(MainSession.RecordCount, 6);
  EXPECT_EQ(s.Record(3).Tool.Tooled, -1);
}

// The tooling window's Double Hits: its own drawing, one tooling undo
// step once the window's command ends, the header's count written; the
// main drawing untouched.
TEST(DoubleHits, TheToolingWindowsRunIsOneToolingUndoStepAndWritesItsHeader) {
  CanvasSession s;
  Tolerances.MatchTolerance = kTol;
  // Two equal marked punches on purpose: a run that strayed into the main drawing would remove one
  // and lower its count from 3.
  s.Add(TooledPunch(0, 0));
  s.Add(TooledPunch(0, 0));
  MainSession.MarkedCount = 2;
  // Taken before either pass and compared after both, so a write to the wrong file's header shows
  // up at the end.
  const EntityRecord mainHeader = s.Record(1);
  const auto circle = [] { return Marked(Shape(core::TypeCircle, "Circle", 10, 10, 5, 0, 0, 0, -1, Tool("A", 10))); };
  for (bool lastMarked : {true, false}) {
    SCOPED_TRACE(lastMarked);
    workfiles::OpenToolingWorkFile();
    workfiles::WriteRecord(WorkFiles.ITool, 1, canvastest::Header(200, 200));
    // The header is record 1, so an empty tooling drawing has a count of 1, and the three circles
    // bring it to 4.
    ToolingSession.RecordCount = ToolingSession.StoredRecordCount = 1;
    AppendToolingRecord(circle());
    AppendToolingRecord(circle());
    EntityRecord last = circle();
    if (!lastMarked) last.MarkFlag = 0;
    AppendToolingRecord(last);
    ToolingSession.MarkedCount = lastMarked ? 3 : 2;
    // Empties the undo set after the drawing is built, so the single step counted below can come
    // from nothing but the run itself.
    ClearUndoSet(ToolingSession);

    RemoveDoubleHits(ToolingSession);
    // The removal leaves the undo step open for its caller to close, which is why this call comes
    // before the stack is counted.
    EndChange(ToolingSession);  // as the tooling window's command ends

    // Of three equal marked circles the first stays; an unmarked one stays.
    const std::int32_t kept = lastMarked ? 2 : 3;
    EXPECT_EQ(ToolingSession.RecordCount, kept);
    EXPECT_EQ(ToolingSession.StoredRecordCount, kept);
    EXPECT_EQ(workfiles::ReadRecord(WorkFiles.ITool, 1).RecordCount, kept);
    for (std::int32_t n = 2; n <= kept; ++n) EXPECT_EQ(workfiles::ReadRecord(WorkFiles.ITool, n).MarkFlag, 0);
    EXPECT_EQ(ToolingSession.MarkedCount, 0);
    EXPECT_EQ(workfiles::SessionFilesOf(ToolingSession).UndoStack().size(), 1u);
    EXPECT_EQ(MainSession.RecordCount, 3);
    EXPECT_EQ(MainSession.MarkedCount, 2);
    EXPECT_EQ(s.Record(3).MarkFlag, -1);

    UndoOrRedo(ToolingSession, 1);
    // One step back restores the header and all three circles, so the whole run was a single step.
    EXPECT_EQ(ToolingSession.RecordCount, 4);
  }
  EXPECT_EQ(s.Record(1), mainHeader);
}

TEST(TidyGeometry, ToleranceIsTheSmallerOneKeptWithinItsBounds) {
  // Each row is shape tolerance, chain tolerance and result. The smaller of 0.5 and 0.2 is 0.2,
  // cut to the upper bound 0.1; 0.005 is raised to the lower bound 0.01. Between the bounds the
  // value passes through a float, so a plain 0.05 would fail the double comparison.
  const double rows[][3] = {{0.5, 0.2, 0.1}, {0.005, 0.2, 0.01}, {0.05, 0.2, static_cast<float>(0.05)}};
  for (const auto& row : rows) {
    Tolerances.ShapeTolerance = row[0];
    Tolerances.ChainTolerance = row[1];
    EXPECT_DOUBLE_EQ(TidyTolerance(), row[2]) << row[0];
  }
}

TEST(TidyGeometry, ComparatorsAtTheirLimits) {
  const EntityRecord base = LineProfile(0, 0, 100, 0);
  const PairRow lines[] = {
      {"reversed", base, LineProfile(100, 0, 0, 0), true},
      {"within", base, LineProfile(20, 0, 60, 0), true},
      {"within 0.02 off", base, LineProfile(20, 0.02f, 60, 0.02f), true},
      {"0.05 off", base, LineProfile(20, 0.05f, 60, 0.05f), false},
      {"outside the box", base, LineProfile(20, 1, 60, 1), false},
      {"following on", base, LineProfile(100, 0, 200, 0), false},
  };
  // Lines are held closer than the tolerance passed in: 0.05 off is refused although kTol is 0.1.
  for (const PairRow& row : lines) EXPECT_EQ(IsSameLineGeometry(row.a, row.b, kTol), row.same) << row.what;
  // From 0 sweeping 90 and from 90 sweeping -90 trace the same quarter in opposite directions. The
  // second pair shares its start but sweeps twice as far.
  EXPECT_TRUE(IsSameArcGeometry(ArcProfile(0, 0, 10, 0, 90), ArcProfile(0, 0, 10, 90, -90), kTol));
  EXPECT_FALSE(IsSameArcGeometry(ArcProfile(0, 0, 10, 0, 90), ArcProfile(0, 0, 10, 0, 180), kTol));
}

TEST(TidyGeometry, RemovesUntooledDuplicatesUnmarksAllAndTheAttachmentsFollow) {
  CanvasSession s;
  Tolerances.ShapeTolerance = 0.1;
  Tolerances.ChainTolerance = 0.1;
  EntityRecord tooled = LineProfile(0, 0, 100, 0);
  // A tool exempts this line both ways: it stays although record 4 has the same ends, and the
  // lines dropped here are covered by record 4.
  tooled.Tool = Tool("P", 0, 0, 1);
  s.Add(LineProfile(20, 0, 60, 0));              // 2 goes: within 4
  s.Add(tooled);                                 // 3 -> 2: tooled
  s.Add(Marked(LineProfile(0, 0, 100, 0)));      // 4 -> 3, unmarked
  s.Add(ArcProfile(0, 0, 10, 0, 90));            // 5 -> 4
  s.Add(ArcProfile(0, 0, 10, 90, -90));          // 6 goes
  s.Add(LineProfile(100, 0, 0, 0));              // 7 goes
  s.Add(canvastest::Punch(1, 1));                // 8 -> 5
  MainSession.MarkedCount = 1;
  const std::string bends = WorkStemOf(MainSession) + ".b02";
  // The entry for record 2 goes with its record; 4 becomes 3, and 8 becomes 5 after three
  // removals.
  worktest::WriteBendFile(bends, {{2, 1}, {4, 1}, {8, 1}, {0, 0}});

  TidyGeometry();

  // In order: the tooled line, the plain line, the arc and the punch.
  const std::vector<std::int16_t> types = {120, 120, 130, 210};
  std::vector<std::int16_t> got;
  for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) got.push_back(s.Record(n).Type);
  EXPECT_EQ(got, types);
  EXPECT_EQ(s.Record(2).Tool.Tooled, -1);
  EXPECT_EQ(s.Record(3).MarkFlag, 0);
  EXPECT_EQ(MainSession.MarkedCount, 0);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  EXPECT_EQ(worktest::ReadBendFile(bends), (std::vector<std::pair<int, int>>{{3, 1}, {5, 1}}));

  UndoChange();
  EXPECT_EQ(MainSession.RecordCount, 8);
  // X 20 is the start of the short line, which shows that record 2 is the removed one again and
  // not the tooled line.
  EXPECT_FLOAT_EQ(s.Record(2).Points[1].X, 20);
}
