#pragma once
// The shape library's entry points that the main window opens: defining a
// shape from the marked entities by hand, finding shapes in the drawing,
// turning a punch into a shape, whether a drawing holds associative tooling
// and the tool settings of a library tooling.
//
// Define Shape is shapes/DefineShape.cpp, Find Shapes shapes/FindShapes.cpp,
// the stored toolings' questions shapes/LibraryToolings.cpp.

#include <cstdint>
#include <string>

#include "core/EntityRecord.h"

void ShowShapeManualForm();
void ShowFindShapes();
// Turns a tooled punch of a standard-shaped tool (letters A to H, a punch
// station) into the shape cut-out its tool punches, in place; with
// `associative` set the shape is tooled by its library's single hit. True
// when it converted; any other record comes back unchanged. A library
// folder or file that could not be written leaves the record unchanged and
// sets *notWritable. Takes no undo checkpoint and draws nothing.
bool PunchToShape(core::EntityRecord& record, std::int16_t associative, bool* notWritable = nullptr);
// The message of a punch to shape command some punch of which could not be
// written to the shape library.
constexpr const char* kShapeLibraryNotWritable = "Shape Library Not Writable !";
// Whether the drawing at the path holds associative tooling (a "U" tool
// that is set); an empty path, or one naming no file, asks the main
// drawing (LibraryToolings.cpp).
bool HasAssociativeTooling(const std::string& path);
// Sets the profile head's (kind 2) or every other tool's and its pierce
// tool's (any other kind) settings number inside the stored tooling drawing
// the record's "U" tool names; nothing when that drawing is missing.
void SetLibraryToolingSettings(core::EntityRecord& record, std::int16_t kind, std::int32_t number);
