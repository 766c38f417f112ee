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
// "Export Error !".

#include <string>

namespace platform {
class Form;
}

platform::Form& ExportForm();

// Writes the drawing as DXF to `path`; true on success. Changes neither
// the drawing nor its undo generations.
bool ExportDxfFile(const std::string& path, bool sheetOutline);

// True when the trimmed name may become an export file name: 1 to 32
// characters, each a letter, a digit, a blank or one of & ( ) + - . _
bool IsValidDxfName(const std::string& name);
