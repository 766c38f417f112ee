#pragma once
// Stepping back through the most recent input with the Delete key and
// forward again with Insert: the stepped-back records stay in the work file
// behind the live records (RecordCount live, StoredRecordCount the
// high-water count), so Insert brings them back one at a time.

#include <cstdint>
#include <string>

#include "workfiles/CanvasRecords.h"

// Delete key: takes the last entity of the drawing back.
void StepBackLastEntity();
// Insert key: brings the next stepped-back entity back.
void RestoreNextEntity();
// Forgets the stepped-back records (StoredRecordCount := RecordCount). A
// stepped-back bend line keeps its association file so that Insert brings
// it back with it; the file goes here, when the record can no longer come
// back. Every change that overwrites or forgets stepped-back records calls
// this first (AppendEntityRecord does).
void ForgetSteppedBackRecords();
// Clears the mark of every record of a window's work file; with redraw set
// every record whose mark is cleared is drawn again normally.
void UnmarkAll(CanvasWindow window, std::int16_t redraw);
// The same with the window given by name ("CAM" or "ITooling").
void UnmarkAll(const std::string& formName, std::int16_t redraw);
