#pragma once
// The entry points of drawing files and DXF that the main window opens:
// loading and saving a drawing (or a special tool), and DXF import and
// export. Until the drawing file dialogs are built their stand-ins do the
// least (FilesSeams.cpp): each beeps and tells the observer
// (canvas/Unbuilt.h). The DXF dialogs are DxfImport.h and DxfExport.h.

#include <string>

void ShowLoadForm();
void ShowSaveForm(const std::string& caption);  // "Save Drawing" or "Save Tool"
void ShowImportForm();
void ShowExportForm();
