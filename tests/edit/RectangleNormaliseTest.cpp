// The rectangle passes over a drawing file on disk: which rectangles become
// four sides and how, the record count, the travel limits behind them and
// the bend associations.

#include <gtest/gtest.h>

#include "CanvasSession.h"
#include "SplitTestSupport.h"
#include "WorkSession.h"
#include "core/Settings.h"
#include "edit/EditCommands.h"
#include "platform/Files.h"
#include "workfiles/WorkFiles.h"

using core::EntityRecord;
using namespace splittest;

namespace {

// The station value decides how the auto-index pass treats a rectangle: its test gives 20 to those
// with an indexing tool and keeps the default 10 for the one whose tool is fixed.
core::ToolingBlock Punch(float s1, float s2, float toolAngle, std::int16_t station = 10) {
  core::ToolingBlock t = Tool("B", s1, s2, station);
  t.ToolAngle = toolAngle;
  return t;
}

// The rectangle of the worked example: start corner (-50, -25), 100 x 50,
// micro tag 2, two punch tools, a dwell attached.
EntityRecord TwoToolRectangle(std::int16_t side) {
  EntityRecord r = Shape(core::TypeRectangle, "Rectangle", 0, 0, 100, 50, 2, 0, side, Punch(10, 5, 0));
  // The second punch is carried in the Pierce block. Turned by 90 it lies along Y and serves the
  // two upright sides, while the 10 x 5 tool serves the level ones.
  r.Pierce = Punch(8, 4, 90);
  r.MachFunction = 2;
  r.FunctionTime = 1;
  r.StatusCode = 7;
  r.MarkFlag = -1;
  return r;
}

// Each test writes a drawing with Write, runs one pass on its path and checks what Read finds
// there. The passes take a path, so nothing is handed over in memory except the Machine settings.
class RectanglePasses : public ::testing::Test {
 protected:
  void SetUp() override {
    Machine.Quadrant = 1;
    // Travel limits before any reposition; the limits expected in the tests are worked out from
    // these two.
    Machine.LimitMinX = 100;
    Machine.LimitMaxX = 2500;
    path_ = session_.Dir() + "Job.drw";
  }

  void Write(const std::vector<EntityRecord>& entities) {
    platform::RecordFile file;
    ASSERT_TRUE(file.OpenOrCreate(path_, core::kEntityRecordSize));
    EntityRecord header = canvastest::Header(1000, 500);
    // The count includes the header itself, so two entities give 3 and the last entity is record
    // 3.
    header.RecordCount = static_cast<std::int32_t>(entities.size()) + 1;
    workfiles::WriteRecord(file, 1, header);
    for (std::size_t k = 0; k < entities.size(); ++k)
      workfiles::WriteRecord(file, static_cast<long>(k) + 2, entities[k]);
    file.Close();
  }

  // Records 2 to the header's count.
  std::vector<EntityRecord> Read() {
    platform::RecordFile file;
    file.OpenOrCreate(path_, core::kEntityRecordSize);
    const EntityRecord header = workfiles::ReadRecord(file, 1);
    // Entry k of the result is record k + 2.
    std::vector<EntityRecord> out;
    for (long n = 2; n <= header.RecordCount; ++n) out.push_back(workfiles::ReadRecord(file, n));
    // The file must end at the header's count, with no records left over behind it.
    EXPECT_EQ(file.Count(), header.RecordCount);
    return out;
  }

  canvastest::CanvasSession session_;
  std::string path_;
};

}  // namespace

TEST_F(RectanglePasses, TwoPunchToolsBecomeFourSidesInsideShortenedOutsideFull) {
  Write({TwoToolRectangle(-1), TwoToolRectangle(1)});
  NormaliseRectangles(path_);
  const std::vector<EntityRecord> r = Read();
  ASSERT_EQ(r.size(), 8u);
  const std::vector<EntityRecord> inside(r.begin(), r.begin() + 4), outside(r.begin() + 4, r.end());
  // Inside, each side stops short by the width of the tool that punches the next side: the level
  // ones by 4 (100 to 96), the upright ones by 5 (50 to 45). Only the end moves; the start stays
  // in the corner.
  ExpectPieces(inside, {{120, -50, -25, 46, -25, 0, 0, -1},
                        {120, 50, -25, 50, 20, 90, 0, -1},
                        {120, 50, 25, -46, 25, 180, 0, -1},
                        {120, -50, 25, -50, -20, 270, 0, -1}});
  ExpectPieces(outside, {{120, -50, -25, 50, -25, 0, 0, 1},
                         {120, 50, -25, 50, 25, 90, 0, 1},
                         {120, 50, 25, -50, 25, 180, 0, 1},
                         {120, -50, 25, -50, -25, 270, 0, 1}});
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k + 1);
    EXPECT_FLOAT_EQ(inside[k].Params[1], k % 2 == 0 ? 96 : 45);
    EXPECT_FLOAT_EQ(inside[k].Tool.Sizes[1], k % 2 == 0 ? 10 : 8);
    EXPECT_EQ(inside[k].Params[3], 0.0f);
    // The micro tag of 2 lands in Params[4] on the inside sides and in Params[3] on the outside
    // ones.
    EXPECT_EQ(inside[k].Params[4], 2.0f);
    EXPECT_EQ(outside[k].Params[3], 2.0f);
    EXPECT_EQ(inside[k].EndComp, -1);
    EXPECT_EQ(outside[k].EndComp, -1);
    EXPECT_EQ(inside[k].MarkFlag, -1);
    EXPECT_EQ(inside[k].StatusCode, 7);
    // The second tool is now the upright sides' own Tool, so no side keeps it in Pierce.
    EXPECT_EQ(inside[k].Pierce.Tooled, 0);
    // The dwell belongs after the whole contour, so only the last side carries it.
    EXPECT_EQ(inside[k].MachFunction, k == 3 ? 2 : 0);
  }
}

TEST_F(RectanglePasses, CountsLimitsAndBendLinksFollowTheNewNumbers) {
  EntityRecord one = Shape(core::TypeRectangle, "Rectangle", 0, 0, 40, 20, 0, 0, -1, Punch(5, 5, 0));
  // Resolving the mirror turns the height of 20 into -20 and sets the state to -1.
  one.IntParams[2] = 2;  // mirrored in Y: resolved, not converted
  Write({TwoToolRectangle(-1), canvastest::Reposition(500), one, canvastest::FlipRotate(90, 0, 0),
         canvastest::Reposition(200)});
  const std::string bends = session_.Dir() + "Job.b01";
  worktest::WriteBendFile(bends, {{3, 1}, {4, 1}});

  NormaliseRectangles(path_);
  const std::vector<EntityRecord> r = Read();
  ASSERT_EQ(r.size(), 8u);  // three more records
  EXPECT_EQ(r[4].Type, core::TypeReposition);
  // A reposition's limits are the machine's less the distance moved: -400 and 2000 here.
  EXPECT_FLOAT_EQ(r[4].Params[3], 100 - 500);
  EXPECT_FLOAT_EQ(r[4].Params[4], 2500 - 500);
  EXPECT_EQ(r[5].Type, core::TypeRectangle);
  EXPECT_FLOAT_EQ(r[5].Params[2], -20);
  EXPECT_EQ(r[5].IntParams[2], -1);
  EXPECT_FLOAT_EQ(r[6].Params[3], 100);  // the flip starts again from 0
  // Counted from the flip, so 100 - 200 and not 100 - 700.
  EXPECT_FLOAT_EQ(r[7].Params[3], 100 - 200);
  // The first rectangle grew by three records, so links to records 3 and 4 move to 6 and 7.
  EXPECT_EQ(worktest::ReadBendFile(bends), (std::vector<std::pair<int, int>>{{6, 1}, {7, 1}}));
}

TEST_F(RectanglePasses, AutoIndexPassTurnsTheToolAlongEachSideAndLeavesScrapAlone) {
  EntityRecord indexed = Shape(core::TypeRectangle, "Rectangle", 0, 0, 100, 50, 2, 0, -1, Punch(20, 10, 0, 20));
  EntityRecord scrap = indexed;
  // The scrap copy keeps the indexing tool, so only these two values can hold the pass back.
  scrap.IntParams[1] = -1;
  scrap.IntParams[2] = 3;
  EntityRecord fixed = Shape(core::TypeRectangle, "Rectangle", 0, 0, 100, 50, 2, 0, -1, Punch(20, 10, 0));
  Write({indexed, scrap, fixed});
  SplitAutoIndexRectangles(path_);
  const std::vector<EntityRecord> r = Read();
  ASSERT_EQ(r.size(), 6u);
  // With a single 20 x 10 tool the level sides keep their full 100, and the upright ones end 10
  // short, at 40.
  ExpectPieces({r.begin(), r.begin() + 4}, {{120, -50, -25, 50, -25, 0, 0, -1},
                                           {120, 50, -25, 50, 15, 90, 0, -1},
                                           {120, 50, 25, -50, 25, 180, 0, -1},
                                           {120, -50, 25, -50, -15, 270, 0, -1}});
  for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(r[k].Tool.IndexAngle, 90.0f * k);
  EXPECT_EQ(r[4], scrap);  // mirror state and all
  EXPECT_EQ(r[5].Type, core::TypeRectangle);
}

// The pass must not create the file it was asked to change.
TEST_F(RectanglePasses, MissingFileIsLeftAlone) {
  NormaliseRectangles(session_.Dir() + "None.drw");
  EXPECT_FALSE(platform::FileExists(session_.Dir() + "None.drw"));
}
