// The main canvas after a marking (Ctrl+A, Unmark All, a marking by window,
// one after another) is pixel for pixel the canvas a full redraw of the
// marks then held draws, on a canvas of 1920 x 1080 over a tooled drawing
// whose records overlap, with the tool path shown and hidden, the first
// and last hits and the centres shown or not, in the full view and zoomed
// so that records lie partly off the canvas. Where the last redraw drew
// its records on threads and the tool path is hidden, the marking
// recolours what that redraw drew instead of drawing the records again:
// each row says whether it does. Markings mixed with Oks, undos and redos,
// which draw only the region they changed over the picture, leave the
// pixels of a full redraw after each step too.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "CamFixture.h"
#include "Session.h"
#include "TestSupport.h"
#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/Settings.h"
#include "platform/Canvas.h"
#include "platform/CanvasSurface.h"
#include "platform/Keys.h"
#include "platform/Menu.h"
#include "platform/Testing.h"
#include "render/DrawEntity.h"
#include "ui/main/Cam.h"
#include "workfiles/Colours.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/EditSession.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

using camtest::CamFixture;

namespace {

core::ToolingBlock Tool(const char* letter, float size1, float size2, std::int16_t station) {
  core::ToolingBlock t;
  core::ClearToolingBlock(t);
  t.Tooled = -1;
  t.Letter = letter;
  t.Sizes[1] = size1;
  t.Sizes[2] = size2;
  t.StationNumber = station;
  t.StationType = 10;
  return t;
}

// Record i of a grid of small parts, each overlapping its neighbours: a
// nibbled line, a line pattern, an arc pattern, a punch, a line without
// tooling, in turn.
core::EntityRecord Part(int i) {
  const float x = static_cast<float>(10 + (i % 24) * 11);
  const float y = static_cast<float>(10 + (i / 24) * 4);
  core::EntityRecord r;
  core::ClearEntity(r);
  switch (i % 5) {
    case 0:
      r.Type = core::TypeLineProfile;
      r.Name = "Line Profile";
      r.Points[1] = {x, y};
      r.Points[3] = {x + 22, y + 1};
      r.Params[1] = 22;
      r.Params[2] = 2;
      r.Tool = Tool("A", 3, 0, 1);
      break;
    case 1:
      r.Type = core::TypeLinePattern;
      r.Name = "Line Pattern";
      r.Points[1] = r.Points[5] = {x, y + 2};
      r.Points[3] = r.Points[6] = {x + 20, y + 2};
      r.Tool = Tool("B", 1.5f, 0, 2);
      break;
    case 2:
      r.Type = core::TypeArcPattern;
      r.Name = "Arc Pattern";
      r.Points[4] = {x + 8, y + 2};
      r.Params[1] = 3.5f;
      r.Params[11] = 330;
      r.Tool = Tool("D", 1, 0.5f, 3);
      break;
    case 3:
      r.Type = core::TypePunch;
      r.Name = "Punch";
      r.Points[1] = r.Points[3] = r.Points[4] = {x + 5, y + 2};
      r.Tool = Tool("F", 4, 2, 4);
      break;
    default:
      r.Type = core::TypeLineProfile;
      r.Name = "Line Profile";
      r.Points[1] = {x - 3, y + 4};
      r.Points[3] = {x + 15, y - 1};
      break;
  }
  core::UpdateEntity(r);
  if (r.Type == core::TypeLinePattern) {
    r.IntParams[1] = 8;
    r.Params[2] = 2.5f;
    r.Params[10] = 0;
  } else if (r.Type == core::TypeArcPattern) {
    r.IntParams[1] = 9;
    r.Params[5] = 3.5f;
    r.Params[12] = 30;
    r.Params[13] = 0;
  }
  return r;
}

constexpr int kParts = 24 * 30;

struct Options {
  const char* name;
  bool path, ends, centres, zoomed;
  bool recolours;  // the marking recolours the last redraw's records
  // The direction arrows in the tooling colour: a tooled line profile's
  // arrows could not be told from its outline, a pattern's or a punch's
  // of that colour can (whose outlines alone a recolour changes). A
  // marking (of profiles too) is drawn again, an unmarking recoloured.
  bool arrowsInTooling = false;
};

const Options kOptions[] = {
    {"path hidden", false, false, false, false, true},
    {"path hidden, first and last hits and centres shown", false, true, true, false, true},
    {"path hidden, zoomed partly off the canvas", false, false, true, true, true},
    {"path shown", true, false, false, false, false},
    {"path shown, zoomed partly off the canvas", true, true, false, true, false},
    {"path hidden, the direction arrows in the tooling colour", false, false, false, false, true, true},
};

class MarkingPixels : public CamFixture {
 protected:
  void SetUp() override {
    CamFixture::SetUp();
    CamCanvas().SetPixelSize(1920, 1080);
    // Two threads, as on two cores: a drawing this small is otherwise
    // drawn on one.
    RedrawThreads = 2;
    arrows = Colours.DirectionArrowsColour;
  }
  void TearDown() override {
    Colours.DirectionArrowsColour = arrows;
    RedrawThreads = 0;
    CamFixture::TearDown();
  }

  long arrows = 0;  // the direction arrows' colour as set up

  // The drawing, every seventh part marked, under the options, drawn.
  void Drawing(const Options& o) {
    ASSERT_TRUE(WorkFiles.Main.Truncate(1));
    MainSession.RecordCount = MainSession.StoredRecordCount = 1;
    core::EntityRecord header = Record(1);
    header.Params[1] = 300;
    header.Params[2] = 140;
    // As a change's checkpoint writes it (as a drawing loaded has it).
    Put(1, workfiles::CheckpointHeader(MainSession, header));
    std::int32_t marked = 0;
    for (int i = 0; i < kParts; ++i) {
      core::EntityRecord r = Part(i);
      if (i % 7 == 3) {
        r.MarkFlag = -1;
        ++marked;
      }
      Add(r);
    }
    MainSession.MarkedCount = marked;
    Colours.DirectionArrowsColour = o.arrowsInTooling ? Colours.PunchToolingColour : arrows;
    View.ShowOptions[1] = -1;  // direction arrows
    View.ShowOptions[2] = -1;  // tooling
    View.ShowOptions[3] = o.centres ? -1 : 0;
    View.ShowOptions[4] = o.path ? -1 : 0;
    View.ShowOptions[5] = o.ends ? -1 : 0;
    MainSession.Zoomed = o.zoomed ? -1 : 0;
    if (o.zoomed) MainSession.ViewExtents = {40.5f, 95.3f, 185.2f, 17.9f};
    SessionRedraw(MainSession, 0);
  }

  static std::vector<std::uint32_t> Canvas() { return CamCanvas().Surface().Pixels(); }

  // The canvas as it stands against a full redraw of the records as they
  // stand: "" when every pixel is the same, else what differs.
  static std::string AgainstAFullRedraw() {
    const std::vector<std::uint32_t> shown = Canvas();
    RedrawDrawing(0);
    return testsupport::PixelDifference(shown, Canvas(), CamCanvas().Surface().PixelWidth());
  }

  // Some pixels of the canvas are the marked colour, and some the tooling
  // colour: the drawing is shown, marked in part.
  static std::size_t PixelsOf(long colour) {
    const std::uint32_t rgb = static_cast<std::uint32_t>(((colour & 255) << 16) | (colour & 0xFF00) | ((colour >> 16) & 255));
    std::size_t n = 0;
    for (const std::uint32_t p : Canvas()) n += (p & 0xFFFFFFu) == rgb;
    return n;
  }
};

// A marking by window over the middle of the drawing: the records wholly
// inside it, some overlapping records outside it.
void MarkByWindow(bool mark) {
  ASSERT_TRUE(CamMenu(mark ? "MarkItem" : "UnmarkItem", 5)->Choose());
  ASSERT_EQ(MainSession.CommandCode, mark ? kCommandMarkWindow : kCommandUnmarkWindow);
  CamCanvas().Simulate(platform::MouseAction::Down, 1, 0, 60.2, 30.7);
  CamCanvas().Simulate(platform::MouseAction::Move, 1, 0, 150.9, 80.1);
  CamCanvas().Simulate(platform::MouseAction::Up, 1, 0, 150.9, 80.1);
}

struct Step {
  const char* name;
  std::function<void()> run;
  bool marks = false;  // it marks records (or unmarks them)
};

const Step kSteps[] = {
    {"Ctrl+A", [] { platform::PressKey(CamCanvas(), 'A', platform::CtrlMask); }, true},
    {"Unmark All", [] { ASSERT_TRUE(CamMenu("UnmarkItem", 1)->Choose()); }},
    {"a marking by window", [] { MarkByWindow(true); }, true},
    {"another marking by window after it", [] {
       ASSERT_TRUE(CamMenu("MarkItem", 5)->Choose());
       CamCanvas().Simulate(platform::MouseAction::Down, 1, 0, 20.3, 60.4);
       CamCanvas().Simulate(platform::MouseAction::Move, 1, 0, 90.6, 120.2);
       CamCanvas().Simulate(platform::MouseAction::Up, 1, 0, 90.6, 120.2);
     }, true},
    {"an unmarking by window", [] { MarkByWindow(false); }},
    {"Ctrl+A after the window markings", [] { platform::PressKey(CamCanvas(), 'A', platform::CtrlMask); }, true},
    {"Unmark All after it", [] { ASSERT_TRUE(CamMenu("UnmarkItem", 1)->Choose()); }},
};

TEST_F(MarkingPixels, EachMarkingLeavesThePixelsOfAFullRedraw) {
  for (const Options& o : kOptions) {
    SCOPED_TRACE(o.name);
    ASSERT_NO_FATAL_FAILURE(Drawing(o));
    std::int32_t before = MainSession.MarkedCount;
    for (const Step& step : kSteps) {
      SCOPED_TRACE(step.name);
      const std::vector<std::uint32_t> was = Canvas();
      ASSERT_NO_FATAL_FAILURE(step.run());
      EXPECT_EQ(MainSession.CommandCode, 0);
      // The step changed marks, and the canvas with them.
      EXPECT_NE(MainSession.MarkedCount, before);
      before = MainSession.MarkedCount;
      EXPECT_TRUE(Canvas() != was);
      EXPECT_EQ(RedrawRecoloured, o.recolours && !(o.arrowsInTooling && step.marks));
      EXPECT_EQ(AgainstAFullRedraw(), "");
    }
  }
}

// The pictures compared show the drawing: tooled records in the tooling
// colour and marked ones in the marked colour, both in the same picture.
TEST_F(MarkingPixels, ThePicturesComparedShowTheDrawingMarkedInPart) {
  ASSERT_NO_FATAL_FAILURE(Drawing(kOptions[0]));
  ASSERT_NO_FATAL_FAILURE(MarkByWindow(true));
  EXPECT_TRUE(RedrawRecoloured);
  EXPECT_GT(PixelsOf(Colours.MarkedEntityColour), 2000u);
  EXPECT_GT(PixelsOf(Colours.PunchToolingColour), 2000u);
  EXPECT_GT(PixelsOf(Colours.GeometryColour), 500u);
}

// A circle of the circle dialog, tooled, at (x, y), through its Ok.
void CircleOk(const char* x, const char* y) {
  camtest::CircleThroughItsDialog(x, y, "9", testsupport::ToolBlock("A", 4));
}

// How a step brings the canvas up to the records.
enum class Drawn { Region, Recolour, Whole };

struct MixedStep {
  const char* name;
  std::function<void()> run;
  Drawn drawn;  // with the tool path hidden; shown, a recolour draws whole
};

// Each marking right after a full redraw recolours it, each marking after an
// Ok, undo or redo (which wrote records since the last full redraw) draws
// whole, and each Ok, undo and redo draws its region over the picture the
// step before left, recoloured or drawn whole.
const MixedStep kMixedSteps[] = {
    {"Ctrl+A", [] { platform::PressKey(CamCanvas(), 'A', platform::CtrlMask); }, Drawn::Recolour},
    {"a circle's Ok after it", [] { CircleOk("150.3", "70.6"); }, Drawn::Region},
    {"Unmark All after the Ok", [] { ASSERT_TRUE(CamMenu("UnmarkItem", 1)->Choose()); }, Drawn::Whole},
    {"a marking by window after it", [] { MarkByWindow(true); }, Drawn::Recolour},
    {"Ctrl+U after the marking", [] { platform::PressKey(Cam(), 'U', platform::CtrlMask); }, Drawn::Region},
    {"Ctrl+A after the undo", [] { platform::PressKey(CamCanvas(), 'A', platform::CtrlMask); }, Drawn::Whole},
    {"Unmark All after it", [] { ASSERT_TRUE(CamMenu("UnmarkItem", 1)->Choose()); }, Drawn::Recolour},
    {"Ctrl+R after the unmarking", [] { platform::PressKey(Cam(), 'R', platform::CtrlMask); }, Drawn::Region},
    {"a marking by window after the redo", [] { MarkByWindow(true); }, Drawn::Whole},
    {"another circle's Ok after it", [] { CircleOk("60.8", "50.2"); }, Drawn::Region},
    {"Ctrl+U after the Ok", [] { platform::PressKey(Cam(), 'U', platform::CtrlMask); }, Drawn::Region},
    {"Ctrl+U after the undo", [] { platform::PressKey(Cam(), 'U', platform::CtrlMask); }, Drawn::Region},
    {"a circle's Ok elsewhere after the undos", [] { CircleOk("220.4", "101.9"); }, Drawn::Region},
    // As many records as the marking's full redraw drew, one of them not
    // the one it drew.
    {"Ctrl+A after the Ok", [] { platform::PressKey(CamCanvas(), 'A', platform::CtrlMask); }, Drawn::Whole},
};

TEST_F(MarkingPixels, OkUndoRedoAndMarkingsOneAfterAnotherEachLeaveThePixelsOfAFullRedraw) {
  const std::size_t steps = sizeof kMixedSteps / sizeof kMixedSteps[0];
  for (const Options& o : {kOptions[0], kOptions[1], kOptions[3]}) {
    SCOPED_TRACE(o.name);
    // Each step after those before it, from the drawing drawn anew: the
    // comparison's full redraw would leave the next step another picture
    // to start from.
    for (std::size_t last = 0; last < steps; ++last) {
      SCOPED_TRACE(kMixedSteps[last].name);
      ASSERT_NO_FATAL_FAILURE(Drawing(o));
      ClearUndoSet(MainSession);
      ClearRedoSet(MainSession);
      for (std::size_t k = 0; k < last; ++k) ASSERT_NO_FATAL_FAILURE(kMixedSteps[k].run());
      const MixedStep& step = kMixedSteps[last];
      const std::vector<std::uint32_t> was = Canvas();
      RedrawRecoloured = false;
      RegionRecordsDrawn = -2;
      ASSERT_NO_FATAL_FAILURE(step.run());
      EXPECT_EQ(MainSession.CommandCode, 0);
      EXPECT_TRUE(Canvas() != was);
      const Drawn drawn = step.drawn == Drawn::Recolour && o.path ? Drawn::Whole : step.drawn;
      if (drawn == Drawn::Region) {
        EXPECT_GE(RegionRecordsDrawn, 1) << "drawn whole";
      } else {
        EXPECT_EQ(RedrawRecoloured, drawn == Drawn::Recolour);
      }
      EXPECT_EQ(AgainstAFullRedraw(), "");
    }
  }
}

}  // namespace
