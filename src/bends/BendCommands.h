#pragma once
// The bend line entry points that the main window calls: counting the
// active bends of a job, deactivating them all and adjusting the drawing
// for the bend allowances.
//
// Until bend handling is built their stand-ins do the least
// (BendsSeams.cpp): a job has no active bends, and the other two beep and
// tell the observer (canvas/Unbuilt.h).

#include <cstdint>
#include <string>

// The number of active bends of the job with the path stem.
std::int16_t CountActiveBends(const std::string& stem);
void DeactivateAllBends();
void AdjustForBendAllowances(std::int16_t dropBendLines);
