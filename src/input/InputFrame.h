#pragma once
// The frame of every geometry input dialog of both windows. A dialog is a
// class derived from InputFrame, built once for a window's session and its
// form name; the associative tooling window's twin (form name "IT...") is
// the same class built on ToolingSession:
//
//   class CMoveForm : public InputFrame {
//     CMoveForm(EditSession& s, const std::string& form) : InputFrame(s, form, ...) {
//       AddCoordinate(1, "X :", Axis::X, 2);   // Prompt(1), InptBox(1), IncCheck(1)
//       AddCoordinate(2, "Y :", Axis::Y, 2);
//       AddFunctionFrame(true);                // FunctionFrame with ForceCheck
//       AddButtons();                          // InptOk, InptCncl
//     }
//     void Activated() override { ... }       // defaults or the edited record
//     void Ok() override { ... Commit(record); Close(); }
//   };
//
// The frame owns what all of them share: the controls and their names (the
// canvas's point takers write into "InptBox(1)" ... through the session's
// links), the key filter of each box kind, the function keys handed to the
// window, Alt+X / Alt+Y / Alt+Z pasting the header's sheet size and
// thickness, the command step set by the focused box group, the in-place
// absolute and incremental conversion, the machine-function options, the
// tooling panel and its hand-over to the tooling dialog, the Ok steps
// (checkpoint, append or rewrite, draw, restore copy), Cancel, and the
// load and unload with the one shared dialog position.
//
// Lengths are millimetres inside, shown in inches (/ 25.4, 4 decimals)
// while InchUnits is set and in millimetres (3 decimals) otherwise. Absolute
// coordinates are relative to the session's datum, which is zero in the
// tooling window.

#include <cstdint>
#include <string>
#include <vector>

#include "core/EntityRecord.h"
#include "input/InputLinks.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "workfiles/EditSession.h"

enum class Axis { None, X, Y };

// Closes every open input dialog without its unload steps (the program
// state is being cleared).
void CloseInputDialogsQuietly();

// Field kinds of the key filter.
constexpr std::int16_t kFieldExpression = -6;
constexpr std::int16_t kFieldUnsigned = -4;

// Command step "leave it as it is" for a box that does not set one.
constexpr int kNoStep = -1;

class InputFrame {
 public:
  InputFrame(EditSession& s, const std::string& formName, const std::string& caption);
  virtual ~InputFrame();
  InputFrame(const InputFrame&) = delete;
  InputFrame& operator=(const InputFrame&) = delete;

  platform::Form& Form() { return form_; }
  EditSession& Session() { return s_; }

  // Loads and shows the dialog and fills it once; an open dialog is only
  // brought to the front.
  void Open();
  // Ok and Cancel as their buttons run them.
  void PressOk();
  void PressCancel();

 protected:
  // The dialog's own parts. Loaded runs at the end of the common load (the
  // command code and caption are set), Activated once after the dialog is
  // shown with EventsSuppressed set, Ok on the Ok button (and Enter).
  virtual void Loaded() {}
  virtual void Activated() = 0;
  virtual void Ok() = 0;
  // The Click of an Inc box (not while EventsSuppressed is set); the frame
  // converts the box in place against IncReference.
  virtual void IncClicked(int index);
  // The reference point coordinate (mm) of an incremental box.
  virtual double IncReference(int index);
  // The Tooling button's provisional profile: computes it from the boxes,
  // writes its geometry into Command.CurrentEntity and returns true, or
  // gives the warning text and returns false.
  virtual bool ProvisionalProfile(std::string& warning);
  // The Tooling button and the release of the "Active" box; a dialog with
  // tooling rules of its own replaces them.
  virtual void ToolingButton();
  virtual void ToolingCheckReleased();
  // The dialog's own last steps of its unload, after the dialog position is
  // stored and before the command ends.
  virtual void Unloading() {}
  // True from the start of the unload to the next load: control events then
  // come from the controls going back to their design.
  bool Closing() const { return closing_; }

  // Building the design, top to bottom.
  // A numeric box with its prompt and, for a coordinate, its Inc box.
  // step is the command step its group sets on focus (kNoStep for none).
  platform::TextBox& AddCoordinate(int index, const std::string& prompt, Axis axis, int step);
  // A box without Inc: a length, an angle or a time. paste: Alt+X/Y/Z.
  platform::TextBox& AddValueBox(int index, const std::string& prompt, int step, bool paste = true);
  // PMoveForm's single "InptBox" (not a control array) and its prompt.
  platform::TextBox& AddSingleBox(const std::string& prompt, int promptIndex, int step);
  // The editable "AngleCombo" with Prompt(promptIndex); its box number is
  // promptIndex. A dialog with two has them as "AngleCombo(comboIndex)".
  platform::ComboBox& AddAngleCombo(int promptIndex, const std::string& prompt, int step, int comboIndex = -1);
  // An Inc box standing beside another box (the polar move's distance).
  platform::CheckBox& AddIncBeside(int index, int boxIndex);
  // A plain check box on a line of its own (no frame handlers).
  platform::CheckBox& AddCheckBox(const std::string& name, const std::string& caption, int index = -1);
  platform::Frame& AddFunctionFrame(bool forceCheck);
  // The compensation options "None", "Left", "Right"; for a cut-out
  // "None", "Inside", "Outside" with "None" hidden.
  platform::Frame& AddCompFrame(bool cutOut = false);
  // The tooling panel with its "ToolingLabel", or with two labels
  // "ToolingLabel(1)" and "ToolingLabel(2)" (a first and second tool).
  platform::Panel& AddToolingPanel(ProfileKind kind, int labels = 1);
  void AddButtons();
  // Room of the given height left free in the layout (twips) at the cursor.
  int LayoutTop() const { return top_; }
  void Reserve(int height) { top_ += height; }
  platform::Panel& Background() { return *background_; }

  // The boxes by number (the single box and the angle combo by theirs).
  std::string Text(int index) const;
  void SetText(int index, const std::string& text);
  bool IncChecked(int index) const;
  void SetInc(int index, bool checked);
  void FocusBox(int index);
  // The value of a box, 0 when empty or unreadable; lengths in mm.
  double Value(int index) const;
  double Length(int index) const;  // Value times 25.4 in inches
  // A coordinate in mm: the box value plus the reference when its Inc is
  // checked, else plus the datum.
  double Coordinate(int index, double reference) const;

  // Display texts.
  bool Inch() const;
  std::string LengthText(double mm) const;
  static std::string AngleText(double degrees);
  // A coordinate box's default: "0" incremental, else the point less the
  // datum.
  void ShowCoordinate(int index, double mm);
  double Datum(Axis axis) const;
  double Current(Axis axis) const;
  Axis AxisOf(int index) const;

  // The machine-function frame: selected option, time t, and the block it
  // gives a record (Ok step 7).
  int FunctionOption() const;
  void SelectFunction(int option);
  double FunctionTimeValue() const;  // |value| rounded to 3 decimals
  void SetFunctionTime(double seconds);
  void FillFunction(core::EntityRecord& record) const;
  // The compensation frame: -1 left, 0 none, 1 right.
  std::int16_t CompensationSide() const;
  void SelectCompensation(std::int16_t side);
  // The tooling panel.
  bool ToolingActive() const;
  void SetToolingActive(bool on);
  void SetToolLabel(const std::string& text);  // the first label
  void SetToolLabel(int index, const std::string& text);
  // First activation's tool display: "Active" and the tool text when the
  // current entity holds a tool of the associative tooling or of a station.
  void ShowEntityTool();

  // A failed rule: beep and the warning box titled "Strovane".
  static void Warn(const std::string& text);

  // The Ok steps: undo checkpoint; in edit mode the record (with the edited
  // record's mark) over the picked record, the old drawing erased and the
  // new one drawn; in input mode appended and drawn. Returns its number.
  // An Ok whose checkpoint or record could not be written (a full disk)
  // writes nothing more: Store and AppendAndDraw return 0, "Disk Error !"
  // has been shown, and Finish leaves the dialog open with what was typed.
  void Checkpoint();
  std::int32_t Store(core::EntityRecord& record);
  // Appends and draws a record (input mode, or a record added while editing).
  std::int32_t AppendAndDraw(const core::EntityRecord& record);
  // Edit mode: the pierce punch of the record at `at` takes the place of
  // `earlier`, the punch written for it before, or (`earlier` 0) goes in just
  // before it. Returns the record's number afterwards.
  std::int32_t PlacePiercePunch(std::int32_t at, std::int32_t earlier, const core::EntityRecord& punch);
  // Edit mode: the pierce punch `earlier` written in front of the record at
  // `at` is no longer wanted: it is erased and leaves the drawing. Returns
  // the record's number afterwards.
  std::int32_t RemovePiercePunch(std::int32_t at, std::int32_t earlier);
  // A pierce punch that could not be placed or removed (a full disk):
  // "Disk Error !" is said, the Ok counts as failed, and `at` is returned.
  // The caller takes the drawing back to its checkpoint.
  std::int32_t DiskErrorAt(std::int32_t at);
  // Record n stored by this Ok over `old` (none: a record added) as `now`
  // (none: a record taken out): on a window that redraws what a change
  // touched it is drawn by Finish, else at once (the old drawing erased,
  // the new one drawn).
  void DrawStored(std::int32_t n, const core::EntityRecord* old, const core::EntityRecord* now);
  // The end of a successful Ok: the restore copy of the main drawing, then
  // the dialog unloads.
  void Finish();
  // True from a failed write of this Ok until its Finish.
  bool OkFailed() const { return okFailed_; }
  // UpdateEntity, Checkpoint, Store and Finish in one.
  void Commit(core::EntityRecord& record);
  bool Editing() const { return s_.InputMode == 2; }
  bool Entering() const { return s_.InputMode == 0 || s_.InputMode == 1; }
  bool MainWindow() const { return s_.Window == CanvasWindow::Main; }
  // The caption by mode; any other mode keeps the design caption.
  void SetModeCaption(const std::string& input, const std::string& edit);
  // The status line with the prompt and the current point.
  void ShowPrompt(const std::string& prompt);
  // The main window's unload scans the sheet and redraws limits and clamps;
  // a dialog that does not clears this.
  bool scanSheetOnUnload_ = true;
  // Set when this Ok's checkpoint or a record of it could not be written.
  bool okFailed_ = false;
  // Set when this Ok failed on the disk ("Disk Error !" said) and its
  // Finish left the dialog open.
  bool failedOkSaid_ = false;
  // Set when this Ok's checkpoint was written.
  bool checkpointTaken_ = false;
  // Set when this Ok stored records that its Finish draws.
  bool redrawDue_ = false;
  // Set by the dialogs with a tooling panel: their unload rebuilds the
  // tools-in-use lists first.
  bool rebuildToolsOnUnload_ = false;
  // Set just before an unload that hands the input on to a canvas command
  // (the end-point arc's choice): the unload keeps the command running and
  // does not end the input.
  bool keepCommandOnUnload_ = false;
  // The command code the load sets (0: the opener has set it).
  std::int16_t commandCode_ = 0;
  // Cleared by the dialogs whose keys reach the window's step and snap
  // keys only, not its view keys (F1, F5 to F8).
  bool viewKeys_ = true;
  // A dialog that creates no entity ends its command its own way: true
  // when it has, and the common unload then does nothing more.
  virtual bool OwnUnload() { return false; }

  EditSession& s_;

 private:
  struct Box {
    int index = 0;
    platform::Label* prompt = nullptr;
    platform::TextBox* text = nullptr;
    platform::ComboBox* combo = nullptr;
    platform::CheckBox* inc = nullptr;
    Axis axis = Axis::None;
    std::int16_t kind = kFieldExpression;
    int step = kNoStep;
    bool paste = true;
  };
  Box* Find(int index);
  const Box* Find(int index) const;
  void Wire(Box& box);
  void OrderTabs();
  void WireKeys(platform::Control& control);
  void FunctionClicked(int option);
  void CommonLoad();
  void CommonUnload();
  void Activate();
  platform::Label& AddPrompt(int index, const std::string& prompt);

  platform::Form form_;
  // Set while the program state is cleared: the dialog closes without its
  // unload steps.
  bool quiet_ = false;
  bool closing_ = false;      // from the unload to the next load
  bool settingCheck_ = false; // "Active" set by the dialog itself
  friend void CloseInputDialogsQuietly();
  platform::Panel* background_ = nullptr;
  std::vector<Box> boxes_;
  ProfileKind toolingKind_ = ProfileKind::Line;
  int top_ = 120;
  bool activated_ = false;
};
