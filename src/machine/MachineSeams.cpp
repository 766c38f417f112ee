// Least behaviour of the sheet set-up and machine dialogs until they are
// built: the sheet, clamps and machine functions stay as they are.
#include "machine/MachineForms.h"

#include "canvas/Unbuilt.h"

void ShowSheetForm() { ReachUnbuilt("SheetForm"); }
void ShowOffsetForm() {
  ReachUnbuilt("OffsetForm");
  EndUnbuiltDialog();
}
void ShowClampsForm() {
  ReachUnbuilt("ClampsForm");
  EndUnbuiltDialog();
}
void ShowRepositionForm() {
  ReachUnbuilt("RepositionForm");
  EndUnbuiltDialog();
}
void ShowFlipForm() {
  ReachUnbuilt("FlipForm");
  EndUnbuiltDialog();
}
void ShowMicroTagForm() { ReachUnbuilt("MicroTagForm"); }
void ShowMachFuncForm() { ReachUnbuilt("MachFuncForm"); }
