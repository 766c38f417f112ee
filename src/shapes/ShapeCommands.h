#pragma once
// The shape library's entry points that the main window opens: defining a
// shape from the marked entities by hand, finding shapes in the drawing,
// turning a punch into a shape, whether a drawing holds associative tooling
// and the tool settings of a library tooling.
//
// Until the shape library is built their stand-ins do the least
// (ShapeLibrarySeams.cpp): each beeps and tells the observer
// (canvas/Unbuilt.h), a punch stays a punch and no drawing holds
// associative tooling.

#include <cstdint>
#include <string>

#include "core/EntityRecord.h"

void ShowShapeManualForm();
void ShowFindShapes();
// Turns a punch into the shape its tool punches (as associative tooling
// when `associative` is set).
void PunchToShape(core::EntityRecord& record, std::int16_t associative);
// Whether the drawing at the path holds associative tooling.
bool HasAssociativeTooling(const std::string& path);
// Sets the punch (kind 1) or profile (kind 2) settings number of a library tooling.
void SetLibraryToolingSettings(core::EntityRecord& record, std::int16_t kind, std::int32_t number);
