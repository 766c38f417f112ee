#pragma once
// The entry points of drawing files and DXF that the main window opens:
// loading and saving a drawing (or a special tool), and DXF import and
// export. The load and save dialogs are in LoadForm.cpp and SaveForm.cpp;
// until the DXF dialogs are built their stand-ins do the least
// (FilesSeams.cpp): each beeps and tells the observer (canvas/Unbuilt.h).

#include <string>

void ShowLoadForm();
void ShowSaveForm(const std::string& caption);  // "Save Drawing", "Save Part" or "Save Tool"
void ShowImportForm();
void ShowExportForm();
