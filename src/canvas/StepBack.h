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
// ForgetSteppedBackRecords is one of the record helpers (canvas_core/RecordHelpers.h).
// Clears the mark of every record of a window's work file; with redraw set
// every record whose mark is cleared is drawn again normally. A mark whose
// write fails (a full disk) stays, the marked count counts it, and
// "Disk Error !" is said once. True when no mark stays: a command that
// clears the marks before its work goes on only then.
bool UnmarkAll(CanvasWindow window, std::int16_t redraw);
// The same for a command that has said "Disk Error !" already (its change
// taken back): a mark that stays is counted, and not said again.
bool UnmarkAllAfterDiskError(CanvasWindow window, std::int16_t redraw);
// The same with the window given by name ("CAM" or "ITooling").
bool UnmarkAll(const std::string& formName, std::int16_t redraw);
