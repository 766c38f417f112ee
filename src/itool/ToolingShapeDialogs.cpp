// The window's "Shape &Cutouts" items and entity buttons: the main window's
// six shape dialogs on the tooling session, each under its own form name
// ("ITCircleForm" ...). The dialog sets its command code and, when it
// closes, ends the input on the tooling session, which gives the window's
// commands back.
#include "canvas/CommandKeys.h"
#include "input/InputForms.h"
#include "itool/ToolingFrame.h"
#include "workfiles/EditSession.h"

void OpenToolingShapeDialog(int shapeIndex) {
  static void (*const kOpeners[])(EditSession&) = {nullptr,         ShowCircleForm,  ShowSingleDForm,
                                                   ShowDoubleDForm, ShowObroundForm, ShowRadRectForm,
                                                   ShowRectangleForm};
  if (shapeIndex < 1 || shapeIndex > 6) {
    EndInput(ToolingSession);
    return;
  }
  kOpeners[shapeIndex](ToolingSession);
}
