/*
 * Works out how many parts fit a rectangle on the sheet, where their grid starts and which lines
 * draw it. The state is a MultiPartWindow in millimetres, with the values that depend on the
 * part's orientation in slots 1 and 2 of its arrays. A change of the part boxes sets the grid, and
 * the rectangle follows it at once. A change of the window boxes, the sheet size or the mouse
 * position sets the rectangle and leaves the counts as they were, so FitPartsInWindow has to run
 * afterwards for the grid to follow. MultiPartBoxTexts and ShowMultiPartRect then turn the result
 * into box texts and overlay lines.
 */
#include "multipart/PartWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "canvas_core/Primitives.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/Rounding.h"
#include "platform/CanvasDrawing.h"
#include "workfiles/EditSession.h"

MultiPartWindow PartWindow;
// The window as last drawn: ShowMultiPartRect(bool) copies PartWindow here after drawing it.
MultiPartWindow DrawnPartWindow;

namespace {

// Registers the reset of both windows with the program state, so that they are cleared together
// and the drawn copy does not keep an older grid than PartWindow.
const StateRegistration kRegistration{"multi-part windows", kStateLayerSubsystems, [] {
                                        PartWindow = MultiPartWindow{};
                                        DrawnPartWindow = MultiPartWindow{};
                                      }};

constexpr double kMmPerInch = 25.4;

// The slot of the arrays in use. Anything but 2 reads as 1, so the 0 that ClearMultiPartWindow
// leaves still indexes a real slot.
int Current(const MultiPartWindow& w) { return w.Orientation == 2 ? 2 : 1; }

double Sign(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

// A size never below one part: a smaller one becomes one part with its sign
// (0 stays 0).
double AtLeastOnePart(double size, double part) {
  // With a part of 200, a size of 50 becomes 200 and -50 becomes -200, so a window drawn to the
  // left or downwards keeps its direction.
  return std::fabs(size) < part ? Sign(size) * part : size;
}

// A window's length as its float holds it: the shortest decimal that reads
// back as that float (7 significant digits), so that a size made of many
// pitches shows the digits it has and not the float's noise past them.
double AsHeld(float v) {
  // A float set to 0.1 widens to about 0.100000001; multiplied by a count, that error would grow
  // into the decimals shown. Going through the text gives 0.1 again. The plain widened value is
  // the fallback when the text does not read back as a finite number.
  const std::string text = core::PlainNumberText(v);
  char* end = nullptr;
  const double d = std::strtod(text.c_str(), &end);
  return end != text.c_str() && std::isfinite(d) ? d : static_cast<double>(v);
}

// A length shown in a box: millimetres to 3 decimals, or inches to 4.
std::string Length(double mm, bool inch) {
  return core::FormatValue(inch ? core::RoundTo(mm / kMmPerInch, 4) : core::RoundTo(mm, 3), -1);
}
// Float fields take this overload and are cleaned by AsHeld first; differences already worked out
// in double take the other one.
std::string Length(float mm, bool inch) { return Length(AsHeld(mm), inch); }

std::string Indexed(const char* name, int i) { return std::string(name) + "(" + std::to_string(i) + ")"; }

}  // namespace

void ClearMultiPartWindow(MultiPartWindow& window) {
  window = MultiPartWindow{};
  // Marks the window as having no orientation set, while Current still treats it as 1.
  window.Orientation = 0;
}

void CopyMultiPartWindow(const MultiPartWindow& source, MultiPartWindow& target) { target = source; }

// The number of parts along one side. n parts take n pitches less the last gap, so n is the whole
// part of (side + gap) / pitch: a side of 1000 with gap 10 and pitch 110 gives 1010 / 110 = 9.18,
// so 9 parts. The sign of the side is dropped, because a window may run left or down from its
// first corner.
double PartsAlong(double side, double gap, double pitch) {
  // Written as a negation so that a pitch that is not a number gives 0 as well as a zero or
  // negative one.
  if (!(pitch > 0.0)) return 0.0;
  const double n = std::floor((std::fabs(side) + gap) / pitch);
  return std::isfinite(n) ? n : 0.0;
}

// Stores the counts of orientation o with the total and the overall size that follow from them.
// The pitch and gap of that slot must be set before the call, since the overall size is computed
// from them.
void SetOrientationCounts(MultiPartWindow& w, int o, double countX, double countY) {
  // More than a 16-bit count holds (or no number): no parts either way.
  if (!(countX <= kMaxPartCount) || !(countY <= kMaxPartCount) || countX * countY > kMaxPartCount) {
    // The test above is made in double, before any cast, so a count too large is dropped here
    // rather than wrapped. Its negated comparisons bring a count that is not a number here too.
    w.CountX[o] = w.CountY[o] = w.PartCount[o] = 0;
    w.OverallX[o] = w.OverallY[o] = 0.0f;
    return;
  }
  // A count below 1 is 0 and the grid holds no parts; the other count stays
  // as it is, so that the box showing it keeps its value.
  w.CountX[o] = countX >= 1.0 ? static_cast<std::int16_t>(countX) : std::int16_t{0};
  w.CountY[o] = countY >= 1.0 ? static_cast<std::int16_t>(countY) : std::int16_t{0};
  if (w.CountX[o] == 0 || w.CountY[o] == 0) {
    w.PartCount[o] = 0;
    w.OverallX[o] = w.OverallY[o] = 0.0f;
    return;
  }
  w.PartCount[o] = static_cast<std::int16_t>(w.CountX[o] * w.CountY[o]);
  // The last part has no gap after it: 3 parts at pitch 110 with gap 10 take 3 * 110 - 10 = 320.
  w.OverallX[o] = static_cast<float>(w.CountX[o] * AsHeld(w.PitchX[o]) - AsHeld(w.GapX[o]));
  w.OverallY[o] = static_cast<float>(w.CountY[o] * AsHeld(w.PitchY[o]) - AsHeld(w.GapY[o]));
}

// Fits the grid to the rectangle. Both orientations are counted, because the info boxes show the
// two totals side by side, but the datum comes from the current one.
void FitPartsInWindow(MultiPartWindow& w) {
  for (int o = 1; o <= 2; ++o) {
    SetOrientationCounts(w, o, PartsAlong(w.Width, w.GapX[o], w.PitchX[o]),
                         PartsAlong(w.Height, w.GapY[o], w.PitchY[o]));
  }
  const int o = Current(w);
  // Corner 1 is the fixed corner. When the window runs left from it, the grid is set against that
  // corner and its datum lies one overall width to the left: corner 500 and overall 320 give 180,
  // even if the window is 350 wide. The same holds for Y below.
  w.PartDatumX = w.Width >= 0 ? w.Corner1X : static_cast<float>(w.Corner1X - static_cast<double>(w.OverallX[o]));
  w.PartDatumY = w.Height >= 0 ? w.Corner1Y : static_cast<float>(w.Corner1Y - static_cast<double>(w.OverallY[o]));
}

// Derives slot o from the other slot with X and Y exchanged, then counts the parts again in the
// same window: a part of 200 x 100 becomes 100 x 200. The other slot must already be filled. The
// datum is left alone, so it still belongs to the earlier fit.
void FitSwappedOrientation(MultiPartWindow& w, int o) {
  if (o != 1 && o != 2) return;
  const int b = 3 - o;
  w.PartSizeX[o] = w.PartSizeY[b];
  w.PartSizeY[o] = w.PartSizeX[b];
  w.GapX[o] = w.GapY[b];
  w.GapY[o] = w.GapX[b];
  w.PitchX[o] = w.PitchY[b];
  w.PitchY[o] = w.PitchX[b];
  SetOrientationCounts(w, o, PartsAlong(w.Width, w.GapX[o], w.PitchX[o]),
                       PartsAlong(w.Height, w.GapY[o], w.PitchY[o]));
}

bool GridLiesOnSheet(double datumX, double datumY, double sx, double sy, double angle, double pitchX, double pitchY,
                     int nx, int ny, double sheetX, double sheetY) {
  // Lets a grid that ends exactly on the sheet's edge pass in spite of rounding.
  constexpr double kSlack = 1e-3;
  // Each part is its outline from its datum corner, turned by the angle as
  // the window shows it; the parts' datum corners run from the grid's datum
  // to the last column's and row's.
  double dx[4] = {0, 0, 0, 0}, dy[4] = {0, 0, 0, 0};
  // Corner 1 is the end of the X side, corner 3 the end of the Y side and corner 2 their sum. A
  // part of 200 x 100 turned by 90 degrees reaches from -100 to 0 in X and from 0 to 200 in Y, so
  // its datum must stand at least 100 from the left edge.
  core::PolarToXY(sx, angle, dx[1], dy[1]);
  double ux = 0, uy = 0;
  core::PolarToXY(sy, angle + 90.0, ux, uy);
  dx[2] = dx[1] + ux;
  dy[2] = dy[1] + uy;
  dx[3] = ux;
  dy[3] = uy;
  const double lastX = datumX + (nx - 1) * pitchX, lastY = datumY + (ny - 1) * pitchY;
  // The minimum and maximum also cover a negative pitch, where the last column or row lies before
  // the first. As the parts share one outline, the extremes of the datum corners plus those of the
  // outline bound the whole grid.
  double left = std::min(datumX, lastX), right = std::max(datumX, lastX);
  double bottom = std::min(datumY, lastY), top = std::max(datumY, lastY);
  const double lowX = *std::min_element(dx, dx + 4), highX = *std::max_element(dx, dx + 4);
  const double lowY = *std::min_element(dy, dy + 4), highY = *std::max_element(dy, dy + 4);
  left += lowX;
  right += highX;
  bottom += lowY;
  top += highY;
  return left >= -kSlack && bottom >= -kSlack && right <= sheetX + kSlack && top <= sheetY + kSlack;
}

// Takes the values of the part boxes into the current orientation and makes the rectangle fit the
// grid exactly. `edited` is the number of the box left, as in PartBox(n). Every refusal comes
// before the first write, so false leaves the window unchanged.
bool CommitPartBoxes(MultiPartWindow& w, const PartBoxValues& v, int edited) {
  // Sign and fraction are dropped: -3.7 counts as 3.
  const double cx = std::trunc(std::fabs(v.CountX));
  const double cy = std::trunc(std::fabs(v.CountY));
  // A count that a 16-bit count cannot hold is refused, not wrapped; so is
  // a count below 1 in the count box left, which would leave no grid to edit.
  if (!(cx <= kMaxPartCount) || !(cy <= kMaxPartCount) || cx * cy > kMaxPartCount) return false;
  if ((edited == 3 && !(cx >= 1.0)) || (edited == 4 && !(cy >= 1.0))) return false;
  const int o = Current(w);
  w.PartDatumX = static_cast<float>(v.DatumX);
  w.PartDatumY = static_cast<float>(v.DatumY);
  w.GapX[o] = static_cast<float>(v.GapX);
  w.GapY[o] = static_cast<float>(v.GapY);
  w.PitchX[o] = static_cast<float>(v.PitchX);
  w.PitchY[o] = static_cast<float>(v.PitchY);
  // Pitch is part size plus gap, so the box left decides which of the two is recomputed. With a
  // part of 100, a gap of 10 gives pitch 110, and a pitch of 120 gives gap 20. After any other box
  // both stay as entered.
  switch (edited) {
    case 5: w.PitchX[o] = static_cast<float>(static_cast<double>(w.PartSizeX[o]) + w.GapX[o]); break;
    case 6: w.PitchY[o] = static_cast<float>(static_cast<double>(w.PartSizeY[o]) + w.GapY[o]); break;
    case 7: w.GapX[o] = static_cast<float>(static_cast<double>(w.PitchX[o]) - w.PartSizeX[o]); break;
    case 8: w.GapY[o] = static_cast<float>(static_cast<double>(w.PitchY[o]) - w.PartSizeY[o]); break;
    default: break;
  }
  SetOrientationCounts(w, o, cx, cy);
  // The rectangle now starts at the grid's datum. With 3 parts at pitch 110 and gap 10 it becomes
  // 320 wide, and PartsAlong finds (320 + 10) / 110 = 3 again, so a later fit keeps the count.
  w.Corner1X = w.PartDatumX;
  w.Corner1Y = w.PartDatumY;
  w.Width = static_cast<float>(core::RoundTo(w.CountX[o] * AsHeld(w.PitchX[o]) - AsHeld(w.GapX[o]), 3));
  w.Height = static_cast<float>(core::RoundTo(w.CountY[o] * AsHeld(w.PitchY[o]) - AsHeld(w.GapY[o]), 3));
  w.Corner2X = static_cast<float>(static_cast<double>(w.Corner1X) + w.Width);
  w.Corner2Y = static_cast<float>(static_cast<double>(w.Corner1Y) + w.Height);
  return true;
}

// Takes one window box, numbered as in WindowBox(n): 1 and 2 move the window with its size kept, 3
// and 4 move the second corner, 5 and 6 set the size. The first corner stays put for 3 to 6.
void CommitWindowBox(MultiPartWindow& w, int box, double value) {
  const int o = Current(w);
  switch (box) {
    case 1:
      w.Corner1X = static_cast<float>(value);
      w.Corner2X = static_cast<float>(static_cast<double>(w.Corner1X) + w.Width);
      break;
    case 2:
      w.Corner1Y = static_cast<float>(value);
      w.Corner2Y = static_cast<float>(static_cast<double>(w.Corner1Y) + w.Height);
      break;
    case 3:
      // With corner 1 at 100 and a part 200 wide, an entry of 150 would leave 50, so the width
      // becomes 200 and corner 2 goes to 300 instead of the value typed.
      w.Width = static_cast<float>(AtLeastOnePart(value - w.Corner1X, w.PartSizeX[o]));
      w.Corner2X = static_cast<float>(static_cast<double>(w.Corner1X) + w.Width);
      break;
    case 4:
      w.Height = static_cast<float>(AtLeastOnePart(value - w.Corner1Y, w.PartSizeY[o]));
      w.Corner2Y = static_cast<float>(static_cast<double>(w.Corner1Y) + w.Height);
      break;
    case 5:
      w.Width = static_cast<float>(AtLeastOnePart(value, w.PartSizeX[o]));
      w.Corner2X = static_cast<float>(static_cast<double>(w.Corner1X) + w.Width);
      break;
    case 6:
      w.Height = static_cast<float>(AtLeastOnePart(value, w.PartSizeY[o]));
      w.Corner2Y = static_cast<float>(static_cast<double>(w.Corner1Y) + w.Height);
      break;
    default: break;
  }
}

// Sets the sheet size to the window's second corner plus the margin, rounded to a whole number,
// and tells whether either size changed.
bool SheetFollowsWindow(MultiPartWindow& w) {
  bool changed = false;
  const double x = core::RoundHalfEven(static_cast<double>(w.Corner2X) + w.FitMarginX);
  const double y = core::RoundHalfEven(static_cast<double>(w.Corner2Y) + w.FitMarginY);
  // Compared as the float that is stored, so a second call with the same corners reports no
  // change.
  if (static_cast<float>(x) != w.FitLimitX) {
    w.FitLimitX = static_cast<float>(x);
    changed = true;
  }
  if (static_cast<float>(y) != w.FitLimitY) {
    w.FitLimitY = static_cast<float>(y);
    changed = true;
  }
  return changed;
}

// The reverse of SheetFollowsWindow: the window takes what the sheet leaves. Axis 1 is X, any
// other value Y.
void FitWindowToSheet(MultiPartWindow& w, int axis, double sheetSize) {
  const int o = Current(w);
  if (axis == 1) {
    w.FitLimitX = static_cast<float>(sheetSize);
    // Measured from the grid's datum: a sheet of 1000 with datum 10 and margin 10 leaves 980.
    const double width = core::RoundTo(static_cast<double>(w.FitLimitX) - w.PartDatumX - w.FitMarginX, 3);
    w.Width = static_cast<float>(AtLeastOnePart(width, w.PartSizeX[o]));
    w.Corner2X = static_cast<float>(static_cast<double>(w.Corner1X) + w.Width);
  } else {
    w.FitLimitY = static_cast<float>(sheetSize);
    const double height = core::RoundTo(static_cast<double>(w.FitLimitY) - w.PartDatumY - w.FitMarginY, 3);
    w.Height = static_cast<float>(AtLeastOnePart(height, w.PartSizeY[o]));
    w.Corner2Y = static_cast<float>(static_cast<double>(w.Corner1Y) + w.Height);
  }
}

// Follows the mouse in steps of 0.1: button 2 drags the second corner, any other button moves the
// whole window by its first.
void MoveWindowCorner(MultiPartWindow& w, int button, double x, double y, bool released) {
  const int o = Current(w);
  x = core::RoundTo(x, 1);
  y = core::RoundTo(y, 1);
  if (button == 2) {
    double width = x - w.Corner1X;
    double height = y - w.Corner1Y;
    // While the button is held the window may be smaller than a part, so that it can be dragged
    // across its first corner to the other side. The minimum of one part is applied at the
    // release.
    if (released) {
      width = AtLeastOnePart(width, w.PartSizeX[o]);
      height = AtLeastOnePart(height, w.PartSizeY[o]);
    }
    w.Width = static_cast<float>(width);
    w.Height = static_cast<float>(height);
    w.Corner2X = static_cast<float>(static_cast<double>(w.Corner1X) + w.Width);
    w.Corner2Y = static_cast<float>(static_cast<double>(w.Corner1Y) + w.Height);
  } else {
    w.Corner1X = static_cast<float>(x);
    w.Corner1Y = static_cast<float>(y);
    w.Corner2X = static_cast<float>(x + w.Width);
    w.Corner2Y = static_cast<float>(y + w.Height);
  }
}

// True when the angle is a whole multiple of the tool rotation step; a step of 1 or less allows
// every angle. With a step of 90, 45 rounds to one step, which is 90 and not 45, so it is refused.
bool PartAngleAllowed(double angle, double rotationStep) {
  if (!(rotationStep > 1.0)) return true;
  const double a = core::NormaliseAngle(angle);
  const double steps = std::round(a / rotationStep);
  // Compared as the record holds an angle.
  return static_cast<float>(steps * rotationStep) == static_cast<float>(a);
}

std::vector<std::string> PartAngleChoices(double rotationStep) {
  std::vector<std::string> choices;
  // The candidates are the multiples of 45 degrees below 360; a step of 60 leaves just 0 and 180.
  for (int a = 0; a < 360; a += 45) {
    if (PartAngleAllowed(a, rotationStep)) choices.push_back(core::IntegerToText(a));
  }
  return choices;
}

// Builds the text of each box under its control name. Positions are shown relative to the datum
// passed in, while sizes, gaps and pitches are not shifted.
std::map<std::string, std::string> MultiPartBoxTexts(const MultiPartWindow& w, double datumX, double datumY,
                                                     bool inch, bool sheetBoxes) {
  const int o = Current(w);
  std::map<std::string, std::string> t;
  if (sheetBoxes) {
    t["SheetBox(1)"] = Length(w.FitLimitX, inch);
    t["SheetBox(2)"] = Length(w.FitLimitY, inch);
  }
  // The order must match the box numbers that CommitWindowBox takes, since the loop below numbers
  // the boxes by it.
  const double corners[] = {AsHeld(w.Corner1X) - datumX, AsHeld(w.Corner1Y) - datumY, AsHeld(w.Corner2X) - datumX,
                            AsHeld(w.Corner2Y) - datumY, AsHeld(w.Width),          AsHeld(w.Height)};
  for (int i = 1; i <= 6; ++i) t[Indexed("WindowBox", i)] = Length(corners[i - 1], inch);
  t["PartBox(1)"] = Length(AsHeld(w.PartDatumX) - datumX, inch);
  t["PartBox(2)"] = Length(AsHeld(w.PartDatumY) - datumY, inch);
  t["PartBox(3)"] = core::IntegerToText(w.CountX[o]);
  t["PartBox(4)"] = core::IntegerToText(w.CountY[o]);
  t["PartBox(5)"] = Length(w.GapX[o], inch);
  t["PartBox(6)"] = Length(w.GapY[o], inch);
  t["PartBox(7)"] = Length(w.PitchX[o], inch);
  t["PartBox(8)"] = Length(w.PitchY[o], inch);
  t["PartBox(9)"] = Length(w.OverallX[o], inch);
  t["PartBox(10)"] = Length(w.OverallY[o], inch);
  t["AngleCombo"] = core::IntegerToText(static_cast<std::int32_t>(core::RoundHalfEven(w.PartAngle)));
  t["InfoBox(1)"] = Length(w.PartSizeX[o], inch);
  t["InfoBox(2)"] = Length(w.PartSizeY[o], inch);
  t["InfoBox(5)"] = Length(w.OverallX[o], inch);
  t["InfoBox(6)"] = Length(w.OverallY[o], inch);
  // These two show the totals of both orientations, whichever is current.
  t["InfoBox(7)"] = core::IntegerToText(w.PartCount[1]);
  t["InfoBox(8)"] = core::IntegerToText(w.PartCount[2]);
  return t;
}

// The lines that draw the grid, at most `limit` of them. Upright parts share long lines across the
// grid: 3 columns by 2 rows with gaps need 6 + 4 = 10 lines, and 4 + 3 = 7 without. Turned parts
// need four lines each, 24 for the same grid.
std::vector<GridLine> PartGridLines(const MultiPartWindow& w, std::size_t limit) {
  std::vector<GridLine> lines;
  const int o = Current(w);
  const int nx = w.CountX[o];
  const int ny = w.CountY[o];
  if (nx <= 0 || ny <= 0) return lines;
  const double x0 = w.PartDatumX, y0 = w.PartDatumY;
  const double sx = w.PartSizeX[o], sy = w.PartSizeY[o];
  const double px = w.PitchX[o], py = w.PitchY[o];
  auto add = [&](double x1, double y1, double x2, double y2) {
    // Lines past the limit are dropped. For upright parts the column edges are added first, so the
    // row edges are the first to go.
    if (lines.size() < limit) lines.push_back({x1, y1, x2, y2});
  };
  if (core::NormaliseAngle(w.PartAngle) == 0.0) {
    // The edges of the columns and of the rows, each across the grid; an
    // edge that the next part shares (no gap) is one line.
    const double right = x0 + (nx - 1) * px + sx;
    const double top = y0 + (ny - 1) * py + sy;
    auto edges = [](double start, double pitch, double size, int n) {
      std::vector<double> at;
      for (int i = 0; i < n; ++i) {
        const double a = start + i * pitch;
        // The last entry is the far edge of the part before. The tolerance lets the two count as
        // one although they were reached by different sums.
        if (at.empty() || std::fabs(at.back() - a) > 1e-6) at.push_back(a);
        at.push_back(a + size);
      }
      return at;
    };
    for (double x : edges(x0, px, sx, nx)) add(x, y0, x, top);
    for (double y : edges(y0, py, sy, ny)) add(x0, y, right, y);
    return lines;
  }
  // Turned parts: each outline from its datum corner, row after row.
  for (int j = 0; j < ny && lines.size() + 4 <= limit; ++j) {
    // Room for four lines is checked before a part is begun, so no outline is left half drawn.
    for (int i = 0; i < nx && lines.size() + 4 <= limit; ++i) {
      double x = x0 + i * px, y = y0 + j * py;
      const double legs[] = {sx, sy, sx, sy};
      for (int k = 0; k < 4; ++k) {
        double dx = 0, dy = 0;
        // Walks round the part, turning 90 degrees after each side, so the fourth side ends back
        // at the datum corner.
        core::PolarToXY(legs[k], w.PartAngle + 90.0 * k, dx, dy);
        add(x, y, x + dx, y + dy);
        x += dx;
        y += dy;
      }
    }
  }
  return lines;
}

void ShowMultiPartRect(const MultiPartWindow& w, bool visible) {
  // The number of line overlays now on show. It is shared by all calls whatever window they pass,
  // so hiding works from this number and never reads `w`.
  static std::size_t shownLines = 0;
  const CanvasWindow main = CanvasWindow::Main;
  if (!visible) {
    ShowOverlay(main, "MultRect", false);
    for (std::size_t k = 1; k <= shownLines; ++k) ShowOverlay(main, Indexed("MultLine", static_cast<int>(k)), false);
    shownLines = 0;
    return;
  }
  const double left = std::min(w.Corner1X, w.Corner2X);
  // The top is the edge higher on the screen: the larger Y when the
  // canvas's Y axis points up.
  const platform::CanvasDrawing* draw = DrawSurfaceOf(main);
  const bool yUp = draw == nullptr || draw->ScaleHeight() < 0;
  const double top = yUp ? std::max(w.Corner1Y, w.Corner2Y) : std::min(w.Corner1Y, w.Corner2Y);
  // The overlay is placed by its left and top with positive sizes, whichever way the window was
  // drawn.
  PlaceOverlayRectangle(main, "MultRect", left, top, std::fabs(static_cast<double>(w.Corner2X) - w.Corner1X),
                        std::fabs(static_cast<double>(w.Corner2Y) - w.Corner1Y));
  ShowOverlay(main, "MultRect", true);
  const std::vector<GridLine> lines = PartGridLines(w, kPartGridLineControls);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string name = Indexed("MultLine", static_cast<int>(k + 1));
    PlaceOverlayLine(main, name, lines[k].X1, lines[k].Y1, lines[k].X2, lines[k].Y2);
    ShowOverlay(main, name, true);
  }
  // Hides what a larger grid left behind: going from 10 lines to 7 hides MultLine(8) to
  // MultLine(10).
  for (std::size_t k = lines.size() + 1; k <= shownLines; ++k)
    ShowOverlay(main, Indexed("MultLine", static_cast<int>(k)), false);
  shownLines = lines.size();
}
