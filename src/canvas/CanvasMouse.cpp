/*
 * Turns a press, move or release on a canvas into the action of the session's current command. The
 * point is rounded, on a release perhaps snapped, and packed with its part point; the event is
 * then dispatched by CommandCode through a table whose empty entries lead to handlers registered
 * by other subsystems. Handlers work on the session, the shared View and the overlays, and may set
 * a new CommandCode, which the next event then reads. The remaining functions choose the status
 * prompt from command, step and button, and show it with the point in the frame that suits the
 * command.
 */
#include "canvas/CanvasMouse.h"

#include <iterator>
#include <vector>

#include "canvas/CommandKeys.h"
#include "canvas/MeasureForm.h"
#include "canvas/MouseSnap.h"
#include "canvas/MovePreview.h"
#include "canvas/Picking.h"
#include "canvas/PointTakers.h"
#include "canvas_core/Primitives.h"
#include "canvas/SelectArc.h"
#include "canvas_core/StatusBar.h"
#include "canvas/ViewCommands.h"
#include "core/ProgramState.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "platform/CanvasDrawing.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/QuickPanels.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"

CanvasLinkSet CanvasLinks;

namespace {

constexpr std::int16_t kRelative = -1;
constexpr std::int16_t kAbsolute = 0;
// Stands in View.DragX and View.DragY for "no drag under way". It is compared exactly, which works
// because -999 has an exact single-precision value.
constexpr float kNoDrag = -999.0f;

const StateRegistration kCanvasLinks("canvas links", kStateLayerCanvas, [] { CanvasLinks.Reset(); });

struct Registered {
  std::int16_t FirstCode;
  std::int16_t LastCode;
  CanvasCommandHandlers Handlers;
};

// The list is a static inside the function so that it exists at its first use, even when a static
// initialiser of another source file registers handlers before this file's own statics are set up.
std::vector<Registered>& RegisteredHandlers() {
  static std::vector<Registered> handlers;
  return handlers;
}

// Clearing the list drops the handlers of every subsystem; their commands do nothing on the canvas
// until the subsystems register again.
const StateRegistration kRegistered("canvas command handlers", kStateLayerCanvas,
                                    [] { RegisteredHandlers().clear(); });

// Both ends of a range count, and the earliest registration that covers the code wins when ranges
// overlap.
const CanvasCommandHandlers* HandlersOf(std::int16_t code) {
  for (const Registered& r : RegisteredHandlers())
    if (code >= r.FirstCode && code <= r.LastCode) return &r.Handlers;
  return nullptr;
}

// An exact test, not a bit test: on a move with left and right held the button value is 3, which
// does not count as left.
bool Left(const CanvasMouseEvent& e) { return e.Button == 1; }

// Not the same as an empty table entry: this one ends the dispatch, while an empty entry makes it
// look for a registered handler.
void Nothing(EditSession&, const CanvasMouseEvent&) {}

void StatusDown(EditSession& s, const CanvasMouseEvent& e) { ShowCommandStatus(s, e, Left(e)); }

// A move shows the prompt of the held button: left means the left held alone.
void StatusMove(EditSession& s, const CanvasMouseEvent& e) { ShowCommandStatus(s, e, e.Button == 1); }

// A move with no button held shows the prompt; a held button shows nothing.
void StatusWhenFree(EditSession& s, const CanvasMouseEvent& e) {
  if (e.Button == 0) ShowCommandStatus(s, e, false);
}

void StatusUp(EditSession& s, const CanvasMouseEvent& e) { ShowCommandStatus(s, e, false); }

void FocusDialog(EditSession& s, const char* form, const char* control) {
  if (s.Links.FocusControl) s.Links.FocusControl(form, control);
}

// ---- press ----

void DownIdle(EditSession& s, const CanvasMouseEvent& e) {
  if (s.CanvasBusy == 0 && s.ApplyFlag == 0) PickEntity(s, e.Button, e.X, e.Y);
}

// The waiting step redraw draws its next step; the right button lets it
// run on to the end.
void DownStepRedraw(EditSession& s, const CanvasMouseEvent& e) {
  // The go flag is set for any button. What differs is CancelFlag: 0 keeps the redraw stepping, -1
  // comes with leaving the step mode, so the command code and StepRedrawMode are cleared along
  // with it.
  s.StepRedrawGo = -1;
  if (e.Button != 2) {
    HelperFlags.CancelFlag = 0;
    return;
  }
  HelperFlags.CancelFlag = -1;
  s.CommandCode = 0;
  s.StepRedrawMode = 0;
  ShowStatus(s, "Step Redraw ", 0.0, 0.0, kRelative);
  HostSetPointers(s.Window, Pointer::Hourglass, Pointer::Hourglass);
}

// The left press stores the start corner and draws nothing; the rectangle first appears with a
// move. Any other button gives the command up.
void DownWindowDrag(EditSession& s, const CanvasMouseEvent& e) {
  if (Left(e)) {
    View.DragStartX = static_cast<float>(e.X);
    View.DragStartY = static_cast<float>(e.Y);
    return;
  }
  // Zoom window interrupts another command, so giving it up resumes that one. The mark commands
  // below fall back to idle instead.
  if (s.CommandCode == kCommandZoomWindow) {
    ShowOverlay(s.Window, "WindowRect", false);
    ResumeCommand(s);
    return;
  }
  // A mark window given up: back to idle without resuming anything. The
  // rectangle of a drag already under way goes with it.
  ShowOverlay(s.Window, "WindowRect", false);
  s.CommandCode = 0;
  // The saved code is cleared too, so that no command is left over for a later resume.
  s.SavedCommandCode = 0;
  ShowStatus(s, "M", s.CurrentX, s.CurrentY, kRelative);
  std::int16_t refresh = -1;
  SessionUpdateMenus(s, refresh);
}

// A left press needs no work here, as the release hands its point to ApplyZoomWindow through
// UpZoom.
void DownPan(EditSession& s, const CanvasMouseEvent& e) {
  if (!Left(e)) ResumeCommand(s);
}

// With the snap switch on, the point must wait for the release, where it is snapped before
// MeasureCanvas gets it; a left press is therefore ignored and the right button ends the command.
// With the switch off the press itself takes the point.
void DownMeasureFirst(EditSession& s, const CanvasMouseEvent& e) {
  if (s.SnapSwitch != 0) {
    if (e.Button != 2) return;
    s.CommandStep = 0;
    HideSnapMarkers(s.Window);
    if (s.Links.SetRubberLine) s.Links.SetRubberLine(0, 0, 0, 0, false);
    ResumeCommand(s);
    return;
  }
  if (Left(e)) {
    TakeFirstMeasurePoint(s, e.X, e.Y);
  } else {
    UnloadMeasureForm();
  }
}

void DownMeasureSecond(EditSession& s, const CanvasMouseEvent& e) {
  if (Left(e)) {
    if (s.Links.ShowModeless) s.Links.ShowModeless("MeasureForm");
  } else {
    UnloadMeasureForm();
  }
}

// Stores where the drag began, which arms the preview in MoveDrag. Another button stores kNoDrag,
// so that the moves that follow paint nothing.
void DownMoveDrag(EditSession& s, const CanvasMouseEvent& e) {
  if (Left(e)) {
    View.DragX = core::RoundTo(static_cast<float>(e.X), 2);
    View.DragY = core::RoundTo(static_cast<float>(e.Y), 2);
  } else {
    View.DragX = kNoDrag;
    View.DragY = kNoDrag;
  }
  ShowCommandStatus(s, e, Left(e));
}

void DownPath(EditSession& s, const CanvasMouseEvent& e) { PickPathEntity(s, e.Button, e.X, e.Y); }
void DownInsert(EditSession& s, const CanvasMouseEvent& e) { PickInsertPlace(s, e.Button, e.X, e.Y); }
void DownBend(EditSession& s, const CanvasMouseEvent& e) { PickBendLine(s, e.Button, e.X, e.Y); }
void DownSelectArc(EditSession& s, const CanvasMouseEvent& e) { SelectArc(s, e.Button, e.X, e.Y); }

// ---- move ----

// The window from the drag start to the cursor, with its top the larger Y
// when the canvas's Y axis points up.
void PlaceWindowRect(EditSession& s, double x, double y) {
  // The corners are sorted first, so a drag in any direction gives a positive size. A drag from
  // (50, 20) to (10, 80) gives left 10, width 40 and height 60; the top is 80 when the scale
  // height is negative and 20 otherwise. A window without a drawing surface is treated as having Y
  // pointing down.
  double x1 = View.DragStartX, x2 = x, y1 = View.DragStartY, y2 = y;
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  const platform::CanvasDrawing* draw = DrawSurfaceOf(s.Window);
  const bool yUp = draw != nullptr && draw->ScaleHeight() < 0;
  PlaceOverlayRectangle(s.Window, "WindowRect", x1, yUp ? y2 : y1, x2 - x1, y2 - y1);
  ShowOverlay(s.Window, "WindowRect", true);
}

void MoveWindowDrag(EditSession& s, const CanvasMouseEvent& e) {
  if (e.Button == 1) {
    PlaceWindowRect(s, e.X, e.Y);
  } else if (e.Button != 0) {
    return;  // another button held: neither the rectangle nor the status follows
  }
  ShowCommandStatus(s, e, false);
}

// The cursor is kept as the rubber line's end on every move, whichever buttons are held.
void MoveMeasureFirst(EditSession& s, const CanvasMouseEvent& e) {
  ShowCommandStatus(s, e, false);
  View.RubberEndX = static_cast<float>(e.X);
  View.RubberEndY = static_cast<float>(e.Y);
}

void MoveMeasureSecond(EditSession& s, const CanvasMouseEvent& e) {
  ShowCommandStatus(s, e, false);
  if (s.SnapSwitch != 0) {
    // The snapped release takes the second point; the cursor is only kept.
    View.RubberEndX = static_cast<float>(e.X);
    View.RubberEndY = static_cast<float>(e.Y);
    return;
  }
  // Without snapping, the second point follows the cursor from move to move.
  FillMeasureSecondPoint(s, e.X, e.Y);
}

// One move without the left button held alone ends the drag for good: both coordinates become
// kNoDrag, and pressing a further button and letting it go again does not bring the preview back.
// A new left press has to arm it.
void MoveDrag(EditSession& s, const CanvasMouseEvent& e) {
  if (e.Button == 1 && View.DragX != kNoDrag && View.DragY != kNoDrag) {
    PaintMovePreview(s.Window, e.X, e.Y, 0);
  } else {
    View.DragX = kNoDrag;
    View.DragY = kNoDrag;
  }
  ShowCommandStatus(s, e, false);
}

// ---- release ----

void UpIdle(EditSession& s, const CanvasMouseEvent&) {
  // The panels are left alone while an entity is picked or the apply flag is set.
  if (s.PickedEntity == 0 && s.ApplyFlag == 0) UpdateQuickPanels();
}

// The takers differ in the point they are given. Zoom, measure, mark, transform, clamps and datum
// offset work on the canvas point; line, arc, shape, punch and stop take the part point, as what
// they receive belongs to the part's own frame. Swapping the two would shift the result whenever
// the frames differ.
void UpZoom(EditSession& s, const CanvasMouseEvent& e) { ApplyZoomWindow(s, e.Button, e.X, e.Y); }
void UpMeasure(EditSession& s, const CanvasMouseEvent& e) { MeasureCanvas(s, e.Button, e.X, e.Y); }
void UpMark(EditSession& s, const CanvasMouseEvent& e) { MarkWindow(s, e.Button, e.X, e.Y); }
void UpTransform(EditSession& s, const CanvasMouseEvent& e) { TakeTransformPoint(s, e.Button, e.X, e.Y); }
void UpClamps(EditSession& s, const CanvasMouseEvent& e) { TakeClampPosition(s, e.Button, e.X, e.Y); }
void UpDatum(EditSession& s, const CanvasMouseEvent& e) { TakeDatumOffset(s, e.Button, e.X, e.Y); }
void UpLine(EditSession& s, const CanvasMouseEvent& e) { TakeLinePoint(s, e.Button, e.PartX, e.PartY); }
void UpArc(EditSession& s, const CanvasMouseEvent& e) { TakeArcPoint(s, e.Button, e.PartX, e.PartY); }
void UpShape(EditSession& s, const CanvasMouseEvent& e) { TakeShapePoint(s, e.Button, e.PartX, e.PartY); }
void UpPunch(EditSession& s, const CanvasMouseEvent& e) { TakePunchPoint(s, e.Button, e.PartX, e.PartY); }
void UpStop(EditSession& s, const CanvasMouseEvent& e) { TakeStopPoint(s, e.Button, e.PartX, e.PartY); }

// The pick was made on the press, so the release has only the prompt to show and the keyboard
// focus to pass to the dialog's Ok. Insert and bend association follow the same pattern.
void UpPath(EditSession& s, const CanvasMouseEvent& e) {
  StatusUp(s, e);
  FocusDialog(s, "PathForm", "InptOk");
}

void UpInsert(EditSession& s, const CanvasMouseEvent& e) {
  StatusUp(s, e);
  FocusDialog(s, "InsertForm", "InptOk");
}

// The focus goes to Ok once the last punch has enabled it, else to Cancel.
void UpPattern(EditSession& s, const CanvasMouseEvent& e) {
  StatusUp(s, e);
  // An empty ControlEnabled link counts as not ready, and the focus then goes to Cancel.
  const bool ready = s.Links.ControlEnabled && s.Links.ControlEnabled("CreateCycleForm", "InptOk");
  FocusDialog(s, "CreateCycleForm", ready ? "InptOk" : "InptCncl");
}

void UpBend(EditSession& s, const CanvasMouseEvent& e) {
  StatusUp(s, e);
  FocusDialog(s, "BendassForm", "InptOk");
}

void UpReshowTooling(EditSession&, const CanvasMouseEvent&) {
  if (CanvasLinks.ReshowToolingWindow) CanvasLinks.ReshowToolingWindow();
}

// A row's event without a handler of its own goes to the handler that the
// command's subsystem registered.
constexpr CanvasMouseHandler kRegisteredHandler = nullptr;

// One line of the dispatch table, valid for the codes from FirstCode to LastCode, both included. A
// new command needs a row even when all of its handlers are registered from outside, because
// Dispatch stops at a code without a row before it looks at the registered ones.
struct MouseRow {
  std::int16_t FirstCode;
  std::int16_t LastCode;
  CanvasMouseHandler Down;
  CanvasMouseHandler Move;
  CanvasMouseHandler Up;
};

// One row a command or family; codes that no row names do nothing.
constexpr MouseRow kMouseRows[] = {
    {kCommandReorderToolFilter, kCommandReorderToolFilter, kRegisteredHandler, kRegisteredHandler,
     kRegisteredHandler},
    {kCommandNone, kCommandNone, DownIdle, Nothing, UpIdle},
    {kCommandStepByEntity, kCommandStepByPunch, DownStepRedraw, Nothing, Nothing},
    {kCommandZoomWindow, kCommandZoomWindow, DownWindowDrag, MoveWindowDrag, UpZoom},
    {kCommandPan, kCommandPan, DownPan, StatusUp, UpZoom},
    {kCommandMeasureFirst, kCommandMeasureFirst, DownMeasureFirst, MoveMeasureFirst, UpMeasure},
    {kCommandMeasureSecond, kCommandMeasureSecond, DownMeasureSecond, MoveMeasureSecond, UpMeasure},
    {kCommandMarkWindow, kCommandUnmarkWindow, DownWindowDrag, MoveWindowDrag, UpMark},
    {kCommandPath, kCommandPath, DownPath, Nothing, UpPath},
    {kCommandTransMove, kCommandTransCopy, DownMoveDrag, MoveDrag, UpTransform},
    {kCommandTransGrid, kCommandTransGrid, StatusDown, StatusMove, StatusUp},
    {kCommandTransMirror, kCommandTransScale, StatusDown, StatusMove, UpTransform},
    {kCommandInsert, kCommandInsert, DownInsert, StatusWhenFree, UpInsert},
    // The lead dialog's pick and preview are the dialog's.
    {kCommandLeadPick, kCommandLeadPick, Nothing, Nothing, kRegisteredHandler},
    {kCommandReorder, kCommandReorder, kRegisteredHandler, kRegisteredHandler, kRegisteredHandler},
    // The picks themselves are the input subsystem's.
    {kCommandLinePatternFromPunches, kCommandArcPatternFromPunches, kRegisteredHandler, StatusWhenFree, UpPattern},
    {kCommandBendAssociation, kCommandBendAssociation, DownBend, StatusWhenFree, UpBend},
    {kCommandChamfer, kCommandLoop, kRegisteredHandler, kRegisteredHandler, kRegisteredHandler},
    {kCommandTrimToSheet, kCommandTrimLast, kRegisteredHandler, kRegisteredHandler, kRegisteredHandler},
    {kCommandClamps, kCommandClamps, StatusDown, StatusMove, UpClamps},
    {kCommandDatumOffset, kCommandDatumOffset, StatusDown, StatusMove, UpDatum},
    {kCommandBendLine, kCommandBendLine, StatusDown, StatusMove, UpLine},
    // The moves show their prompt on a move only.
    {kCommandCMove, kCommandPMove, Nothing, StatusMove, UpLine},
    {kCommandCLine, kCommandPLine, StatusDown, StatusMove, UpLine},
    {kCommandPArc, kCommandTPArc, StatusDown, StatusMove, UpArc},
    {kCommandCircle, kCommandRectangle, StatusDown, StatusMove, UpShape},
    {kCommandCustomShape, kCommandCustomShape, StatusDown, StatusMove, UpShape},
    {kCommandCPunch, kCommandPPunch, StatusDown, StatusMove, UpPunch},
    {kCommandCLinePattern, kCommandPLinePattern, StatusDown, StatusMove, UpPunch},
    {kCommandGridPattern, kCommandGridPattern, StatusDown, StatusMove, UpPunch},
    {kCommandArcPattern, kCommandArcPattern, StatusDown, StatusMove, UpPunch},
    // Arc pattern variants that no dialog sets: prompts only.
    {kCommandArcPattern + 1, kCommandArcPatternLast, StatusDown, StatusMove, Nothing},
    {kCommandDwell, kCommandPartChute, StatusDown, StatusMove, UpStop},
    {kCommandProgramStop, kCommandProgramStop, StatusDown, StatusMove, UpStop},
    {kCommandReposition, kCommandReposition, StatusDown, StatusMove, UpStop},
    {kCommandFlipRotate, kCommandFlipRotate, StatusDown, StatusMove, UpStop},
    {kCommandAddPart, kCommandMultiPart, kRegisteredHandler, kRegisteredHandler, kRegisteredHandler},
    {kCommandSelectArc, kCommandSelectArc, DownSelectArc, StatusMove, Nothing},
    {kCommandTrimIndividualNext, kCommandTrimIndividualLast, kRegisteredHandler, kRegisteredHandler,
     kRegisteredHandler},
    {kCommandTrimDoubleNext, kCommandTrimDoubleLast, kRegisteredHandler, kRegisteredHandler, kRegisteredHandler},
};

// The first row that covers the code wins, so the order of rows matters where ranges would
// overlap.
const MouseRow* RowOf(std::int16_t code) {
  for (const MouseRow& row : kMouseRows)
    if (code >= row.FirstCode && code <= row.LastCode) return &row;
  return nullptr;
}

enum class MouseEvent { Down, Move, Up };

void Dispatch(EditSession& s, MouseEvent event, const CanvasMouseEvent& e) {
  // The code is read once, so the whole event belongs to the command that was active when it
  // arrived. A handler may change it for the next event: after the right press in DownStepRedraw
  // sets it to 0, a release that still finds 0 is handled as idle.
  const std::int16_t code = s.CommandCode;
  // Codes from this offset up are tested before the table, and only for a release, which brings
  // the tooling window to the front. Their presses and moves go through the table like any other
  // code.
  if (event == MouseEvent::Up && code >= kCommandToolingWindowOffset) {
    UpReshowTooling(s, e);
    return;
  }
  const MouseRow* row = RowOf(code);
  if (row == nullptr) return;
  CanvasMouseHandler h = event == MouseEvent::Down ? row->Down : event == MouseEvent::Move ? row->Move : row->Up;
  if (h == nullptr) {
    const CanvasCommandHandlers* registered = HandlersOf(code);
    // A registration may leave this event empty as well; h then stays null and nothing happens.
    if (registered != nullptr)
      h = event == MouseEvent::Down ? registered->Down : event == MouseEvent::Move ? registered->Move : registered->Up;
  }
  if (h != nullptr) h(s, e);
}

// While the associative tooling window is open the main canvas does
// nothing but bring it back (on a release).
bool ToolingWindowHolds(const EditSession& s) { return &s == &MainSession && ToolingSession.WindowOpen != 0; }

// Expects the point already rounded and snapped, because the part point is computed from it here
// and is not corrected later.
CanvasMouseEvent MakeEvent(const EditSession& s, int button, int shift, double x, double y) {
  CanvasMouseEvent e;
  e.Button = button;
  e.Shift = shift;
  e.X = x;
  e.Y = y;
  // The tooling canvas works in its drawing's millimetres: no datum, no
  // sheet transform, so its canvas point is the drawing point.
  if (s.Window == CanvasWindow::Main) {
    CanvasToPart(x, y, e.PartX, e.PartY);
  } else {
    e.PartX = x;
    e.PartY = y;
  }
  return e;
}

// The point as the canvas holds it (single precision), rounded half to even.
void RoundInPlace(double& x, double& y, int decimals) {
  x = core::RoundTo(static_cast<float>(x), decimals);
  y = core::RoundTo(static_cast<float>(y), decimals);
}

// ---- prompts ----

// A prompt by step for the left button; steps past the table take the last
// entry.
struct StepPrompt {
  std::int16_t FirstCode;
  std::int16_t LastCode;
  // A row may give just the first text; the language sets the others to null, and StepPromptOf
  // takes a null second entry to mean one prompt for all steps.
  const char* ByStep[5];  // steps 0 to 4
};

constexpr StepPrompt kStepPrompts[] = {
    {kCommandBendLine, kCommandBendLine,
     {"Bend - End Point", "Bend - Start Point", "Bend - End Point", "Bend - End Point", "Bend - End Point"}},
    {kCommandCMove, kCommandPMove,
     {"Move - End Point", "Move - Start Point", "Move - End Point", "Move - End Point", "Move - End Point"}},
    {kCommandCLine, kCommandPLine,
     {"Line Profile - End Point", "Line Profile - Start Point", "Line Profile - End Point",
      "Line Profile - End Point", "Line Profile - End Point"}},
    {kCommandPArc, kCommandTPArc,
     {"Arc Profile - Centre Point", "Arc Profile - Start Point", "Arc Profile - Mid Point",
      "Arc Profile - End Point", "Arc Profile - Centre Point"}},
    {kCommandCircle, kCommandCircle, {"Circle - Centre Point"}},
    {kCommandSingleD, kCommandSingleD, {"Single-D - Centre Point"}},
    {kCommandDoubleD, kCommandDoubleD, {"Double-D - Centre Point"}},
    {kCommandObround, kCommandObround, {"Obround - Centre Point"}},
    {kCommandRadRect, kCommandRadRect, {"Rad-Rect - Centre Point"}},
    {kCommandCPunch, kCommandPPunch, {"Punch", "Punch - Polar Origin", "Punch", "Punch", "Punch"}},
    {kCommandCLinePattern, kCommandPLinePattern,
     {"Line Pattern - Last Punch", "Line Pattern - First Punch", "Line Pattern - Last Punch",
      "Line Pattern - Last Punch", "Line Pattern - Last Punch"}},
    {kCommandGridPattern, kCommandGridPattern, {"Grid Pattern - First Punch"}},
    {kCommandArcPattern, kCommandArcPatternLast,
     {"Arc Pattern - Centre Point", "Arc Pattern - First Punch", "Arc Pattern - Mid Punch",
      "Arc Pattern - Last Punch", "Arc Pattern - Centre Point"}},
    {kCommandTransMirror, kCommandTransMirror, {"Transform Mirror - Origin"}},
    {kCommandTransRotate, kCommandTransRotate, {"Transform Rotate - Origin"}},
    {kCommandTransScale, kCommandTransScale, {"Transform Scale - Origin"}},
};

// Steps outside 0 to 4, negative ones included, use entry 3 and not entry 4. For an arc profile,
// step 4 gives "Arc Profile - Centre Point" while step 7 gives "Arc Profile - End Point".
const char* StepPromptOf(const StepPrompt& p, std::int16_t step) {
  if (p.ByStep[1] == nullptr) return p.ByStep[0];
  if (step >= 0 && step <= 4) return p.ByStep[step];
  return p.ByStep[3];  // steps past 4: the end point or last punch
}

// Without a GetValue link the answer is false, so the prompts speak of the centre point.
bool CornerDatum(EditSession& s, const char* form) {
  return s.Links.GetValue && s.Links.GetValue(form, "DatumOption(1)") != 0;
}

// How a command shows its point on the status line.
enum class StatusPoint { CanvasRelative, PartRelative, PartAbsolute, CanvasXAbsolute, CanvasAbsolute };

// Picks the frame and the kind of coordinates for the status line. The single codes are tested
// before the ranges, and a code that no test names shows its canvas point relative to the datum.
StatusPoint StatusPointOf(std::int16_t code) {
  if (code == kCommandClamps) return StatusPoint::CanvasXAbsolute;
  if (code == kCommandDatumOffset) return StatusPoint::CanvasAbsolute;
  if (code >= kCommandDwell && code <= kCommandFlipRotate) return StatusPoint::PartAbsolute;
  if ((code >= kCommandBendLine && code <= kCommandArcPatternLast) || code == kCommandAddPart ||
      code == kCommandMultiPart || code == kCommandSelectArc)
    return StatusPoint::PartRelative;
  return StatusPoint::CanvasRelative;
}

}  // namespace

// Registering the same pair of codes again replaces the handlers in place, so a subsystem can
// install itself repeatedly without filling the list. A different range that overlaps is appended,
// and HandlersOf still prefers the older one for the shared codes.
void SetCanvasHandlers(std::int16_t firstCode, std::int16_t lastCode, const CanvasCommandHandlers& handlers) {
  for (Registered& r : RegisteredHandlers()) {
    if (r.FirstCode == firstCode && r.LastCode == lastCode) {
      r.Handlers = handlers;
      return;
    }
  }
  RegisteredHandlers().push_back({firstCode, lastCode, handlers});
}

std::string CommandPromptFor(EditSession& s, std::int16_t code, bool left) {
  const CommandRow* row = FindCommand(code);
  // The command's general prompt is the answer for any button but the left and for commands
  // without a text by step; an unknown code gives "".
  const std::string other = row != nullptr ? row->Prompt : "";
  if (!left) return other;
  // Rectangle and custom shape are kept out of kStepPrompts because their text also depends on the
  // datum option in their dialog. The rectangle asks for its opposite corner at step 2 and for the
  // first corner at any other step.
  if (code == kCommandRectangle) {
    if (!CornerDatum(s, "RectangleForm")) return "Rectangle - Centre Point";
    return s.CommandStep == 2 ? "Rectangle - Opposite Corner" : "Rectangle - First Corner";
  }
  if (code == kCommandCustomShape)
    return CornerDatum(s, "CustShpForm") ? "Custom Shape - Datum Corner" : "Custom Shape - Centre Point";
  for (const StepPrompt& p : kStepPrompts)
    if (code >= p.FirstCode && code <= p.LastCode) return StepPromptOf(p, s.CommandStep);
  return other;
}

void ShowCommandStatus(EditSession& s, const CanvasMouseEvent& e, bool left) {
  // The prompt is stored in the shared Command as well as shown, so it stays readable there after
  // the event.
  Command.CommandPrompt = CommandPromptFor(s, s.CommandCode, left);
  const std::string& prompt = Command.CommandPrompt;
  switch (StatusPointOf(s.CommandCode)) {
    // Clamps use the X position alone, so kNoPoint takes the place of Y.
    case StatusPoint::CanvasXAbsolute: ShowStatus(s, prompt, e.X, kNoPoint, kAbsolute); break;
    case StatusPoint::CanvasAbsolute: ShowStatus(s, prompt, e.X, e.Y, kAbsolute); break;
    case StatusPoint::PartAbsolute: ShowStatus(s, prompt, e.PartX, e.PartY, kAbsolute); break;
    case StatusPoint::PartRelative: ShowStatus(s, prompt, e.PartX, e.PartY, kRelative); break;
    case StatusPoint::CanvasRelative: ShowStatus(s, prompt, e.X, e.Y, kRelative); break;
  }
}

bool SnapsOnMouseUp(std::int16_t code, int button) {
  // Add part snaps for any real button, but not for button 0, a call made by code. The commands
  // below snap for the left button only.
  if (code == kCommandAddPart) return button > 0;
  if (button != 1) return false;
  return code == kCommandMeasureFirst || code == kCommandMeasureSecond ||
         (code >= kCommandTransMirror && code <= kCommandTransScale) || (code >= kCommandSheetAndEntityFirst && code <= kCommandSheetAndEntityLast) ||
         code == kCommandMultiPart;
}

void CanvasMouseDown(EditSession& s, int button, int shift, double& x, double& y) {
  // Returning before the rounding leaves the caller's x and y unchanged while the tooling window
  // holds the canvas.
  if (ToolingWindowHolds(s)) return;
  RoundInPlace(x, y, 2);
  Dispatch(s, MouseEvent::Down, MakeEvent(s, button, shift, x, y));
}

void CanvasMouseMove(EditSession& s, int button, int shift, double& x, double& y) {
  if (ToolingWindowHolds(s)) return;
  RoundInPlace(x, y, 2);
  Dispatch(s, MouseEvent::Move, MakeEvent(s, button, shift, x, y));
}

void CanvasMouseUp(EditSession& s, int button, int shift, double& x, double& y) {
  if (ToolingWindowHolds(s)) {
    // The event is blank because the handler reads neither the session nor the event.
    UpReshowTooling(s, CanvasMouseEvent{});
    return;
  }
  // The order matters: the point is rounded, then snapped, and only then turned into an event, so
  // that the part point follows the snapped position. A snapped point is not rounded again here.
  RoundInPlace(x, y, 3);
  if (s.SnapSwitch != 0 && SnapsOnMouseUp(s.CommandCode, button)) SnapMouseUp(s, x, y);
  Dispatch(s, MouseEvent::Up, MakeEvent(s, button, shift, x, y));
}
