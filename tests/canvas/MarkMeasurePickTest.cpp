// Window marking over entities marked already, the measure's boxes with a
// datum that differs in X and Y, and the pick's use of each of the six
// handle points of a candidate.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CanvasSession.h"
#include "canvas/CanvasMouse.h"
#include "canvas/MeasureForm.h"
#include "canvas/Picking.h"
#include "canvas/ViewCommands.h"
#include "core/Settings.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Keys.h"
#include "platform/Testing.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"

using canvastest::CanvasSession;

namespace {

core::EntityRecord Boxed(core::EntityRecord r, float x1, float y1, float x2, float y2) {
  r.Extents[1] = r.ToolExtents[1] = {x1, y1};
  r.Extents[2] = r.ToolExtents[2] = {x2, y2};
  return r;
}

core::EntityRecord BoxedLine(float x1, float y1, float x2, float y2) {
  return Boxed(canvastest::Line(x1, y1, x2, y2), std::min(x1, x2), std::min(y1, y2), std::max(x1, x2),
               std::max(y1, y2));
}

void Drag(std::int16_t code, double x1, double y1, double x2, double y2) {
  MainSession.CommandCode = code;
  CanvasMouseDown(MainSession, 1, 0, x1, y1);
  CanvasMouseMove(MainSession, 1, 0, x2, y2);
  CanvasMouseUp(MainSession, 1, 0, x2, y2);
}

std::int32_t MarkedInFile(CanvasSession& s) {
  std::int32_t n = 0;
  for (std::int32_t i = 2; i <= MainSession.RecordCount; ++i) n += s.Record(i).MarkFlag == -1 ? 1 : 0;
  return n;
}

}  // namespace

// The marked count stays the number of marked records: a window over
// records marked already leaves them and their count alone.
TEST(MarkWindowCount, EachEntityCountsOnce) {
  struct Case {
    const char* Name;
    std::vector<bool> MarkedBefore;  // the three lines inside the window
    std::int32_t Drawn;               // records the drag marks
  };
  const Case cases[] = {
      {"none marked", {false, false, false}, 3},
      {"one marked", {false, true, false}, 2},
      {"all marked", {true, true, true}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    CanvasSession s(1000, 500);
    std::int32_t before = 0;
    for (int i = 0; i < 3; ++i) {
      core::EntityRecord r = BoxedLine(10.0f + 30.0f * static_cast<float>(i), 10, 30.0f + 30.0f * static_cast<float>(i), 20);
      if (c.MarkedBefore[static_cast<std::size_t>(i)]) {
        r.MarkFlag = -1;
        ++before;
      }
      s.Add(r);
    }
    MainSession.MarkedCount = before;
    Drag(kCommandMarkWindow, 0, 0, 200, 100);
    EXPECT_EQ(MarkedInFile(s), 3);
    EXPECT_EQ(MainSession.MarkedCount, 3);
    // The canvas is drawn again once where the drag marked any, no record
    // on its own.
    EXPECT_TRUE(s.draws.empty());
    EXPECT_EQ(s.redraws.size(), c.Drawn > 0 ? 1u : 0u);
    // The same window again changes nothing.
    Drag(kCommandMarkWindow, 0, 0, 200, 100);
    EXPECT_EQ(MainSession.MarkedCount, 3);
    // Unmarking counts each marked record down once, and a second pass
    // finds nothing left to unmark.
    Drag(kCommandUnmarkWindow, 0, 0, 200, 100);
    EXPECT_EQ(MainSession.MarkedCount, 0);
    Drag(kCommandUnmarkWindow, 0, 0, 200, 100);
    EXPECT_EQ(MainSession.MarkedCount, 0);
    EXPECT_EQ(MarkedInFile(s), 0);
  }
}

namespace {

// The measure with a datum of (10, 4): the boxes show points against it.
class MeasureWithDatum : public ::testing::Test {
 protected:
  void SetUp() override {
    MainSession.Links.SetText = [](const std::string& f, const std::string& c, const std::string& t) {
      if (f != "MeasureForm") return;
      const auto open = c.find('(');
      MeasureForm().Get<platform::TextBox>("InptBox", std::stoi(c.substr(open + 1)))->SetText(t);
    };
    MainSession.Links.SetRubberLine = [this](double x1, double y1, double x2, double y2, bool) {
      rubber = {x1, y1, x2, y2};
    };
    MainSession.DatumOffsetX = 10;
    MainSession.DatumOffsetY = 4;
    MainSession.SavedCommandCode = kCommandCLine;
    MainSession.CommandCode = kCommandMeasureFirst;
    double x = 20, y = 30;
    CanvasMouseDown(MainSession, 1, 0, x, y);
    x = 23, y = 34;
    CanvasMouseMove(MainSession, 0, 0, x, y);
  }
  void TearDown() override {
    if (MeasureForm().Loaded()) MeasureForm().Unload();
  }
  std::vector<std::string> Boxes() {
    std::vector<std::string> v;
    for (int i = 1; i <= 8; ++i) v.push_back(MeasureForm().Get<platform::TextBox>("InptBox", i)->Text());
    return v;
  }
  void Type(int i, const std::string& text) {
    auto* box = MeasureForm().Get<platform::TextBox>("InptBox", i);
    box->GotFocus();
    box->SetText(text);
    box->LostFocus();
  }
  CanvasSession s;
  std::vector<double> rubber;  // the rubber line's ends as last shown
};

}  // namespace

TEST_F(MeasureWithDatum, BothPointsAreShownAgainstTheDatumOfTheirAxis) {
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"10", "26", "13", "30", "3", "4", "5", "53.13"}));
  // The second point moved again on the canvas.
  double x = 40, y = 14;
  CanvasMouseMove(MainSession, 0, 0, x, y);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"10", "26", "30", "10", "20", "-16", "25.612", "321.34"}));
}

TEST_F(MeasureWithDatum, TypedBoxesAreTakenAgainstTheDatumOfTheirAxis) {
  struct Case {
    int Box;
    const char* Text;
    std::vector<std::string> After;
    std::vector<double> Rubber;  // the points on the canvas
  };
  const Case cases[] = {
      {4, "40", {"10", "26", "13", "40", "3", "14", "14.318", "77.905"}, {20, 30, 23, 44}},
      {2, "20", {"10", "20", "13", "40", "3", "20", "20.224", "81.469"}, {20, 24, 23, 44}},
      {8, "0", {"10", "20", "30.224", "20", "20.224", "0", "20.224", "0"}, {20, 24, 40.224, 24}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Box);
    Type(c.Box, c.Text);
    EXPECT_EQ(Boxes(), c.After);
    ASSERT_EQ(rubber.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(rubber[k], c.Rubber[k], 1e-6) << k;
  }
}

TEST_F(MeasureWithDatum, EnterAndEscCloseTheDialogFromItsFirstShowAndItOpensWhereItLastStood) {
  for (int key : {platform::KeyReturn, platform::KeyEscape}) {
    SCOPED_TRACE(key);
    platform::Form& f = MeasureForm();
    if (!f.Loaded()) {
      MainSession.SavedCommandCode = kCommandCLine;
      MainSession.CommandCode = kCommandMeasureFirst;
      double x = 20, y = 30;
      CanvasMouseDown(MainSession, 1, 0, x, y);
    }
    ASSERT_TRUE(f.Loaded());
    // The key goes to a box: the buttons were never given the focus.
    platform::PressKey(*f.Get<platform::TextBox>("InptBox", 3), key);
    EXPECT_FALSE(f.Loaded());
    EXPECT_EQ(MainSession.CommandCode, kCommandCLine);
  }
  // Moved by the user, closed and opened again: where it stood.
  MainSession.CommandCode = kCommandMeasureFirst;
  double x = 20, y = 30;
  CanvasMouseDown(MainSession, 1, 0, x, y);
  platform::Form& f = MeasureForm();
  f.Move(1500, 2400);
  f.Unload();
  MainSession.CommandCode = kCommandMeasureFirst;
  CanvasMouseDown(MainSession, 1, 0, x, y);
  EXPECT_EQ(f.Left(), 1500);
  EXPECT_EQ(f.Top(), 2400);
}

namespace {

// Picks at the point and gives the record the pop-up menu was opened for.
std::int32_t PickAt(double x, double y) {
  std::int32_t picked = 0;
  MainSession.Links.OpenPopupMenu = [&picked](const std::string&) { picked = MainSession.PickedEntity; };
  double px = x, py = y;
  CanvasMouseDown(MainSession, 1, 0, px, py);
  return picked;
}

}  // namespace

// Two candidates under the click: the first has every point 20 away, the
// second has five points 40 away and one, handle k, on the click. Each
// handle point decides alike, the sixth as much as the first.
TEST(PickHandles, EveryOneOfTheSixPointsCounts) {
  for (int k = 1; k <= 6; ++k) {
    SCOPED_TRACE(k);
    CanvasSession s(1000, 500);
    core::EntityRecord near;
    core::ClearEntity(near);
    near.Type = core::TypeLineProfile;
    near.Name = "Line Profile";
    for (int j = 1; j <= 6; ++j) near.Points[j] = {520, 300};
    s.Add(Boxed(near, 400, 200, 600, 400));
    core::EntityRecord far = near;
    for (int j = 1; j <= 6; ++j) far.Points[j] = {540, 300};
    far.Points[k] = {500, 300};
    s.Add(Boxed(far, 400, 200, 600, 400));
    EXPECT_EQ(PickAt(500, 300), 3);
    const auto any = [](const core::EntityRecord&) { return true; };
    EXPECT_EQ(FindEntityAtPoint(MainSession, 500, 300, any), 3);
  }
}
