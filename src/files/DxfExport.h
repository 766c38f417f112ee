#pragma once
// The Export as DXF dialog (`ExportForm`, "Export as DXF") and the export:
// one ENTITIES section holding, in record order, what the canvas shows of
// each record under the current view options, drawn by the renderer in its
// DXF mode, optionally after the outline of the sheet ("Part / Sheet
// Boundry"), in millimetres or, with inch display, inches.
//
// The file is written under a temporary name and renamed over the chosen
// one when it is complete; a failed export leaves no partial file, leaves
// any file of that name as it was, draws on the screen again and reports
// "Export Error !" (or, for multi-parts too large to write, that).

#include <string>

namespace platform {
class Form;
}

platform::Form& ExportForm();

// The most part records the multi-parts of one export may write, all
// together: a layout that would give more is refused whole (no file is
// written) rather than written as a file of gigabytes.
constexpr long long kMostDxfPartRecords = 1000000;
// The message of that refusal.
extern const char* const kDxfPartsTooLarge;

// Writes the drawing as DXF to `path`; true on success. Changes neither
// the drawing nor its undo steps. `partsTooLarge`, when given, is set
// when the export was refused for its multi-parts' size.
bool ExportDxfFile(const std::string& path, bool sheetOutline, bool* partsTooLarge = nullptr);

// True when the trimmed name may become an export file name: 1 to 32
// characters, each a letter, a digit, a blank or one of & ( ) + - . _
bool IsValidDxfName(const std::string& name);
