#include "tooling/ToolingForms.h"

#include "canvas/Unbuilt.h"

namespace {

constexpr ToolingDialog kToolingDialogs[] = {
    {"PtnTol", ShowPtnTol},     {"LineTol", ShowLineTol},   {"ArcTol", ShowArcTol},
    {"CircTol", ShowCircTol},   {"SngldTol", ShowSngldTol}, {"DbldTol", ShowDbldTol},
    {"ObrndTol", ShowObrndTol}, {"RdRctTol", ShowRdRctTol}, {"RectTol1", ShowRectTol1},
};

}  // namespace

ToolingResult ShowToolingForm(const std::string& form) {
  for (const ToolingDialog& dialog : kToolingDialogs)
    if (form == dialog.Form) return dialog.Open();
  ReachUnbuilt(form);
  return ToolingResult::Cancelled;
}
