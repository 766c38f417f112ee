#pragma once
// Entry points of subsystems built later that start-up, the new drawing and
// the part rotation step call. Each does the least until its subsystem
// lands (see StartupSeams.cpp); the subsystem then takes the definition over
// and its line here goes.

#include <cstdint>

#include "core/EntityRecord.h"

// Canvas core: the snap switch of the main canvas and the sheet scan.
void SetSnap(std::int16_t on);
void ClearSheetTransform();
void ResetSheetScan();

// Shape library: rotation symmetry in degrees of an associative tooling's
// library drawing; 0 when the drawing does not exist.
float EntityToolingSymmetry(const core::EntityRecord& record);
