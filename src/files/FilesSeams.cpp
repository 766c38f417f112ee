// Least behaviour of the file dialogs until they are built: nothing is
// loaded, saved, imported or exported.
#include "files/DrawingFiles.h"

#include "canvas/Unbuilt.h"

void ShowLoadForm() { ReachUnbuilt("LoadForm"); }
void ShowSaveForm(const std::string&) { ReachUnbuilt("SaveForm"); }
void ShowImportForm() { ReachUnbuilt("ImportForm"); }
void ShowExportForm() { ReachUnbuilt("ExportForm"); }
