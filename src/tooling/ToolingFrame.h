#pragma once
// The frame of every tooling dialog of both windows. A tooling dialog is a
// class derived from ToolingFrame, built once for a window's session under
// its form name; the associative tooling window's twin ("IT...") is the
// same class built on ToolingSession, and reads that session's command
// code, input mode, apply flag, cancel request and picked record:
//
//   class ArcTol : public ToolingFrame {
//     ArcTol(EditSession& s, const std::string& form) : ToolingFrame(s, form, "Tooling - Arc") {
//       AddToolRows();          // ToolingLabel(1..4), ShapeList ... AngleCombo
//       ...                      // its own controls
//       AddButtonPanel(top);     // ToolingOk, ToolSettings, ToolingCncl
//     }
//     void Loaded() override { ... }          // the load handler's own steps
//     bool Activated() override { ... }       // the first-focus fill
//     void Ok() override { ... Accept(); }    // checks, writes, closes
//   };
//   ToolingResult r = dialog.Run();           // modal; Accepted or Cancelled
//
// The frame owns: the two-stage opening (Begin loads the dialog with every
// control hidden, then runs the first-focus fill once; Run then shows it
// modally), the one remembered position of all tooling dialogs, the Pause
// key (Cancel, and the cancel request in the Apply mode), the Settings
// button, Ok as the default and Cancel as the cancel button, the type /
// size / station / angle lists with the list-state fields and the
// cascade in which a lone entry selects itself, the letter lookup, the
// warnings and the explicit accepted / cancelled result. Nothing in the
// frame writes Command.CurrentEntity; only a dialog's Ok does, and it then
// calls Accept.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/EntityRecord.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "tooling/ToolingEngine.h"
#include "tooling/ToolingForms.h"
#include "workfiles/EditSession.h"
#include "workfiles/SheetKeys.h"

// State the tooling dialogs share with their callers.
struct ToolingDialogState {
  // -1 while a "Pierce Tool" button shows the punch tooling dialog.
  std::int16_t ChoosingPierceTool = 0;
  void Reset() { *this = ToolingDialogState{}; }
};
extern ToolingDialogState ToolingDialogs;

// Closes every open tooling dialog as cancelled (the program state is being
// cleared).
void CloseToolingDialogs();

class ToolingFrame {
 public:
  ToolingFrame(EditSession& s, const std::string& formName, const std::string& caption);
  virtual ~ToolingFrame();
  ToolingFrame(const ToolingFrame&) = delete;
  ToolingFrame& operator=(const ToolingFrame&) = delete;

  platform::Form& Form() { return form_; }
  EditSession& Session() { return s_; }
  // The associative tooling window's twin.
  bool Twin() const { return s_.Window == CanvasWindow::Tooling; }

  // Loads the dialog and runs its first-focus fill; false when the fill
  // closed it (no tool type to offer).
  bool Begin();
  // Begin, then shown modally until Ok or Cancel closes it.
  ToolingResult Run();
  ToolingResult Result() const { return result_; }
  void PressOk();
  void PressCancel();

  // The list-state fields, by list position.
  std::array<std::string, 17> ShapeLetters{};
  std::array<core::StationSlot, 7> StationSlots{};
  std::int16_t LastShapeIndex = -1;
  std::int16_t LastSizeIndex = -1;
  std::int16_t StationIndex = -1;
  bool FoundInUse = false;
  core::ToolingBlock FoundBlock;
  std::vector<core::StationSlot> TurretStations;
  std::vector<float> TurretAngles;
  std::int32_t PunchSettingsNumber = 0;
  std::int32_t ProfileSettingsNumber = 0;

  // The position of the first ShapeLetters entry of a letter among the
  // current type list, -1 when the list does not offer it.
  std::int16_t ShapeLetterIndex(const std::string& letter) const;
  // The letter of the selected type, "" when none is selected.
  std::string SelectedLetter() const;

 protected:
  // The dialog's own load steps (after the working fields are reset, before
  // the position is taken), its first-focus fill (false: close, as after
  // "Invalid Tooling !"), its Ok, and its own Cancel steps.
  virtual void Loaded() {}
  virtual bool Activated() = 0;
  virtual void Ok() = 0;
  virtual void CancelSteps() {}
  // After any way out but an accepted Ok, once CurrentEntity is put back.
  virtual void AfterCancel() {}
  // The list handlers (Click of ShapeList, SizeList, StationList, AngleList).
  virtual void TypeClicked() {}
  virtual void SizeClicked() {}
  virtual void StationClicked() {}
  virtual void AngleClicked() {}

  // Building, top to bottom: the four rows of lists with their labels.
  void AddToolRows(int top = 330);
  void AddButtonPanel(int top);

  platform::ComboBox& ShapeList() { return *shapes_; }
  platform::ComboBox& SizeList() { return *sizes_; }
  platform::ComboBox& StationList() { return *stations_; }
  platform::ComboBox& AngleList() { return *angles_; }
  platform::ComboBox& AngleCombo() { return *angleCombo_; }
  platform::Label& ToolingLabel(int row) { return *labels_[static_cast<std::size_t>(row)]; }
  platform::Panel& ButtonPanel() { return *buttons_; }
  void ShowRow(int row, bool visible, bool enabled = true);
  // The angle row as a list (its label with it) or not at all; the angle
  // box is hidden either way.
  void ShowAngleList(bool shown);
  // The profile head's rows: the type list alone, its first entry chosen.
  void ShowProfileHeadRows();

  // The type list.
  void AddType(const std::string& text, const std::string& letter);
  void ClearLists();
  // The size, station and angle lists from entries; each list is emptied
  // first, with no selection, and its StationSlots kept in step.
  void FillSizes(const std::vector<ListEntry>& entries);
  void FillStations(const std::vector<core::StationSlot>& slots);
  // The angle list holds each angle once, in the order first met: it
  // offers angles, not stations (the station comes from its own list, and
  // Ok reads the angle back from the entry's text).
  void FillAngles(const std::vector<float>& angles);
  // Selects the entry of angle `angles[at]` in a list filled from `angles`
  // (nothing for an `at` outside it).
  void SelectAngle(const std::vector<float>& angles, int at);
  // Selects the lone entry of a list (its handler runs); true when the list
  // then has a selection.
  static bool SelectLone(platform::ComboBox& list);
  // The selected size's record in the selected type's library (false when
  // none can be read), and the record number from the size entry.
  bool SelectedRecord(ToolRecord& record) const;
  std::int16_t SelectedRecordNumber() const;
  // The size and station rows of an Ok: the lone size and station
  // selected, the size's record number and the station's slot given back;
  // false after the warning of the row that has none.
  bool TakeSizeAndStation(std::int16_t& recordNumber, core::StationSlot& slot);
  // The angle of a profile tool on its station: a fixed station's (10 to
  // 19) lone angle of the list as the tool angle, an auto-index station's
  // (20 to 29) angle box as the index angle; false after the warning when
  // a fixed station has none.
  bool TakeStationAngle(const core::StationSlot& slot, float& toolAngle, float& indexAngle);
  // The angle box's choices and the angle label's text.
  void ResetAngleControls();

  // Control events are ignored while code fills controls.
  static bool Suppressed();
  static void Suppress(bool on);

  // A failed rule: beep and the warning box titled "Strovane".
  static void Warn(const std::string& text);
  // The end of a successful Ok and the end of any other way out.
  void Accept();
  void Close();
  // The Settings button: code 8 with the profile head chosen, else 5.
  void RunSettings();
  // The settings numbers of a working tool as the load takes them: both 1,
  // then the tool's own (at least 1) for the profile head or the punch.
  void TakeSettingsNumbers(const core::ToolingBlock& working);
  // The tools in use rebuilt without the picked record when one is tooled
  // (the twin: the main drawing whole, its own drawing without it).
  void RefreshToolsInUse();
  // The block of the profile head, and of a punch from its library record.
  void FillProfileHead(core::ToolingBlock& tool) const;
  void FillPunchTool(core::ToolingBlock& tool, const ToolRecord& record, const std::string& description,
                     const core::StationSlot& slot, float toolAngle, float indexAngle) const;

  // The parts of a profile tooling dialog (ToolingLeads.cpp): the
  // "LeadFrame" of the profile head with the lead-in and lead-out controls
  // and the "PierceFrame", the "Pierce Tool" button, and the leads, pierce
  // punch and lead defaults an Ok of the profile head writes.
  void AddLeadFrame(int left, int top);
  // The load's lead steps: both leads "None" and "Punch Pierce" unticked; on
  // a punching machine the pierce frame shown with CurrentEntity.Pierce
  // named, set to DefaultPierceTool unless `keepOwnPierce` and the entity
  // has a pierce punch of its own; else the frame hidden, naming none.
  void LoadProfileLeads(bool keepOwnPierce);
  void ChoosePierceTool();
  void WriteProfileHeadLeads(core::EntityRecord& e);
  // An engine's choice put into the lists: each of its types selected in
  // turn, its sizes and (when it chose a tool) its stations listed and
  // selected, their rows shown; true when it chose a tool.
  bool ShowChoiceLists(const ToolChoice& c);

  // A box that takes a numeric expression: its whole text selected when it
  // gets the focus, its keys filtered; with `sheetKeys` Alt+X, Alt+Y and
  // Alt+Z insert the sheet size X, Y or the thickness of the header of
  // `window`'s drawing, in the box's `unit`.
  static void WireNumberBox(platform::TextBox& box, bool sheetKeys, CanvasWindow window = CanvasWindow::Main,
                            BoxUnit unit = BoxUnit::Drawing);

  // The layouts of a dialog that lists shape types, which TakeType shows,
  // and the dialog's own angle controls, which it hides for a punch.
  virtual void ShowPunchLayout() {}
  virtual void ShowProfileLayout() {}
  virtual void HideOwnAngle() {}
  // The sizes the dialog's rule lists for a type it punches with; none for
  // any other letter (or none selected).
  using SizeRule = std::function<std::vector<ListEntry>(const std::string& letter)>;
  // The type list's pick of a new type by the user: the size list emptied,
  // then `cleared` empties what hangs on the type and the "NibbleFrame" is
  // hidden; the profile layout for the head, else the punch layout with
  // the type's sizes (a lone one selects itself), the station row empty and
  // disabled and the dialog's own angle controls hidden.
  void TakeType(const std::function<void()>& cleared, const SizeRule& sizes);

  // The micro-tag frame of the arc and line dialogs: "TagFrame" ("Micro
  // Tags", hidden) with the labels "MicroTagLabel(3)" "Start" and "(4)"
  // "End", `labelTop` down in it, and the boxes "TagBox(1)" and "(2)",
  // `boxTop` down, whose LostFocus runs `left`.
  platform::Frame& AddTagFrame(int labelTop, int boxTop, std::function<void()> left);
  platform::TextBox& TagBox(int k) { return *form_.Get<platform::TextBox>("TagBox", k); }
  // The micro tags (mm) in the boxes, in their unit (inches to 4 decimals
  // with InchUnits), and read back from them. A box left as it was shown
  // keeps the value it showed, so that a tag is converted only when it is
  // typed.
  void ShowTags(double start, double end);
  void ReadTags(double& start, double& end);

  // The lead frame of the shape dialogs: "LeadFrame" with "LeadInFrame"
  // (LeadInOption(0) "None", (1) "Line", "LineInFrame" with "LineInBox",
  // "PierceFrame" with "PierceCheck", "PierceBttn", "PierceLabel") and
  // "LeadOutFrame" (LeadOutOption, "LineOutFrame" with "LineOutBox");
  // hidden until the profile layout shows it.
  void AddShapeLeadFrame();
  // The load's lead steps: both leads "None"; on a punching machine the
  // pierce frame shown, CurrentEntity.Pierce set to DefaultPierceTool and
  // "Punch Pierce" ticked from the lead-in's flag on a combination machine
  // unless an entity is edited or retooled.
  void LoadShapeLeads();
  // The profile layout's lead fill from CurrentEntity or the shape lead
  // defaults, the frame shown.
  void ShowShapeLeadFrame();
  // A profile-head Ok: the profile head, the two line leads, the pierce
  // punch (a ticked, tooled round punch, else none) into CurrentEntity, and
  // the shape lead defaults written.
  void ShapeProfileOk();

  EditSession& s_;
  platform::Form form_;
  // What makes a library tool usable during this opening; the active
  // turret is read once when the dialog loads.
  OfferContext ctx_;
  // The lead options last applied (-1 none yet): choosing the chosen one
  // again changes nothing.
  int leadInShown_ = -1;
  int leadOutShown_ = -1;

 private:
  void CommonLoad();
  void CommonUnload();

  // What the tag boxes showed last and the tags (mm) they showed.
  std::string shownTagTexts_[2];
  double shownTags_[2] = {0, 0};
  std::array<platform::Label*, 5> labels_{};
  platform::ComboBox* shapes_ = nullptr;
  platform::ComboBox* sizes_ = nullptr;
  platform::ComboBox* stations_ = nullptr;
  platform::ComboBox* angles_ = nullptr;
  platform::ComboBox* angleCombo_ = nullptr;
  platform::Panel* buttons_ = nullptr;
  ToolingResult result_ = ToolingResult::Cancelled;
  // Command.CurrentEntity as the caller prepared it: every way out but an
  // accepted Ok puts it back.
  core::EntityRecord opened_;
  friend void CloseToolingDialogs();
};

// The punch, line and arc tooling dialogs of a window (ITPtnTol, ITLineTol
// and ITArcTol on the tooling session).
ToolingFrame& PtnTolDialog(EditSession& s);
ToolingFrame& LineTolDialog(EditSession& s);
ToolingFrame& ArcTolDialog(EditSession& s);
// The obround and rad-rect tooling dialogs of a window (ITObrndTol and
// ITRdRctTol on the tooling session).
ToolingFrame& ObrndTolDialog(EditSession& s);
ToolingFrame& RdRctTolDialog(EditSession& s);
// The circle, single-D and double-D tooling dialogs of a window (ITCircTol,
// ITSngldTol and ITDbldTol on the tooling session).
ToolingFrame& CircTolDialog(EditSession& s);
ToolingFrame& SngldTolDialog(EditSession& s);
ToolingFrame& DbldTolDialog(EditSession& s);
// The rectangle tooling dialog and its second-tool dialog of a window
// (ITRectTol1 and ITRectTol2 on the tooling session).
ToolingFrame& RectTol1Dialog(EditSession& s);
ToolingFrame& RectTol2Dialog(EditSession& s);
