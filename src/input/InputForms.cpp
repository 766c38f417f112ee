#include "input/InputForms.h"

#include "canvas/Unbuilt.h"
#include "input/InputLinks.h"
#include "workfiles/CommandCodes.h"

namespace {

// A dialog that cannot open is reported and ended like an unbuilt one.
void OpenNone(const std::string& form) {
  ReachUnbuilt(form);
  EndUnbuiltDialog();
}

// The bend line dialog stands in the bends subsystem above the input
// dialogs; its row opens it through the link that subsystem fills.
void ShowBendForm() {
  if (InputLinks.ShowBendForm)
    InputLinks.ShowBendForm();
  else
    OpenNone("BendForm");
}

// The input dialogs by form name. The C and P forms are the cartesian and
// polar variants of the same input. The Dwell dialog serves the Part Chute
// command too; its caller sets that code before opening it.
constexpr InputDialog kInputDialogs[] = {
    {"BendForm", kCommandBendLine, ShowBendForm},
    {"CMoveForm", kCommandCMove, ShowCMoveForm},
    {"PMoveForm", kCommandPMove, ShowPMoveForm},
    {"CLineForm", kCommandCLine, ShowCLineForm},
    {"PLineForm", kCommandPLine, ShowPLineForm},
    {"PArcForm", kCommandPArc, ShowPArcForm},
    {"EPArcForm", kCommandEPArc, ShowEPArcForm},
    {"TPArcForm", kCommandTPArc, ShowTPArcForm},
    {"CircleForm", kCommandCircle, ShowCircleForm},
    {"SingleDForm", kCommandSingleD, ShowSingleDForm},
    {"DoubleDForm", kCommandDoubleD, ShowDoubleDForm},
    {"ObroundForm", kCommandObround, ShowObroundForm},
    {"RadRectForm", kCommandRadRect, ShowRadRectForm},
    {"RectangleForm", kCommandRectangle, ShowRectangleForm},
    {"CustShpForm", kCommandCustomShape, ShowCustShpForm},
    {"CPunchForm", kCommandCPunch, ShowCPunchForm},
    {"PPunchForm", kCommandPPunch, ShowPPunchForm},
    {"CLnPtnForm", kCommandCLinePattern, ShowCLnPtnForm},
    {"PLnPtnForm", kCommandPLinePattern, ShowPLnPtnForm},
    {"GridPtnForm", kCommandGridPattern, ShowGridPtnForm},
    {"PArcPtnForm", kCommandArcPattern, ShowPArcPtnForm},
    {"DwellForm", kCommandDwell, ShowDwellForm},
    {"StopForm", kCommandProgramStop, ShowStopForm},
};

}  // namespace

const InputDialog* FindInputDialog(const std::string& form) {
  for (const InputDialog& dialog : kInputDialogs)
    if (form == dialog.Form) return &dialog;
  return nullptr;
}

void ShowInputForm(const std::string& form) {
  if (const InputDialog* dialog = FindInputDialog(form)) {
    dialog->Open();
    return;
  }
  OpenNone(form);
}
