#include "tooling/ToolingForms.h"

#include "canvas/Unbuilt.h"

namespace {

constexpr ToolingDialog kToolingDialogs[] = {
    {"PtnTol", ShowPtnTol},     {"LineTol", ShowLineTol},   {"ArcTol", ShowArcTol},
    {"CircTol", ShowCircTol},   {"SngldTol", ShowSngldTol}, {"DbldTol", ShowDbldTol},
    {"ObrndTol", ShowObrndTol}, {"RdRctTol", ShowRdRctTol}, {"RectTol1", ShowRectTol1},
};

// The twins of the associative tooling window, by the main window's name.
struct TwinDialog {
  const char* Form;
  ToolingResult (*Open)(EditSession&);
};
constexpr TwinDialog kTwinDialogs[] = {
    {"CircTol", ShowCircTol},
    {"SngldTol", ShowSngldTol},
    {"DbldTol", ShowDbldTol},
};

}  // namespace

ToolingResult ShowToolingForm(const std::string& form) {
  for (const ToolingDialog& dialog : kToolingDialogs)
    if (form == dialog.Form) return dialog.Open();
  ReachUnbuilt(form);
  return ToolingResult::Cancelled;
}

ToolingResult ShowToolingForm(EditSession& s, const std::string& form) {
  if (s.Window != CanvasWindow::Tooling) return ShowToolingForm(form);
  for (const TwinDialog& dialog : kTwinDialogs)
    if (form == dialog.Form) return dialog.Open(s);
  ReachUnbuilt("IT" + form);
  return ToolingResult::Cancelled;
}
