// The quick ways of a redraw (hits passed over off the picture, the pieces
// of a hit painted together, a tool tidied once a pattern) against the
// plain way a picture that logs its primitives is drawn, piece by piece in
// order: both must leave the same pixels, in the full view and zoomed, in
// copy and in exclusive-or drawing.

#include <gtest/gtest.h>

#include "RenderSession.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "platform/CanvasDrawing.h"
#include "render/DrawEntity.h"
#include "workfiles/SessionState.h"

using namespace rendertest;
using core::EntityRecord;

namespace {

core::ToolingBlock Tool(const char* letter, float size1, float size2, std::int16_t station, float angle = 0) {
  core::ToolingBlock t = RoundTool(size1, station);
  t.Letter = letter;
  t.Sizes[2] = size2;
  t.ToolAngle = angle;
  return t;
}

// Patterns and punches of round, rectangular and obround tools (some
// turned) over the sheet and past its edges, with first and last hits.
void AddDrawing(RenderSession& s) {
  const core::ToolingBlock tools[] = {Tool("A", 6, 0, 1), Tool("F", 8, 3, 2, 30), Tool("D", 5, 2, 3, 45),
                                      Tool("A", 1, 0, 4), Tool("F", 3, 3, 5)};
  int i = 0;
  for (float y = -20; y < 330; y += 23) {
    for (float x = -30; x < 540; x += 57, ++i) {
      EntityRecord r;
      core::ClearEntity(r);
      r.Tool = tools[i % 5];
      if (i % 3 == 0) {
        r.Type = core::TypeLinePattern;
        r.Name = "Line Pattern";
        r.Points[1] = r.Points[5] = {x, y};
        r.Points[3] = {x + 50, y + 7};
        core::UpdateEntity(r);
        r.IntParams[1] = 6;
        r.Params[2] = 9.5f;
        r.Params[10] = 8;
      } else if (i % 3 == 1) {
        r.Type = core::TypeArcPattern;
        r.Name = "Arc Pattern";
        r.Points[4] = {x + 20, y + 8};
        r.Params[1] = 9;
        r.Params[11] = 300;
        core::UpdateEntity(r);
        r.IntParams[1] = 7;
        r.IntParams[2] = (i / 3) % 2 == 0 ? -1 : 0;  // tools turning with the hits or not
        r.Params[5] = 9;
        r.Params[12] = 40;
        r.Params[13] = 10;
      } else {
        r.Type = core::TypePunch;
        r.Name = "Punch";
        r.Points[1] = r.Points[3] = r.Points[4] = {x + 0.37f, y + 0.61f};
        core::UpdateEntity(r);
      }
      s.Add(r);
    }
  }
}

std::vector<std::uint32_t> Redrawn(RenderSession& s, bool logging) {
  s.canvas.ClearLog();
  s.canvas.SetRecording(logging);
  RedrawDrawing(0);
  s.canvas.SetRecording(false);
  return s.canvas.Pixels();
}

TEST(RedrawPixels, QuickWaysLeaveThePixelsOfThePlainWay) {
  struct Case {
    const char* name;
    bool zoomed;
    float x1, y1, x2, y2;
    bool centres;
  } cases[] = {
      {"full view", false, 0, 0, 0, 0, true},
      {"zoomed across the edge", true, -12.3f, 90.7f, 61.9f, 41.2f, true},
      {"zoomed in the middle", true, 200, 180, 330, 110, false},
  };
  for (const Case& c : cases) {
    RenderSession s{500, 300};
    s.canvas.Resize(640, 400);
    View.ShowOptions[2] = -1;  // tooling
    View.ShowOptions[3] = c.centres ? -1 : 0;
    View.ShowOptions[5] = -1;  // first and last hits
    AddDrawing(s);
    if (c.zoomed) {
      MainSession.Zoomed = -1;
      MainSession.ViewExtents = {c.x1, c.y1, c.x2, c.y2};
    }
    const std::vector<std::uint32_t> plain = Redrawn(s, true);
    ASSERT_GT(s.canvas.Log().size(), 500u) << c.name;
    const std::vector<std::uint32_t> quick = Redrawn(s, false);
    ASSERT_EQ(plain.size(), quick.size());
    std::size_t differ = 0;
    for (std::size_t k = 0; k < plain.size(); ++k) differ += plain[k] != quick[k];
    EXPECT_EQ(differ, 0u) << c.name;
    // Some tooling was drawn at all.
    std::size_t tooled = 0;
    for (std::uint32_t p : quick) tooled += p == static_cast<std::uint32_t>(kTooling) << 16;
    EXPECT_GT(tooled, 100u) << c.name;
  }
}

TEST(RedrawPixels, ExclusiveOrHitsAreTheSameAndUndoThemselves) {
  RenderSession s{500, 300};
  s.canvas.Resize(640, 400);
  View.ShowOptions[2] = -1;
  View.ShowOptions[3] = -1;
  AddDrawing(s);
  RedrawDrawing(0);
  const std::vector<std::uint32_t> before = s.canvas.Pixels();
  auto drawAll = [&s](bool logging) {
    s.canvas.SetRecording(logging);
    s.canvas.SetDrawMode(platform::kDrawXor);
    for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n)
      DrawEntity(CanvasWindow::Main, n, s.Record(n), kDrawFocus);
    s.canvas.SetDrawMode(platform::kDrawCopy);
    s.canvas.SetRecording(false);
  };
  drawAll(true);
  const std::vector<std::uint32_t> plain = s.canvas.Pixels();
  EXPECT_NE(plain, before);
  drawAll(true);
  EXPECT_EQ(s.canvas.Pixels(), before);
  drawAll(false);
  EXPECT_EQ(s.canvas.Pixels(), plain);
  drawAll(false);
  EXPECT_EQ(s.canvas.Pixels(), before);
}

}  // namespace
