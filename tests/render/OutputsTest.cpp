// One tooled drawing drawn on the screen, printed to PDF and exported as
// DXF: the three outputs hold the same lines, circles and arcs.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "RenderSession.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "platform/Printer.h"
#include "render/DrawEntity.h"
#include "canvas_core/DxfWriter.h"
#include "canvas_core/Primitives.h"
#include "workfiles/SessionState.h"

using namespace rendertest;
using core::EntityRecord;
using platform::PrimitiveKind;
using platform::PrimitiveRecord;

namespace {

// One DXF entity as read back.
struct DxfEntity {
  std::string Kind;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, Radius = 0, Start = 0, End = 0;
};

// The text is split into lines first, then read two at a time: an even index holds the group code,
// the next line its value. Code 0 starts a new entry and later codes fill the entry last started.
// Section marks and the end mark also come as code 0, so they become entries too, and the caller
// picks by Kind.
std::vector<DxfEntity> ReadDxf(const std::string& text) {
  std::vector<std::string> items;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // With CRLF line ends getline leaves the carriage return on the line; "LINE" or "10" with it
    // attached would match no comparison here or in the test.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    items.push_back(line);
  }
  std::vector<DxfEntity> out;
  for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
    const std::string& code = items[i];
    // Parsed before the code is known: for a value that is text strtod gives 0, and the code 0
    // branch reads the text itself.
    const double v = std::strtod(items[i + 1].c_str(), nullptr);
    if (code == "0") {
      out.push_back({items[i + 1]});
    } else if (out.empty()) {
      // Pairs ahead of the first code 0 have no entry to go to, and back() on an empty vector is
      // undefined.
      continue;
    } else if (code == "10") {
      out.back().X1 = v;
    } else if (code == "20") {
      out.back().Y1 = v;
    } else if (code == "11") {
      out.back().X2 = v;
    } else if (code == "21") {
      out.back().Y2 = v;
    } else if (code == "40") {
      out.back().Radius = v;
    } else if (code == "50") {
      out.back().Start = v;
    } else if (code == "51") {
      out.back().End = v;
    }
  }
  return out;
}

constexpr double kPi = 3.14159265358979;

// An absolute tolerance, used for coordinates, radii and radians alike: 50 and 50.0005 match, 50
// and 50.002 do not.
bool Near(double a, double b) { return std::fabs(a - b) < 1e-3; }

// The direction counts: a line logged from its end to its start does not match, so the outputs
// must also agree on which end comes first.
bool HasLine(const std::vector<PrimitiveRecord>& log, double x1, double y1, double x2, double y2) {
  for (const PrimitiveRecord& r : log)
    if (r.kind == PrimitiveKind::Line && Near(r.x1, x1) && Near(r.y1, y1) && Near(r.x2, x2) && Near(r.y2, y2))
      return true;
  return false;
}

// fullCircle is not looked at, so an arc logged with the same centre and radius matches as well.
bool HasCircle(const std::vector<PrimitiveRecord>& log, double x, double y, double radius) {
  for (const PrimitiveRecord& r : log)
    if (r.kind == PrimitiveKind::Circle && Near(r.x1, x) && Near(r.y1, y) && Near(r.radius, radius)) return true;
  return false;
}

class OutputsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The circles counted in the test come from tools, so tooling has to be shown.
    View.ShowOptions[2] = -1;
    EntityRecord line = LineProfile(0, 0, 100, 0);
    s.Add(line);
    // Centre (100, 50) and radius 50: the start at 270 degrees is (100, 0), where the line before
    // it ends.
    s.Add(ArcProfile(100, 50, 50, 270, 90));
    EntityRecord punch = Punch(150, 150);
    punch.Tool = RoundTool(10);
    s.Add(punch);
    EntityRecord square = Punch(200, 150);
    square.Tool = RoundTool(8, 2);
    // Letter B gives the square tool whose four sides come out as lines. Turned by 30 degrees, no
    // side lies along an axis, so the corners compared are turned ones.
    square.Tool.Letter = "B";
    square.Tool.ToolAngle = 30;
    core::UpdateEntity(square);
    s.Add(square);
    EntityRecord nibbled = LineProfile(0, 200, 100, 200);
    nibbled.Tool = RoundTool(5, 3);
    // A pitch of 10 along a line of 100 gives 10 steps and so 11 hits, the 11 in the circle count.
    nibbled.Params[2] = 10;
    core::UpdateEntity(nibbled);
    s.Add(nibbled);
  }
  void DrawAll() {
    // Record 1 is the header, so the entities start at 2. The window passed is the same for all
    // three outputs; the flags and pointers set around the call choose where the primitives go.
    for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) DrawEntity(CanvasWindow::Main, n, s.Record(n), 1);
  }
  RenderSession s;
};

TEST_F(OutputsTest, ScreenPrinterAndDxfAgree) {
  DrawAll();
  // A copy, so the later passes cannot change what is compared.
  const std::vector<PrimitiveRecord> screen = s.canvas.Log();
  ASSERT_FALSE(screen.empty());

  // The printer page takes the screen's scale, as the print command does.
  const std::string pdf = s.Dir() + "Print.pdf";
  platform::Printer::SetPdfOutput(pdf);
  platform::Printer& printer = platform::Printer::Instance();
  printer.ScaleCorners(0, 1000, 1000, 0);
  // The printer is one shared instance: primitives left in its log would be counted in the size
  // check at the end.
  printer.ClearLog();
  printer.SetRecording(true);
  // Pointer and flag are set for this one pass and put back before the DXF pass, which draws
  // through the same calls.
  PrintOutput.Printer = &printer;
  View.PrintRenderActive = -1;
  DrawAll();
  View.PrintRenderActive = 0;
  PrintOutput.Reset();
  printer.SetRecording(false);
  const std::vector<PrimitiveRecord> paper = printer.Log();
  printer.ClearLog();
  EXPECT_TRUE(printer.EndDoc());
  platform::Printer::SetPdfOutput("");
  EXPECT_GT(platform::FileSize(pdf), 0);

  // Paper is black; it draws the arc with its own arc drawing, the screen
  // as chords.
  for (const PrimitiveRecord& r : paper) EXPECT_EQ(r.colour, 0);

  const std::string path = s.Dir() + "Export.dxf";
  platform::TextWriter out;
  ASSERT_TRUE(out.Open(path));
  // The export holds a plain pointer to this local writer, so it is reset before the writer goes.
  // The file is closed before it is read back, so that all its text is there.
  DxfExport.File = &out;
  View.DxfExportActive = -1;
  DrawAll();
  View.DxfExportActive = 0;
  DxfExport.Reset();
  ASSERT_TRUE(out.Close());
  const std::vector<DxfEntity> dxf = ReadDxf(testsupport::ReadWholeFile(path));

  int lines = 0, circles = 0, arcs = 0;
  // The search goes from the DXF to the other two, which alone would miss primitives that only
  // they hold; the counts after the loop cover that.
  for (const DxfEntity& e : dxf) {
    if (e.Kind == "LINE") {
      ++lines;
      EXPECT_TRUE(HasLine(screen, e.X1, e.Y1, e.X2, e.Y2)) << e.X1 << "," << e.Y1 << " " << e.X2 << "," << e.Y2;
      EXPECT_TRUE(HasLine(paper, e.X1, e.Y1, e.X2, e.Y2)) << e.X1 << "," << e.Y1 << " " << e.X2 << "," << e.Y2;
    } else if (e.Kind == "CIRCLE") {
      ++circles;
      EXPECT_TRUE(HasCircle(screen, e.X1, e.Y1, e.Radius)) << e.X1 << "," << e.Y1;
      EXPECT_TRUE(HasCircle(paper, e.X1, e.Y1, e.Radius)) << e.X1 << "," << e.Y1;
    } else if (e.Kind == "ARC") {
      ++arcs;
      // On the screen the arc is a chain of chords from its start to its end.
      double sx = 0, sy = 0, ex = 0, ey = 0;
      // The result is an offset from the centre: radius 50 at 270 degrees gives (0, -50), which
      // with the centre (100, 50) is (100, 0).
      core::PolarToXY(e.Radius, e.Start, sx, sy);
      core::PolarToXY(e.Radius, e.End, ex, ey);
      bool starts = false, ends = false;
      for (const PrimitiveRecord& r : screen) {
        if (r.kind != PrimitiveKind::Line) continue;
        // Only the two ends of the chain are checked, the start against a chord's first point and
        // the end against a chord's second, not the joints between.
        starts = starts || (Near(r.x1, e.X1 + sx) && Near(r.y1, e.Y1 + sy));
        ends = ends || (Near(r.x2, e.X1 + ex) && Near(r.y2, e.Y1 + ey));
      }
      EXPECT_TRUE(starts && ends) << e.Start << " " << e.End;
      // On paper it is one arc over the same angles (radians there).
      bool printed = false;
      for (const PrimitiveRecord& r : paper)
        printed = printed || (r.kind == PrimitiveKind::Circle && !r.fullCircle && Near(r.x1, e.X1) &&
                              Near(r.y1, e.Y1) && Near(r.radius, e.Radius) &&
                              Near(r.startAngle, e.Start * kPi / 180) && Near(r.endAngle, e.End * kPi / 180));
      EXPECT_TRUE(printed);
    }
  }
  // The untooled line, the four sides of the square tool; the round punch
  // and the nibbled line's hits; the arc profile.
  EXPECT_EQ(lines, 5);
  EXPECT_EQ(circles, 1 + 11);
  EXPECT_EQ(arcs, 1);
  int screenCircles = 0;
  // Only circles are compared by number with the screen, since the arc's chords add to its lines.
  for (const PrimitiveRecord& r : screen) screenCircles += r.kind == PrimitiveKind::Circle;
  EXPECT_EQ(screenCircles, circles);
  // 5 lines, 12 circles and 1 arc make 18: anything more on paper, or an arc printed in pieces,
  // fails here.
  EXPECT_EQ(paper.size(), static_cast<std::size_t>(lines + circles + arcs));
}

}  // namespace
