// Least behaviour of the DXF dialogs until they are built: nothing is
// imported or exported.
#include "files/DrawingFiles.h"

#include "canvas/Unbuilt.h"

void ShowImportForm() { ReachUnbuilt("ImportForm"); }
void ShowExportForm() { ReachUnbuilt("ExportForm"); }
