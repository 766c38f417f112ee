/*
 * Checks the two texts of the status line and how they reach the window. ComposeStatus makes them
 * from the prompt, the point, the job name, the datum and the unit; ShowStatus clears the line,
 * prints both texts and then refreshes through the session's Status links. The tests replace those
 * links with recorders, so each sets them before it calls ShowStatus.
 */
#include <gtest/gtest.h>

#include "CanvasSession.h"
#include "workfiles/EditSession.h"
#include "canvas_core/StatusBar.h"
#include "core/Settings.h"
#include "workfiles/SessionState.h"

using canvastest::CanvasSession;

namespace {

// One call and its expected texts. Relative -1 subtracts the datum and 0 leaves the point as it
// is. A coordinate of -9999 is left out of the right text. The prompt "M", with or without blanks
// around it, shows the job name, or "untitled" when there is none.
struct StatusRow {
  const char* Prompt;
  const char* Job;
  double X, Y;
  float DatumX, DatumY;
  bool Inch;
  std::int16_t Relative;
  const char* Left;
  const char* Right;
};

TEST(ShowStatus, TableOfLines) {
  const StatusRow rows[] = {
      {"M", "", 10.126, 20, 0, 0, false, -1, "  untitled", "   X : 10.13   Y : 20  "},
      {"M", "", 10.126, 20, 5, 5, false, -1, "  untitled", "   X : 5.13   Y : 15  "},
      {"M", "", 10.126, 20, 5, 5, false, 0, "  untitled", "   X : 10.13   Y : 20  "},
      {"M", "", 10.126, 20, 0, 0, true, -1, "  untitled", "   X : 0.399   Y : 0.787  "},
      {" M ", "PLATE12", 0, 0, 0, 0, false, -1, "  PLATE12", "   X : 0   Y : 0  "},
      {"Zoom", "PLATE12", -9999, 5, 3, 3, false, -1, "  Zoom", "   Y : 2  "},
      {"Pan", "", -9999, -9999, 3, 3, false, -1, "  Pan", "  "},
      {"Measure", "", -0.5, 3, 0, 0, false, -1, "  Measure", "   X : -0.5   Y : 3  "},
      {"   ", "", 1, 2, 0, 0, false, -1, "  ", "   X : 1   Y : 2  "},
  };
  // Metric values show at most two decimals: 10.126 gives 10.13, and less a datum of 5 it gives
  // 5.13. Inch values show three: 10.126 / 25.4 = 0.399.
  for (const StatusRow& r : rows) {
    CanvasSession s;
    Drawing.JobName = r.Job;
    MainSession.DatumOffsetX = r.DatumX;
    MainSession.DatumOffsetY = r.DatumY;
    Machine.InchUnits = r.Inch ? -1 : 0;
    const StatusTexts t = ComposeStatus(r.Prompt, r.X, r.Y, r.Relative);
    EXPECT_EQ(t.Left, r.Left) << r.Prompt;
    EXPECT_EQ(t.Right, r.Right) << r.Prompt;
  }
}

TEST(ShowStatus, DrawsTheLeftTextAtZeroAndTheRightOneEndingAtTheEdge) {
  CanvasSession s;
  struct Print {
    double X, Y;
    std::string Text;
  };
  std::vector<Print> prints;
  int clears = 0;
  MainSession.Links.Status.Clear = [&] { clears++; };
  MainSession.Links.Status.ScaleWidth = [] { return 400.0; };
  MainSession.Links.Status.ScaleHeight = [] { return 20.0; };
  // Two units per character make the right text's width easy to work out.
  MainSession.Links.Status.TextWidth = [](const std::string& t) { return 2.0 * static_cast<double>(t.size()); };
  MainSession.Links.Status.TextHeight = [](const std::string&) { return 12.0; };
  MainSession.Links.Status.Print = [&](double x, double y, const std::string& t) { prints.push_back({x, y, t}); };
  ShowStatus("Circle", 1, 2, 0);
  EXPECT_EQ(clears, 1);
  ASSERT_EQ(prints.size(), 2u);
  EXPECT_EQ(prints[0].X, 0);
  // The text is centred in height: (20 - 12) / 2 = 4.
  EXPECT_EQ(prints[0].Y, 4);
  EXPECT_EQ(prints[0].Text, "  Circle");
  const std::string right = "   X : 1   Y : 2  ";
  EXPECT_EQ(prints[1].Text, right);
  // The right text has 18 characters, 36 units wide, so it starts at 364 and ends at the edge.
  EXPECT_EQ(prints[1].X, 400 - 2.0 * right.size());
  EXPECT_EQ(prints[1].Y, 4);
}

// Each repaint at once waits for the screen to take what the window drew
// since: the line is shown once, with both texts drawn.
TEST(ShowStatus, ShowsTheLineOnceBothTextsDrawn) {
  CanvasSession s;
  std::vector<std::string> calls;
  MainSession.Links.Status.Clear = [&] { calls.push_back("clear"); };
  // Clears, prints and refreshes go into one list, so their order is checked along with the texts.
  MainSession.Links.Status.Print = [&](double, double, const std::string& t) { calls.push_back("print" + t); };
  MainSession.Links.Status.Refresh = [&] { calls.push_back("refresh"); };
  ShowStatus("Zoom", 3, 4, 0);
  const std::vector<std::string> expected = {"clear", "print  Zoom", "print   X : 3   Y : 4  ", "refresh"};
  EXPECT_EQ(calls, expected);
}

}  // namespace
