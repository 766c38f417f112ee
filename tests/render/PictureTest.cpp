// A drawing with every entity type drawn into a canvas picture and saved as
// "render_all_types.png" to look at, in the test's own folder
// (STROVANE_PICTURES names a folder that keeps it).

#include <gtest/gtest.h>

#include <set>

#include "RenderSession.h"
#include "TestSupport.h"
#include "workfiles/SheetTransform.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "render/DrawEntity.h"
#include "workfiles/Colours.h"
#include "workfiles/SessionState.h"

using namespace rendertest;
using core::EntityRecord;

namespace {

// Builds an untooled shape placed by Points[4]; what a, b and c measure depends on the type, as in
// the Rad-Rect of 60 by 40 with 8. The update comes last, when the fields it works from are set.
EntityRecord Shape(std::int16_t type, const char* name, float x, float y, float a, float b, float c = 0,
                   std::int16_t side = 0) {
  EntityRecord r;
  core::ClearEntity(r);
  r.CompSide = side;
  r.Type = type;
  r.Name = name;
  r.Points[4] = {x, y};
  r.Params[1] = a;
  r.Params[2] = b;
  r.Params[3] = c;
  core::UpdateEntity(r);
  return r;
}

// Entities of each kind are laid out on one sheet, redrawn in one go and saved; the pixels are
// then searched for the colour of each kind of item. An option left off or an entity left out can
// therefore fail the colour check at the end.
TEST(Picture, EveryEntityTypeToPng) {
  RenderSession s(600, 400);
  // Real colours, so the picture reads as the program shows it.
  std::int16_t dark = 1;
  SetDefaultColours(dark);
  // Set after the defaults so that these two values hold. Red is in the low byte, the order the
  // pixels are brought to below.
  Colours.FirstPunchColour = 0x00FF00;  // green
  Colours.LastPunchColour = 0x0000FF;   // red
  s.canvas.SetBackColor(Colours.BackgroundColour);
  s.canvas.Resize(900, 600);
  View.ShowOptions[1] = -1;  // arrows
  View.ShowOptions[2] = -1;  // tooling
  View.ShowOptions[3] = -1;  // punch centres
  View.ShowOptions[4] = -1;  // tool path
  View.ShowOptions[5] = -1;  // first and last hits
  View.BendOptions[1] = -1;
  Machine.StartPositionX = -20;
  Machine.StartPositionY = 380;

  s.Add(LineProfile(20, 20, 200, 20, -1));
  EntityRecord lead = LineProfile(200, 40, 20, 40, 1);
  lead.LeadIn.Kind = 2;
  lead.LeadIn.Length = 10;
  core::UpdateEntity(lead);
  s.Add(lead);
  s.Add(ArcProfile(300, 60, 50, 180, -180, 1));
  // A circle made from an arc of a full 360 degrees: Type and Name are changed together, and the
  // update follows so that it works on the new type.
  EntityRecord circle = ArcProfile(420, 60, 30, 0, 360);
  circle.Type = core::TypeCircle;
  circle.Name = "Circle";
  core::UpdateEntity(circle);
  s.Add(circle);
  // Runs from the circle's centre to (40, 120), where the nibbled line after it starts.
  EntityRecord move = LineProfile(420, 60, 40, 120);
  move.Type = core::TypeMove;
  move.Name = "Move";
  core::UpdateEntity(move);
  s.Add(move);

  EntityRecord nibbled = LineProfile(40, 120, 240, 120, -1);
  nibbled.Tool = RoundTool(8, 1);
  // The pitch of 6 does not divide the length of 200 evenly (33.3 steps), unlike a line whose last
  // full step lands on its end.
  nibbled.Params[2] = 6;
  core::UpdateEntity(nibbled);
  s.Add(nibbled);
  EntityRecord arcNibble = ArcProfile(320, 160, 40, 0, 180, 1);
  arcNibble.Tool = RoundTool(6, 2);
  arcNibble.Params[12] = 10;
  core::UpdateEntity(arcNibble);
  s.Add(arcNibble);

  EntityRecord square = Punch(60, 200);
  square.Tool = RoundTool(16, 3);
  square.Tool.Letter = "B";
  square.Tool.ToolAngle = 15;
  core::UpdateEntity(square);
  s.Add(square);
  EntityRecord pattern;
  core::ClearEntity(pattern);
  pattern.Type = core::TypeLinePattern;
  pattern.Name = "Line Pattern";
  pattern.Points[1] = pattern.Points[5] = {100, 200};
  // Six hits 15 apart span five gaps: 100 + 5 * 15 = 175, the X given here.
  pattern.Points[3] = {175, 200};
  pattern.IntParams[1] = 6;
  pattern.Params[2] = 15;
  pattern.Tool = RoundTool(10, 4);
  core::UpdateEntity(pattern);
  // Count and pitch are set again so that the record added holds 6 and 15 whatever the update made
  // of them.
  pattern.IntParams[1] = 6;
  pattern.Params[2] = 15;
  pattern.Params[10] = 0;
  s.Add(pattern);
  EntityRecord grid;
  core::ClearEntity(grid);
  grid.Type = core::TypeGridPattern;
  grid.Name = "Grid Pattern";
  grid.Points[1] = grid.Points[5] = {60, 250};
  // Five by three hits at a spacing of 14 span 4 * 14 = 56 by 2 * 14 = 28.
  grid.IntParams[1] = 5;
  grid.IntParams[2] = 3;
  grid.Params[2] = 14;
  grid.Params[4] = 14;
  grid.Tool = RoundTool(8, 5);
  grid.Tool.Letter = "F";
  grid.Tool.Sizes[2] = 4;
  core::UpdateEntity(grid);
  s.Add(grid);
  EntityRecord ring;
  core::ClearEntity(ring);
  ring.Type = core::TypeArcPattern;
  ring.Name = "Arc Pattern";
  ring.Points[4] = {250, 280};
  ring.IntParams[1] = 8;
  ring.IntParams[2] = 1;
  ring.Params[1] = 40;
  // Eight hits 45 degrees apart span 7 * 45 = 315 from first to last; a span of 360 would put the
  // last on the first.
  ring.Params[11] = 315;
  ring.Params[12] = 45;
  ring.Tool = RoundTool(12, 6);
  ring.Tool.Letter = "D";
  ring.Tool.Sizes[2] = 5;
  core::UpdateEntity(ring);
  ring.IntParams[1] = 8;
  ring.Params[12] = 45;
  s.Add(ring);

  // The last argument is the side: this shape and the obround take opposite sides, so that both
  // the inside and the outside colour appear.
  s.Add(Shape(core::TypeDoubleD, "Double-D", 360, 280, 25, 30, 0, -1));
  s.Add(Shape(core::TypeObround, "Obround", 450, 280, 60, 25, 0, 1));
  s.Add(Shape(core::TypeRadRect, "Rad-Rect", 540, 280, 60, 40, 8));
  s.Add(Shape(core::TypeRectangle, "Rectangle", 450, 200, 50, 30));
  s.Add(Shape(core::TypeSingleD, "Single-D", 540, 200, 20, 32));

  EntityRecord bend = LineProfile(0, 340, 600, 340);
  bend.Type = core::TypeBendLine;
  bend.Name = "Bend Line";
  core::UpdateEntity(bend);
  s.Add(bend);
  s.Add(Reposition(560, 120, 0));
  EntityRecord dwell = Reposition(500, 120, 0);
  dwell.Type = core::TypeDwell;
  dwell.Name = "Dwell";
  s.Add(dwell);

  RedrawDrawing(0);
  ASSERT_TRUE(s.canvas.SavePicture(testsupport::PicturePath(s.Dir(), "render_all_types.png")));

  std::set<long> seen;
  for (std::uint32_t p : s.canvas.Pixels()) {
    // A pixel has red in its third byte and a colour has it in the lowest, so the two outer bytes
    // are swapped and the top one dropped: 0xFF0000 becomes 0x0000FF, the red of the last punch.
    const long c = static_cast<long>(((p >> 16) & 255) | (p & 0xFF00) | ((p & 255) << 16));
    seen.insert(c);
  }
  // The match is exact, so each colour needs at least one pixel of its pure value; blended edge
  // pixels do not count. The set holds a value once, so count gives 1 or 0 however many pixels
  // have it.
  for (long c : {Colours.GeometryColour, Colours.ShapesInsideColour, Colours.ShapesOutsideColour, Colours.PunchToolingColour,
                 Colours.ToolPathColour, Colours.FirstPunchColour, Colours.LastPunchColour,
                 Colours.MachineFunctionsColour, Colours.BendLinesColour, Colours.DirectionArrowsColour})
    EXPECT_EQ(seen.count(c), 1u) << std::hex << c;
}

}  // namespace
