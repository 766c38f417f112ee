/*
 * Opens a tooling dialog by its form name through two lookup tables. The session overload searches
 * its own table first and hands an unmatched name to the plain overload.
 */
#include "tooling/ToolingForms.h"

#include "canvas/Unbuilt.h"

namespace {

constexpr ToolingDialog kToolingDialogs[] = {
    {"PtnTol", ShowPtnTol},     {"LineTol", ShowLineTol},   {"ArcTol", ShowArcTol},
    {"CircTol", ShowCircTol},   {"SngldTol", ShowSngldTol}, {"DbldTol", ShowDbldTol},
    {"ObrndTol", ShowObrndTol}, {"RdRctTol", ShowRdRctTol}, {"RectTol1", ShowRectTol1},
};

// The dialogs that have a twin in the associative tooling window.
struct SessionToolingDialog {
  const char* Form;
  ToolingResult (*Open)(EditSession&);
};
// The type of Open picks the matching overload of each function. RectTol2 stands only in this
// table, so only the session overload can open it.
constexpr SessionToolingDialog kSessionToolingDialogs[] = {
    {"PtnTol", ShowPtnTol},
    {"LineTol", ShowLineTol},
    {"ArcTol", ShowArcTol},
    {"ObrndTol", ShowObrndTol},
    {"RdRctTol", ShowRdRctTol},
    {"CircTol", ShowCircTol},
    {"SngldTol", ShowSngldTol},
    {"DbldTol", ShowDbldTol},
    {"RectTol1", ShowRectTol1},
    {"RectTol2", ShowRectTol2},
};

}  // namespace

ToolingResult ShowToolingForm(const std::string& form) {
  for (const ToolingDialog& dialog : kToolingDialogs)
    if (form == dialog.Form) return dialog.Open();
  ReachUnbuilt(form);
  // Cancelled keeps the caller from writing a record back when nothing was shown.
  return ToolingResult::Cancelled;
}

ToolingResult ShowToolingForm(EditSession& s, const std::string& form) {
  for (const SessionToolingDialog& dialog : kSessionToolingDialogs)
    if (form == dialog.Form) return dialog.Open(s);
  return ShowToolingForm(form);
}
