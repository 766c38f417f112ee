#pragma once
// The multi-part window: the rectangle of the sheet in which one part is
// laid out as a grid of rows and columns, in two orientations (1 the part as
// drawn, 2 the part turned so that its X and Y sizes are exchanged). Both
// multi-part dialogs and the canvas command work on `PartWindow`;
// `DrawnPartWindow` is the window as last shown on the canvas.
//
// Everything here is windowless: the dialogs read and write their boxes
// through the texts and values these routines give, and the window is shown
// on the canvas through its overlay controls ("MultRect" and the grid lines
// "MultLine(1)" ...).

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct MultiPartWindow {
  float Corner1X = 0, Corner1Y = 0;
  float Corner2X = 0, Corner2Y = 0;
  float Width = 0, Height = 0;  // signed: corner 2 minus corner 1
  float FitLimitX = 0, FitLimitY = 0;  // the sheet size
  float StartY = 0;
  float FitMarginX = 0, FitMarginY = 0;
  std::int16_t Orientation = 1;  // 1 or 2
  float PartDatumX = 0, PartDatumY = 0;  // lower-left corner of the grid
  // Per orientation, [1] and [2]; [0] stays 0.
  std::array<float, 3> PartSizeX{}, PartSizeY{};
  std::array<std::int16_t, 3> CountX{}, CountY{}, PartCount{};
  std::array<float, 3> GapX{}, GapY{};
  std::array<float, 3> PitchX{}, PitchY{};
  std::array<float, 3> OverallX{}, OverallY{};
  float PartAngle = 0;

  bool operator==(const MultiPartWindow&) const = default;
};

extern MultiPartWindow PartWindow;
extern MultiPartWindow DrawnPartWindow;

// The largest count in either direction and the largest number of parts a
// grid may hold (16-bit counts).
constexpr double kMaxPartCount = 32767.0;

void ClearMultiPartWindow(MultiPartWindow& window);
void CopyMultiPartWindow(const MultiPartWindow& source, MultiPartWindow& target);

// How many parts of a pitch fit along a window side: floor((|side| + gap) /
// pitch), 0 when the pitch is not above 0 or the result is no number.
double PartsAlong(double side, double gap, double pitch);
// Counts of orientation o from counts along X and Y: a count below 1 is 0
// and the grid then holds no parts (the other count stays); all zeros when
// either or their product is above 32767.
void SetOrientationCounts(MultiPartWindow& window, int o, double countX, double countY);
// Both orientations counted in the window, then the part datum from the
// current orientation (the grid touches corner 1 and grows towards corner 2).
void FitPartsInWindow(MultiPartWindow& window);
// Orientation o made from the other one (sizes, gaps, pitches exchanged)
// and counted in the window; datum, corners and the other orientation stay.
void FitSwappedOrientation(MultiPartWindow& window, int o);

// Whether a grid of nx by ny parts from (datumX, datumY) at the pitches,
// each part sx by sy from its datum corner turned by `angle` degrees (as
// the window draws it), lies on a sheet of sheetX by sheetY (millimetres,
// from the sheet's origin). A part that sticks out by less than a
// thousandth of a millimetre lies on it.
bool GridLiesOnSheet(double datumX, double datumY, double sx, double sy, double angle, double pitchX, double pitchY,
                     int nx, int ny, double sheetX, double sheetY);

// What the part boxes hold when read back: the datum already in sheet
// coordinates (datum offset added), lengths in millimetres, the counts as
// typed (the integer part of the absolute value).
struct PartBoxValues {
  double DatumX = 0, DatumY = 0;
  double CountX = 0, CountY = 0;
  double GapX = 0, GapY = 0;
  double PitchX = 0, PitchY = 0;
};

// The grid-driven commit of a part box (`edited` the box left, 1 to 10):
// the boxes into the current orientation, the pitch from the gap (boxes 5,
// 6) or the gap from the pitch (7, 8), the counts, and the window made the
// size of the grid from the datum. False, with the window unchanged, when a
// count or the number of parts would be above 32767, or when the count box
// left (3 or 4) holds a count below 1.
bool CommitPartBoxes(MultiPartWindow& window, const PartBoxValues& values, int edited);
// A window box (1 to 6) left with a value (coordinates in sheet
// coordinates): corner 1 moves the window, corner 2 and the sizes size it,
// never below one part of the current orientation. The grid is not counted.
void CommitWindowBox(MultiPartWindow& window, int box, double value);
// The sheet follows the window's far corner: corner 2 plus the margin to a
// whole millimetre (halves to even). True when either sheet size changed.
bool SheetFollowsWindow(MultiPartWindow& window);
// A typed sheet size (axis 1 X, 2 Y) re-fits the window into the sheet in
// that axis, never below one part.
void FitWindowToSheet(MultiPartWindow& window, int axis, double sheetSize);
// The left button moves corner 1 to the point (size kept); the right button
// sets corner 2 and the size; on the release (`released`) a size below one
// part becomes one part with its sign.
void MoveWindowCorner(MultiPartWindow& window, int button, double x, double y, bool released);

// Whether a part may be laid out turned by `angle` degrees: the angle,
// brought into 0 to below 360, is a whole multiple of the part's rotation
// step (a step of 1 or less leaves every angle free), so that every fixed
// tool of the part lands on an orientation it already has.
bool PartAngleAllowed(double angle, double rotationStep);
// The part angles the angle list offers: of 0, 45 ... 315 those that the
// rotation step allows.
std::vector<std::string> PartAngleChoices(double rotationStep);

// The texts of the dialog boxes for the window, by control name
// ("SheetBox(1)", "WindowBox(3)", "PartBox(4)", "AngleCombo", "InfoBox(7)"):
// lengths in millimetres to 3 decimals or inches to 4, coordinates less the
// datum offset, counts as integers, the angle as a whole number.
std::map<std::string, std::string> MultiPartBoxTexts(const MultiPartWindow& window, double datumX, double datumY,
                                                     bool inch, bool sheetBoxes);

// The window on the canvas: its rectangle and the lines of its grid of
// parts in the current orientation, in sheet coordinates.
struct GridLine {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};
// The lines that show the grid: for a part angle of 0 the edges of the rows
// and columns, each across the whole grid (a grid of nx by ny parts without
// gaps is nx + 1 + ny + 1 lines); for any other angle the outline of each
// part turned about its datum corner, as many parts as `limit` lines allow,
// walked row by row from the datum. None when the orientation holds no parts.
std::vector<GridLine> PartGridLines(const MultiPartWindow& window, std::size_t limit);
// The number of grid line controls of the canvas.
constexpr std::size_t kPartGridLineControls = 400;
// Shows the window on the main canvas through its overlay controls,
// "MultRect" and the grid lines "MultLine(1)" on, or hides them all. The
// controls are placed anew at each show, so showing a window after another
// repaints it in place.
void ShowMultiPartRect(const MultiPartWindow& window, bool visible);
