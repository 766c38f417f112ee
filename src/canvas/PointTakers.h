#pragma once
// The point takers: a left click on the canvas written into the open
// dialog's boxes in the dialog's own terms (absolute to the datum or, where
// the box's "Inc" check box is set, incremental to its group's reference;
// mm with 3 decimals or inches with 4; polar length and angle), then Ok the
// default and Cancel the cancel button and the focus to the next group,
// whose focus handler sets CommandStep. Any other button brings the dialog
// to the front. The boxes are reached through the session's links by form
// and control name ("InptBox(1)", "IncCheck(1)", "AngleCombo"), so a taker
// serves any dialog that has those controls.
//
// Each taker acts only for the codes of its family and gets the part point
// (CanvasToPart of the snapped click), but TakeTransformPoint and the clamp
// and datum takers, which get the canvas point.

#include <cstdint>

#include "workfiles/EditSession.h"

// Bend line, moves, line profiles (105, 111, 112, 121, 122); also known as
// FillLineDialogPoint.
void TakeLinePoint(EditSession& s, int button, double x, double y);
// Arc profiles (131 to 133); FillArcDialogPoint.
void TakeArcPoint(EditSession& s, int button, double x, double y);
// Punches and punch patterns (211, 212, 221, 222, 225, 231); FillPunchDialogPoint.
void TakePunchPoint(EditSession& s, int button, double x, double y);
// Shape cut-outs (151 to 156, 175); FillShapeDialogPoint.
void TakeShapePoint(EditSession& s, int button, double x, double y);
// Dwell, part chute, program stop, reposition, flip / rotate (311, 312,
// 321, 350, 355); FillMachineFunctionDialogPoint. A reposition point outside
// the travel limits of the open reposition range is refused with a beep and
// a warning.
void TakeStopPoint(EditSession& s, int button, double x, double y);
// Transform move, copy, mirror, rotate and scale (51, 52, 54 to 56).
void TakeTransformPoint(EditSession& s, int button, double x, double y);
// Clamp positions (101, X only) and the datum offset (102).
void TakeClampPosition(EditSession& s, int button, double x, double y);
void TakeDatumOffset(EditSession& s, int button, double x, double y);

