#include <gtest/gtest.h>

#include <algorithm>

#include "CamFixture.h"
#include "platform/Dialogs.h"
#include "workfiles/SessionState.h"

using camtest::CamFixture;

namespace {

core::EntityRecord ToolPunch(float x, float y, const char* letter, std::int16_t stationType) {
  core::EntityRecord r = camtest::Punch(x, y);
  r.Tool.Tooled = -1;
  r.Tool.Letter = letter;
  r.Tool.StationType = stationType;
  return r;
}

}  // namespace

class PunchShapes : public CamFixture {
 protected:
  void SetUp() override {
    CamFixture::SetUp();
    round = Add(ToolPunch(100, 100, "A", 20));     // can become a shape
    hexagon = Add(ToolPunch(200, 100, "J", 20));   // letter outside A to H
    head = Add(ToolPunch(300, 100, "A", 1));       // profile-head station
    square = Add(ToolPunch(400, 100, "B", 20));    // can become a shape
    for (std::int32_t n : {round, hexagon, square}) {
      core::EntityRecord r = Record(n);
      r.MarkFlag = -1;
      Put(n, r);
    }
    MainSession.MarkedCount = 3;
    View.UseAssociativeTooling = 0;
  }
  int Conversions() const { return static_cast<int>(std::count(pending.begin(), pending.end(), "PunchToShape")); }
  std::int32_t round = 0, hexagon = 0, head = 0, square = 0;
};

TEST_F(PunchShapes, MarkedPunchesConvertAndAreUnmarked) {
  dialogs.answers = {platform::AnswerYes};
  ASSERT_TRUE(Choose("TransPunchShapeItem"));
  EXPECT_EQ(Conversions(), 2);  // the round and the square punch
  EXPECT_EQ(Record(round).MarkFlag, 0);
  EXPECT_EQ(Record(square).MarkFlag, 0);
  EXPECT_EQ(Record(hexagon).MarkFlag, -1);  // not convertible: stays marked
  EXPECT_EQ(MainSession.MarkedCount, 1);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
}

TEST_F(PunchShapes, AllPunchesConvertAndKeepTheirMarks) {
  core::EntityRecord r = Record(square);
  r.MarkFlag = 0;
  Put(square, r);
  MainSession.MarkedCount = 2;
  dialogs.answers = {platform::AnswerYes};
  ASSERT_TRUE(Choose("AllPunchShapesItem"));
  EXPECT_EQ(Conversions(), 2);  // the unmarked square converts too
  EXPECT_EQ(Record(round).MarkFlag, -1);
  EXPECT_EQ(MainSession.MarkedCount, 2);
  EXPECT_EQ(Drawing.DrawingSaved, 0);
}

TEST_F(PunchShapes, NoLeavesTheDrawingAlone) {
  dialogs.answers = {platform::AnswerNo};
  ASSERT_TRUE(Choose("TransPunchShapeItem"));
  EXPECT_EQ(Conversions(), 0);
  EXPECT_EQ(Record(round).MarkFlag, -1);
  EXPECT_EQ(MainSession.MarkedCount, 3);
  EXPECT_EQ(Drawing.DrawingSaved, -1);
}
