#pragma once
// A new empty drawing in the main work file: drawing defaults, material,
// caption, active turret, the state of one drawing, and the header record.

#include <string>

#include "core/EntityRecord.h"

// Starts a new drawing; an empty name asks for the default material of the
// drawing defaults. False when the work file cannot be made anew
// (Config.StartupError says so).
bool NewDrawing(const std::string& materialName);

// The state of a new drawing as NewDrawing sets it, with the work file left
// alone: gives the header record the new drawing's work file starts with.
// For a routine that has written the drawing's work file aside and takes
// it over (a DXF import).
core::EntityRecord NewDrawingState(const std::string& materialName);

// True when the machine's drawing-defaults file can give a new drawing: it
// exists, has its nine lines and a sheet size above 0 in X and Y. Otherwise
// Config.StartupError names the file. Start-up refuses a file that fails.
bool CheckDrawingDefaults();

// The header record as a new drawing writes it, from the current state.
core::EntityRecord NewHeaderRecord();
