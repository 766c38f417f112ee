// The main window's Ok, undo and redo draw only what they changed over the
// canvas's picture, and leave the pixels of a full redraw: a tooled
// drawing, the circle dialog's Ok (after Ctrl+A and Unmark All too), Ctrl+U
// and Ctrl+R, with the tool path shown and hidden.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CamFixture.h"
#include "Session.h"
#include "TestSupport.h"
#include "core/EntityUpdate.h"
#include "platform/Canvas.h"
#include "platform/Keys.h"
#include "platform/Testing.h"
#include "render/DrawEntity.h"
#include "ui/main/Cam.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"

using namespace camtest;

namespace {

// The canvas against a full redraw of the drawing as it stands (the canvas
// is left with that): empty when alike.
std::string DifferenceFromFullRedraw() {
  platform::CanvasSurface& canvas = CamCanvas().Surface();
  const std::vector<std::uint32_t> drawn = canvas.Pixels();
  RedrawDrawing(-1);
  return testsupport::PixelDifference(drawn, canvas.Pixels(), canvas.PixelWidth());
}

TEST_F(CamFixture, OkUndoAndRedoDrawWhatTheyChangedWithThePixelsOfAFullRedraw) {
  for (const bool path : {false, true}) {
    SCOPED_TRACE(path ? "path shown" : "path hidden");
    MainSession.Links.YieldToEvents = nullptr;
    View.ShowOptions[2] = -1;
    View.ShowOptions[4] = path ? -1 : 0;
    // Rows of nibbled lines and punches, more than a marking draws one by
    // one.
    if (MainSession.RecordCount < 3) {
      for (int i = 0; i < 800; ++i) {
        const float x = static_cast<float>(20 + (i % 40) * 30), y = static_cast<float>(20 + (i / 40) * 25);
        core::EntityRecord r = i % 2 == 0 ? Line(x, y, x + 34, y + 3) : Punch(x + 10, y + 8);
        r.Tool = testsupport::ToolBlock("A", i % 2 == 0 ? 3.0f : 6.0f);
        core::UpdateEntity(r);
        Add(r);
      }
      // The header as a change's checkpoint writes it (as a drawing loaded
      // has it).
      Put(1, workfiles::CheckpointHeader(MainSession, Record(1)));
    }
    Redraw(-1);
    const std::int32_t records = MainSession.RecordCount;
    const core::ToolingBlock tool = testsupport::ToolBlock("A", 4);
    const auto circleOk = [&](const char* x, const char* y) { CircleThroughItsDialog(x, y, "30", tool); };
    struct Step {
      const char* name;
      std::function<void()> act;
      std::int32_t records;  // after it
    } steps[] = {
        {"the circle's Ok", [&] { circleOk("300", "200"); }, records + 1},
        {"Ctrl+U", [&] { platform::PressKey(Cam(), 'U', platform::CtrlMask); }, records},
        {"Ctrl+R", [&] { platform::PressKey(Cam(), 'R', platform::CtrlMask); }, records + 1},
        {"Ctrl+A, Unmark All and another circle's Ok",
         [&] {
           platform::PressKey(Cam(), 'A', platform::CtrlMask);
           platform::PressKey(Cam(), 'A', platform::CtrlMask | platform::ShiftMask);
           circleOk("600", "150");
         },
         records + 2},
        {"Ctrl+U again", [&] { platform::PressKey(Cam(), 'U', platform::CtrlMask); }, records + 1},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      const std::vector<std::uint32_t> before = CamCanvas().Surface().Pixels();
      step.act();
      EXPECT_EQ(MainSession.RecordCount, step.records);
      EXPECT_GE(RegionRecordsDrawn, 1) << "drawn whole";
      EXPECT_NE(testsupport::PixelDifference(CamCanvas().Surface().Pixels(), before, 1), "");
      EXPECT_EQ(DifferenceFromFullRedraw(), "");
    }
    // Back to the drawing as it was for the next round.
    platform::PressKey(Cam(), 'U', platform::CtrlMask);
    ASSERT_EQ(MainSession.RecordCount, records);
  }
}

}  // namespace
