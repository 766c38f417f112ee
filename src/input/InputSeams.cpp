// Least behaviour of the input dialogs until they are built: each closes
// at once as its Cancel would, so nothing is entered.
#include "input/InputForms.h"

#include "canvas/Unbuilt.h"

void ShowBendForm() {
  ReachUnbuilt("BendForm");
  EndUnbuiltDialog();
}
void ShowCMoveForm() {
  ReachUnbuilt("CMoveForm");
  EndUnbuiltDialog();
}
void ShowPMoveForm() {
  ReachUnbuilt("PMoveForm");
  EndUnbuiltDialog();
}
void ShowCLineForm() {
  ReachUnbuilt("CLineForm");
  EndUnbuiltDialog();
}
void ShowPLineForm() {
  ReachUnbuilt("PLineForm");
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
void ShowCircleForm() {
  ReachUnbuilt("CircleForm");
  EndUnbuiltDialog();
}
void ShowSingleDForm() {
  ReachUnbuilt("SingleDForm");
  EndUnbuiltDialog();
}
void ShowDoubleDForm() {
  ReachUnbuilt("DoubleDForm");
  EndUnbuiltDialog();
}
void ShowObroundForm() {
  ReachUnbuilt("ObroundForm");
  EndUnbuiltDialog();
}
void ShowRadRectForm() {
  ReachUnbuilt("RadRectForm");
  EndUnbuiltDialog();
}
void ShowRectangleForm() {
  ReachUnbuilt("RectangleForm");
  EndUnbuiltDialog();
}
void ShowCustShpForm() {
  ReachUnbuilt("CustShpForm");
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
void ShowDwellForm() {
  ReachUnbuilt("DwellForm");
  EndUnbuiltDialog();
}
void ShowStopForm() {
  ReachUnbuilt("StopForm");
  EndUnbuiltDialog();
}
