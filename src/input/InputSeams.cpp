// Least behaviour of the input dialogs until they are built: each closes
// at once as its Cancel would, so nothing is entered.
#include "input/InputForms.h"

#include "canvas/Unbuilt.h"

void ShowBendForm() {
  ReachUnbuilt("BendForm");
  EndUnbuiltDialog();
}
void ShowPArcForm() {
  ReachUnbuilt("PArcForm");
  EndUnbuiltDialog();
}
void ShowEPArcForm() {
  ReachUnbuilt("EPArcForm");
  EndUnbuiltDialog();
}
void ShowTPArcForm() {
  ReachUnbuilt("TPArcForm");
  EndUnbuiltDialog();
}
void ShowCPunchForm() {
  ReachUnbuilt("CPunchForm");
  EndUnbuiltDialog();
}
void ShowPPunchForm() {
  ReachUnbuilt("PPunchForm");
  EndUnbuiltDialog();
}
void ShowCLnPtnForm() {
  ReachUnbuilt("CLnPtnForm");
  EndUnbuiltDialog();
}
void ShowPLnPtnForm() {
  ReachUnbuilt("PLnPtnForm");
  EndUnbuiltDialog();
}
void ShowGridPtnForm() {
  ReachUnbuilt("GridPtnForm");
  EndUnbuiltDialog();
}
void ShowPArcPtnForm() {
  ReachUnbuilt("PArcPtnForm");
  EndUnbuiltDialog();
}
