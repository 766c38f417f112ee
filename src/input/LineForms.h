#pragma once
// The rules of the line profile dialogs (CLineForm, PLineForm and their
// tooling-window twins) that do not depend on a dialog.

#include <cstdint>

#include "core/EntityRecord.h"

// Whether a tool may cut a line of the direction (degrees, as the record
// stores it) with the compensation side and End Compensation given. An
// uncompensated line without End Compensation takes any tool; otherwise
// round tools ("A") always fit, "B" to "E" when the tool's angle (tool
// angle plus index angle, normalised) lies along or across the line, "F"
// when it lies along it, and no other letter. The angles are compared as
// the records hold them (single precision), without a tolerance.
bool LineToolFits(const core::ToolingBlock& tool, std::int16_t side, std::int16_t endComp, double direction);
