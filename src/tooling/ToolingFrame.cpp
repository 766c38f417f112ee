/*
 * Runs the common life of a tooling dialog: opening, list filling, the checks of an Ok, and
 * closing. Begin saves Command.CurrentEntity, loads the form and calls the derived dialog's fill
 * with control events suppressed; Run then shows it modally. Each way out sets the result before
 * unloading, because the unload handler reads it to decide whether the saved entity goes back.
 * List entries and the ShapeLetters and StationSlots arrays are tied by position, so they must be
 * filled together. The derived constructor has to add the tool rows and the button panel before
 * Begin.
 */
#include "tooling/ToolingFrame.h"

#include <algorithm>

#include "core/Format.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "core/SettingsText.h"
#include "platform/Dialogs.h"
#include "platform/Keys.h"
#include "canvas_core/EntityText.h"
#include "core/Expression.h"
#include "core/Rounding.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/DialogPlaces.h"
#include "workfiles/SessionState.h"
#include "workfiles/SettingsHandOver.h"

ToolingDialogState ToolingDialogs;

namespace {

// Open dialogs are closed before the shared state is reset, so their unload steps still see the
// state they ran with.
const StateRegistration kToolingDialogs("ToolingDialogs", kStateLayerSubsystems, [] {
  CloseToolingDialogs();
  ToolingDialogs.Reset();
});

constexpr int kPauseKey = 19;
constexpr int kLabelLeft = 60;
constexpr int kLabelWidth = 1500;
constexpr int kListLeft = 1605;
constexpr int kListWidth = 1935;
constexpr int kRowStep = 450;
const char* const kDegreeSign = "\xC2\xB0";  // character 176 of the ANSI code page

// The frames built so far, not owned: the constructor adds a frame and the destructor removes it.
// As a local static, the list exists by the time the first frame registers, even during static
// initialisation.
std::vector<ToolingFrame*>& Frames() {
  static std::vector<ToolingFrame*> frames;
  return frames;
}

}  // namespace

void CloseToolingDialogs() {
  for (ToolingFrame* frame : Frames())
    if (frame->form_.Loaded()) {
      frame->result_ = ToolingResult::Cancelled;
      // CommonUnload copies opened_ back on a cancel. Refreshing it from CurrentEntity first makes
      // that copy change nothing; otherwise the entity saved at opening would return over the
      // state being cleared.
      core::CopyEntity(Command.CurrentEntity, frame->opened_);
      frame->form_.Unload();
    }
}

ToolingFrame::ToolingFrame(EditSession& s, const std::string& formName, const std::string& caption)
    : s_(s), form_(formName) {
  form_.SetCaption(caption);
  form_.SetResizable(false);
  form_.SetKeyPreview(true);
  form_.LoadEvent = [this] { CommonLoad(); };
  form_.UnloadEvent = [this](int&) { CommonUnload(); };
  form_.KeyDown = [this](int& key, int shift) {
    if (key != kPauseKey || shift != 0) return;
    // The request is set before the Cancel press, which closes the dialog and lets the modal call
    // return. Zeroing the key keeps it from being handled further.
    if (s_.ApplyFlag != 0) s_.CancelRequested = -1;
    key = 0;
    PressCancel();
  };
  Frames().push_back(this);
}

ToolingFrame::~ToolingFrame() { std::erase(Frames(), this); }

// ------------------------------------------------------------------ design

void ToolingFrame::AddToolRows(int top) {
  // Entry 0 is a filler so that rows 1 to 4 index directly. The caption of row 4 is replaced at
  // each load by ResetAngleControls.
  static const char* const kCaptions[] = {"", "Tool Type :", "Tool Size :", "Station :", "Angle :"};
  for (int row = 1; row <= 4; ++row) {
    auto& label = form_.Add<platform::Label>("ToolingLabel", row);
    label.Move(kLabelLeft, top + (row - 1) * kRowStep + 45, kLabelWidth, 285);
    label.SetAlignment(1);
    label.SetCaption(kCaptions[row]);
    label.SetVisible(false);
    labels_[static_cast<std::size_t>(row)] = &label;
  }
  auto list = [&](const char* name, int row) -> platform::ComboBox& {
    auto& combo = form_.Add<platform::ComboBox>(name);
    combo.Move(kListLeft, top + (row - 1) * kRowStep, kListWidth, 315);
    combo.SetVisible(false);
    return combo;
  };
  shapes_ = &list("ShapeList", 1);
  sizes_ = &list("SizeList", 2);
  stations_ = &list("StationList", 3);
  angles_ = &list("AngleList", 4);
  // This box lies exactly over AngleList on row 4, so a layout should show at most one of the two.
  angleCombo_ = &list("AngleCombo", 4);
  angleCombo_->SetEditable(true);
  shapes_->Click = [this] { TypeClicked(); };
  sizes_->Click = [this] { SizeClicked(); };
  stations_->Click = [this] { StationClicked(); };
  angles_->Click = [this] { AngleClicked(); };
  angleCombo_->KeyPress = [this](int& key) {
    if (key == platform::KeyEscape) return;  // Esc is the Cancel button's
    HelperFlags.KeyFilterMode = -6;
    key = core::FilterKey(static_cast<std::int16_t>(key), -6, core::Trim(angleCombo_->Text()), 0);
  };
}

void ToolingFrame::AddButtonPanel(int top) {
  buttons_ = &form_.Add<platform::Panel>("ButtonPanel");
  buttons_->Move(60, top, 3500, 635);
  buttons_->SetBevel(0);
  buttons_->SetVisible(false);
  static const char* const kNames[] = {"ToolingOk", "ToolSettings", "ToolingCncl"};
  static const char* const kCaptions[] = {"Ok", "Settings", "Cancel"};
  for (int i = 0; i < 3; ++i) {
    auto& button = buttons_->Add<platform::CommandButton>(kNames[i]);
    // The buttons start at 30, 1170 and 2310, leaving gaps of 40; the last ends at 3410 inside the
    // panel's 3500.
    button.Move(30 + i * 1140, 55, 1100, 525);
    button.SetCaption(kCaptions[i]);
  }
  form_.Get<platform::CommandButton>("ToolingOk")->Click = [this] { Ok(); };
  form_.Get<platform::CommandButton>("ToolSettings")->Click = [this] { RunSettings(); };
  form_.Get<platform::CommandButton>("ToolingCncl")->Click = [this] {
    // CancelSteps runs while the form is still loaded and before Close puts the saved entity back.
    CancelSteps();
    Close();
  };
}

void ToolingFrame::ShowRow(int row, bool visible, bool enabled) {
  // The row must be 1 to 4, as slot 0 is null. Row 4 stands for AngleList; AngleCombo is not
  // touched here.
  platform::ComboBox* lists[] = {nullptr, shapes_, sizes_, stations_, angles_};
  ToolingLabel(row).SetVisible(visible);
  ToolingLabel(row).SetEnabled(enabled);
  lists[row]->SetVisible(visible);
  lists[row]->SetEnabled(enabled);
}

void ToolingFrame::ShowAngleList(bool shown) {
  ToolingLabel(4).SetVisible(shown);
  AngleList().SetVisible(shown);
  AngleCombo().SetVisible(false);
}

void ToolingFrame::ShowProfileHeadRows() {
  // Entry 0 is taken to be the profile head, so the dialog must have added that type first.
  ShapeList().SetListIndex(0);
  ShowRow(1, true);
  ShowRow(2, false, false);
  ShowRow(3, false, false);
}

// ------------------------------------------------------- open and close

bool ToolingFrame::Begin() {
  // A second call on a loaded dialog must stop here: going on would overwrite the saved entity
  // with one the dialog may already have changed, and Cancel could no longer restore the original.
  if (form_.Loaded()) return true;
  result_ = ToolingResult::Cancelled;
  // Saved before Load, because the load steps may already change CurrentEntity, for instance its
  // pierce tool.
  core::CopyEntity(Command.CurrentEntity, opened_);
  form_.Load();
  Suppress(true);
  const bool open = Activated();
  Suppress(false);
  if (!open) {
    Close();
    return false;
  }
  // Taken after the fill, so the fields hold the selections it made instead of the -1 set by
  // CommonLoad.
  LastShapeIndex = static_cast<std::int16_t>(shapes_->ListIndex());
  LastSizeIndex = static_cast<std::int16_t>(sizes_->ListIndex());
  StationIndex = static_cast<std::int16_t>(stations_->ListIndex());
  if (auto* ok = form_.Get<platform::CommandButton>("ToolingOk")) form_.SetDefaultButton(ok);
  if (auto* cancel = form_.Get<platform::CommandButton>("ToolingCncl")) form_.SetCancelButton(cancel);
  buttons_->SetVisible(true);
  return true;
}

ToolingResult ToolingFrame::Run() {
  if (!Begin()) return ToolingResult::Cancelled;
  form_.ShowModal();
  return result_;
}

void ToolingFrame::PressOk() { form_.Get<platform::CommandButton>("ToolingOk")->Press(); }
void ToolingFrame::PressCancel() { form_.Get<platform::CommandButton>("ToolingCncl")->Press(); }

// The working fields, lists and angle controls are reset before Loaded, so that whatever the
// derived dialog puts in them there survives. The place is settled last.
void ToolingFrame::CommonLoad() {
  ctx_ = CurrentOfferContext();
  FoundInUse = false;
  core::ClearToolingBlock(FoundBlock);
  LastShapeIndex = LastSizeIndex = StationIndex = -1;
  ClearLists();
  ResetAngleControls();
  Loaded();
  // The dialog it came from (an input dialog, a pop-up's twin) stays in
  // sight: the first tooling dialog stands beside it, and so does a later
  // one whose remembered place would cover it.
  platform::Form* owner = platform::ActiveForm();
  // Only another dialog of fixed size counts as one to stand beside; the form itself or an
  // ordinary window does not.
  if (owner == &form_ || owner == nullptr || !owner->IsFixedDialog()) owner = nullptr;
  if (!DialogPlaceStored(DialogPlace::Tooling)) {
    // Without a dialog to stand beside, it stands over the window it was
    // opened from (the screen's middle without one), never at its corner.
    if (owner != nullptr) form_.PlaceBeside(*owner);
    else form_.CentreOver(platform::ActiveForm());
    StoreDialogPlace(form_, DialogPlace::Tooling);
  } else {
    MoveToDialogPlace(form_, DialogPlace::Tooling);
    // The remembered place is kept unless it covers the owner. A shifted place becomes the
    // remembered one when CommonUnload stores it.
    if (owner != nullptr && form_.Overlaps(*owner)) form_.PlaceBeside(*owner);
  }
}

// Runs for every unload, whichever way it was started. Since Begin sets the result to Cancelled,
// only Accept keeps the changes to CurrentEntity. The entity is restored before AfterCancel, so
// that hook sees it as it was at opening.
void ToolingFrame::CommonUnload() {
  if (result_ != ToolingResult::Accepted) {
    core::CopyEntity(opened_, Command.CurrentEntity);
    AfterCancel();
  }
  StoreDialogPlace(form_, DialogPlace::Tooling);
  Suppress(false);
}

void ToolingFrame::Accept() {
  // Must precede Unload: with the result still Cancelled, CommonUnload would undo what the Ok just
  // wrote.
  result_ = ToolingResult::Accepted;
  form_.Unload();
}

void ToolingFrame::Close() {
  Suppress(false);
  result_ = ToolingResult::Cancelled;
  form_.Unload();
}

// ------------------------------------------------------------------ lists

std::int16_t ToolingFrame::ShapeLetterIndex(const std::string& letter) const {
  // The letter array has a fixed 17 places, so the search stops at the entries the list really
  // holds, and unused places cannot match.
  const int count = std::min<int>(shapes_->ListCount(), static_cast<int>(ShapeLetters.size()));
  for (int k = 0; k < count; ++k)
    if (ShapeLetters[static_cast<std::size_t>(k)] == letter) return static_cast<std::int16_t>(k);
  return -1;
}

std::string ToolingFrame::SelectedLetter() const {
  const int k = shapes_->ListIndex();
  if (k < 0 || k >= static_cast<int>(ShapeLetters.size())) return "";
  return ShapeLetters[static_cast<std::size_t>(k)];
}

void ToolingFrame::AddType(const std::string& text, const std::string& letter) {
  // A type beyond the seventeenth is dropped without notice, as there would be no place for its
  // letter.
  if (shapes_->ListCount() >= static_cast<int>(ShapeLetters.size())) return;
  shapes_->AddItem(text);
  ShapeLetters[static_cast<std::size_t>(shapes_->ListCount() - 1)] = letter;
}

void ToolingFrame::ClearLists() {
  for (platform::ComboBox* list : {shapes_, sizes_, stations_, angles_}) list->Clear();
  ShapeLetters.fill("");
}

// Each entry's Data travels as the item's data, which SelectedRecordNumber later reads back as the
// library record number.
void ToolingFrame::FillSizes(const std::vector<ListEntry>& entries) {
  sizes_->Clear();
  std::vector<std::string> texts;
  std::vector<long> data;
  texts.reserve(entries.size());
  data.reserve(entries.size());
  for (const ListEntry& e : entries) {
    texts.push_back(e.Text);
    data.push_back(e.Data);
  }
  sizes_->AddItems(texts, data);
}

void ToolingFrame::FillStations(const std::vector<core::StationSlot>& slots) {
  stations_->Clear();
  for (const core::StationSlot& slot : slots) {
    if (stations_->ListCount() >= static_cast<int>(StationSlots.size())) break;
    // The slot is stored at the current count before AddItem raises it, so slot k belongs to entry
    // k. Slots beyond the seventh are left out.
    StationSlots[static_cast<std::size_t>(stations_->ListCount())] = slot;
    stations_->AddItem(StationNameOf(slot.StationNumber));
  }
}

// Repeats are found by exact comparison: 0, 45, 0, 90 lists 0, 45, 90. List positions can
// therefore differ from positions in `angles`.
void ToolingFrame::FillAngles(const std::vector<float>& angles) {
  angles_->Clear();
  std::vector<float> shown;
  for (float a : angles) {
    if (std::find(shown.begin(), shown.end(), a) != shown.end()) continue;
    shown.push_back(a);
    angles_->AddItem(core::FormatValue(a, -1));
  }
}

void ToolingFrame::SelectAngle(const std::vector<float>& angles, int at) {
  if (at < 0 || at >= static_cast<int>(angles.size())) return;
  // The entry is looked up by its text because repeats shift the positions: with 0, 45, 0, 90 and
  // `at` 3, the angle 90 is entry 2. When two angles format alike, the first entry is taken.
  const std::string text = core::FormatValue(angles[static_cast<std::size_t>(at)], -1);
  for (int k = 0; k < angles_->ListCount(); ++k)
    if (angles_->List(k) == text) {
      angles_->SetListIndex(k);
      return;
    }
}

bool ToolingFrame::SelectLone(platform::ComboBox& list) {
  // With several entries nothing is chosen for the user, so the result is true only if one was
  // already selected.
  if (list.ListCount() == 1) list.SetListIndex(0);
  return list.ListIndex() >= 0;
}

// Gives 0 when no size is selected. The item data is clamped before it is narrowed to 16 bits, so
// a large value cannot wrap to a negative record number.
std::int16_t ToolingFrame::SelectedRecordNumber() const {
  const int k = sizes_->ListIndex();
  if (k < 0) return 0;
  const long data = sizes_->ItemData(k);
  return static_cast<std::int16_t>(std::clamp<long>(data, 0, kMaxLibraryRecords));
}

bool ToolingFrame::TakeSizeAndStation(std::int16_t& recordNumber, core::StationSlot& slot) {
  // The size is settled before the station because selecting it can run a handler that refills the
  // station list. A failure leaves the caller's slot untouched, though recordNumber may already be
  // set.
  if (!SelectLone(*sizes_)) {
    Warn("Tool Size Must Be Selected !");
    return false;
  }
  recordNumber = SelectedRecordNumber();
  if (!SelectLone(*stations_)) {
    Warn("Station Type Must Be Selected !");
    return false;
  }
  slot = StationSlots[static_cast<std::size_t>(stations_->ListIndex())];
  return true;
}

// Writes at most one of the two angles, so the caller must give both a starting value. A station
// that is neither fixed nor auto-index changes neither and still succeeds.
bool ToolingFrame::TakeStationAngle(const core::StationSlot& slot, float& toolAngle, float& indexAngle) {
  if (slot.StationType >= 10 && slot.StationType <= 19) {
    if (!SelectLone(*angles_)) {
      Warn("Tool Angle Must Be Selected !");
      return false;
    }
    toolAngle = static_cast<float>(LeadingNumber(angles_->Text()));
  } else if (core::IsAutoIndexType(slot.StationType) != 0) {
    // Every auto-index type (20 to 39) shows the typed index angle.
    indexAngle =
        static_cast<float>(core::RoundTo(core::EvaluateExpression(angleCombo_->Text()).value_or(0.0), 3));
  }
  return true;
}

bool ToolingFrame::SelectedRecord(ToolRecord& record) const {
  return ReadLibraryTool(SelectedLetter(), SelectedRecordNumber(), record);
}

void ToolingFrame::ResetAngleControls() {
  ToolingLabel(4).SetCaption(std::string("Angle") + kDegreeSign + " :");
  angles_->Clear();
  angleCombo_->Clear();
  // Steps of 45 degrees are only suggestions, since the box is editable and takes other angles.
  for (const char* a : {"0", "45", "90", "135", "180", "225", "270", "315"}) angleCombo_->AddItem(a);
}

bool ToolingFrame::Suppressed() { return HelperFlags.EventsSuppressed != 0; }
// One flag is shared by all frames and is not counted, so the first Suppress(false) ends
// suppression even inside nested calls.
void ToolingFrame::Suppress(bool on) { HelperFlags.EventsSuppressed = on ? -1 : 0; }

void ToolingFrame::Warn(const std::string& text) {
  platform::Beep();
  platform::MsgBox(text, platform::MsgOkOnly | platform::MsgWarning, "Strovane");
}

// ----------------------------------------------------------------- settings

void ToolingFrame::RunSettings() {
  auto* button = form_.Get<platform::CommandButton>("ToolSettings");
  // With no type chosen there is no letter to tell the two codes apart:
  // the punch settings are asked for.
  if (SelectedLetter() == "P")
    ProfileSettingsNumber = RunToolSettings(kProfileSettingsRequest, ProfileSettingsNumber, -1, button);
  else
    PunchSettingsNumber = RunToolSettings(kPunchSettingsRequest, PunchSettingsNumber, -1, button);
  button->SetFocus();
}

void ToolingFrame::TakeSettingsNumbers(const core::ToolingBlock& working) {
  // Both start at 1, so that the one the tool does not set never carries a
  // number of an earlier opening (or none) into an Ok.
  PunchSettingsNumber = ProfileSettingsNumber = 1;
  if (!(working.Letter == " ") && working.Tooled != 0) {
    // A punch with settings number 4 gives punch 4 and profile 1; a stored 0 is raised to 1. An
    // untooled block leaves both at 1.
    const std::int32_t n = std::max<std::int32_t>(working.SettingsNumber, 1);
    (working.Letter == "P" ? ProfileSettingsNumber : PunchSettingsNumber) = n;
  }
}

void ToolingFrame::RefreshToolsInUse() {
  // Without a picked record there is nothing to leave out, and the lists stay as they are.
  if (s_.PickedEntity < 1) return;
  if (Twin()) {
    // The picked number counts within the tooling drawing. Passing it here would leave out an
    // unrelated main record of the same number, so 0 is passed instead.
    BuildToolsInUse(kMainDrawing, MainSession.RecordCount, ToolsInUse, 0, true);
    BuildToolsInUse(kToolingDrawing, ToolingSession.RecordCount, ToolingToolsInUse, s_.PickedEntity, false);
  } else {
    BuildToolsInUse(kMainDrawing, MainSession.RecordCount, ToolsInUse, s_.PickedEntity, true);
  }
}

void ToolingFrame::FillProfileHead(core::ToolingBlock& tool) const {
  core::ClearToolingBlock(tool);
  tool.Tooled = -1;
  tool.Letter = "P";
  tool.Description = Stations.ProfilerStationName;
  const std::int16_t station = Stations.ProfilerStation;
  // ProfilerStation is an index into StationTable, not a station number. Outside the table, the
  // block keeps the station values that clearing gave it.
  if (station >= 0 && station < static_cast<std::int16_t>(Stations.StationTable.size())) {
    tool.StationNumber = Stations.StationTable[static_cast<std::size_t>(station)].StationNumber;
    tool.StationType = Stations.StationTable[static_cast<std::size_t>(station)].StationType;
  }
  tool.SettingsNumber = ProfileSettingsNumber;
}

// Letter and sizes come from the library record, while the slot and angles are those an Ok
// collects with TakeSizeAndStation and TakeStationAngle. Clearing first keeps values of an earlier
// tool out of the fields not set here.
void ToolingFrame::FillPunchTool(core::ToolingBlock& tool, const ToolRecord& record, const std::string& description,
                                 const core::StationSlot& slot, float toolAngle, float indexAngle) const {
  core::ClearToolingBlock(tool);
  tool.Tooled = -1;
  tool.Letter = record.Letter.Str();
  tool.Description = description;
  tool.Sizes = record.Sizes;
  tool.StationNumber = slot.StationNumber;
  tool.StationType = slot.StationType;
  tool.ToolAngle = toolAngle;
  tool.IndexAngle = indexAngle;
  tool.SettingsNumber = PunchSettingsNumber;
}
