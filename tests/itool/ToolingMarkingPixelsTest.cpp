// The tooling window's canvas after a marking (Mark All, Unmark All, a
// marking and an unmarking by window, one after another) is pixel for
// pixel the canvas a full redraw of the marks then held draws, on a canvas
// of 1920 x 1080 over tooled records that overlap, with the tool path
// shown and hidden.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "IToolFixture.h"
#include "canvas/CanvasMouse.h"
#include "canvas_core/RecordHelpers.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "itool/IToolCommands.h"
#include "itool/ToolingWindow.h"
#include "platform/Canvas.h"
#include "platform/CanvasSurface.h"
#include "platform/Form.h"
#include "workfiles/Colours.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/EditSession.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

namespace itooltest {
namespace {

using core::EntityRecord;

core::ToolingBlock Tool(const char* letter, float size1, std::int16_t station) {
  core::ToolingBlock t;
  core::ClearToolingBlock(t);
  t.Tooled = -1;
  t.Letter = letter;
  t.Sizes[1] = size1;
  t.StationNumber = station;
  t.StationType = 10;
  return t;
}

// Record i of a small grid about the origin, each overlapping its
// neighbours: a nibbled line, a line pattern, a punch, a line without
// tooling, in turn.
EntityRecord Part(int i) {
  const float x = static_cast<float>(-40 + (i % 8) * 9);
  const float y = static_cast<float>(-20 + (i / 8) * 3);
  EntityRecord r;
  core::ClearEntity(r);
  switch (i % 4) {
    case 0:
      r.Type = core::TypeLineProfile;
      r.Name = "Line Profile";
      r.Points[1] = {x, y};
      r.Points[3] = {x + 16, y + 1};
      r.Params[2] = 2;
      r.Tool = Tool("A", 2.5f, 1);
      break;
    case 1:
      r.Type = core::TypeLinePattern;
      r.Name = "Line Pattern";
      r.Points[1] = r.Points[5] = {x, y + 1.5f};
      r.Points[3] = r.Points[6] = {x + 14, y + 1.5f};
      r.Tool = Tool("B", 1.5f, 2);
      break;
    case 2:
      r.Type = core::TypePunch;
      r.Name = "Punch";
      r.Points[1] = r.Points[3] = r.Points[4] = {x + 4, y + 1};
      r.Tool = Tool("A", 3.5f, 4);
      break;
    default:
      r.Type = core::TypeLineProfile;
      r.Name = "Line Profile";
      r.Points[1] = {x - 2, y + 3};
      r.Points[3] = {x + 12, y - 1};
      break;
  }
  core::UpdateEntity(r);
  if (r.Type == core::TypeLinePattern) {
    r.IntParams[1] = 6;
    r.Params[2] = 2.5f;
    r.Params[10] = 0;
  }
  return r;
}

class ToolingMarkingPixels : public IToolFixture {
 protected:
  void SetUp() override {
    IToolFixture::SetUp();
    Command.CurrentEntity = Shape(core::TypeCircle, 5, 0, 0, 0, -1, 0, 0);
    MainSession.CommandCode = 0;
    // The program's colours, as its start-up reads them.
    std::int16_t dark = 1;
    SetDefaultColours(dark);
    ShowITooling();
    ASSERT_EQ(ToolingSession.WindowOpen, -1);
    Canvas().SetPixelSize(1920, 1080);
  }
  static std::size_t PixelsOf(long colour) {
    const std::uint32_t rgb =
        static_cast<std::uint32_t>(((colour & 255) << 16) | (colour & 0xFF00) | ((colour >> 16) & 255));
    std::size_t n = 0;
    for (const std::uint32_t p : Pixels()) n += (p & 0xFFFFFFu) == rgb;
    return n;
  }
  static platform::Canvas& Canvas() { return *IToolingForm().Get<platform::Canvas>("Draw"); }
  static std::vector<std::uint32_t> Pixels() { return Canvas().Surface().Pixels(); }

  // The canvas against a full redraw of the records as they stand: ""
  // when every pixel is the same, else what differs.
  static std::string AgainstAFullRedraw() {
    const std::vector<std::uint32_t> shown = Pixels();
    SessionRedraw(ToolingSession, 0);
    const std::vector<std::uint32_t> full = Pixels();
    if (shown.size() != full.size()) return "the pictures differ in size";
    std::size_t differ = 0, first = 0;
    for (std::size_t k = shown.size(); k-- > 0;)
      if (shown[k] != full[k]) {
        ++differ;
        first = k;
      }
    if (differ == 0) return "";
    char text[120];
    std::snprintf(text, sizeof text, "%zu pixels differ, the first %zu: %06X where %06X is due", differ, first,
                  static_cast<unsigned>(shown[first]), static_cast<unsigned>(full[first]));
    return text;
  }
};

// A drag of the left button on the window's canvas from (x1, y1) to
// (x2, y2).
void Drag(double x1, double y1, double x2, double y2) {
  CanvasMouseDown(ToolingSession, 1, 0, x1, y1);
  CanvasMouseMove(ToolingSession, 1, 0, x2, y2);
  CanvasMouseUp(ToolingSession, 1, 0, x2, y2);
}

TEST_F(ToolingMarkingPixels, EachMarkingLeavesThePixelsOfAFullRedraw) {
  for (const bool path : {false, true}) {
    SCOPED_TRACE(path ? "path shown" : "path hidden");
    for (int i = 0; i < 8 * 14; ++i) AppendToolingRecord(Part(i));
    View.ShowOptions[1] = -1;
    View.ShowOptions[2] = -1;
    View.ShowOptions[4] = path ? -1 : 0;
    SessionRedraw(ToolingSession, 0);
    // The drawing is shown: records in the tooling, geometry and marked
    // colours once marked.
    ASSERT_GT(PixelsOf(Colours.PunchToolingColour), 2000u);
    ASSERT_GT(PixelsOf(Colours.GeometryColour), 500u);
    struct Step {
      const char* name;
      std::function<void()> run;
    };
    const Step steps[] = {
        {"Mark All", [] { ToolingMarkItem(1); }},
        {"Unmark All", [] { ToolingUnmarkItem(1); }},
        {"a marking by window",
         [] {
           ToolingMarkItem(5);
           Drag(-25.3, -12.1, 10.7, 8.2);
         }},
        {"an unmarking by window", [] {
           ToolingUnmarkItem(5);
           Drag(-15.2, -20.4, 5.1, 0.3);
         }},
        {"Mark All after them", [] { ToolingMarkItem(1); }},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      const std::int32_t before = ToolingSession.MarkedCount;
      const std::vector<std::uint32_t> was = Pixels();
      step.run();
      EXPECT_EQ(ToolingSession.CommandCode, 0);
      EXPECT_NE(ToolingSession.MarkedCount, before);
      EXPECT_TRUE(Pixels() != was);
      EXPECT_EQ(AgainstAFullRedraw(), "");
      if (ToolingSession.MarkedCount > 0) EXPECT_GT(PixelsOf(Colours.MarkedEntityColour), 1000u);
    }
    ToolingUnmarkItem(1);
    ASSERT_TRUE(WorkFiles.ITool.Truncate(2));
    ToolingSession.RecordCount = ToolingSession.StoredRecordCount = 2;
  }
}

}  // namespace
}  // namespace itooltest
