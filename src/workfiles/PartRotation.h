#pragma once
// The smallest rotation by which a saved part may be turned so that every
// fixed-angle tool keeps an orientation it already has.

#include <string>

// The rotation step in degrees (1 to 360) of the drawing file, or 0 when the
// file does not exist.
float PartRotationStep(const std::string& path);
