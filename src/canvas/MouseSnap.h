#pragma once
// Snapping of a release: the point moves to the nearest of the sheet's nine
// key points (corners, edge middles, centre; in the tooling window its
// origin) and the points the snapping subsystem offers, and the step's
// marker shows it.

#include "workfiles/EditSession.h"

// What the snapping subsystem offers beyond the sheet points: it may lower
// `best` and move (bestX, bestY) for the click (x, y); canvas points.
using SnapPass = void (*)(EditSession& s, double x, double y, double& best, double& bestX, double& bestY);
void SetSnapPass(SnapPass pass);

// Snaps (x, y) in place and marks the step's point (steps 1 to 6).
void SnapMouseUp(EditSession& s, double& x, double& y);
