#include "tooling/LineToolRules.h"

#include <algorithm>
#include <filesystem>

#include "DurableSteps.h"
#include "TestSupport.h"
#include "ToolingFixture.h"
#include "core/Helpers.h"

namespace toolingtest {
namespace {

class LineToolRules : public ToolingFixture {
 protected:
  LineToolRules() {
    Machine.PunchMachine = -1;
    Machine.ProfileLibraryDir = session.Dir() + "Profiles\\Demo\\";
    Material.ToolLibraryName.clear();
  }
  std::string TolPath() const { return session.Dir() + "Profiles/Demo/Full Library/Lines.tol"; }
  std::vector<std::string> Lines() const { return platform::ReadLines(TolPath()); }

  static core::EntityRecord LineOf(float length, float angle, std::int16_t side, const std::string& letter = "B",
                                   float size = 10) {
    core::EntityRecord r = canvastest::Line(0, 0, length, 0, side);
    r.Params[1] = length;
    r.Params[10] = angle;
    r.Tool = Tool(letter, "Tool " + std::to_string(static_cast<int>(size)), size, 0, 1);
    return r;
  }
  static float ChosenSize(const core::EntityRecord& line) {
    core::ToolingBlock chosen;
    return ChooseLineTool(line, chosen) ? chosen.Sizes[1] : -1.0f;
  }
};

// Without a profile library folder no line tool is remembered or chosen,
// and no library folder is made in the folder the program runs in.
TEST_F(LineToolRules, WithoutAProfileLibraryFolderNothingIsRememberedOrMade) {
  RememberLineTool(LineOf(50, 0, 0));
  ASSERT_EQ(Lines().size(), 2u);
  Machine.ProfileLibraryDir.clear();
  testsupport::TempFolder here;
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(here.path());
  const std::string folder = LineToolFolder();
  RememberLineTool(LineOf(60, 0, 0));
  const float chosen = ChosenSize(LineOf(50, 0, 0));
  std::filesystem::current_path(was);
  EXPECT_EQ(folder, "");
  EXPECT_EQ(chosen, -1.0f);
  EXPECT_TRUE(std::filesystem::is_empty(here.path()));
  EXPECT_EQ(Lines().size(), 2u);
}

// The first line remembered makes the library's folders and its file: the
// file and the name of each folder made are on the disk before the command
// ends.
TEST_F(LineToolRules, TheFirstLineRememberedIsOnTheDiskWithTheFoldersItMade) {
  const std::vector<std::string> steps = testsupport::StepsOf([&] {
    RememberLineTool(LineOf(50, 0, 0));
    return Lines().size() == 2u;
  });
  EXPECT_NE(std::find_if(steps.begin(), steps.end(),
                         [](const std::string& step) { return step.rfind("make folder ", 0) == 0; }),
            steps.end());
  testsupport::ExpectDurableSteps(steps, {"Full Library/Lines.tol"});
}

TEST_F(LineToolRules, RecordsQualifyingLinesOnly) {
  RememberLineTool(LineOf(4.99f, 0, 0));
  EXPECT_FALSE(platform::FileExists(TolPath()));
  RememberLineTool(LineOf(50, 0, 0, "M"));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"******"}));  // made, but nothing recorded
  RememberLineTool(LineOf(-120.4f, 30, 0));
  core::EntityRecord arc = LineOf(50, 0, 0);
  arc.Type = core::TypeArcProfile;
  RememberLineTool(arc);
  ASSERT_EQ(Lines().size(), 2u);
  EXPECT_EQ(Lines()[0], "0,120,30,0,\"B\",\"Tool 10\",10,0,0,0,1,10,0,0");
}

TEST_F(LineToolRules, SimilarLinesReplaceOthersAreAppended) {
  RememberLineTool(LineOf(100, 30, 1));
  RememberLineTool(LineOf(104, 30.6f, -1, "B", 12));  // same class: replaced
  RememberLineTool(LineOf(95, 30, 1, "B", 14));       // 100 not inside 90.25 to 99.75: appended
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "0,104,30.6,1,\"B\",\"Tool 12\",12,0,0,0,1,10,0,0");
  EXPECT_EQ(lines[1].substr(0, 8), "0,95,30,");
}

// A direction is written to the tenth of a degree it is filed under, from
// either half of the circle: a line at 180.8 is filed as 0.8, not with the
// noise of the fold.
TEST_F(LineToolRules, ADirectionIsWrittenToTheTenthItIsFiledUnder) {
  const struct Row {
    float Angle;
    const char* Written;
  } rows[] = {{180.8f, "0.8"}, {0.8f, "0.8"}, {359.9f, "179.9"}, {270.3f, "90.3"}, {193.7f, "13.7"},
              {359.96f, "0"}, {-0.3f, "179.7"}, {200.04f, "20"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Angle);
    std::filesystem::remove(TolPath());
    RememberLineTool(LineOf(50, r.Angle, 0));
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string("0,50,") + r.Written + ",0,\"B\",\"Tool 10\",10,0,0,0,1,10,0,0");
    // The line is chosen again from the direction written.
    EXPECT_FLOAT_EQ(ChosenSize(LineOf(50, r.Angle, 0)), 10);
  }
}

TEST_F(LineToolRules, ChoosingUsesTheWindowWithItsLimitsAndTheSide) {
  RememberLineTool(LineOf(21, 0, 0, "B", 21));
  RememberLineTool(LineOf(20, 0, 0, "B", 20));  // 21 lies outside 19 to 21 exclusive: appended
  ASSERT_EQ(Lines().size(), 3u);
  EXPECT_FLOAT_EQ(ChosenSize(LineOf(20, 0, 0)), 21);  // the first that fits, limits included

  RememberLineTool(LineOf(100, 30, 1, "C", 100));
  struct Row {
    float length, angle;
    std::int16_t side;
    float expected;
  } rows[] = {{105, 30, 1, 100}, {106, 30, 1, -1}, {100, 210, -1, 100}, {100, 30, 0, -1}, {100, 30.4f, 1, 100}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.length) + " at " + std::to_string(r.angle));
    EXPECT_FLOAT_EQ(ChosenSize(LineOf(r.length, r.angle, r.side)), r.expected);
  }
  RememberLineTool(LineOf(30, 179.6f, 0, "B", 30));
  EXPECT_FLOAT_EQ(ChosenSize(LineOf(30, 0.1f, 0)), -1);
}

TEST_F(LineToolRules, TheActiveTurretsRecordIsPreferred) {
  Drawing.ActiveTurret.Number = 2;
  RememberLineTool(LineOf(50, 0, 0, "B", 22));
  Drawing.ActiveTurret.Number = 3;
  RememberLineTool(LineOf(50, 0, 0, "B", 33));
  EXPECT_FLOAT_EQ(ChosenSize(LineOf(50, 0, 0)), 33);
  Drawing.ActiveTurret.Number = 0;
  EXPECT_FLOAT_EQ(ChosenSize(LineOf(50, 0, 0)), 22);
}

// A line finds the rule it taught whatever its direction: 179.96 degrees
// rounds to 180, which is filed and looked up as 0.
TEST_F(LineToolRules, ALineFindsItsOwnLearnedRuleAtAnyDirection) {
  for (const float angle : {179.96f, 359.96f, 0.04f, 90.0f, 179.94f, 45.05f}) {
    SCOPED_TRACE(angle);
    platform::DeleteFile(TolPath());
    RememberLineTool(LineOf(50, angle, 0, "B", 25));
    EXPECT_FLOAT_EQ(ChosenSize(LineOf(50, angle, 0)), 25);
  }
}

// Any text a tool name may hold comes back as it was written: quotes,
// commas, blanks inside.
TEST_F(LineToolRules, ToolNamesWithQuotesAndCommasReadBackAsWritten) {
  for (const std::string name : {"Square \"20\"", "\"", "a,b", "x \"\" y, \"z", "  inner  blanks"}) {
    SCOPED_TRACE(name);
    platform::DeleteFile(TolPath());
    core::EntityRecord line = LineOf(50, 0, 0, "B", 20);
    line.Tool.Description = name;
    line.Tool.StationNumber = 4;
    RememberLineTool(line);
    RememberLineTool(LineOf(80, 0, 0, "B", 30));
    core::ToolingBlock chosen;
    ASSERT_TRUE(ChooseLineTool(LineOf(50, 0, 0), chosen));
    EXPECT_EQ(chosen.Description.Trimmed(), core::Trim(name));
    EXPECT_EQ(chosen.StationNumber, 4);
    EXPECT_EQ(chosen.Sizes[1], 20.0f);
    EXPECT_FLOAT_EQ(ChosenSize(LineOf(80, 0, 0)), 30);
  }
}

// Another copy of the program (or the user) may rewrite the file between
// two lines: the next choice reads what the file holds now.
TEST_F(LineToolRules, AChoiceReadsTheFileAgainOnceItChanged) {
  RememberLineTool(LineOf(50, 0, 0, "B", 22));
  EXPECT_FLOAT_EQ(ChosenSize(LineOf(50, 0, 0)), 22);
  EXPECT_FLOAT_EQ(ChosenSize(LineOf(50, 0, 0)), 22);
  platform::WriteLines(TolPath(), {"0,50,0,0,\"B\",\"Tool 44\",44,0,0,0,1,10,0,0", "******"});
  EXPECT_FLOAT_EQ(ChosenSize(LineOf(50, 0, 0)), 44);
  platform::DeleteFile(TolPath());
  EXPECT_FLOAT_EQ(ChosenSize(LineOf(50, 0, 0)), -1);
}

}  // namespace
}  // namespace toolingtest
