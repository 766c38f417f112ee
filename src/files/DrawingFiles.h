#pragma once
// The entry points of drawing files and DXF that the main window opens:
// loading and saving a drawing (or a special tool), and DXF import and
// export. The load and save dialogs are in LoadForm.cpp and SaveForm.cpp,
// the DXF dialogs in DxfImport.cpp and DxfExport.cpp.

#include <string>

void ShowLoadForm();
void ShowSaveForm(const std::string& caption);  // "Save Drawing", "Save Part" or "Save Tool"
void ShowImportForm();
void ShowExportForm();
