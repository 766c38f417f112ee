// The canvas events of the corner, trim and re-order commands: their picks
// on the press, their prompts and focus on a move and a release. The
// canvas dispatch reaches them through the handlers registered here.
#include "edit/CanvasPicks.h"

#include "edit/Reorder.h"

#include "canvas/CanvasMouse.h"
#include "canvas/MouseSnap.h"
#include "canvas_core/StatusBar.h"
#include "edit/CornerForm.h"
#include "edit/Corners.h"
#include "edit/EditCommands.h"
#include "edit/EditState.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"

namespace {

constexpr std::int16_t kRelative = -1;

// The link is optional: where no dialog layer has set it, the focus simply stays where it is.
// Dialogs are reached by name, so this code needs no form objects.
void Focus(EditSession& s, const char* form, const char* control) {
  if (s.Links.FocusControl) s.Links.FocusControl(form, control);
}

// Serves both the move and the release. The command's name goes into CommandPrompt, while the
// status bar shows the text of CornerPrompt. The range test guards the index into the name table.
void CornerStatus(EditSession& s, const CanvasMouseEvent& e) {
  const int option = EditCommand.CornerOption;
  Command.CommandPrompt =
      option >= 0 && option <= 3 ? EditCommand.CornerCommandNames[static_cast<std::size_t>(option)] : "";
  ShowStatus(s, CornerPrompt(), e.X, e.Y, kRelative);
  Focus(s, CornerFormName(s).c_str(), "CornerBox");
}

void TrimStatus(EditSession& s, const CanvasMouseEvent& e) {
  // The prompt follows the entry chosen in the trim dialog's list; without the link, or with no
  // text there, it falls back to "Trim".
  const std::string text = s.Links.GetText ? s.Links.GetText("TrimForm", "TrimList") : std::string();
  Command.CommandPrompt = text.empty() ? "Trim" : text;
  ShowStatus(s, Command.CommandPrompt, e.X, e.Y, kRelative);
  Focus(s, "TrimForm", "TrimList");
}

void CornerDown(EditSession& s, const CanvasMouseEvent& e) { PickCornerEntities(s, e.Button, e.X, e.Y); }

// The session's command code tells which pick of a trim is due. The individual and double trims
// have one function for the first pick and another shared by their next and last codes.
void TrimDown(EditSession& s, const CanvasMouseEvent& e) {
  switch (s.CommandCode) {
    case kCommandTrimToSheet: PickTrimToSheet(s, e.Button, e.X, e.Y); break;
    case kCommandTrimIndividual: PickTrimIndividualFirst(s, e.Button, e.X, e.Y); break;
    case kCommandTrimIndividualNext:
    case kCommandTrimIndividualLast: PickTrimIndividualNext(s, e.Button, e.X, e.Y); break;
    case kCommandTrimDouble: PickTrimDoubleFirst(s, e.Button, e.X, e.Y); break;
    case kCommandTrimDoubleNext:
    case kCommandTrimDoubleLast: PickTrimDoubleNext(s, e.Button, e.X, e.Y); break;
    case kCommandTrimShortestEnds: PickTrimShortestEnds(s, e.Button, e.X, e.Y); break;
    default: break;  // trim codes that no list entry sets pick nothing
  }
}

void ReorderDown(EditSession& s, const CanvasMouseEvent& e) { PickReorderEntity(s, e.Button, e.X, e.Y); }

void ReorderMove(EditSession& s, const CanvasMouseEvent& e) {
  // While a button is held the status bar is left alone; the release handler writes it again and
  // moves the focus.
  if (e.Button == 0) ShowStatus(s, "Re-Order", e.X, e.Y, kRelative);
}

void ReorderUp(EditSession& s, const CanvasMouseEvent& e) {
  ShowStatus(s, "Re-Order", e.X, e.Y, kRelative);
  Focus(s, ReorderFormName(s), "InOrderCheck");
}

void ToolFilterUp(EditSession& s, const CanvasMouseEvent&) { Focus(s, ReorderFormName(s), "FilterCheck"); }

}  // namespace

// The three handlers of a set stand in the order press, move, release. A code must lie in one of
// these ranges for its events to arrive here, so a new trim code needs both a range and a case in
// TrimDown.
void InstallEditCanvasHandlers() {
  SetCanvasHandlers(kCommandChamfer, kCommandLoop, {CornerDown, CornerStatus, CornerStatus});
  for (auto range : {std::pair{kCommandTrimToSheet, kCommandTrimLast},
                     std::pair{kCommandTrimIndividualNext, kCommandTrimIndividualLast},
                     std::pair{kCommandTrimDoubleNext, kCommandTrimDoubleLast}})
    SetCanvasHandlers(range.first, range.second, {TrimDown, TrimStatus, TrimStatus});
  SetCanvasHandlers(kCommandReorder, kCommandReorder, {ReorderDown, ReorderMove, ReorderUp});
  // Only the release matters for the tool filter: it hands the focus back to the filter check box.
  SetCanvasHandlers(kCommandReorderToolFilter, kCommandReorderToolFilter, {nullptr, nullptr, ToolFilterUp});
  SetSnapPass(SnapToDrawing);
}
