#pragma once
// The learned tooling of straight lines: each confirmed line tooling is
// remembered in "Lines.tol" of the tool library's profile folder with the
// active turret, the line's length, direction and compensation, and offered
// again for a similar line.
//
// Lines.tol holds one record a line of 14 items (turret, length, angle,
// side, letter, description, four sizes, station number and type, tool
// angle, index angle), texts in double quotes, ended by "******".

#include <string>

#include "core/EntityRecord.h"

// The folder of Lines.tol (ending in "\"), created when missing; empty,
// and nothing created, when no profile library folder is set (no line tool
// is then remembered or chosen, rather than a folder made in the working
// folder).
std::string LineToolFolder();

// Remembers the tooling of a confirmed line profile or auto-cut line of 5 mm
// or more on a punching machine.
void RememberLineTool(const core::EntityRecord& entity);
// The file work: `prefix` is the folder & "Lines." ("tol" and "tmp" are
// appended).
void WriteLineTool(const std::string& prefix, const core::EntityRecord& entity);
// The remembered tooling of a line like this one, preferring one made under
// the active turret; false when none fits.
bool ChooseLineTool(const core::EntityRecord& entity, core::ToolingBlock& tool);
