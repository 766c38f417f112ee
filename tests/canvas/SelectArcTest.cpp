// The end-point arc's candidate chosen on the canvas.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CanvasSession.h"
#include "FileSizeLimit.h"
#include "NoRoomForTheChange.h"
#include "Session.h"
#include "canvas/CandidateArcs.h"
#include "canvas/CanvasMouse.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

using canvastest::CanvasSession;

namespace {

// Builds an arc lying on the x axis, with the box of its whole circle as tool extents. For cx 50
// and radius 10 the box runs from (40, -10) to (60, 10), point 1 is (60, 0) and point 3 is (40,
// 0).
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
  // The boxes span x from -10 to 10 and from 40 to 60, so they never overlap and a click can fall
  // in one of them at most.
  EXPECT_TRUE(WriteCandidateArcs(MainSession, Candidate(0, 10, 180), Candidate(50, 10, -180)));
  return CandidateArcsPath(MainSession);
}

void Press(int button, double x, double y) {
  // Set before every press, because taking an arc or discarding both puts the code back to 0.
  MainSession.CommandCode = kCommandSelectArc;
  CanvasMouseDown(MainSession, button, 0, x, y);
}

TEST(SelectArc, ALeftClickTakesTheArcUnderItAndAMissKeepsWaiting) {
  CanvasSession s;
  const std::string candidates = WriteCandidates();
  MainSession.InputMode = 1;
  // (200, 200) is outside both boxes: the click beeps, and the command and the candidates' file
  // stay for another try.
  Press(1, 200, 200);
  EXPECT_EQ(s.beeps, 1);
  EXPECT_EQ(MainSession.CommandCode, kCommandSelectArc);
  EXPECT_TRUE(std::filesystem::exists(candidates));

  Press(1, 52, 3);
  EXPECT_EQ(MainSession.RecordCount, 2);
  // Point 4 is the centre, so 50 shows that the second candidate was taken.
  EXPECT_FLOAT_EQ(s.Record(2).Points[4].X, 50);
  EXPECT_EQ(MainSession.CommandCode, 0);
  // The current point moves to the arc's point 3: 50 - 10 = 40.
  EXPECT_FLOAT_EQ(MainSession.CurrentX, 40);
  EXPECT_FALSE(std::filesystem::exists(candidates));
}

TEST(SelectArc, ARightClickDiscardsBothAndLeavesTheDrawing) {
  CanvasSession s;
  const std::string candidates = WriteCandidates();
  MainSession.InputMode = 1;
  // The point is inside the first candidate's box, yet the right button takes neither.
  Press(2, 0, 0);
  EXPECT_EQ(MainSession.RecordCount, 1);
  EXPECT_EQ(MainSession.CommandCode, 0);
  // One draw in mode 0, which erases, for each of the two candidates.
  ASSERT_EQ(s.draws.size(), 2u);
  EXPECT_EQ(s.draws[0].Mode, 0);
  EXPECT_EQ(s.draws[1].Mode, 0);
  EXPECT_FALSE(std::filesystem::exists(candidates));
}

// The arc taken on a full disk: with no room for the arc (the process's
// file-size limit), or none for its undo step, nothing is added, "Disk
// Error !" is said once, and the choice ends as a right click ends it.
TEST(SelectArc, AnArcTakenOnAFullDiskLeavesTheDrawingAsItWas) {
  for (const bool undoStep : {false, true}) {
    SCOPED_TRACE(undoStep ? "no room for the undo step" : "no room for the arc");
    CanvasSession s;
    s.Add(testsupport::LineRecord(0, 0, 10, 0));
    const std::string candidates = WriteCandidates();
    MainSession.InputMode = 1;
    const std::string work = WorkFiles.Main.Path();
    const std::string before = testsupport::ReadWholeFile(work);
    std::vector<std::string> warnings;
    UndoHooks.ShowWarning = [&warnings](const std::string& text) { warnings.push_back(text); };
    if (undoStep) {
      testsupport::NoRoomForTheChange full;
      Press(1, 52, 3);
      EXPECT_TRUE(full.Reached());
    } else {
      // The work file may grow by no more than 100 bytes, so the limit is reached while the arc is
      // being added.
      testsupport::FileSizeLimit full(static_cast<long long>(before.size()) + 100);
      Press(1, 52, 3);
    }
    EXPECT_EQ(warnings, std::vector<std::string>{"Disk Error !"});
    EXPECT_EQ(MainSession.RecordCount, 2);
    EXPECT_EQ(MainSession.StoredRecordCount, 2);
    EXPECT_EQ(testsupport::ReadWholeFile(work).size(), before.size());
    // The count held in the header record must agree with the session's, or the drawing would
    // claim a record it lacks.
    EXPECT_EQ(s.Record(1).RecordCount, 2);
    EXPECT_EQ(MainSession.CommandCode, 0);
    EXPECT_FALSE(std::filesystem::exists(candidates));
    // The hook refers to this pass's local list, so it is cleared before the list goes out of
    // scope.
    UndoHooks.ShowWarning = nullptr;
  }
}

}  // namespace
