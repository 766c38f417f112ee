#pragma once
// Find Shapes and the custom shape search of its run (FindShapes.cpp,
// CustomShapeSearch.cpp).

#include <cstdint>
#include <string>

#include "shapes/ShapeRecognition.h"

// The Ok of Find Shapes on the main drawing: marks cleared, one undo
// checkpoint, the recognisers, with customShapes the custom shape search
// at the angle step, the profiles and outside shapes last, one write, the
// restore copy refreshed and the drawing redrawn. False when the
// checkpoint could not be taken, the drawing could not be written or the
// run was taken back at its end (nothing changed then).
bool RunFindShapes(bool customShapes, double angleStep);

// Writes the drawing as the main work file in one rewrite (the bend
// associations and the sheet records follow); false, with "Disk Error !"
// shown and the work file as it was, when it could not be written.
bool WriteFoundDrawing(FoundDrawing& d);

// What the custom shape search and the Define Shape dialog it opens share
// during a run: Ok to All given, the side and the undefined shape number
// handed to the dialog, and the run's drawing.
struct ShapeSearchState {
  bool OkToAll = false;
  std::int16_t AutoFormValue = 0;
  std::int32_t FormOpenMode = 0;
  FoundDrawing* Run = nullptr;  // set while a search runs
  // A file the search writes (an outline handed to Define Shape, a shape it
  // stores) could not be written: the search stops, and its run changes
  // nothing.
  bool WriteFailed = false;
};
extern ShapeSearchState ShapeSearch;

// Every undefined shape of number n in the run's drawing becomes custom
// shape `name` at the angle, with the side; its box follows the angle.
void ConvertUndefinedShapes(std::int32_t n, const std::string& name, std::int16_t side, double angle);

// The custom shape search of one run over the drawing in memory: the
// remaining closed outlines become custom shape records when the library
// holds their shape at one of the angles 0, step, 2 step, ... below 360,
// the others are offered to Define Shape and what stays undefined comes
// back as its lines and arcs. False when a file of the search could not be
// written (an outline's drawing, a shape defined in Define Shape: a full
// disk): the run's drawing is then half searched and must not be written.
bool FindCustomShapes(FoundDrawing& d, double angleStep);
