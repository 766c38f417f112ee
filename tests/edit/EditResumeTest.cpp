#include <gtest/gtest.h>

#include <string>

#include "CanvasSession.h"
#include "canvas/CommandKeys.h"
#include "core/EntityRecord.h"
#include "edit/EditState.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/EditSession.h"

using canvastest::CanvasSession;
using canvastest::Line;

// The editing commands come back after a zoom, pan or measure their own
// way, once they have registered it.
TEST(EditResume, InsertReorderAndCornerComeBackWithTheirHighlightsAndPrompts) {
  CanvasSession s;
  InstallEditLinks();
  s.Add(Line(0, 0, 10, 0));
  s.Add(Line(10, 0, 10, 10));
  s.Add(Line(10, 10, 0, 10));

  MainSession.PickedEntity = 2;
  MainSession.TargetEntity = 4;
  MainSession.SavedCommandCode = kCommandInsert;
  ResumeCommand();
  // The picked copy first (every resumption does that), then the picked
  // record as it stands and the insert place.
  ASSERT_EQ(s.draws.size(), 3u);
  EXPECT_EQ(s.draws[1].Record, 2);
  EXPECT_EQ(s.draws[1].Mode, 2);
  EXPECT_EQ(s.draws[1].Entity.Points[3].X, 10.0f);
  EXPECT_EQ(s.draws[2].Record, 4);
  EXPECT_EQ(s.draws[2].Mode, 4);
  EXPECT_EQ(s.status.back().substr(0, 8), "  Insert");
  EXPECT_EQ(s.shown.back(), "InsertForm");

  s.draws.clear();
  MainSession.PickedEntity = 0;
  EditCommand.ReorderCurrent = 3;
  MainSession.SavedCommandCode = kCommandReorder;
  ResumeCommand();
  ASSERT_EQ(s.draws.size(), 1u);
  EXPECT_EQ(s.draws[0].Record, 3);
  EXPECT_EQ(s.shown.back(), "ReorderForm");

  EditCommand.CornerOption = 2;
  MainSession.SavedCommandCode = kCommandFillet;
  ResumeCommand();
  EXPECT_EQ(s.status.back(), "  Fillet|   X : 0   Y : 0  ");
  EXPECT_EQ(s.focused.back(), "CornerForm.CornerBox");
  EXPECT_EQ(MainSession.CommandCode, kCommandFillet);
}
