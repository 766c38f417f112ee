#pragma once
// An editing window's own state: the main drawing and the associative
// tooling drawing are two instances of one `EditSession`, so every routine
// that acts on "a window" takes the session it acts on and is written once.
//
//   EditSession& s = MainSession;         // or ToolingSession
//   HandleViewKeys(s, kKeyF5, 0);         // zoom window on that window only
//   SaveUndoState(s, -1);                 // its own undo steps
//   ShowStatus(s, "Zoom", s.CurrentX, s.CurrentY, -1);
//
// The tooling window's routines of the same job go by the same routine on
// `ToolingSession`:
//   SaveToolingUndoState(c)   = SaveUndoState(ToolingSession, c)
//   ToolingUndoOrRedo(w)      = UndoOrRedo(ToolingSession, w)
//   ResumeToolingCommand()    = ResumeCommand(ToolingSession)
//   SetToolingSnap(on)        = SetSnap(ToolingSession, on)
//   RedrawToolingCanvas()     = ToolingSession.Links.Redraw(...)
//   ShowToolingStatus(t,x,y)  = ShowStatus(ToolingSession, t, x, y, 0)
//   DisableToolingMenus()     = ToolingSession.Links.DisableMenus()
//
// The links are filled by the window when it is built (the main window by
// ui/main, the tooling window by itool); an empty link does nothing, so the
// layers below run and are tested without any window. Tests observe a
// session through the same links.
//
// Flags are 16-bit integers holding -1 for set and 0 for clear. Arrays the
// program numbers from 1 keep an unused entry 0.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/EntityRecord.h"
#include "workfiles/Generations.h"

namespace platform {
class RecordFile;
}

// Which canvas a drawing operation works on. PreviewBuffer is the
// off-screen picture of the move preview, which the renderer draws into
// like a canvas.
enum class CanvasWindow { Main, Tooling, PreviewBuffer };

struct StepPoint {
  float X = 0.0f;
  float Y = 0.0f;
  std::int16_t Set = 0;
};

struct PointSingle {
  float X = 0.0f;
  float Y = 0.0f;
};

// A status line: a picture box with its own font and user scale. Print
// draws into its picture; Refresh shows the picture on the screen at once.
struct StatusSurface {
  std::function<void()> Clear;
  std::function<double(const std::string&)> TextWidth;
  std::function<double(const std::string&)> TextHeight;
  std::function<double()> ScaleWidth;
  std::function<double()> ScaleHeight;
  std::function<void(double x, double y, const std::string&)> Print;
  std::function<void()> Refresh;
};

// The off-screen picture of the move preview: it takes the size and user
// scale of a window's canvas, keeps what is drawn into it and is painted
// onto a canvas with an exclusive-or operation, so that painting the same
// image twice at the same place removes it.
struct PreviewSurface {
  std::function<void(CanvasWindow)> Prepare;  // cleared, background, size and scale of the canvas
  std::function<double()> ScaleLeft;
  std::function<double()> ScaleTop;
  std::function<double()> ScaleWidth;
  std::function<double()> ScaleHeight;
  std::function<void()> Refresh;
  // Copies the rectangle (srcX, srcY, width, height) of the buffer to the
  // same size at (dstX, dstY) of the window's canvas, exclusive-or.
  std::function<void(CanvasWindow, double srcX, double srcY, double width, double height, double dstX,
                     double dstY)>
      PaintXor;
};

// Mouse pointers of a window and of its canvas.
enum class Pointer { Default, Hourglass, Crosshair };

// What an editing window gives the layers below it. Controls are named as
// the window names them, an indexed control with its index in parentheses:
// "RundoItem(1)", "MPartButton(3)", "ClampZoneRectB(3)".
struct WindowLinks {
  // The window's status line.
  StatusSurface Status;
  // The buffer of the move preview (the main window has it).
  PreviewSurface Preview;

  // Caption, menus, items, buttons and frames.
  std::function<void(const std::string& caption)> SetCaption;
  std::function<void(const std::string& control, bool on)> SetEnabled;
  std::function<void(const std::string& control, bool on)> SetVisible;
  std::function<void(const std::string& control, bool on)> SetChecked;
  // Back colour of the canvas "Draw", border colour of the line and shape
  // controls on it; colours as red + 256 green + 65536 blue.
  std::function<void(const std::string& control, long colour)> SetColour;
  std::function<void(bool on)> SetKeyPreview;
  // The check box "SNAP" of the button bar (value 1 or 0).
  std::function<void(int value)> SetSnapCheck;

  // Dialogs: bring an open dialog to the front modeless, show one modal,
  // move the keyboard focus to one of its controls, write and read a label.
  std::function<void(const std::string& form)> ShowModeless;
  std::function<void(const std::string& form)> ShowModal;
  std::function<void(const std::string& form, const std::string& control)> FocusControl;
  std::function<void(const std::string& form, const std::string& control, const std::string& text)> SetText;
  std::function<std::string(const std::string& form, const std::string& control)> GetText;
  // The value of a check box (0, 1 or 2) or option button (1 selected, 0
  // not) of a dialog; 0 for any other control.
  std::function<int(const std::string& form, const std::string& control)> GetValue;
  // Sets the value of a check box or option button of a dialog, and shows
  // or hides one of its controls.
  std::function<void(const std::string& form, const std::string& control, int value)> SetValue;
  std::function<void(const std::string& form, const std::string& control, bool visible)> SetControlVisible;
  std::function<void(const std::string& form, const std::string& control, bool enabled)> SetControlEnabled;
  // The buttons of a dialog that Enter and Esc press.
  std::function<void(const std::string& form, const std::string& defaultButton, const std::string& cancelButton)>
      SetDialogButtons;
  // Whether a control of a dialog is enabled.
  std::function<bool(const std::string& form, const std::string& control)> ControlEnabled;
  // Whether a dialog is loaded and visible.
  std::function<bool(const std::string& form)> FormVisible;
  // Opens a pop-up menu of the window at the mouse; returns when an item
  // has been chosen (its command has run) or the menu was dismissed.
  std::function<void(const std::string& menu)> OpenPopupMenu;
  // The same for a pop-up menu of another form, at a place of that form
  // (twips), and the visibility and check mark of its items (-1 leaves
  // either as it is).
  std::function<void(const std::string& form, const std::string& menu, int x, int y)> OpenFormPopupMenu;
  std::function<void(const std::string& form, const std::string& item, int visible, int checked)> SetFormMenuItem;

  // The rubber-band line of the canvas.
  std::function<void(double x1, double y1, double x2, double y2, bool visible)> SetRubberLine;
  // Pointer of the window and of its canvas; canvas refresh; the beep.
  std::function<void(CanvasWindow, Pointer window, Pointer canvas)> SetPointers;
  std::function<void(CanvasWindow)> RefreshCanvas;
  std::function<void()> Beep;

  // Overlay controls on the canvas (rectangles and lines placed, shown and
  // hidden without touching the picture), in canvas user units: a
  // rectangle's left and width along X, top the Y of its upper edge on the
  // screen, height positive.
  std::function<void(CanvasWindow, const std::string& control, double left, double top, double width,
                     double height)>
      PlaceRectangle;
  std::function<void(CanvasWindow, const std::string& control, double x1, double y1, double x2, double y2)>
      PlaceLine;
  std::function<void(CanvasWindow, const std::string& control, bool visible)> ShowOverlay;
  // Lets pending window events run once (a step redraw waits in a loop of these).
  std::function<void()> YieldToEvents;

  // What the window's own layers do for the routines below them: draw one
  // record of its work file in a draw mode, redraw its canvas, draw its sheet
// outline, disable and
  // update its menus around a command, and bring back the dialog of a
  // resumed command.
  std::function<void(CanvasWindow, std::int32_t recordNumber, const core::EntityRecord& record,
                     std::int16_t drawMode)>
      DrawEntity;
  // The same for a record its caller has found in the main canvas's view
  // (the view test is not made again); DrawEntity when not set.
  std::function<void(CanvasWindow, std::int32_t recordNumber, const core::EntityRecord& record,
                     std::int16_t drawMode)>
      DrawEntityInView;
  std::function<void(std::int16_t reconnectMoves)> Redraw;
  // Redraw after a marking, which changed mark flags alone: the picture is
  // Redraw's, reached in less where the window can (Redraw when not set).
  std::function<void(std::int16_t reconnectMoves)> RedrawMarks;
  // The canvas brought up to the records as they stand after a change of a
  // few of them, with the pixels Redraw would leave, by drawing again only
  // what the change touched where it can (none: Redraw).
  std::function<void(std::int16_t reconnectMoves)> RedrawChanges;
  // True when Redraw(reconnectMoves) of the records as they stand would
  // only read them and draw: it writes no record, reads no other file and
  // waits for nothing the user does (none: not known, taken as false).
  std::function<bool(std::int16_t reconnectMoves)> RedrawOnlyReads;
  std::function<void()> DrawSheet;
  std::function<void()> DisableMenus;
  std::function<void(std::int16_t& refresh)> UpdateMenus;
  std::function<void(std::int16_t commandCode)> ResumeDialog;
};

struct EditSession {
  // Which window this is; fixed for each of the two instances.
  CanvasWindow Window = CanvasWindow::Main;
  int GenerationLimit = 30;     // undo and redo generations kept
  bool CarriesDrawing = true;   // the main drawing: header material, sheet, bend files

  std::int16_t WindowOpen = 0;

  std::int32_t RecordCount = 0;        // records including header record 1
  std::int32_t StoredRecordCount = 0;  // records the work file holds
  std::int32_t MarkedCount = 0;
  std::int32_t PickedEntity = 0;       // 0 = none
  std::int32_t PathEntity = 0;
  std::int32_t TargetEntity = 0;       // insertion place or bend line chosen on the canvas
  core::EntityRecord PickedCopy;       // copy of the picked record while edited or tooled
  // The record entered last in each dialog, by dialog number from 1.
  std::array<core::EntityRecord, 41> DialogDefaults{};

  std::int16_t CommandCode = 0;        // running canvas command, 0 idle
  std::int16_t CommandStep = 0;        // point group the next click fills
  std::int16_t SavedCommandCode = 0;   // saved while a zoom, pan or measure runs
  std::int16_t SavedCommandStep = 0;
  std::int16_t InputMode = 0;          // 1 new entity, 2 edit of the picked one, 0 multi-part
  std::int16_t EditingExisting = 0;
  std::int16_t CanvasBusy = 0;
  std::int16_t ApplyFlag = 0;
  std::int16_t CancelRequested = 0;
  std::int16_t LastCompensation = 0;   // -1 left, 0 none, 1 right

  float CurrentX = 0.0f;               // end of the entity entered last
  float CurrentY = 0.0f;
  float LastPathX = 0.0f;              // where the tool path stands
  float LastPathY = 0.0f;
  // Datum of absolute input and display; always zero in the tooling window.
  float DatumOffsetX = 0.0f;
  float DatumOffsetY = 0.0f;

  std::array<StepPoint, 7> StepPoints{};  // [1] to [6]
  std::int16_t StepPointsShown = 0;

  std::array<float, 4> ViewExtents{};
  std::array<PointSingle, 2> ZoomWindow{};
  std::int16_t Zoomed = 0;
  std::int16_t StepRedrawMode = 0;  // 0 normal, 2 by entity, 3 by punch
  std::int16_t StepRedrawGo = 0;
  std::int16_t SnapSwitch = 0;

  // What the status line shows for "M" in the tooling window: the
  // description of the shape it tools (the main window shows its drawing's
  // name).
  std::string ShapeDescription;

  // Undo and redo controls enabled (flags).
  std::int16_t UndoEnabled = 0;
  std::int16_t RedoEnabled = 0;

  WindowLinks Links;

  // Clears the state, keeping which window this is and the links its
  // window filled.
  void Reset();
};

extern EditSession MainSession;
extern EditSession ToolingSession;

// The dialog of a window, made once for each editing window when first
// asked for and never destroyed (its window must not outlive the
// application object at exit): the tooling window's under "IT" and the
// same form name. Dialog is built with (session, form name).
template <class Dialog>
Dialog& DialogOfSession(EditSession& s, const char* form) {
  static Dialog& main = *new Dialog(MainSession, form);
  static Dialog& tooling = *new Dialog(ToolingSession, std::string("IT") + form);
  return s.Window == CanvasWindow::Tooling ? tooling : main;
}

// The session of a canvas (the preview buffer belongs to the main window).
EditSession& SessionOf(CanvasWindow window);
// The session told apart by a window name: "ITooling" is the associative
// tooling window, any other name the main window.
EditSession& SessionOfName(const std::string& window);

// The session's work file (#1 or #5), opened on first use.
platform::RecordFile& WorkFileOf(EditSession& s);
// Its stem (without ".drw") and the set of its undo and redo steps (the
// prefix of its change files, its limit, whether it carries bend files).
std::string WorkStemOf(const EditSession& s);
workfiles::GenerationSet UndoSetOf(const EditSession& s);

// Shows or hides the cross of a step point (index 1 to 6) at (x, y) on a
// canvas; hiding all of them also forgets the step points.
void ShowSnapMarker(CanvasWindow window, int index, double x, double y, std::int16_t show);
void HideSnapMarkers(CanvasWindow window);

// Sets the window's snapping and ticks "Mouse &Snap" and "SNAP".
void SetSnap(EditSession& s, std::int16_t on);
void SetSnap(std::int16_t on);  // the main window

// Calls of the main window's links that do nothing when a link is empty.
void HostSetCaption(const std::string& caption);
void HostSetEnabled(const std::string& control, bool on);
void HostSetVisible(const std::string& control, bool on);
void HostSetChecked(const std::string& control, bool on);
void HostSetColour(const std::string& control, long colour);
void HostShowModeless(const std::string& form);
void HostShowModal(const std::string& form);
void HostFocusControl(const std::string& form, const std::string& control);
void HostSetText(const std::string& form, const std::string& control, const std::string& text);
std::string HostGetText(const std::string& form, const std::string& control);
void HostBeep();
// Calls of a canvas's links (its window's session).
void HostSetPointers(CanvasWindow window, Pointer windowPointer, Pointer canvasPointer);
void HostRefreshCanvas(CanvasWindow window);
void PlaceOverlayRectangle(CanvasWindow window, const std::string& control, double left, double top,
                           double width, double height);
void PlaceOverlayLine(CanvasWindow window, const std::string& control, double x1, double y1, double x2,
                      double y2);
void ShowOverlay(CanvasWindow window, const std::string& control, bool visible);
// A session's drawing links.
void SessionDrawEntity(EditSession& s, std::int32_t recordNumber, const core::EntityRecord& record,
                       std::int16_t drawMode);
// The same on any canvas (the move preview's buffer goes through the main
// window's link).
void DrawWindowEntity(CanvasWindow window, std::int32_t recordNumber, const core::EntityRecord& record,
                      std::int16_t drawMode);
// The same for a record the caller has found in view (DrawEntityInView).
void DrawWindowEntityInView(CanvasWindow window, std::int32_t recordNumber, const core::EntityRecord& record,
                            std::int16_t drawMode);
void SessionRedraw(EditSession& s, std::int16_t reconnectMoves);
void SessionRedrawMarks(EditSession& s, std::int16_t reconnectMoves);
// The window's RedrawChanges, or its Redraw where it has none.
void SessionRedrawChanges(EditSession& s, std::int16_t reconnectMoves);
void SessionDrawSheet(EditSession& s);
void SessionDisableMenus(EditSession& s);
void SessionUpdateMenus(EditSession& s, std::int16_t& refresh);
