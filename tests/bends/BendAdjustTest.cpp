// Adjusting the work drawing for its bend allowances, counting active bends,
// deactivating them, and copies of drawings with their bends.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "BendFixture.h"
#include "FailKthWrite.h"
#include "platform/Files.h"
#include "bends/BendCommands.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

using bendtest::Bend;
using bendtest::BendTest;
using core::EntityRecord;
using core::PointXY;

namespace {

EntityRecord Line(float x1, float y1, float x2, float y2) {
  return bendtest::Updated(testsupport::LineRecord(x1, y1, x2, y2));
}

EntityRecord Punch(float x, float y) { return bendtest::Updated(testsupport::PunchRecord(x, y)); }

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The vertical bend line at X = 100 of the examples: allowance 2 (die 1.0),
// adjust angle 180, so its shift vector is (-2, 0) and X above 100 moves.
EntityRecord VerticalBend(std::int16_t number, float adjust = 180.0f) {
  return Bend(100, 0, 100, 200, number, adjust);
}

}  // namespace

TEST_F(BendTest, AttachedLinesAcrossAVerticalBendStretchAndThoseBeyondItMove) {
  EntityRecord bend = VerticalBend(1);
  bend.IntParams[1] = -1;  // adjusts the sheet size in X
  Add(bend);
  Add(Line(40, 10, 160, 10));           // 3: crosses the bend line
  Add(Line(20, 0, 60, 0));              // 4: on the side that stays
  Add(Line(120, 0, 150, 0));            // 5: wholly on the moving side
  Add(bendtest::Circle(150, 50, 10));   // 6
  Add(Punch(150, 80));                  // 7: not attached
  Attach(1, {3, 4, 5, 6});

  AdjustForBendAllowances(0);

  ASSERT_EQ(MainSession.RecordCount, 7);
  EXPECT_EQ(MainSession.StoredRecordCount, 7);
  EXPECT_EQ(Record(1).RecordCount, 7);
  EXPECT_EQ(Record(3).Points[1], (PointXY{40, 10}));
  EXPECT_EQ(Record(3).Points[3], (PointXY{158, 10}));
  EXPECT_FLOAT_EQ(Record(3).Params[1], 118.0f);
  EXPECT_EQ(Record(4).Points[1], (PointXY{20, 0}));
  EXPECT_EQ(Record(4).Points[3], (PointXY{60, 0}));
  EXPECT_EQ(Record(5).Points[1], (PointXY{118, 0}));
  EXPECT_EQ(Record(5).Points[3], (PointXY{148, 0}));
  EXPECT_EQ(Record(6).Points[4], (PointXY{148, 50}));
  EXPECT_EQ(Record(7).Points[4], (PointXY{150, 80}));
  // The bend line is used up: deactivated, and moved by half its allowance
  // plus the table's offset, as it has attached entities.
  const EntityRecord used = Record(2);
  EXPECT_EQ(used.Type, core::TypeBendLine);
  for (int k : {1, 2, 3, 5}) EXPECT_EQ(used.IntParams[k], 0) << k;
  EXPECT_EQ(used.Points[1], (PointXY{98.5f, 0}));
  // The sheet grew by x of the shift vector.
  EXPECT_FLOAT_EQ(Record(1).Params[1], 998.0f);
  EXPECT_FLOAT_EQ(Drawing.SheetX, 998.0f);
  EXPECT_FALSE(Exists(BendFile(1)));
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  EXPECT_FALSE(session.redraws.empty());
  EXPECT_EQ(CountActiveBends(""), 0);

  // Undo brings the drawing back with its association file.
  UndoChange();
  EXPECT_EQ(Record(3).Points[3], (PointXY{160, 10}));
  EXPECT_EQ(Record(2).IntParams[5], -1);
  EXPECT_EQ(Attached(1), (std::vector<std::int32_t>{3, 4, 5, 6}));
}

// After a kill right after Adjust for Bends, the next start gives back the
// adjusted drawing, its bends used up and without their attachments: the
// change files and the index are written after the drawing.
TEST_F(BendTest, AfterAKillTheRecoveryGivesBackTheAdjustedDrawing) {
  for (const bool dropped : {false, true}) {
    SCOPED_TRACE(dropped ? "the bend lines dropped" : "the bend lines kept");
    MainSession.RecordCount = MainSession.StoredRecordCount = 1;
    EntityRecord bend = VerticalBend(1);
    bend.IntParams[1] = -1;
    Add(bend);
    Add(Line(40, 10, 160, 10));
    Add(Line(120, 0, 150, 0));
    Attach(1, {3, 4});
    // The drawing as a load leaves it: its session's base holds it.
    ASSERT_TRUE(workfiles::StartDrawingSession());
    AdjustForBendAllowances(dropped ? -1 : 0);
    std::vector<EntityRecord> adjusted;
    for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) adjusted.push_back(Record(n));
    ASSERT_EQ(adjusted.size(), dropped ? 2u : 3u);
    ASSERT_EQ(adjusted[dropped ? 0 : 1].Points[3], (PointXY{158, 10}));
    std::vector<EntityRecord> recovered;
    ASSERT_TRUE(testsupport::RecoverAsAfterAKill(recovered));
    EXPECT_EQ(recovered, adjusted);
    EXPECT_FALSE(Exists(BendFile(1)));
    EXPECT_EQ(CountActiveBends(""), 0);
  }
}

TEST_F(BendTest, AnAdjustAngleAlongTheBendLineMovesNoLineEndButMovesShapes) {
  Add(VerticalBend(1, 90.0f));
  Add(Line(40, 10, 160, 10));
  Add(bendtest::Circle(150, 50, 10));
  Attach(1, {3, 4});
  AdjustForBendAllowances(0);
  EXPECT_EQ(Record(3).Points[1], (PointXY{40, 10}));
  EXPECT_EQ(Record(3).Points[3], (PointXY{160, 10}));
  EXPECT_EQ(Record(4).Points[4], (PointXY{150, 52}));
}

// A bend line read from a damaged drawing may hold an angle that is not a
// number: it has no allowance, so nothing attached to it moves, and the
// adjustment finishes.
TEST_F(BendTest, ABendWhoseAngleIsNotANumberHasNoAllowanceAndMovesNothing) {
  Add(Bend(100, 0, 100, 200, 1, 180.0f, 1.0f, std::numeric_limits<float>::quiet_NaN()));
  Add(Bend(300, 0, 300, 200, 2, 180.0f, 1.0f, std::numeric_limits<float>::infinity()));
  Add(Line(40, 10, 160, 10));   // 4: crosses bend 1
  Add(Line(120, 0, 150, 0));    // 5: beyond bend 1
  Add(Line(320, 0, 350, 0));    // 6: beyond bend 2
  Attach(1, {4, 5});
  Attach(2, {6});
  AdjustForBendAllowances(0);
  ASSERT_EQ(MainSession.RecordCount, 6);
  EXPECT_EQ(Record(4).Points[3], (PointXY{160, 10}));
  EXPECT_EQ(Record(5).Points[1], (PointXY{120, 0}));
  EXPECT_EQ(Record(6).Points[1], (PointXY{320, 0}));
}

TEST_F(BendTest, AnObliqueBendMovesItsAttachedLinesWhole) {
  // 359.6 degrees rounds to 360: not horizontal.
  EntityRecord bend = Bend(0, 100, 200, 100, 1, 270.0f);
  bend.Params[10] = 359.6f;
  Add(bend);
  Add(Line(10, 150, 20, 160));
  Add(Line(10, 50, 20, 60));
  Attach(1, {3, 4});
  AdjustForBendAllowances(0);
  EXPECT_EQ(Record(3).Points[1], (PointXY{10, 148}));
  EXPECT_EQ(Record(3).Points[3], (PointXY{20, 158}));
  EXPECT_EQ(Record(4).Points[1], (PointXY{10, 48}));
}

// The bend's axis is its direction rounded to a whole degree, halves to the
// even degree: a bend a hair off vertical or horizontal stretches the line
// across it as the exact one does; one whose direction rounds to any other
// degree is oblique and moves the line whole.
TEST_F(BendTest, TheAxisIsTheDirectionRoundedToAWholeDegreeHalvesToEven) {
  enum class Axis { Vertical, Horizontal, Oblique };
  struct Case {
    float angle;
    bool nearVertical;  // else near horizontal
    Axis axis;
  } cases[] = {
      {89.9999f, true, Axis::Vertical},   {90.0001f, true, Axis::Vertical},  {270.4f, true, Axis::Vertical},
      {269.6f, true, Axis::Vertical},     {89.5f, true, Axis::Vertical},     {90.5f, true, Axis::Vertical},
      {270.5f, true, Axis::Vertical},     {88.5f, true, Axis::Oblique},      {91.5f, true, Axis::Oblique},
      {90.6f, true, Axis::Oblique},       {0.0001f, false, Axis::Horizontal}, {179.9999f, false, Axis::Horizontal},
      {180.5f, false, Axis::Horizontal},  {0.4f, false, Axis::Horizontal},   {0.5f, false, Axis::Horizontal},
      {1.5f, false, Axis::Oblique},       {178.5f, false, Axis::Oblique},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    MainSession.RecordCount = MainSession.StoredRecordCount = 1;
    // Allowance 2 moving X above 100 by -2, or Y above 100 by -2; the line
    // crosses the bend line.
    EntityRecord bend = c.nearVertical ? VerticalBend(1) : Bend(0, 100, 200, 100, 1, 270.0f);
    bend.Params[10] = c.angle;
    Add(bend);
    const EntityRecord across = c.nearVertical ? Line(40, 10, 160, 10) : Line(10, 50, 10, 150);
    Add(across);
    Attach(1, {3});
    AdjustForBendAllowances(0);
    ASSERT_EQ(MainSession.RecordCount, 3);
    const EntityRecord after = Record(3);
    const PointXY shift = c.nearVertical ? PointXY{-2, 0} : PointXY{0, -2};
    const PointXY start = across.Points[1], end = across.Points[3];
    const PointXY movedStart{start.X + shift.X, start.Y + shift.Y}, movedEnd{end.X + shift.X, end.Y + shift.Y};
    // Stretched: the start stays, the end beyond the bend moves; oblique:
    // both move.
    EXPECT_EQ(after.Points[1], c.axis == Axis::Oblique ? movedStart : start);
    EXPECT_EQ(after.Points[3], movedEnd);
    EXPECT_FLOAT_EQ(after.Params[1], across.Params[1] - (c.axis == Axis::Oblique ? 0.0f : 2.0f));
  }
}

TEST_F(BendTest, AMoveWhoseEndDoesNotLieOnTheMovingSideStays) {
  Add(VerticalBend(1));
  EntityRecord move;
  core::ClearEntity(move);
  move.Type = core::TypeMove;
  move.Name = "Move";
  move.Points[1] = {150, 0};
  move.Points[3] = {50, 0};
  Add(bendtest::Updated(move));
  Attach(1, {3});
  AdjustForBendAllowances(0);
  EXPECT_EQ(Record(3).Points[1], (PointXY{150, 0}));
  EXPECT_EQ(Record(3).Points[3], (PointXY{50, 0}));
}

TEST_F(BendTest, AnEntityOnTwoBendsMovesByBothShiftVectors) {
  std::vector<BendTableRecord> table = bendtest::SteelTable();
  table.push_back(bendtest::TableRecord(3.0f, 0.0f, 1.5f));
  WriteBendTable(Machine.MaterialDir + "Steel.bnd", table);
  EntityRecord across = Bend(0, 100, 300, 100, 2, 270.0f, 3.0f);
  across.IntParams[2] = -1;
  Add(VerticalBend(1));
  Add(across);
  Add(bendtest::Circle(150, 150, 10));
  Attach(1, {4});
  Attach(2, {4});
  float x = 0, y = 0;
  TotalBendShift(4, x, y);
  EXPECT_FLOAT_EQ(x, -2.0f);
  EXPECT_FLOAT_EQ(y, -1.5f);
  TotalBendShift(0, x, y);  // only bend 2 adjusts the sheet
  EXPECT_FLOAT_EQ(x, 0.0f);
  EXPECT_FLOAT_EQ(y, -1.5f);
  AdjustForBendAllowances(0);
  EXPECT_EQ(Record(4).Points[4], (PointXY{148, 148.5f}));
  EXPECT_FLOAT_EQ(Record(1).Params[2], 498.5f);
}

TEST_F(BendTest, AMultiPartGroupMovesWithItsMultiPartRecord) {
  Add(VerticalBend(1));
  EntityRecord group;
  core::ClearEntity(group);
  group.Type = core::TypeMultiPart;
  group.TypeOption = 1;
  group.Points[1] = {200, 10};
  Add(group);  // 3
  for (int i = 0; i < 3; ++i) {
    EntityRecord member;
    core::ClearEntity(member);
    member.Type = core::TypeMultiPartCopy;
    member.TypeOption = 1;
    member.Points[1] = {200.0f + 50.0f * i, 20};
    Add(member);  // 4 to 6
  }
  Add(Punch(300, 300));  // 7
  Attach(1, {3, 7});
  AdjustForBendAllowances(0);
  ASSERT_EQ(MainSession.RecordCount, 7);
  EXPECT_EQ(Record(3).Points[1], (PointXY{198, 10}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Record(4 + i).Points[1], (PointXY{198.0f + 50.0f * i, 20})) << i;
  EXPECT_EQ(Record(7).Points[4], (PointXY{298, 300}));
}

TEST_F(BendTest, ABendThatOnlyAdjustsTheSheetMovesNothingAndStaysWhereItIs) {
  EntityRecord bend = VerticalBend(1);
  bend.IntParams[1] = -1;
  Add(bend);
  Add(Line(120, 0, 150, 0));
  ASSERT_EQ(CountActiveBends(""), 1);
  AdjustForBendAllowances(0);
  EXPECT_EQ(Record(3).Points[1], (PointXY{120, 0}));
  EXPECT_EQ(Record(2).Points[1], (PointXY{100, 0}));
  EXPECT_EQ(Record(2).IntParams[5], 0);
  EXPECT_FLOAT_EQ(Record(1).Params[1], 998.0f);
}

TEST_F(BendTest, DroppingTheBendLinesLeavesThemOutOfTheResult) {
  Add(VerticalBend(1));
  Add(VerticalBend(2));
  Add(Line(120, 0, 150, 0));
  Attach(1, {4});
  AdjustForBendAllowances(-1);
  ASSERT_EQ(MainSession.RecordCount, 2);
  EXPECT_EQ(Record(2).Type, core::TypeLineProfile);
  EXPECT_EQ(Record(2).Points[1], (PointXY{118, 0}));
}

TEST_F(BendTest, BendOneHundredIsAdjustedAndItsFileRemoved) {
  Add(VerticalBend(100));
  Add(Line(120, 0, 150, 0));
  Attach(100, {3});
  ASSERT_TRUE(Exists(Work.DrawMainStem + ".b100"));
  EXPECT_EQ(CountActiveBends(""), 1);
  AdjustForBendAllowances(0);
  EXPECT_EQ(Record(3).Points[1], (PointXY{118, 0}));
  EXPECT_FALSE(Exists(Work.DrawMainStem + ".b100"));
}

TEST_F(BendTest, AStraddlingLinePatternIsCutAndItsRecordsFollow) {
  Add(Bend(100, 0, 100, 200, 1, 0.0f));  // moving side: X below 100, shift (2, 0)
  EntityRecord pattern;
  core::ClearEntity(pattern);
  pattern.Type = core::TypeLinePattern;
  pattern.Name = "Line Pattern";
  pattern.Points[5] = {70, 10};
  pattern.Points[6] = {120, 10};
  pattern.Params[2] = 10;
  pattern.IntParams[1] = 6;
  Add(bendtest::Updated(pattern));
  Add(Punch(50, 50));
  Attach(1, {3, 4});
  AdjustForBendAllowances(0);
  ASSERT_EQ(MainSession.RecordCount, 5);
  EXPECT_EQ(Record(3).Points[5], (PointXY{72, 10}));
  EXPECT_EQ(Record(3).IntParams[1], 3);
  EXPECT_EQ(Record(4).Points[5], (PointXY{100, 10}));
  EXPECT_EQ(Record(4).IntParams[1], 3);
  EXPECT_EQ(Record(5).Points[4], (PointXY{52, 50}));
}

TEST_F(BendTest, ActiveBendsAreCountedInTheWorkDrawingOrInANamedDrawing) {
  EntityRecord onlyPosition = VerticalBend(1);
  onlyPosition.IntParams[3] = -1;
  EntityRecord inactive = VerticalBend(2);
  inactive.IntParams[1] = -1;
  inactive.IntParams[5] = 0;
  EntityRecord attached = VerticalBend(3);
  EntityRecord bare = VerticalBend(4);  // active flag, nothing to adjust
  for (const EntityRecord& r : {onlyPosition, inactive, attached, bare}) Add(r);
  Add(Line(120, 0, 150, 0));
  Attach(3, {6});
  for (const char* stem : {"", "   ", "INTERNAL", " internal ", "Internal"}) {
    SCOPED_TRACE(stem);
    EXPECT_EQ(CountActiveBends(stem), 2);
  }
  EXPECT_EQ(CountActiveBends(session.Dir() + "NoSuchPart"), 0);
  const std::string part = session.Dir() + "Part";
  ASSERT_TRUE(WorkFiles.Main.WriteCopy(part + ".drw"));
  EXPECT_EQ(CountActiveBends(part), 1);  // its own association files: none
}

TEST_F(BendTest, DeactivatingAllBendsClearsTheirFlagsAndFilesAndUndoBringsThemBack) {
  EntityRecord bend = VerticalBend(1);
  bend.IntParams[1] = -1;
  bend.IntParams[3] = -1;
  Add(bend);
  Add(VerticalBend(100));
  Add(Line(120, 0, 150, 0));
  Attach(1, {4});
  Attach(100, {4});
  DeactivateAllBends();
  for (std::int32_t n : {2, 3})
    for (int k : {1, 2, 3, 5}) EXPECT_EQ(Record(n).IntParams[k], 0) << n << " " << k;
  EXPECT_FALSE(Exists(BendFile(1)));
  EXPECT_FALSE(Exists(BendFile(100)));
  EXPECT_EQ(CountActiveBends(""), 0);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  UndoChange();
  EXPECT_EQ(Record(2).IntParams[1], -1);
  EXPECT_EQ(Attached(1), (std::vector<std::int32_t>{4}));
  EXPECT_EQ(Attached(100), (std::vector<std::int32_t>{4}));
}

class CopyWithBendsTest : public BendTest {
 protected:
  CopyWithBendsTest() {
    // A part drawing names its own material in its header.
    EntityRecord header = Record(1);
    header.Text = "Steel";
    session.Put(1, header);
  }

  // A saved part: the work drawing's records written to Part.drw with its
  // association files.
  void SavePart() {
    ASSERT_TRUE(WorkFiles.Main.WriteCopy(part + ".drw"));
    for (const std::string& path : workfiles::BendLinkFiles(Work.DrawMainStem)) {
      const std::string ext = path.substr(path.rfind('.'));
      ASSERT_TRUE(platform::CopyFileTo(path, part + ext));
    }
  }
  // An active bend that adjusts the sheet in X (record 2) and a line
  // across it attached to it (record 3).
  void AddActiveBendAcrossALine() {
    EntityRecord bend = VerticalBend(1);
    bend.IntParams[1] = -1;
    Add(bend);
    Add(Line(40, 10, 160, 10));
    Attach(1, {3});
  }
  EntityRecord TargetRecord(std::int32_t n) {
    platform::RecordFile file;
    file.OpenOrCreate(target + ".drw", core::kEntityRecordSize);
    return workfiles::ReadRecord(file, n);
  }

  std::string part = session.Dir() + "Part";
  std::string target = session.Dir() + "Snapart";
};

TEST_F(CopyWithBendsTest, APartWithoutActiveBendsIsCopiedByteForByte) {
  EntityRecord bend = VerticalBend(1);
  bend.IntParams[5] = 0;
  Add(bend);
  Add(Line(120, 0, 150, 0));
  Attach(1, {3});
  SavePart();
  // What the target held before goes, its association files too.
  ASSERT_TRUE(platform::CopyFileTo(part + ".b01", target + ".b07"));
  CopyDrawingWithBends(part, target, -1);
  EXPECT_EQ(Bytes(target + ".drw"), Bytes(part + ".drw"));
  EXPECT_FALSE(Exists(target + ".b01"));
  EXPECT_FALSE(Exists(target + ".b07"));
}

TEST_F(CopyWithBendsTest, APartWithActiveBendsIsAdjustedWithoutTouchingItOrTheWorkDrawing) {
  AddActiveBendAcrossALine();
  SavePart();
  // The part's own material names the table, not the work drawing's.
  Material.MaterialName = "Brass";
  const std::string before = Bytes(part + ".drw");
  const std::string work = Bytes(workfiles::MainWorkFilePath());
  // A scratch drawing left over from an interrupted run brings nothing in.
  ASSERT_TRUE(platform::ReplaceFile(session.Dir() + "Bendtemp.drw", std::string(20 * 518, 'x')));
  CopyDrawingWithBends(part, target, -1);
  EXPECT_EQ(platform::FileSize(target + ".drw"), 2 * 518);
  EXPECT_EQ(Bytes(part + ".drw"), before);
  EXPECT_TRUE(Exists(part + ".b01"));
  EXPECT_EQ(Bytes(workfiles::MainWorkFilePath()), work);
  EXPECT_EQ(MainSession.RecordCount, 3);
  const EntityRecord header = TargetRecord(1);
  EXPECT_EQ(header.RecordCount, 2);  // the bend line dropped
  EXPECT_FLOAT_EQ(header.Params[1], 998.0f);
  EXPECT_EQ(TargetRecord(2).Points[3], (PointXY{158, 10}));
  EXPECT_FALSE(Exists(target + ".b01"));
  EXPECT_FALSE(Exists(session.Dir() + "Bendtemp.drw"));
}

TEST_F(CopyWithBendsTest, ABendWithOnlyItsPositionAdjustedMovesInACopy) {
  EntityRecord bend = VerticalBend(1);
  bend.IntParams[3] = -1;
  Add(bend);
  SavePart();
  CopyDrawingWithBends(part, target, 0);
  EXPECT_EQ(TargetRecord(2).Points[1], (PointXY{98.5f, 0}));
  EXPECT_EQ(TargetRecord(2).IntParams[5], 0);
}

TEST_F(CopyWithBendsTest, TheSameFileUnderAnotherSpellingIsAdjustedInPlace) {
  Add(VerticalBend(1));
  Add(Line(120, 0, 150, 0));
  Attach(1, {3});
  SavePart();
  CopyDrawingWithBends(part, session.Dir() + "./Part", -1);
  platform::RecordFile file;
  file.OpenOrCreate(part + ".drw", core::kEntityRecordSize);
  EXPECT_EQ(workfiles::ReadRecord(file, 1).RecordCount, 2);
  EXPECT_EQ(workfiles::ReadRecord(file, 2).Points[1], (PointXY{118, 0}));
  EXPECT_FALSE(Exists(part + ".b01"));
}

// A target that differs from the part only in case is the part itself, as
// every file look-up finds it: it is kept (adjusted in place when it has
// active bends), never deleted, and no second file is made beside it.
TEST_F(CopyWithBendsTest, ATargetThatDiffersOnlyInCaseIsThePartItself) {
  const auto partFiles = [this] {
    int n = 0;
    platform::WaitForReplacedFilesFreed();  // the files removed are gone from the folder too
    for (const auto& entry : std::filesystem::directory_iterator(session.Dir())) {
      std::string name = entry.path().filename().string();
      for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      if (name == "part.drw") ++n;
    }
    return n;
  };
  EntityRecord bend = VerticalBend(1);
  bend.IntParams[5] = 0;
  Add(bend);
  Add(Line(120, 0, 150, 0));
  Attach(1, {3});
  for (const char* spelling : {"PART", "part", "pArT"}) {
    SCOPED_TRACE(std::string(spelling) + ", no active bend: left as it is");
    SavePart();
    const std::string before = Bytes(part + ".drw");
    CopyDrawingWithBends(part, session.Dir() + spelling, -1);
    EXPECT_EQ(Bytes(part + ".drw"), before);
    EXPECT_EQ(partFiles(), 1);
  }
  session.Put(2, VerticalBend(1));
  for (const char* spelling : {"PART", "pArT"}) {
    SCOPED_TRACE(std::string(spelling) + ", an active bend: adjusted in place");
    SavePart();
    CopyDrawingWithBends(part, session.Dir() + spelling, -1);
    ASSERT_TRUE(Exists(part + ".drw"));
    platform::RecordFile file;
    file.OpenOrCreate(part + ".drw", core::kEntityRecordSize);
    EXPECT_EQ(workfiles::ReadRecord(file, 1).RecordCount, 2);
    EXPECT_EQ(workfiles::ReadRecord(file, 2).Points[1], (PointXY{118, 0}));
    EXPECT_EQ(partFiles(), 1);
  }
}

// A copy whose write, rename or removal fails says so and leaves nothing it
// staged (the plain copy's temporary file, the adjusted drawing's scratch
// file), and no part of a copy under the target's name: each write of the
// copy fails once, for a part without active bends and for one with them.
TEST_F(CopyWithBendsTest, ACopyThatCannotBeWrittenSaysSoAndLeavesNothingStaged) {
  AddActiveBendAcrossALine();
  for (const bool active : {false, true}) {
    SCOPED_TRACE(active ? "with an active bend" : "a plain copy");
    EntityRecord b = Record(2);
    b.IntParams[5] = active ? -1 : 0;
    session.Put(2, b);
    SavePart();
    platform::DeleteFile(target + ".drw");
    ASSERT_TRUE(CopyDrawingWithBends(part, target, -1));
    const std::string whole = Bytes(target + ".drw");
    int failed = 0;
    for (long k = 1;; ++k) {
      SCOPED_TRACE(k);
      platform::DeleteFile(target + ".drw");
      bool copied = false;
      {
        testsupport::FailKthWrite fault(k);
        copied = CopyDrawingWithBends(part, target, -1);
        if (!fault.Reached()) {
          EXPECT_TRUE(copied);
          break;
        }
      }
      ++failed;
      EXPECT_FALSE(Exists(target + ".drw.tmp"));
      EXPECT_FALSE(Exists(session.Dir() + "Bendtemp.drw"));
      if (copied) {
        EXPECT_EQ(Bytes(target + ".drw"), whole);
      } else {
        EXPECT_FALSE(Exists(target + ".drw") && Bytes(target + ".drw") != whole);
      }
    }
    EXPECT_GT(failed, 0);
  }
}

TEST_F(CopyWithBendsTest, AMissingPartChangesNothingAndABadMaterialHasNoTable) {
  ASSERT_TRUE(platform::ReplaceFile(target + ".drw", "keep"));
  CopyDrawingWithBends(session.Dir() + "NoSuchPart", target, -1);
  EXPECT_EQ(Bytes(target + ".drw"), "keep");

  // A material name that would lead out of the material folder.
  WriteBendTable(session.Dir() + "Steel.bnd", bendtest::SteelTable());
  EntityRecord header = Record(1);
  header.Text = "../Steel";
  session.Put(1, header);
  Add(VerticalBend(1));
  Add(Line(120, 0, 150, 0));
  Attach(1, {3});
  SavePart();
  CopyDrawingWithBends(part, target, -1);
  EXPECT_EQ(TargetRecord(2).Points[1], (PointXY{120, 0}));
}
