#pragma once
// The choice between the end-point arc dialog's two candidate arcs on the
// canvas (command 632): left takes the arc under the click, right discards
// both.

#include "workfiles/EditSession.h"

void SelectArc(EditSession& s, int button, double x, double y);
// Whether a candidate arc's box with its tooling holds the click (corners
// in either order, edges included).
bool CandidateArcHolds(const core::EntityRecord& arc, double x, double y);
// The right button or Escape: both candidates are erased and the input ends
// without writing (an edited arc is drawn again).
void DiscardCandidateArcs(EditSession& s);
