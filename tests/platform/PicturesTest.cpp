// Button pictures: reading and drawing SVG, fitting a button, greying when
// disabled; and whether a control shows whole on its form.

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <string>

#include "TestSupport.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Menu.h"
#include "platform/Pictures.h"
#include "platform/Testing.h"

namespace {

using namespace platform;

// A 24 x 24 drawing whose left half is filled red.
const char* kHalfRed =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<rect x=\"0\" y=\"0\" width=\"12\" height=\"24\" fill=\"#ff0000\"/></svg>";
// Red all over, so every part of a button that shows this drawing counts in RedPixelsOn; a
// half-filled one would give no firm lower bound.
const char* kAllRed =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<rect x=\"0\" y=\"0\" width=\"24\" height=\"24\" fill=\"#ff0000\"/></svg>";

TEST(Pictures, CoverageOfAPictureByItsContentAndBox) {
  testsupport::TempFolder folder;
  struct Case {
    const char* what;
    std::string content;  // empty: no file at all
    // The box the picture is drawn into, in pixels.
    int width, height;
    // Pixels of that box the drawing should paint. The 24 x 24 drawing in a 48 x 48 box doubles
    // both ways, so its red half takes 24 x 48 = 1152.
    int covered;
  };
  const Case cases[] = {
      {"half filled", kHalfRed, 24, 24, 12 * 24},
      // Drawn in a wide box the picture keeps its proportions: a 24 x 24
      // square in the middle, half of it covered.
      {"half filled in a wide box", kHalfRed, 48, 24, 12 * 24},
      {"drawn at twice the size", kHalfRed, 48, 48, 24 * 48},
      {"nothing drawn", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\"/>", 24, 24, 0},
      {"not a picture", "GIF89a\x01\x02garbage", 24, 24, 0},
      {"missing file", "", 24, 24, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has a file name of its own, p0.svg onwards, so the missing file's path cannot hit
    // a picture written by an earlier case.
    const std::string path = folder.file("p" + std::to_string(n++) + ".svg");
    if (!c.content.empty()) testsupport::WriteTextFile(path, c.content);
    EXPECT_EQ(PictureCoverage(path, c.width, c.height), c.covered);
  }
}

// The red pixels inside a control's rectangle in a picture of its form.
int RedPixelsOn(Form& form, const Control& control, const std::string& png) {
  EXPECT_TRUE(form.SaveImage(png));
  const QImage image(QString::fromStdString(png));
  // Left and Top count from the form's inner area, while the saved picture may have rows above it.
  // Those rows are the picture's height less ScaleHeight, and the rectangle moves down by as many.
  const QRect area(TwipsToPixels(control.Left()), TwipsToPixels(control.Top()) + image.height() -
                                                       TwipsToPixels(form.ScaleHeight()),
                   TwipsToPixels(control.Width()), TwipsToPixels(control.Height()));
  int red = 0;
  // QRect's bottom() and right() are the last row and column inside it, so the loops run up to and
  // including them: 23 pixels from 20 end at 42.
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      // The limits leave room for edge pixels blended with the button's face. A grey has three
      // equal parts and can never pass.
      if (qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80) ++red;
    }
  return red;
}

TEST(Pictures, AButtonPictureFillsTheButtonAndGreysWhenDisabled) {
  testsupport::TempFolder folder;
  const std::string picture = folder.file("red.svg");
  testsupport::WriteTextFile(picture, kAllRed);
  Form form("PanelForm");
  form.SetClientSize(3000, 1500);
  auto& button = form.Add<CommandButton>("FileButton", 1);
  // The picture is given before the button has its size; it follows it.
  button.SetPicture(picture);
  button.Move(300, 300, 345, 315);
  auto& snap = form.Add<CheckBox>("SnapCheck");
  snap.SetButtonStyle(true, picture);
  // 22 x 54 pixels, tall and narrow: here the width bounds the square picture, where the other
  // button is bounded by its height.
  snap.Move(1200, 300, 330, 810);
  EXPECT_EQ(button.Picture(), picture);
  EXPECT_EQ(snap.Picture(), picture);
  form.Show();
  YieldToEvents();
  // 23 x 21 pixels less the margin of the bevel: a square of 17.
  EXPECT_GE(RedPixelsOn(form, button, folder.file("on.png")), 15 * 15);
  EXPECT_GE(RedPixelsOn(form, snap, folder.file("snap.png")), 15 * 15);
  button.SetEnabled(false);
  snap.SetEnabled(false);
  // Exactly none, not just fewer: one pixel left in red would mean the picture was greyed only in
  // part.
  EXPECT_EQ(RedPixelsOn(form, button, folder.file("off.png")), 0);
  EXPECT_EQ(RedPixelsOn(form, snap, folder.file("snapoff.png")), 0);
  // Turning the box back into a plain check box and into a button again
  // keeps the picture.
  snap.SetEnabled(true);
  snap.SetButtonStyle(false);
  // No path is given this time, so the red counted next can only come from the picture handed over
  // at the first call.
  snap.SetButtonStyle(true);
  EXPECT_GE(RedPixelsOn(form, snap, folder.file("again.png")), 15 * 15);
  form.Unload();
}

// Each place counts from the control's parent. The button starts at 3000 + 60 + 60 = 3120 across
// and 0 + 240 + 200 = 440 down on the form, and ends at 3465 and 755. Each step below changes one
// thing, and later steps build on what earlier ones put back.
TEST(Testing, ShownWholeSeesHiddenClippedAndCoveredControls) {
  Form form("CAM");
  form.SetClientSize(6000, 4500);
  auto& panel = form.Add<Panel>("QuickPanel", 1);
  panel.Move(3000, 0, 945, 3000);
  auto& frame = panel.Add<Frame>("FileFrame");
  frame.Move(60, 240, 825, 900);
  auto& button = frame.Add<CommandButton>("FileButton", 1);
  button.Move(60, 200, 345, 315);
  EXPECT_FALSE(ShownWhole(button)) << "the form is not shown";
  form.Show();
  YieldToEvents();
  EXPECT_TRUE(ShownWhole(button));
  panel.SetVisible(false);
  EXPECT_FALSE(ShownWhole(button)) << "its panel is hidden";
  panel.SetVisible(true);
  // 600 + 345 = 945, past the frame's width of 825.
  button.Move(600, 200, 345, 315);
  EXPECT_FALSE(ShownWhole(button)) << "it sticks out of its frame";
  button.Move(60, 200, 345, 315);
  // The button now runs from 4440 to 4755, and the form ends at 4500.
  panel.Move(3000, 4000, 945, 3000);
  EXPECT_FALSE(ShownWhole(button)) << "the foot of the form cuts it off";
  panel.Move(3000, 0, 945, 6000);
  EXPECT_TRUE(ShownWhole(button)) << "only its panel runs past the foot of the form";
  auto& cover = form.Add<Panel>("Cover");
  // Made after the panel, so it stacks above it. It reaches 3100 across and 100 down: over the
  // panel's corner, short of the button at 3120 and 440.
  cover.Move(2000, 0, 1100, 100);
  EXPECT_TRUE(ShownWhole(button)) << "a control above covers its panel but not the button";
  // Now it spans 2000 to 4000 across and 0 to 1000 down, with the whole button under it.
  cover.Move(2000, 0, 2000, 1000);
  EXPECT_FALSE(ShownWhole(button)) << "a control stacked above covers its panel";
  // Only the stacking order changes; the cover still lies over the same place.
  panel.BringToFront();
  EXPECT_TRUE(ShownWhole(button));
  button.Move(60, 200, 0, 315);
  EXPECT_FALSE(ShownWhole(button)) << "it has no width";
  form.Unload();
}

TEST(Form, ClientSizeCountsAMenuBarMadeBeforeTheWindowIsShown) {
  Form form("CAM");
  form.SetResizable(true);
  form.AddMenu("FileMenu", "&File").Add("ExitItem", "E&xit");
  // The size is asked for with the menu already there but nothing laid out yet. The bar's height
  // has to come on top of the 4500, or ScaleHeight would fall short by it once shown.
  form.SetClientSize(6000, 4500);
  form.Show();
  YieldToEvents();
  EXPECT_EQ(form.ScaleWidth(), 6000);
  EXPECT_EQ(form.ScaleHeight(), 4500);
  form.Unload();
}

TEST(Form, AMenuBarThatAppearsRaisesResizeWithTheSmallerArea) {
  Form form("CAM");
  form.SetResizable(true);
  Menu& file = form.AddMenu("FileMenu", "&File");
  file.Add("ExitItem", "E&xit");
  // The form's only menu is hidden, so no bar takes room and the full 4500 is there at first.
  file.SetVisible(false);
  form.SetClientSize(6000, 4500);
  int heightSeen = 0;
  // Records the height as the handler sees it, which shows that the new area is already in force
  // when Resize is raised.
  form.Resize = [&] { heightSeen = form.ScaleHeight(); };
  form.Show();
  YieldToEvents();
  ASSERT_EQ(form.ScaleHeight(), 4500);
  // Clears what the showing itself may have recorded; the last check then needs a Resize raised by
  // the menu. No events are yielded after SetVisible, so it must come within that call.
  heightSeen = 0;
  file.SetVisible(true);
  EXPECT_LT(form.ScaleHeight(), 4500);
  EXPECT_EQ(heightSeen, form.ScaleHeight());
  form.Unload();
}

}  // namespace

// This test stands outside the unnamed namespace, yet the platform names are found: the using
// directive in there reaches the rest of the file.
TEST(Testing, CaptionShownWholeSeesTextsCutByTheirControl) {
  Form form("Captions");
  form.SetClientSize(9000, 4500);
  auto& label = form.Add<Label>("Caption");
  label.SetCaption("Sweep Direction");
  auto& check = form.Add<CheckBox>("Check");
  check.SetCaption("Towards Clamps");
  auto& option = form.Add<OptionButton>("Option");
  option.SetCaption("Bottom Right");
  auto& frame = form.Add<Frame>("Framed");
  frame.SetCaption(" Initial Corner And Sweep ");
  auto& combo = form.Add<ComboBox>("Corners");
  for (const char* c : {"Top Left", "Bottom Right"}) combo.AddItem(c);
  // The shorter item is the one selected, while the case is about the longest in the list.
  combo.SetListIndex(0);
  auto& list = form.Add<ListBox>("Rows");
  list.AddItem("Rad-Rect 40x40r5");
  auto& button = form.Add<CommandButton>("Button");
  button.SetCaption("Convert Punches");
  struct Case {
    const char* why;
    Control* control;
    // Narrow must cut the text and wide must show it whole; 600 twips are 40 pixels.
    int narrow, wide;  // widths in twips
  } cases[] = {
      {"a label", &label, 600, 3000},       {"a check box", &check, 600, 3000},
      {"an option button", &option, 600, 3000}, {"a frame's title", &frame, 600, 5000},
      {"a combo box's longest item", &combo, 900, 3000}, {"a list box's row", &list, 600, 4000},
      {"a command button", &button, 600, 3000},
  };
  form.Show();
  YieldToEvents();
  int top = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    c.control->Move(60, top, c.narrow, 420);
    EXPECT_FALSE(CaptionShownWhole(*c.control));
    c.control->Move(60, top, c.wide, 420);
    EXPECT_TRUE(CaptionShownWhole(*c.control));
    // Rows 600 apart for controls 420 high never overlap, and the seventh ends at 3600 + 420 =
    // 4020, inside the form's 4500.
    top += 600;
  }
  form.Unload();
}
