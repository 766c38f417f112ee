#pragma once
// The canvas's own commands on canvas points: zoom window and pan, window
// marking, and the measuring points.

#include "workfiles/EditSession.h"

// Zoom window (5) or pan (7) at the release; every path resumes the parked
// command. Also known as ZoomWindowOrPan.
void ApplyZoomWindow(EditSession& s, int button, double x, double y);
// Mark (21) or unmark (22) every entity whose geometry box lies inside the
// window dragged from (DragStartX, DragStartY); MarkByWindow.
void MarkWindow(EditSession& s, int button, double x, double y);
// The first measuring point taken on the press while snapping is off.
void TakeFirstMeasurePoint(EditSession& s, double x, double y);
// The measure release (8, 9) of a snapped left click; TakeMeasurePoint.
void MeasureCanvas(EditSession& s, int button, double x, double y);
// Fills the second point, the increments, distance and angle of the measure
// dialog for the second point (x, y).
void FillMeasureSecondPoint(EditSession& s, double x, double y);
