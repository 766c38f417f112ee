#pragma once
// Transformations of the marked entities of either window: Move / Copy
// (with the drag preview), the grid copy, Rotate, Mirror and, in the main
// window only, Scale.
//
//   RunTransformCommand(MainSession, kTransformMove);   // the Transform menu
//   RunToolingTransformCommand(kTransformGrid);          // the tooling window's
//
// Each dialog exists once for each window: the main window's under its
// form name ("TransCopyForm", "TransGridForm", "TransRotateForm",
// "TransMirrorForm", "TransScaleForm"), the tooling window's twin on
// ToolingSession under "IT" and the same name. While a dialog is open its
// window runs the dialog's command (51 to 56, step 5) and the canvas
// writes clicked points into its origin boxes.
//
// The record routines below are the geometry of one record; the dialogs
// read, write, draw and append around them.

#include <cstdint>
#include <set>

#include "canvas_core/RecordHelpers.h"
#include "core/EntityRecord.h"
#include "workfiles/EditSession.h"

class InputFrame;

// The items of the Transform menus (the tooling window has 1 to 5).
constexpr std::int16_t kTransformMove = 1;
constexpr std::int16_t kTransformCopy = 2;
constexpr std::int16_t kTransformGrid = 3;
constexpr std::int16_t kTransformMirror = 4;
constexpr std::int16_t kTransformRotate = 5;
constexpr std::int16_t kTransformScale = 6;

// Opens the transformation of the item on the window's marked entities;
// with nothing marked it warns and opens nothing.
void RunTransformCommand(EditSession& s, std::int16_t item);
// The tooling window's Transform menu (items 1 to 5) and its Transform
// buttons (1 Move, 2 Copy, 3 Grid, 4 Rotate, 5 Mirror).
void RunToolingTransformCommand(std::int16_t item);
void ToolingTransButtonClick(int index);

// The dialogs of a window (Scale: the main window's).
InputFrame& TransCopyDialog(EditSession& s);
InputFrame& TransGridDialog(EditSession& s);
InputFrame& TransRotateDialog(EditSession& s);
InputFrame& TransMirrorDialog(EditSession& s);
InputFrame& TransScaleDialog();
// Opens Move / Copy in a mode (1 Move, 2 Copy) without the menu's checks.
void OpenTransCopy(EditSession& s, std::int16_t mode);

// NextBendNumber, the smallest free bend number, is a record helper
// (canvas_core/RecordHelpers.h): the bend line dialog below this layer needs it.

// Numbers handed out to copies during one pass: the bend numbers and the
// multi-part group numbers in use in the main drawing when the pass starts,
// and each number given out since. Next gives the smallest free one, as
// searching the drawing after each append would.
class CopyNumbers {
 public:
  CopyNumbers();
  std::int16_t NextBend();
  std::int16_t NextGroup();

 private:
  static std::int16_t Take(std::set<std::int16_t>& used);
  std::set<std::int16_t> bends_;
  std::set<std::int16_t> groups_;
};

// The geometry of one record.
// Points, extents and tool extents shifted by (dx, dy) mm.
void ShiftRecord(core::EntityRecord& record, double dx, double dy);

// True when the stored angle, brought into 0 to 360, plus or minus a whole
// number of symmetry steps is the angle (a step of 0 counts as 360, one
// below 0.1 as 0.1).
bool AngleFits(double angle, double storedAngle, double symmetryStep);

// Turns a record about (ox, oy) by `angle` degrees (anticlockwise): its
// six points and its angle, the index angles on auto-index stations and
// the straight leads of the profile head; a fixed tool whose shape does not
// repeat under the turn takes the turned angle where its station holds it
// so, and is cleared where none does. Then its derived data are recomputed.
void RotateRecord(core::EntityRecord& record, double ox, double oy, double angle);

// Whether a marked record takes part in a scaling: below type 500, no tool
// or a tool on a profile-head station.
bool ScaleTakesPart(const core::EntityRecord& record);
// Scales a record about (ox, oy) by the factor: points, stored boxes, its
// sizes, lead lengths and micro-tags (a line's Params(3) and Params(4), an
// arc's Params(8) and Params(9)); a pierce punch of a profile or shape is
// cleared. Then its derived data are recomputed.
void ScaleRecord(core::EntityRecord& record, double ox, double oy, double factor);

// Reflects a record in X about the vertical line through originX and / or
// in Y about the horizontal line through originY, with its angle, arcs,
// compensation, handed sizes, tools and leads (a punch's or a pattern's
// tool on a fixed station takes its mirrored angle where a station holds it
// so, else it is cleared); then its derived data are recomputed.
void MirrorRecord(core::EntityRecord& record, bool axisX, double originX, bool axisY, double originY);
