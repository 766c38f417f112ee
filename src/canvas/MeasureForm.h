#pragma once
// The measure dialog "Measure" (MeasureForm): the two points, their
// increments, distance and angle of a measure on the main or the
// associative tooling canvas. A changed box, when left, moves the points
// (the rubber line and the snap markers follow) and refills every box.
// Closing it resumes the command parked when the measure started.

namespace platform {
class Form;
}

#include "workfiles/EditSession.h"

// The dialog, made once with its design.
platform::Form& MeasureForm();
// Loads it for the session's canvas (no show).
void LoadMeasureForm(EditSession& s);
// Unloads it: the command parked by the measure comes back.
void UnloadMeasureForm();
