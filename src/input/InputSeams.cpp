// Least behaviour of the input dialogs until they are built: each closes
// at once as its Cancel would, so nothing is entered.
#include "input/InputForms.h"

#include "canvas/Unbuilt.h"

void ShowBendForm() {
  ReachUnbuilt("BendForm");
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
