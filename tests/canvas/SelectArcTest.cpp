// The end-point arc's candidate chosen on the canvas.
#include <gtest/gtest.h>

#include <filesystem>

#include "CanvasSession.h"
#include "Session.h"
#include "canvas/CandidateArcs.h"
#include "canvas/CanvasMouse.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

using canvastest::CanvasSession;

namespace {

core::EntityRecord Candidate(float cx, float radius, float sweep) {
  core::EntityRecord arc = testsupport::ArcRecord(cx, 0, radius, 0, sweep);
  arc.ToolExtents[1] = {cx - radius, -radius};
  arc.ToolExtents[2] = {cx + radius, radius};
  arc.Points[1] = {cx + radius, 0};
  arc.Points[3] = {cx - radius, 0};
  return arc;
}

// The candidates as the end-point arc dialog leaves them; gives their file.
std::string WriteCandidates() {
  EXPECT_TRUE(WriteCandidateArcs(MainSession, Candidate(0, 10, 180), Candidate(50, 10, -180)));
  return CandidateArcsPath(MainSession);
}

void Press(int button, double x, double y) {
  MainSession.CommandCode = kCommandSelectArc;
  CanvasMouseDown(MainSession, button, 0, x, y);
}

TEST(SelectArc, ALeftClickTakesTheArcUnderItAndAMissKeepsWaiting) {
  CanvasSession s;
  const std::string candidates = WriteCandidates();
  MainSession.InputMode = 1;
  Press(1, 200, 200);
  EXPECT_EQ(s.beeps, 1);
  EXPECT_EQ(MainSession.CommandCode, kCommandSelectArc);
  EXPECT_TRUE(std::filesystem::exists(candidates));

  Press(1, 52, 3);
  EXPECT_EQ(MainSession.RecordCount, 2);
  EXPECT_FLOAT_EQ(s.Record(2).Points[4].X, 50);
  EXPECT_EQ(MainSession.CommandCode, 0);
  EXPECT_FLOAT_EQ(MainSession.CurrentX, 40);
  EXPECT_FALSE(std::filesystem::exists(candidates));
}

TEST(SelectArc, ARightClickDiscardsBothAndLeavesTheDrawing) {
  CanvasSession s;
  const std::string candidates = WriteCandidates();
  MainSession.InputMode = 1;
  Press(2, 0, 0);
  EXPECT_EQ(MainSession.RecordCount, 1);
  EXPECT_EQ(MainSession.CommandCode, 0);
  ASSERT_EQ(s.draws.size(), 2u);
  EXPECT_EQ(s.draws[0].Mode, 0);
  EXPECT_EQ(s.draws[1].Mode, 0);
  EXPECT_FALSE(std::filesystem::exists(candidates));
}

}  // namespace
