// Where a frame draws the characters of its caption and a list box the
// texts of its items, checked against the pixels drawn.

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <string>

#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/detail/Native.h"

namespace {

using namespace platform;

QImage Picture(const Control& control) {
  QWidget* w = detail::ControlWidget(control);
  return w->grab().toImage();
}

// The first pixel column, from the left, where two pictures of the same
// size differ in rows [top, bottom); -1 where they do not.
int FirstDifference(const QImage& a, const QImage& b, int top, int bottom) {
  for (int x = 0; x < std::min(a.width(), b.width()); ++x)
    for (int y = top; y < std::min({bottom, a.height(), b.height()}); ++y)
      if (a.pixel(x, y) != b.pixel(x, y)) return x;
  return -1;
}

TEST(TextPlace, AFramesCaptionCharactersStandWhereItSays) {
  Form form("HeadingForm");
  form.SetClientSize(9000, 3000);
  auto& full = form.Add<Frame>("Full");
  auto& part = form.Add<Frame>("Part");
  for (Frame* f : {&full, &part}) f->Move(120, 120, 6000, 1200);
  const std::string heading = " Shape             Size                   Angle   Station ";
  full.SetText(heading);
  form.Show();
  YieldToEvents();
  for (const char* word : {"Size", "Angle", "Station"}) {
    SCOPED_TRACE(word);
    const std::size_t at = heading.find(word);
    // The same caption cut before the word: the pictures differ from where
    // the word is drawn.
    part.SetText(heading.substr(0, at));
    YieldToEvents();
    const int drawn = FirstDifference(Picture(full), Picture(part), 0, 30);
    ASSERT_GE(drawn, 0);
    EXPECT_LE(std::abs(TwipsToPixels(full.CaptionLeft(at)) - drawn), 2);
  }
  EXPECT_LT(full.CaptionLeft(0), full.CaptionLeft(1));
  form.Unload();
}

TEST(TextPlace, AListBoxsTextsBeginWhereItSays) {
  Form form("ListTextForm");
  form.SetClientSize(6000, 3000);
  auto& list = form.Add<ListBox>("Filled");
  list.Move(120, 120, 2400, 1500);
  list.AddItem("Wide");
  form.Show();
  YieldToEvents();
  // The first column of the item's row with a dark (text) pixel.
  const QImage picture = Picture(list);
  int drawn = -1;
  for (int x = 0; x < picture.width() && drawn < 0; ++x)
    for (int y = 2; y < 20; ++y)
      if (qGray(picture.pixel(x, y)) < 100) {
        drawn = x;
        break;
      }
  ASSERT_GE(drawn, 0);
  EXPECT_LE(std::abs(TwipsToPixels(list.TextLeft()) - drawn), 2);
  form.Unload();
}

}  // namespace
