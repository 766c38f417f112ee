#pragma once
// The shape drawers `DrawEntity` hands shapes to. Each takes the window,
// `DrawEntity`'s private copy of the record (it may change it) and the main
// colour, except `DrawLibraryShape`, which takes the record number and the
// draw mode too and draws the records of the shape's library drawing through
// `DrawEntity` again. They cut a shape into temporary Punch, Line Profile,
// Arc Profile and pattern records and draw them with the hit, pattern and
// profile drawers of EntityDrawers.h.

#include <cstdint>

#include "workfiles/CanvasRecords.h"
#include "core/EntityRecord.h"

// Circle (151) drawn as hits, tooled for drawing.
void DrawCircleNibble(CanvasWindow window, core::EntityRecord& record, long colour);
// Double-D (153): untooled outline, tooled hits.
void DrawDoubleDProfile(CanvasWindow window, core::EntityRecord& record, long colour);
void DrawDoubleDNibble(CanvasWindow window, core::EntityRecord& record, long colour);
// Obround (154): untooled outline, tooled hits.
void DrawObroundProfile(CanvasWindow window, core::EntityRecord& record, long colour);
void DrawObroundNibble(CanvasWindow window, core::EntityRecord& record, long colour);
// Rad-Rect (155) and Rectangle (156): each makes its own tooled test.
void DrawRadRect(CanvasWindow window, core::EntityRecord& record, long colour);
void DrawRectangle(CanvasWindow window, core::EntityRecord& record, long colour);  // also known as DrawRectangleShape
// Single-D (152): untooled outline, tooled hits.
void DrawSingleDOutline(CanvasWindow window, core::EntityRecord& record, long colour);  // DrawSingleDShape
void DrawSingleDTooled(CanvasWindow window, core::EntityRecord& record, long colour);   // DrawTooledSingleDShape
// Undefined (171) and custom (175) shapes, and any entity below type 500
// tooled with the associative letter "U", from the shape-library drawing.
void DrawLibraryShape(CanvasWindow window, std::int32_t recordNumber, core::EntityRecord& record,
                      std::int16_t drawMode);
// True when the record is drawn from a library drawing, as tooling is shown now.
bool IsLibraryDrawn(const core::EntityRecord& record);
// True when the record can be drawn on a drawing thread of its own (see
// `DrawStretchesOnThreads`): a record of a type drawn on its own
// (`RecordTypeDrawsOnItsOwn`), or a library-drawn shape whose drawing, and
// any drawing nested in it, holds only such records.
bool DrawsOnAThread(const core::EntityRecord& record);
