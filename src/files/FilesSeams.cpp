// Least behaviour of the drawing file dialogs until they are built:
// nothing is loaded or saved. DXF import and export are DxfImport.cpp and
// DxfExport.cpp.
#include "files/DrawingFiles.h"

#include "canvas/Unbuilt.h"

void ShowLoadForm() { ReachUnbuilt("LoadForm"); }
void ShowSaveForm(const std::string&) { ReachUnbuilt("SaveForm"); }
