#pragma once
// The rows both multi-part layout dialogs share: the window boxes, the
// part boxes with their spin buttons, the part angle, the two orientation
// options, the auto-cut frame (Auto-Cut, Reverse Sweep, Layout, Setup) and
// Ok and Cancel, with their handlers, the first focus, the turned part, the
// steps both openings share, the preparation of the group at Ok and what
// follows its writing, and the closing. The Multi Part dialog adds the sheet
// boxes and the sheet that follows the window; the Add Part dialog adds a
// further group to a multi-part sheet or edits one in place.
//
// The canvas command of either dialog (501 Add Part, 502 Multi Part) moves
// and sizes the window through CanvasEvent of the dialog that is open.

#include <cstdint>
#include <functional>
#include <string>

#include "canvas/CanvasMouse.h"
#include "core/EntityRecord.h"
#include "multipart/GroupBuild.h"
#include "multipart/LayoutOrder.h"
#include "multipart/MultiPartJob.h"
#include "multipart/PartWindow.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "tooling/ToolsInUse.h"
#include "workfiles/EditSession.h"

class LayoutDialog {
 public:
  // `sheetBoxes`: the dialog has the sheet frame above the window frame.
  LayoutDialog(const char* formName, bool sheetBoxes);
  virtual ~LayoutDialog() = default;
  LayoutDialog(const LayoutDialog&) = delete;
  LayoutDialog& operator=(const LayoutDialog&) = delete;

  platform::Form form;
  const bool SheetBoxes;

  // Dialog state, kept from one opening to the next.
  std::int16_t LoadFailed = 0;
  std::int16_t MultiPartNumber = 1;
  float RotationStep = 360;
  bool PartNotSquare = false;
  ToolsInUseList PartTools;
  ToolsInUseList LayoutTools;  // the tools the layout lines were written from, once the part is turned
  bool PartTurned = false;
  bool LayoutCurrent = false;
  bool ExplodeAfterOk = false;
  bool ClampSlitting = false;
  float DefaultNotch = 0;  // the end tag of the slitting cuts
  PassFlags Flags;
  std::int16_t XSlitCorner = 2, YSlitCorner = 3;
  int FocusedBox = 1;
  bool BoxChanged = false;
  bool FirstFocusDone = false;
  bool Open = false;
  bool RefusalPending = false;  // a box was refused in the focus move now running
  bool RefusedForOk = false;    // a box was refused as the focus went to Ok

  template <class T>
  T& Get(const char* name, int index = -1) {
    return *form.Get<T>(name, index);
  }
  platform::TextBox& PartBox(int i) { return Get<platform::TextBox>("PartBox", i); }
  platform::TextBox& WindowBox(int i) { return Get<platform::TextBox>("WindowBox", i); }
  platform::ComboBox& Angle() { return Get<platform::ComboBox>("AngleCombo"); }
  platform::CheckBox& AutoCut() { return Get<platform::CheckBox>("ACutFlag"); }
  platform::CheckBox& ReverseSweep() { return Get<platform::CheckBox>("ReverSweep"); }

  // The canvas command of the dialog (501 or 502) and the status prompt of
  // its window commands.
  virtual std::int16_t WindowCommand() const = 0;
  virtual std::string WindowPrompt() const = 0;

  // ---- showing ----
  // Every box and label from PartWindow, with events suppressed.
  void ShowValues();
  // The window taken off the canvas and drawn where it now is; the drawing
  // redrawn in between when the sheet changed.
  void Repaint(bool sheetChanged);
  void SetAutoCutBox(bool on);

  // ---- the boxes ----
  PartBoxValues ReadPartBoxes();
  // False when the box was refused (a count below 1, or more parts than a
  // count holds): a beep, and the boxes back at the grid as it was.
  bool PartLostFocus(int index);
  void WindowLostFocus(int index);
  // The part angle from its box; an angle that is no multiple of the part's
  // rotation step is refused (a beep, the box back at the angle as it was).
  void AngleChanged();
  // The angle list: the angles the part's rotation step allows.
  void FillAngleList();
  void SwapClicked(int index);
  void Step(int index, int by);
  void AutoCutClicked();
  // The part boxes read for the Setup and Layout buttons, into the current
  // orientation and the multi-part record.
  void ReadBoxesForButtons(bool setup);
  void SetupClicked();
  void LayoutClicked();

  // ---- opening and Ok ----
  // Opens the dialog modeless: an open one comes to the front; a part whose
  // path does not fit the group's records is refused ("Part Path Too Long
  // For A Multi-Part !", the command state of a closed dialog and the menus
  // back); else the dialog loads through Opening, shows where the geometry
  // input dialogs stand and takes its first focus.
  void Show();
  // The frames shown, the auto-cut box settled, the window drawn and the
  // focus in the first part box; a dialog that failed to open closes.
  void FirstFocus();
  // The part boxes taken for Ok: the grid into PartWindow and `grid`; the
  // grid refused ("Invalid Multi-Part !") before anything else, then the
  // turned part saved once per opening, the default layout written when the
  // layout was not confirmed, and the multi-part record's geometry, auto-cut
  // tools and extents set. False when Ok is to end with the dialog open.
  bool PrepareGroup(PartGrid& grid, bool& autoCut);
  // What the group is built from once PrepareGroup has set it up.
  GroupBuildInput GroupInput(bool autoCut);
  // The start of either Ok: the group prepared (PrepareGroup) and what it
  // is built from, refused by LayoutToolsInPart; then the hourglass over
  // the drawing and the dialog while the group is built. False when Ok is
  // to end with the dialog open.
  bool StartGroup(PartGrid& grid, GroupBuildInput& in);
  // The pointers back once the group is built, or could not be.
  void PointersBack();
  // False, with a warning naming the tool ("Tool ... Not In Part !"), when
  // a layout line names a tool that the part does not hold: such a layout
  // builds nothing.
  bool LayoutToolsInPart(const GroupBuildInput& in);
  // True, the message shown, when a tool of the part cannot follow the
  // part turned for the "Y  X" orientation (the orientation is refused).
  bool TurnRefused();
  // Saves the part turned by 90 degrees under a name the user gives (the
  // save dialog in its part mode); the part's name, path and stem name the
  // saved part afterwards. False, with everything as it was, when the save
  // was cancelled, the path does not fit the records or a tool cannot
  // follow the turn.
  bool SaveTurnedPart();

  // The canvas moves and sizes the window (phase 0 press, 1 move, 2
  // release).
  void CanvasEvent(EditSession& s, const CanvasMouseEvent& e, int phase);

  virtual void Ok() = 0;
  virtual void Cancel() = 0;

 protected:
  // The load of the form: the dialog's own opening.
  virtual void Opening() = 0;
  // What a window edit does to the sheet: the Multi Part dialog's sheet
  // follows the window (true when it changed); the Add Part dialog's stays.
  virtual bool SheetFollows() { return false; }
  virtual void SheetLostFocus(int) {}
  // The Multi Part dialog's Setup takes the datum's absolute values.
  virtual bool AbsoluteDatumOnSetup() const { return false; }

  static void PassKeys(int& key, int shift);
  void WireBox(platform::TextBox& box, std::int16_t mode, std::function<void()> lostFocus, bool partBox, int index);
  void Fail(const std::string& text);
  // The opening's start on the dialog's command: step 5, the caption and
  // the part's name, both windows cleared, orientation 1 at the angle of
  // Command.CurrentEntity and the angle list empty until the part's
  // rotation step is known.
  void OpenWindow(const std::string& caption);
  // The part's working copy read: its rotation step with the angle list,
  // its rectangles settled, its size and tools. False when it cannot be
  // read.
  bool ReadPart();
  // Tells once the custom shapes and stored toolings the part's working
  // copy names that the shape library lacks; the part stays as it is.
  void TellMissingPartShapes();
  // The opening's end: every box shown, the sizes of the two orientations
  // on their options with the first chosen, Ok and Cancel taking Enter and
  // Esc.
  void ShowOpened();
  // The group written from record `first`: the drawing unsaved, no sheet
  // waiting for a layout, the dialog hidden and, with `explode`, the group
  // exploded at once.
  void GroupWritten(std::int32_t first, bool explode);
  // The close (the form's unload): the place stored, the window taken off
  // the canvas, the command ended (no group picked, input mode 1), the
  // layout file, the part's working copy and the sheet's transforms
  // dropped; then the dialog's own step, the sheet scanned again and the
  // drawing shown; last the current point and the tool path at the end of
  // the drawing's last record (the origin when it holds no entity), "M" in
  // the status bar and the menus enabled again.
  void Closing();
  // The dialog's own step of the close, before the sheet is scanned again.
  virtual void ClosingFiles() {}
  // The drawing shown again at the close, once the sheet is scanned.
  virtual void RedrawAtClose() = 0;
  // A box's value refused: a beep, the warning `text` when there is one,
  // and every box back at the window as it is. When the focus left the box
  // for Ok, that Ok ends at once.
  void Refuse(const std::string& text = "");
  // What is wrong with laying the grid of nx by ny parts of orientation o
  // out on the sheet, as the warning says it; empty when nothing is. The
  // grid is to lie on the drawing's sheet; the Multi Part dialog adds the
  // largest sheet the machine takes.
  virtual std::string SheetProblem(const MultiPartWindow& window, int o, int nx, int ny);
  // Ok on a layout with a sheet problem: told, and built only when the user
  // goes on (Yes). True when there is none or the user goes on.
  bool SheetAccepted(const MultiPartWindow& window, int o, int nx, int ny);

 private:
  void Build();
};

// The dialog made once for the run and never destroyed: its window must not
// outlive the application object at exit.
template <class D>
D& LayoutDialogOnce() {
  static D* dialog = new D();
  return *dialog;
}

// Beep and a warning titled "Strovane".
void WarnLayout(const std::string& text);
// A box's value: 0 when it does not evaluate; lengths in millimetres.
double LayoutBoxValue(const std::string& text);
double LayoutBoxLength(const std::string& text);
