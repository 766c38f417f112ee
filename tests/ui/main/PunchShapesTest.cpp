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
  // The question, then the marked hexagon punch that stayed a punch.
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Convert Marked Punches to Shapes ?",
                                                       "1 Marked Punch Did Not Become A Shape !"}));
}

// Marked punches none of which can become a shape (untooled, of a letter
// that does not convert, on a profile head) are told so, without a
// question, and stay; where some can, the question is asked and those left
// are counted after.
TEST_F(PunchShapes, MarkedPunchesThatCannotBecomeShapesAreToldAndCounted) {
  const std::int32_t untooled = Add(camtest::Punch(500, 100));
  struct Case {
    const char* what;
    std::vector<std::int32_t> marked;
    std::vector<std::string> texts;
    int conversions;
  };
  const std::vector<Case> cases = {
      {"an untooled punch", {untooled}, {"No Marked Punch Can Become A Shape !"}, 0},
      {"a hexagon punch", {hexagon}, {"No Marked Punch Can Become A Shape !"}, 0},
      {"a punch of the profile head, a hexagon and an untooled one",
       {head, hexagon, untooled},
       {"No Marked Punch Can Become A Shape !"},
       0},
      {"a round punch and an untooled one",
       {round, untooled},
       {"Convert Marked Punches to Shapes ?", "1 Marked Punch Did Not Become A Shape !"},
       1},
      {"two that convert and three that do not",
       {round, square, head, hexagon, untooled},
       {"Convert Marked Punches to Shapes ?", "3 Marked Punches Did Not Become Shapes !"},
       2},
      {"all of them convert", {round, square}, {"Convert Marked Punches to Shapes ?"}, 2},
  };
  const std::vector<std::int32_t> all = {round, hexagon, head, square, untooled};
  std::vector<core::EntityRecord> before;
  for (std::int32_t n : all) before.push_back(Record(n));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (std::size_t k = 0; k < all.size(); ++k) {
      core::EntityRecord r = before[k];
      r.MarkFlag = std::count(c.marked.begin(), c.marked.end(), all[k]) ? -1 : 0;
      Put(all[k], r);
    }
    MainSession.MarkedCount = static_cast<std::int32_t>(c.marked.size());
    Drawing.DrawingSaved = -1;
    dialogs.messages.clear();
    dialogs.answers = {platform::AnswerYes};
    ASSERT_TRUE(Choose("TransPunchShapeItem"));
    EXPECT_EQ(dialogs.Texts(), c.texts);
    EXPECT_EQ(Conversions(), c.conversions);
    EXPECT_EQ(Record(untooled).Type, core::TypePunch);
    if (c.conversions == 0) {
      EXPECT_EQ(Drawing.DrawingSaved, -1);
      for (std::size_t k = 0; k < all.size(); ++k) EXPECT_EQ(Record(all[k]).Type, core::TypePunch);
    }
  }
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
