// Least behaviour of the input dialogs until they are built: each closes
// at once as its Cancel would, so nothing is entered.
#include "input/InputForms.h"

#include "canvas/Unbuilt.h"

void ShowBendForm() {
  ReachUnbuilt("BendForm");
  EndUnbuiltDialog();
}
