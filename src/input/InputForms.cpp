#include "input/InputForms.h"

#include "canvas/Unbuilt.h"

namespace {

// The input dialogs by form name. The C and P forms are the cartesian and
// polar variants of the same input. The Dwell dialog serves the Part Chute
// command (312) too; its caller sets that code before opening it.
constexpr InputDialog kInputDialogs[] = {
    {"BendForm", 105, ShowBendForm},
    {"CMoveForm", 111, ShowCMoveForm},
    {"PMoveForm", 112, ShowPMoveForm},
    {"CLineForm", 121, ShowCLineForm},
    {"PLineForm", 122, ShowPLineForm},
    {"PArcForm", 131, ShowPArcForm},
    {"EPArcForm", 132, ShowEPArcForm},
    {"TPArcForm", 133, ShowTPArcForm},
    {"CircleForm", 151, ShowCircleForm},
    {"SingleDForm", 152, ShowSingleDForm},
    {"DoubleDForm", 153, ShowDoubleDForm},
    {"ObroundForm", 154, ShowObroundForm},
    {"RadRectForm", 155, ShowRadRectForm},
    {"RectangleForm", 156, ShowRectangleForm},
    {"CustShpForm", 175, ShowCustShpForm},
    {"CPunchForm", 211, ShowCPunchForm},
    {"PPunchForm", 212, ShowPPunchForm},
    {"CLnPtnForm", 221, ShowCLnPtnForm},
    {"PLnPtnForm", 222, ShowPLnPtnForm},
    {"GridPtnForm", 225, ShowGridPtnForm},
    {"PArcPtnForm", 231, ShowPArcPtnForm},
    {"DwellForm", 311, ShowDwellForm},
    {"StopForm", 321, ShowStopForm},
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
  ReachUnbuilt(form);
  EndUnbuiltDialog();
}
