#pragma once
// The Import DXF dialog (`ImportForm`, "Import DXF") and its import: the
// file chosen replaces the drawing, fitted to the sheet, its shapes
// compensated, its bend lines first and, for a machine of quadrant 0,
// mirrored top to bottom (undo then gives back the unmirrored import).
//
// A file that is empty, not DXF or cut short ends the import with
// "dxf Error !" and leaves the drawing that was there with its undo
// steps; the file itself is only read, whatever its line ends.
// What a read file gave that the drawing cannot hold (entities of kinds
// not taken, values beyond a record's numbers, arcs of unequally scaled
// blocks), and an import that gives nothing at all, are told once after
// the drawing came in, in one message.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/EntityRecord.h"

namespace platform {
class Form;
}

// The tools-in-use list of the main drawing is rebuilt after an import by
// the tooling side, which fills this when the program starts; empty, the
// list stays as it is.
struct DxfImportHookSet {
  std::function<void()> BuildToolsInUse;
};
extern DxfImportHookSet DxfImportHooks;

platform::Form& ImportForm();

// The import of `fileName` in `folder` once the dialog has settled the
// unsaved drawing: `unitFactor` 25.4 takes the file to be in inches. True
// when the drawing was replaced. Its per-record work runs on `threads`
// threads (0: as many as suit the file), to the same bytes whatever their
// number.
bool ImportDxfFile(const std::string& folder, const std::string& fileName, double unitFactor,
                   unsigned threads = 0);

// New Drawing: an empty drawing of the material named (empty: the drawing
// defaults') takes the drawing's place as an import does, with its restore
// copy, the undo and redo steps gone. False when a write failed
// ("Disk Error !" said once): the drawing, its files and its state are then
// as they were.
bool ReplaceWithNewDrawing(const std::string& materialName);

// The sheet size an import gets and the shift that brings its box to the
// origin; the box starts from the first record's.
struct ImportFit {
  double Width = 100.0;
  double Height = 100.0;
  double ShiftX = 0.0;
  double ShiftY = 0.0;
  // The box's size where it is larger than the machine's largest sheet
  // (the sheet is then that one), else 0.
  double BeyondX = 0.0;
  double BeyondY = 0.0;
};
// The fit of an import to its sheet, in two steps: the sheet size and
// shift the records' boxes give (read on `threads` threads, 0: as many as
// suit them), and a record moved by the shift and given the compensation
// of a shape by whether it reaches the sheet's edge, each record on its
// own (the import does that as it writes them).
ImportFit MeasureImport(std::span<const core::EntityRecord> records, unsigned threads = 0);
void PlaceOnSheet(core::EntityRecord& record, const ImportFit& fit);
