#pragma once
// The arc profile dialogs of both windows: PArcForm (centre, radius, start
// angle and sweep), EPArcForm (start, finish and a signed radius, the user
// choosing one of two candidate arcs on the canvas) and TPArcForm (three
// points on the arc), each with its tooling-window twin ("IT" and the
// name) on the tooling session; and the arc rules they share.

#include <cstdint>

#include "core/EntityRecord.h"
#include "workfiles/EditSession.h"

class InputFrame;

// An arc in double precision: centre and radius (mm), start angle (0 to
// under 360) and signed sweep (-360 to 360, positive counter-clockwise).
struct ArcGeometry {
  double CentreX = 0.0;
  double CentreY = 0.0;
  double Radius = 0.0;
  double Start = 0.0;
  double Sweep = 0.0;
};

// The arc from the start through the mid point to the finish (mm), as
// core::ArcFromThreePoints gives it, in the dialogs' arc geometry.
bool ArcFromThreePoints(double x1, double y1, double x2, double y2, double x3, double y3, ArcGeometry& arc);

// The two arcs of one direction from the start to the finish with the
// radius: a positive radius runs counter-clockwise, a negative one
// clockwise. The chord's direction is taken between -90 and 90 degrees
// (whichever way it runs); candidate 1 has its centre a quarter turn
// anticlockwise from it, candidate 2 a quarter turn clockwise. The radius is taken rounded to 4 decimals. False when the radius
// is 0, start and finish coincide, the radius is below half the chord, or
// a sweep rounds to 0.
bool EndPointArcs(double xs, double ys, double xf, double yf, double radius, ArcGeometry (&arcs)[2]);

// Whether a tool other than the profile head may follow an arc of the
// start angle and sweep (degrees, as the record stores them) with the
// compensation side (-1 left, 0 none, 1 right, of the direction of travel)
// and End Compensation given. An uncompensated arc without End
// Compensation takes any tool; otherwise round tools ("A") always fit; "B"
// to "F" only on an auto-index station with index-with-arc set and the
// tool's angle (tool angle plus index angle) along the start angle or a
// quarter turn from it; a cruciform ("M") only on a quarter arc with the
// right-hand side whose start is a multiple of 90 degrees (rounded to a
// whole degree); no other letter. Angles are compared as the records hold
// them, without a tolerance.
bool ArcToolFits(const core::ToolingBlock& tool, std::int16_t side, std::int16_t endComp, std::int16_t indexWithArc,
                 double start, double sweep);

InputFrame& PArcDialog(EditSession& s);
InputFrame& EPArcDialog(EditSession& s);
InputFrame& TPArcDialog(EditSession& s);
void ShowPArcForm(EditSession& s);
void ShowEPArcForm(EditSession& s);
void ShowTPArcForm(EditSession& s);
