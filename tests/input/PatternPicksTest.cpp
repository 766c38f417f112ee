// The pattern-pick slots: clearing and copying whole picks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CanvasSession.h"
#include "canvas/CanvasMouse.h"
#include "input/PatternPicks.h"
#include "workfiles/CommandCodes.h"

using canvastest::CanvasSession;

namespace {

TEST(PatternPicks, ClearAndCopy) {
  PatternPicks.Picks[1] = {7, 1.5f, 2.25f, 3.0f, 45.0f};
  CopyPatternPick(1, 4);
  EXPECT_EQ(PatternPicks.Picks[4], (PatternPick{7, 1.5f, 2.25f, 3.0f, 45.0f}));
  CopyPatternPick(1, 6);  // out of range: nothing
  CopyPatternPick(-1, 0);
  EXPECT_EQ(PatternPicks.Picks[0], PatternPick{});
  PatternPicks.Picks[0].RecordNumber = 2;
  ClearPatternPicks();
  EXPECT_EQ(PatternPicks.Count(), 0);
  for (const auto& slot : PatternPicks.Picks) EXPECT_EQ(slot, PatternPick{});
}

core::EntityRecord PunchAt(float x, float y, const char* letter = "A") {
  core::EntityRecord r = canvastest::Punch(x, y);
  r.ToolExtents[1] = {x - 2, y - 2};
  r.ToolExtents[2] = {x + 2, y + 2};
  r.Tool.Tooled = -1;
  r.Tool.Letter = letter;
  r.Tool.Sizes[1] = 5;
  return r;
}

struct PickCase {
  const char* Name;
  std::int16_t Code;
  std::vector<std::pair<float, float>> Punches;  // records 2, 3 ...
  std::vector<std::pair<double, double>> Clicks;
  std::int32_t Count;   // punches picked afterwards
  int Beeps;
  const char* Prompt;   // the prompt last written
};

TEST(PatternPicks, EachPickIsCheckedAgainstTheOnesBefore) {
  const PickCase cases[] = {
      {"a line of three", kCommandLinePatternFromPunches, {{0, 0}, {10, 0}, {30, 0}}, {{0, 0}, {10, 0}, {30, 0}}, 3, 0,
       "Create Line Pattern ?"},
      {"a third punch off the line", kCommandLinePatternFromPunches, {{0, 0}, {10, 0}, {30, 1}},
       {{0, 0}, {10, 0}, {30, 1}}, 2, 1, "Select Last Punch"},
      {"the first punch again", kCommandLinePatternFromPunches, {{0, 0}, {10, 0}}, {{0, 0}, {0, 0}}, 1, 1,
       "Select Second Punch"},
      {"the last may be the second again", kCommandLinePatternFromPunches, {{0, 0}, {10, 0}},
       {{0, 0}, {10, 0}, {10, 0}}, 3, 0, "Create Line Pattern ?"},
      {"a grid square within half a degree", kCommandGridPatternFromPunches,
       {{0, 0}, {100, 0}, {200, 0}, {0.8727f, 100}, {1.7454f, 200}},
       {{0, 0}, {100, 0}, {200, 0}, {0.8727, 100}, {1.7454, 200}}, 5, 0, "Create Grid Pattern ?"},
      {"a grid Y row at 89.4 degrees", kCommandGridPatternFromPunches, {{0, 0}, {100, 0}, {200, 0}, {1.0472f, 100}},
       {{0, 0}, {100, 0}, {200, 0}, {1.0472, 100}}, 3, 1, "Select Second Punch in Y"},
      // 0.1 degree off the row is on it, as the angles are held to 3 decimals.
      {"a last punch 0.1 degree above a row at 30", kCommandLinePatternFromPunches,
       {{0, 0}, {8.6603f, 5}, {259.5454f, 150.4532f}}, {{0, 0}, {8.6603, 5}, {259.5454, 150.4532}}, 3, 0,
       "Create Line Pattern ?"},
      {"a last punch 0.1 degree below a row at 30", kCommandLinePatternFromPunches,
       {{0, 0}, {8.6603f, 5}, {260.069f, 149.5463f}}, {{0, 0}, {8.6603, 5}, {260.069, 149.5463}}, 3, 0,
       "Create Line Pattern ?"},
      {"a last punch 0.2 degree off a row at 30", kCommandLinePatternFromPunches,
       {{0, 0}, {8.6603f, 5}, {259.2824f, 150.906f}}, {{0, 0}, {8.6603, 5}, {259.2824, 150.906}}, 2, 1,
       "Select Last Punch"},
      {"an arc of three", kCommandArcPatternFromPunches, {{0, 0}, {10, 10}, {20, 0}}, {{0, 0}, {10, 10}, {20, 0}}, 3, 0,
       "Create Arc Pattern ?"},
  };
  for (const PickCase& c : cases) {
    SCOPED_TRACE(c.Name);
    CanvasSession s;
    InstallInputLinks();
    for (const auto& [x, y] : c.Punches) s.Add(PunchAt(x, y));
    for (const auto& [x, y] : c.Clicks) {
      MainSession.CommandCode = c.Code;
      double cx = x, cy = y;
      CanvasMouseDown(MainSession, 1, 0, cx, cy);
    }
    EXPECT_EQ(PatternPicks.Picks[0].RecordNumber, c.Count);
    EXPECT_EQ(s.beeps, c.Beeps);
    ASSERT_FALSE(s.texts.empty());
    EXPECT_EQ(s.texts.back(), std::string("CreateCycleForm.Prompt=") + c.Prompt);
    EXPECT_EQ(s.Record(2).MarkFlag, -1);
  }
}

TEST(PatternPicks, OnlyPunchesWithTheFirstPicksToolAreFound) {
  CanvasSession s;
  InstallInputLinks();
  s.Add(PunchAt(0, 0, "A"));
  s.Add(PunchAt(10, 0, "B"));
  MainSession.CommandCode = kCommandLinePatternFromPunches;
  double x = 0, y = 0;
  CanvasMouseDown(MainSession, 1, 0, x, y);
  x = 10, y = 0;
  CanvasMouseDown(MainSession, 1, 0, x, y);
  EXPECT_EQ(PatternPicks.Picks[0].RecordNumber, 1);
  EXPECT_EQ(s.beeps, 0);
  EXPECT_EQ(s.Record(3).MarkFlag, 0);
}

}  // namespace
