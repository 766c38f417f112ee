/*
 * Runs GoogleTest cases against a canvas control placed on a form, checking that the picture,
 * which drawing calls change, stays apart from the view, which lays overlays on top of it. Input
 * arrives as Qt mouse events, given to TranslateMouse or to the widget, or through the platform's
 * own key and click helpers, and is compared after conversion to user scale. Results are read back
 * from the surface's pixels, from image files loaded into a second surface, or from the region the
 * widget records as painted. Taking that region empties the record, so the repaint tests show the
 * form, run the event loop and discard the first paints before changing anything.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Keys.h"
#include "platform/Testing.h"
#include "platform/detail/CanvasWidget.h"

using platform::Canvas;
using platform::CanvasOverlay;
using platform::RgbColour;

namespace {

const long kYellow = RgbColour(255, 255, 0);
const long kWhite = RgbColour(255, 255, 255);
const long kBlack = 0;

// Colour of a pixel of an image file written by SaveView.
long ViewPixel(const std::string& path, int x, int y) {
  // The size equals that of the 100 by 100 canvas whose view is read here, so x and y are pixels
  // of the view.
  platform::CanvasSurface s(100, 100);
  // Colours are red + 256 green + 65536 blue and so never negative; -2 makes a failed load differ
  // from black, which is 0.
  if (!s.LoadPicture(path)) return -2;
  return s.PixelColour(x, y);
}

// A form holding one canvas named "Draw" of the given pixel size.
struct CanvasForm {
  CanvasForm(int w, int h) : canvas(&form.Add<Canvas>("Draw")) {
    // The form is sized in twips and the canvas in pixels; both come to the same area, so the
    // canvas fills the form's client area.
    form.SetClientSize(w * platform::TwipsPerPixel, h * platform::TwipsPerPixel);
    canvas->SetPixelSize(w, h);
  }
  // Must stay declared before canvas: members are initialised in order of declaration, and the
  // initialiser of canvas calls form.Add.
  platform::Form form{"CanvasTestForm"};
  Canvas* canvas;
};

// The form shown and its first paints run, what they painted forgotten.
void ShowWithPaintsTaken(CanvasForm& f) {
  f.form.Show();
  QApplication::processEvents();
  // Taking the region also clears it. Otherwise the full paint of the first showing would be
  // counted against the first change a test makes.
  platform::detail::TakeCanvasPainted(*f.canvas);
}

// Expects the caller to have set the scale. The box and the circle are outlines, since the fill is
// transparent by default, and yellow is left for the overlays.
void DrawSomething(platform::CanvasSurface& s) {
  s.SetBackColor(kBlack);
  s.Cls();
  s.Box(0, 0, 80, 60, kWhite);
  s.Circle(40, 30, 20, RgbColour(0, 255, 255));
  s.Line(0, 0, 80, 60, RgbColour(255, 0, 0));
}

// Takes the picture's pixels once, then moves, shows and paints three kinds of overlay over it; an
// overlay drawn into the picture instead of the view would make a later comparison fail.
TEST(Canvas, OverlaysNeverChangeThePicture) {
  testsupport::TempFolder dir;
  CanvasForm f(100, 100);
  Canvas* canvas = f.canvas;
  platform::CanvasSurface& s = canvas->Surface();
  s.SetScale(-10, 90, 100, -100);  // Y up
  DrawSomething(s);
  // A plain auto makes this a copy of the pixels, so later changes to the surface can't reach it.
  const auto picture = s.Pixels();

  // The kind is left at its default, which MoveLineOverlay below relies on being a line.
  CanvasOverlay band;
  band.borderColour = kYellow;
  band.name = "ElastiLine";
  const int line = canvas->AddOverlay(band);
  CanvasOverlay window;
  window.kind = platform::kOverlayRectangle;
  window.borderColour = kYellow;
  window.borderStyle = platform::kStyleDot;
  const int rect = canvas->AddOverlay(window);
  CanvasOverlay marker;
  marker.kind = platform::kOverlayCircle;
  marker.borderColour = kYellow;
  marker.name = "SnapShape(1)";
  const int circle = canvas->AddOverlay(marker);
  EXPECT_EQ(canvas->FindOverlay("ElastiLine"), line);
  EXPECT_EQ(canvas->FindOverlay("SnapShape(1)"), circle);
  // The rectangle was added without a name, and a name that no overlay bears gives -1 rather than
  // an id.
  EXPECT_EQ(canvas->FindOverlay("WindowRect"), -1);

  for (int step = 0; step < 5; ++step) {
    canvas->MoveLineOverlay(line, 0, 0, 10.0 * step, 50);
    canvas->ShowOverlay(line, true);
    canvas->MoveShapeOverlay(rect, 5, 70, 10.0 * step + 5, 40);
    // Visible at steps 0, 2 and 4 and hidden at 1 and 3, so both changes are painted. The last
    // step leaves it visible, and all three overlays are in the first saved view.
    canvas->ShowOverlay(rect, step % 2 == 0);
    canvas->MoveShapeOverlay(circle, 20 + step, 40, 10, 10);
    canvas->ShowOverlay(circle, true);
    f.form.Show();
    // The refresh and the event loop make the widget really paint before the comparison; without
    // them the overlays might not have been drawn yet.
    canvas->Refresh();
    QApplication::processEvents();
    EXPECT_EQ(s.Pixels(), picture) << "step " << step;
  }
  // The view shows them; hiding them gives the picture back.
  const std::string shown = dir.file("shown.png"), hidden = dir.file("hidden.png");
  ASSERT_TRUE(canvas->SaveView(shown));
  canvas->ShowOverlay(line, false);
  canvas->ShowOverlay(rect, false);
  canvas->ShowOverlay(circle, false);
  ASSERT_TRUE(canvas->SaveView(hidden));
  EXPECT_NE(testsupport::ReadWholeFile(shown), testsupport::ReadWholeFile(hidden));
  // The view without overlays is compared by pixels, not by file bytes, and must equal the picture
  // copied at the start.
  platform::CanvasSurface again(100, 100);
  ASSERT_TRUE(again.LoadPicture(hidden));
  EXPECT_EQ(again.Pixels(), picture);
  EXPECT_EQ(s.Pixels(), picture);
}

// A rectangle's top is its upper edge on the screen: with Y up the larger
// Y, otherwise the smaller.
TEST(Canvas, ShapeOverlayTopIsTheUpperEdgeInBothYDirections) {
  testsupport::TempFolder dir;
  for (double height : {-100.0, 100.0}) {
    CanvasForm f(100, 100);
  Canvas* canvas = f.canvas;
    platform::CanvasSurface& s = canvas->Surface();
    s.SetScale(0, height < 0 ? 100 : 0, 100, height);
    s.SetBackColor(kBlack);
    s.Cls();
    CanvasOverlay r;
    r.kind = platform::kOverlayRectangle;
    r.borderColour = kYellow;
    r.visible = true;
    // Corners (10, 50) and (30, 80): top is 80 with Y up, 50 with Y down.
    r.left = 10;
    r.top = height < 0 ? 80 : 50;
    r.width = 20;
    r.height = 30;
    canvas->AddOverlay(r);
    const std::string path = dir.file("rect.png");
    ASSERT_TRUE(canvas->SaveView(path));
    // The expected row counts from the top of the view: with Y up 100 - 80 = 20, with Y down
    // simply 50. The rectangle is 30 high, so it reaches down to row 50 or 80.
    const int top = height < 0 ? 20 : 50;  // pixel row of the upper edge
    // Three probes: column 20 is the middle of the upper edge, column 10 is the left edge 15 rows
    // down, and the last is the centre, which keeps the background because an overlay is not
    // filled by default.
    EXPECT_EQ(ViewPixel(path, 20, top), kYellow) << "height " << height;
    EXPECT_EQ(ViewPixel(path, 10, top + 15), kYellow) << "height " << height;
    EXPECT_EQ(ViewPixel(path, 20, top + 15), kBlack) << "height " << height;
  }
}

// ---------------------------------------------------------------------------
// Mouse translation.

struct MouseCase {
  const char* name;
  QEvent::Type type;
  Qt::MouseButton button;
  // The buttons still down after the event, as Qt reports them: a release leaves out its own
  // button. So middle_up_ctrl holds none and still wants button 4, taken from the button that
  // changed.
  Qt::MouseButtons held;
  Qt::KeyboardModifiers modifiers;
  double px, py;
  // Both are sums of bits. Buttons: left 1, right 2, middle 4; keys: shift 1, ctrl 2, alt 4.
  int wantButton, wantShift;
};

// A press or release wants the one button that changed, a move the sum of those held: left and
// right give 1 + 2 = 3. The back button has no bit and gives 0.
const MouseCase kMouseCases[] = {
    {"left_down", QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, 10, 20, 1, 0},
    {"right_down_shift", QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton,
     Qt::ShiftModifier, 0, 0, 2, 1},
    {"middle_up_ctrl", QEvent::MouseButtonRelease, Qt::MiddleButton, Qt::NoButton,
     Qt::ControlModifier, 50, 50, 4, 2},
    {"left_up_shift_ctrl", QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton,
     Qt::ShiftModifier | Qt::ControlModifier, 99, 99, 1, 3},
    {"down_alt", QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Qt::AltModifier, 5, 5, 1, 4},
    {"move_none", QEvent::MouseMove, Qt::NoButton, Qt::NoButton, Qt::NoModifier, 30, 40, 0, 0},
    {"move_left_right", QEvent::MouseMove, Qt::NoButton, Qt::LeftButton | Qt::RightButton,
     Qt::NoModifier, 30, 40, 3, 0},
    {"move_all_buttons_all_keys", QEvent::MouseMove, Qt::NoButton,
     Qt::LeftButton | Qt::RightButton | Qt::MiddleButton,
     Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, 1, 2, 7, 7},
    {"back_button", QEvent::MouseButtonPress, Qt::BackButton, Qt::BackButton, Qt::NoModifier, 1, 1, 0, 0},
};

class CanvasMouseTranslation : public ::testing::TestWithParam<MouseCase> {};

TEST_P(CanvasMouseTranslation, ButtonsShiftAndUserPoint) {
  const MouseCase& c = GetParam();
  for (double height : {-50.0, 50.0}) {
    platform::CanvasSurface s(100, 100);
    // 50 units over 100 pixels is half a unit a pixel. Pixel (10, 20) becomes X = -25 + 5 = -20,
    // and Y = 50 - 10 = 40 with Y up or 10 with Y down.
    s.SetScale(-25, height < 0 ? 50 : 0, 100 / 2.0, height);
    const QPointF at(c.px, c.py);
    // No widget takes part, so the same point serves as the local and the global position.
    QMouseEvent e(c.type, at, at, c.button, c.held, c.modifiers);
    const auto m = platform::detail::TranslateMouse(e, s);
    EXPECT_EQ(m.button, c.wantButton);
    EXPECT_EQ(m.shift, c.wantShift);
    EXPECT_DOUBLE_EQ(m.x, -25 + c.px / 2);
    EXPECT_DOUBLE_EQ(m.y, height < 0 ? 50 - c.py / 2 : c.py / 2);
  }
}

// The case name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, CanvasMouseTranslation, ::testing::ValuesIn(kMouseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One handler call, kept in order of arrival. Click passes no arguments, so its entry holds zeros.
struct Seen {
  std::string what;
  int button, shift;
  double x, y;
};

TEST(Canvas, WidgetEventsReachTheHandlersInUserScale) {
  CanvasForm f(200, 100);
  Canvas* canvas = f.canvas;
  canvas->Surface().SetScale(0, 50, 100, -50);  // half a unit a pixel, Y up
  std::vector<Seen> seen;
  canvas->MouseDown = [&](int b, int s, double x, double y) { seen.push_back({"down", b, s, x, y}); };
  canvas->MouseMove = [&](int b, int s, double x, double y) { seen.push_back({"move", b, s, x, y}); };
  canvas->MouseUp = [&](int b, int s, double x, double y) { seen.push_back({"up", b, s, x, y}); };
  canvas->Click = [&] { seen.push_back({"click", 0, 0, 0, 0}); };
  f.form.Show();
  QWidget* w = platform::detail::CanvasQWidget(*canvas);
  ASSERT_NE(w, nullptr);
  // Sends straight to the widget and returns once the handlers have run, so no event loop is
  // needed. Shift is held in each event, which is why shift 1 is expected.
  auto send = [&](QEvent::Type t, Qt::MouseButton b, Qt::MouseButtons held, QPointF p) {
    QMouseEvent e(t, p, w->mapToGlobal(p), b, held, Qt::ShiftModifier);
    QApplication::sendEvent(w, &e);
  };
  send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(20, 10));
  send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPointF(40, 30));
  send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPointF(60, 50));
  // Three events give four entries: releasing the left button over the canvas adds a click, and it
  // comes after the mouse up.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].what, "down");
  EXPECT_EQ(seen[0].button, 1);
  EXPECT_EQ(seen[0].shift, 1);
  // Pixel (20, 10) is X = 20 / 2 = 10 and Y = 50 - 10 / 2 = 45; the move to row 30 gives Y = 35.
  EXPECT_DOUBLE_EQ(seen[0].x, 10);
  EXPECT_DOUBLE_EQ(seen[0].y, 45);
  EXPECT_EQ(seen[1].what, "move");
  EXPECT_EQ(seen[1].button, 1);
  EXPECT_DOUBLE_EQ(seen[1].y, 35);
  EXPECT_EQ(seen[2].what, "up");
  EXPECT_DOUBLE_EQ(seen[2].x, 30);
  EXPECT_EQ(seen[3].what, "click");

  seen.clear();
  // Simulate takes user coordinates and passes them on unscaled: 7 arrives as 7. A down alone
  // brings no click.
  canvas->Simulate(platform::MouseAction::Down, 2, 2, 7, 8);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].button, 2);
  EXPECT_EQ(seen[0].shift, 2);
  EXPECT_DOUBLE_EQ(seen[0].x, 7);
}

// The widget repaints on the screen only what changed: the rectangle of
// pixels copied into the picture, an overlay's place before and after it
// moved or was shown, nothing for an overlay hidden again; a primitive
// drawn, which tells no rectangle, repaints the whole widget.
TEST(Canvas, TheWidgetRepaintsOnlyWhatChanged) {
  CanvasForm f(400, 300);
  Canvas* canvas = f.canvas;
  platform::CanvasSurface& surface = canvas->Surface();
  // With Y down as well, overlay coordinates and the widget's pixels are the same numbers, so the
  // regions below can be written directly.
  surface.SetScale(0, 0, 400, 300);  // a unit a pixel
  CanvasOverlay box;
  box.kind = platform::kOverlayRectangle;
  box.left = 50;
  box.top = 60;
  box.width = 20;
  box.height = 10;
  box.borderColour = kYellow;
  box.visible = true;
  const int id = canvas->AddOverlay(box);
  ShowWithPaintsTaken(f);
  platform::CanvasSurface other(400, 300);
  other.SetBackColor(kBlack);
  other.Cls();
  // The order matters, as each case starts from what the one before left: the box is moved to
  // (200, 150), hidden there, and then hidden again with nothing left to repaint.
  struct Case {
    const char* name;
    std::function<void()> change;
    // An upper and a lower bound, as the exact margin of a repaint is left open. The outline of a
    // box 20 by 10 at (50, 60) includes both end columns and rows, so 21 by 11 pixels must be
    // covered, while 30 by 20 from (45, 55) may be.
    QRegion within;    // what the repaint may cover
    QRegion covering;  // what it must cover
  } cases[] = {
      {"a rectangle of pixels copied", [&] { surface.CopyPixels(other, 120, 80, 30, 15); }, QRegion(120, 80, 30, 15),
       QRegion(120, 80, 30, 15)},
      {"the box moved", [&] { canvas->MoveShapeOverlay(id, 200, 150, 20, 10); },
       QRegion(45, 55, 30, 20).united(QRegion(195, 145, 30, 20)),
       QRegion(50, 60, 21, 11).united(QRegion(200, 150, 21, 11))},
      {"the box hidden", [&] { canvas->ShowOverlay(id, false); }, QRegion(195, 145, 30, 20), QRegion(200, 150, 21, 11)},
      {"the box hidden again", [&] { canvas->ShowOverlay(id, false); }, QRegion(), QRegion()},
      {"a line drawn", [&] { surface.Line(10, 10, 20, 20, kBlack); }, QRegion(0, 0, 400, 300), QRegion(0, 0, 400, 300)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    QApplication::processEvents();
    const QRegion painted = platform::detail::TakeCanvasPainted(*canvas);
    // A union that adds nothing means containment: here painted lies inside within, and below
    // covering lies inside painted. An empty within therefore demands that nothing was painted.
    EXPECT_TRUE(c.within.united(painted) == c.within) << "beyond what changed";
    EXPECT_TRUE(painted.united(c.covering) == painted) << "short of what changed";
  }
  // The screen shows the picture's pixels where they changed.
  EXPECT_EQ(platform::detail::CanvasQWidget(*canvas)->grab().toImage().pixel(130, 90) & 0xFFFFFFu, 0u);
}

// A band of thin rectangles of pixels copied at once, as a region redraw
// copies a line's band: the widget repaints them all, in a few rectangles
// covering at most twice their pixels, and shows the pixels copied.
TEST(Canvas, ABandOfRectanglesCopiedAtOnceIsRepaintedInAFewCoveringThemAll) {
  CanvasForm f(400, 300);
  Canvas* canvas = f.canvas;
  platform::CanvasSurface& surface = canvas->Surface();
  surface.SetScale(0, 0, 400, 300);
  surface.SetBackColor(kWhite);
  surface.Cls();
  ShowWithPaintsTaken(f);
  platform::CanvasSurface other(400, 300);
  other.SetBackColor(kBlack);
  other.Cls();
  // Strips 4 pixels wide along a diagonal, each overlapping the next.
  std::vector<std::array<int, 4>> strips;
  // The strips united, to measure against. Neighbours stand side by side, 4 columns on and 3 rows
  // up, so the band holds 60 * 4 * 20 = 4800 pixels.
  QRegion band;
  for (int i = 0; i < 60; ++i) {
    strips.push_back({10 + 4 * i, 250 - 3 * i, 4, 20});
    band += QRect(10 + 4 * i, 250 - 3 * i, 4, 20);
  }
  // All strips go in one call, which lets the surface report them together instead of one change
  // at a time.
  surface.CopyPixels(other, strips);
  QApplication::processEvents();
  const QRegion painted = platform::detail::TakeCanvasPainted(*canvas);
  EXPECT_TRUE(painted.united(band) == painted) << "short of what changed";
  // The rectangles of a QRegion don't overlap, so adding their areas counts no pixel twice.
  const auto pixels = [](const QRegion& r) {
    long long n = 0;
    for (const QRect& a : r) n += static_cast<long long>(a.width()) * a.height();
    return n;
  };
  // At most 9600 pixels. One rectangle around the whole diagonal would be 240 by 197, or 47280, so
  // repainting the bounding box fails here, and repainting strip by strip fails the count below,
  // which must be under 30.
  EXPECT_LE(pixels(painted), 2 * pixels(band));
  EXPECT_LT(painted.rectCount(), static_cast<int>(strips.size()) / 2) << "repainted a strip at a time";
  const QImage shown = platform::detail::CanvasQWidget(*canvas)->grab().toImage();
  // Column 12 belongs to the first strip alone, rows 250 to 269: row 255 shows the black copied,
  // row 200 is still white.
  EXPECT_EQ(shown.pixel(12, 255) & 0xFFFFFFu, 0u);
  EXPECT_EQ(shown.pixel(12, 200) & 0xFFFFFFu, 0xFFFFFFu);
}

// The picture shows nothing of the keys' focus: the focus going to another
// control, to a dialog shown over the window and back, as when a dialog
// opens and closes, repaints none of it.
TEST(Canvas, TheFocusComingAndGoingRepaintsNothing) {
  CanvasForm f(400, 300);
  Canvas& draw = *f.canvas;
  draw.Surface().SetBackColor(kWhite);
  draw.Surface().Cls();
  auto& box = f.form.Add<platform::TextBox>("InptBox", 1);
  // Placed from pixel row 310, below the canvas's 300 rows, so that the text box's own painting
  // touches none of the canvas.
  box.Move(0, 310 * platform::TwipsPerPixel, 1200, 300);
  f.form.Show();
  // Focus is given before the first paints are taken, so whatever gaining it may paint is not
  // charged to the first step.
  draw.SetFocus();
  ShowWithPaintsTaken(f);
  // Without the focus here, the first step would not take it from the canvas and would prove
  // nothing.
  ASSERT_TRUE(draw.HasFocus());
  platform::Form dialog{"CanvasTestDialog"};
  auto& dialogBox = dialog.Add<platform::TextBox>("InptBox", 1);
  dialogBox.Move(0, 0, 1200, 300);
  // Run in order, each step starting from the focus the last one left. The lambdas hold the dialog
  // and the controls by reference, so those must outlive the loop.
  const struct Step {
    const char* name;
    std::function<void()> move;
  } steps[] = {
      {"to another control", [&] { box.SetFocus(); }},
      {"back to the canvas", [&] { draw.SetFocus(); }},
      {"to a dialog shown", [&] {
         dialog.Show();
         dialogBox.SetFocus();
       }},
      {"back from the dialog closed", [&] {
         dialog.Unload();
         // The form comes to the front first, because in Qt a widget holds the keyboard focus only
         // while its window is active.
         f.form.BringToFront();
         draw.SetFocus();
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.move();
    QApplication::processEvents();
    EXPECT_TRUE(platform::detail::TakeCanvasPainted(draw).isEmpty());
  }
  EXPECT_TRUE(draw.HasFocus());
}

TEST(Canvas, PointerAndSizeFollowTheProgram) {
  CanvasForm f(120, 80);
  Canvas* canvas = f.canvas;
  QWidget* w = platform::detail::CanvasQWidget(*canvas);
  canvas->SetMousePointer(platform::PointerCross);
  EXPECT_EQ(w->cursor().shape(), Qt::CrossCursor);
  canvas->SetMousePointer(platform::PointerHourglass);
  EXPECT_EQ(w->cursor().shape(), Qt::WaitCursor);
  EXPECT_EQ(canvas->MousePointer(), platform::PointerHourglass);
  canvas->SetMousePointer(platform::PointerArrow);
  EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);

  int resized = 0;
  canvas->Resize = [&] { ++resized; };
  canvas->SetPixelSize(300, 200);
  EXPECT_EQ(canvas->PixelWidth(), 300);
  EXPECT_EQ(canvas->Surface().PixelHeight(), 200);
  EXPECT_EQ(w->width(), 300);
  // Width and height change in one call, so the handler must run once and not once for each.
  EXPECT_EQ(resized, 1);
  // A resize of the window itself reaches the picture too.
  w->resize(150, 90);
  // Qt keeps back the resize event of a hidden widget until it is shown, so the form must be shown
  // and events run before the picture's new size can be read.
  f.form.Show();
  QApplication::processEvents();
  EXPECT_EQ(canvas->Surface().PixelWidth(), 150);
  EXPECT_EQ(canvas->Surface().PixelHeight(), 90);
  EXPECT_GE(resized, 2);
}

TEST(Canvas, MovedInTwipsItsPictureTakesTheSizeBeforeItIsShown) {
  platform::Form form("CAM");
  auto& draw = form.Add<Canvas>("Draw");
  draw.Move(0, 0, 6300, 5100);  // 420 x 340 pixels at 15 twips a pixel
  // Read without showing the form or running events: Move itself must have resized the picture, so
  // that drawing done before the form shows is not on the old size.
  EXPECT_EQ(draw.Surface().PixelWidth(), 420);
  EXPECT_EQ(draw.Surface().PixelHeight(), 340);
  // Reads back in twips, the unit given to Move, while the surface counts pixels.
  EXPECT_EQ(draw.Width(), 6300);
}

TEST(Canvas, KeysAndClicksTakeTheWayOfEveryControl) {
  CanvasForm f(200, 100);
  Canvas& draw = *f.canvas;
  draw.Surface().SetScale(0, 100, 200, -100);  // a unit a pixel, Y up
  std::vector<std::string> seen;
  int keyDown = 0;
  // The code is kept apart from the list, which records only the shift state, so entry 0 reads
  // "keydown 2" for Ctrl.
  draw.KeyDown = [&](int& code, int shift) {
    keyDown = code;
    seen.push_back("keydown " + std::to_string(shift));
  };
  draw.MouseDown = [&](int b, int s, double x, double y) {
    seen.push_back("down " + std::to_string(b) + " " + std::to_string(s) + " " +
                   std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)));
  };
  draw.MouseUp = [&](int b, int, double, double) { seen.push_back("up " + std::to_string(b)); };
  draw.Click = [&] { seen.push_back("click"); };
  draw.DblClick = [&] { seen.push_back("dblclick"); };
  f.form.Show();
  draw.SetFocus();
  platform::PressKey(draw, (platform::KeyF1 + 4), platform::CtrlMask);
  EXPECT_EQ(keyDown, (platform::KeyF1 + 4));
  // (30, 20) pixels from the top-left: user (30, 80).
  platform::ClickMouse(draw, platform::RightButton, platform::ShiftMask | platform::CtrlMask,
                       30 * platform::TwipsPerPixel, 20 * platform::TwipsPerPixel);
  platform::ClickMouse(draw, platform::LeftButton, 0, 10 * platform::TwipsPerPixel,
                       10 * platform::TwipsPerPixel);
  platform::DoubleClickMouse(draw, 10 * platform::TwipsPerPixel, 10 * platform::TwipsPerPixel);
  // The first six entries are checked exactly; what the double click adds after them is only
  // searched for "dblclick", leaving its order and number open.
  ASSERT_GE(seen.size(), 6u);
  EXPECT_EQ(seen[0], "keydown 2");
  // Right button 2, Shift and Ctrl 1 + 2 = 3, and Y = 100 - 20 = 80.
  EXPECT_EQ(seen[1], "down 2 3 30 80");
  EXPECT_EQ(seen[2], "up 2");
  // The left button's down follows the right button's up directly: a right click raises no Click.
  EXPECT_EQ(seen[3], "down 1 0 10 90");
  EXPECT_EQ(seen[4], "up 1");
  EXPECT_EQ(seen[5], "click");
  EXPECT_NE(std::find(seen.begin(), seen.end(), "dblclick"), seen.end());

  seen.clear();
  draw.SetEnabled(false);
  platform::ClickMouse(draw, platform::LeftButton);
  EXPECT_TRUE(seen.empty());
}

// The canvas with its picture and overlays, saved for a person to look at
// (canvas_view.png in the test's own folder).
TEST(Canvas, ViewWithOverlaysRendersToPng) {
  CanvasForm f(400, 260);
  Canvas* canvas = f.canvas;
  platform::CanvasSurface& s = canvas->Surface();
  s.SetScale(-20, 220, 340, -240);
  s.SetBackColor(kBlack);
  s.Cls();
  s.SetDrawStyle(platform::kStyleDashDot);
  s.Box(0, 0, 300, 200, RgbColour(180, 180, 180));
  s.SetDrawStyle(platform::kStyleSolid);
  for (int i = 0; i < 6; ++i) s.Circle(40 + i * 40, 100, 12, RgbColour(0, 255, 255));
  s.Line(20, 20, 280, 180, RgbColour(255, 255, 255));
  CanvasOverlay band;
  band.x1 = 20; band.y1 = 180; band.x2 = 200; band.y2 = 60;
  band.borderColour = kYellow;
  band.visible = true;
  canvas->AddOverlay(band);
  CanvasOverlay zoom;
  zoom.kind = platform::kOverlayRectangle;
  // With Y up the top is the larger Y, so this covers X 150 to 270 and Y 150 down to 70.
  zoom.left = 150; zoom.top = 150; zoom.width = 120; zoom.height = 80;
  zoom.borderColour = RgbColour(255, 0, 255);
  zoom.borderStyle = platform::kStyleDot;
  zoom.visible = true;
  canvas->AddOverlay(zoom);
  testsupport::TempFolder dir;
  const std::string png = testsupport::PicturePath(dir.path(), "canvas_view.png");
  ASSERT_TRUE(canvas->SaveView(png));
  // Only shows that a picture of some substance was written; how it looks is for the person
  // opening it.
  EXPECT_GT(testsupport::ReadWholeFile(png).size(), 500u);
}

// A form with a canvas among other controls: the form's picture shows the
// canvas's picture in place (canvas_form.png in the test's own folder).
TEST(Canvas, FormPictureShowsTheCanvas) {
  platform::Form form("CAM");
  form.SetCaption("Strovane");
  form.SetClientSize(6000, 4500);
  auto& draw = form.Add<Canvas>("Draw");
  draw.Move(300, 300, 5400, 3600);  // 360 x 240 pixels
  platform::CanvasSurface& s = draw.Surface();
  s.SetBackColor(kBlack);
  s.Cls();
  s.SetScale(-20, 220, 340, -240);
  s.SetDrawStyle(platform::kStyleDashDot);
  s.Box(0, 0, 300, 200, RgbColour(180, 180, 180));
  s.SetDrawStyle(platform::kStyleSolid);
  s.Circle(150, 100, 60, RgbColour(0, 255, 0));
  s.Line(0, 0, 300, 200, RgbColour(255, 255, 0));
  form.Show();
  draw.Refresh();
  testsupport::TempFolder dir;
  const std::string png = testsupport::PicturePath(dir.path(), "canvas_form.png");
  ASSERT_TRUE(form.SaveImage(png));
  // The same size as the form's picture: 6000 by 4500 twips are 400 by 300 pixels. The canvas
  // starts at (20, 20), and the point probed in it lies left of the drawn box, where X is about
  // -18, so only background is there.
  platform::CanvasSurface shot(400, 300);
  ASSERT_TRUE(shot.LoadPicture(png));
  // Inside the canvas the background is black; outside it is the form's.
  EXPECT_EQ(shot.PixelColour(20 + 2, 20 + 120), kBlack);
  // Outside the canvas, which begins 20 pixels in from the left and the top.
  EXPECT_NE(shot.PixelColour(5, 5), kBlack);
}

}  // namespace
