#include <gtest/gtest.h>

#include <algorithm>

#include "CamFixture.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "workfiles/SessionState.h"

using camtest::CamFixture;

namespace {

core::EntityRecord ToolPunch(float x, float y, const char* letter, std::int16_t stationType) {
  core::EntityRecord r = camtest::Punch(x, y);
  r.Tool.Tooled = -1;
  r.Tool.Letter = letter;
  r.Tool.StationType = stationType;
  r.Tool.Sizes[1] = 10;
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
  // The punches of the drawing that became shapes.
  int Conversions() const {
    int n = 0;
    for (std::int32_t k : {round, hexagon, head, square}) n += Record(k).Type != core::TypePunch ? 1 : 0;
    return n;
  }
  std::int32_t round = 0, hexagon = 0, head = 0, square = 0;
};

// The converted punches stay marked, as the shapes they became: the
// command changes what they are, not what is marked.
TEST_F(PunchShapes, MarkedPunchesConvertAndStayMarked) {
  dialogs.answers = {platform::AnswerYes};
  ASSERT_TRUE(Choose("TransPunchShapeItem"));
  EXPECT_EQ(Conversions(), 2);  // the round and the square punch
  EXPECT_EQ(Record(round).MarkFlag, -1);
  EXPECT_EQ(Record(square).MarkFlag, -1);
  EXPECT_EQ(Record(hexagon).MarkFlag, -1);  // not convertible: stays marked
  EXPECT_EQ(Record(head).MarkFlag, 0);
  EXPECT_EQ(MainSession.MarkedCount, 3);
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

TEST_F(PunchShapes, TheConvertedPunchesAreShapesWithTheirTools) {
  dialogs.answers = {platform::AnswerYes};
  ASSERT_TRUE(Choose("TransPunchShapeItem"));
  EXPECT_EQ(Record(round).Type, core::TypeCircle);
  EXPECT_EQ(Record(round).Tool.Letter, "A");
  EXPECT_EQ(Record(square).Type, core::TypeRectangle);
  EXPECT_EQ(Record(hexagon).Type, core::TypePunch);
  EXPECT_EQ(Record(head).Type, core::TypePunch);
  EXPECT_TRUE(dialogs.Texts().size() == 1u);  // the question only
}

// Ours: a shape library that cannot take the single hits is reported once
// for the command, and the punches stay punches.
TEST_F(PunchShapes, ALibraryThatCannotBeWrittenIsReportedOnceAndTheRecordsStay) {
  View.UseAssociativeTooling = -1;
  // Plain files where the size folders of both shapes belong.
  for (const char* size : {"Circle\\Inside\\10", "Rectangle\\Inside\\10x10"}) {
    platform::WriteLines(Machine.ShapeLibraryRoot + size, {"in the way"});
  }
  const core::EntityRecord before = Record(round);
  dialogs.answers = {platform::AnswerYes};
  ASSERT_TRUE(Choose("TransPunchShapeItem"));
  EXPECT_EQ(Conversions(), 0);
  EXPECT_EQ(Record(round), before);
  EXPECT_EQ(Record(square).MarkFlag, -1);
  EXPECT_EQ(MainSession.MarkedCount, 3);
  EXPECT_EQ(Drawing.DrawingSaved, -1);
  const std::vector<std::string> texts = dialogs.Texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Shape Library Not Writable !"), 1);
}

// Patterns do not become shapes: with only patterns marked the command says
// so instead of asking and then converting nothing; with a single punch
// marked beside them it asks as before.
TEST_F(PunchShapes, MarkedPatternsAloneAreToldAndNothingIsAsked) {
  core::EntityRecord g;
  core::ClearEntity(g);
  g.Type = core::TypeGridPattern;
  g.Name = "Grid Pattern";
  g.Points[1] = {50, 50};
  g.Params[1] = 20;
  g.Params[2] = 20;
  g.IntParams[1] = 3;
  g.IntParams[2] = 2;
  g.Tool = Record(round).Tool;
  core::UpdateEntity(g);
  g.MarkFlag = -1;
  const std::int32_t grid = Add(g);
  struct Case {
    const char* why;
    bool punchesMarked;
    std::vector<std::string> texts;
  } cases[] = {
      {"the grid alone", false, {"No Single Punches Are Marked !"}},
      {"the grid and the punches", true, {"Convert Marked Punches to Shapes ?"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    for (std::int32_t n : {round, hexagon, square}) {
      core::EntityRecord r = Record(n);
      r.MarkFlag = c.punchesMarked ? -1 : 0;
      Put(n, r);
    }
    MainSession.MarkedCount = c.punchesMarked ? 4 : 1;
    dialogs.messages.clear();
    dialogs.answers = {platform::AnswerNo};
    const core::EntityRecord before = Record(grid);
    ASSERT_TRUE(Choose("TransPunchShapeItem"));
    EXPECT_EQ(dialogs.Texts(), c.texts);
    EXPECT_EQ(Record(grid), before);
    EXPECT_EQ(Conversions(), 0);
    EXPECT_EQ(Drawing.DrawingSaved, -1);
  }
}
