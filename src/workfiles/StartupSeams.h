#pragma once
// Entry points of subsystems built later that the part rotation step calls.
// Each does the least until its subsystem lands (see StartupSeams.cpp); the
// subsystem then takes the definition over and its line here goes.

#include "core/EntityRecord.h"

// Shape library: rotation symmetry in degrees of an associative tooling's
// library drawing; 0 when the drawing does not exist.
float EntityToolingSymmetry(const core::EntityRecord& record);
