#pragma once
// The shape library's routines that the rest of the program calls: where
// an entity's library drawing and tooling list lie, the entries of a
// Tooling.lkp list, turning a stored tooling.
// The renderer, the canvas core and the part rotation step reach them
// through their links (workfiles/SubsystemLinks.h), which
// InstallShapeLibraryLinks fills.
//
// Until the shape library is built these do the least (ShapeLibrarySeams.cpp):
// there is no library, so no path, the values of a missing list entry and
// no turn.

#include <cstdint>
#include <string>

#include "core/EntityRecord.h"
#include "workfiles/SubsystemLinks.h"

// The path of an entity's shape-library drawing (mode 4) or tooling list
// (mode 3) below the two library levels.
std::string ShapeLibraryPath(const core::EntityRecord& record, std::int16_t mode, const std::string& level1,
                             const std::string& level2);
// A field of the newest entry with the index in a Tooling.lkp list: 1 the
// description, 2 the index, 3 the angle, 4 the symmetry, 5 the date.
std::string GetToolingEntryField(const std::string& listPath, std::int16_t index, std::int16_t field);
// Turns every record of a drawing file about the origin by the angle.
void RotateToolingFile(const std::string& drawingPath, double angle);
// The rotation symmetry of an associative tooling's library drawing is
// EntityToolingSymmetry (tooling/ToolAngles.h).

// Fills the list with the library's custom shapes (the sub-folders of its
// Custom folder that hold an untooled drawing "0.drw"), sorted, and selects
// the one equal to the trimmed name, ignoring case.
void FillCustomShapeList(platform::ComboBox& list, const std::string& name);
// The drawing of a custom shape for the entry's tooling number, copied to
// the shape scratch drawing, with its header values; the entry is refreshed
// from the shape's tooling list. A missing shape gives no path, zero values
// and a cleared entry.
CustomShapeFile GetCustomShapeFile(const std::string& name, ToolingEntry& entry);
// Draws the drawing at the path turned by the angle and scaled to fit the
// picture box, from a private scratch copy; the box is cleared first.
void DrawShapePreview(platform::Canvas& box, const std::string& path, double angle);

// Fills the shape library's links of the lower layers.
void InstallShapeLibraryLinks();
