// The datum offset (OffsetForm) and the clamp positions (ClampsForm) of the
// main drawing. Both edit the header record in place, take canvas clicks
// while they are open (commands 102 and 101) and create no entity; their
// keys reach the window's step and snap keys only.

#include <vector>

#include "canvas/CommandKeys.h"
#include "canvas/CommandMenus.h"
#include "canvas_core/RecordHelpers.h"
#include "canvas_core/StatusBar.h"
#include "core/EntityRecord.h"
#include "core/Format.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "input/InputFrame.h"
#include "machine/MachineForms.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "render/SheetFurniture.h"
#include "workfiles/BendLinks.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace {

// A dialog without a series of points.
constexpr std::int16_t kNoPointSeries = 5;
constexpr std::int16_t kAbsolute = 0;
constexpr std::int16_t kRelativeToDatum = -1;

core::EntityRecord Header() {
  core::EntityRecord header;
  core::ClearEntity(header);
  ReadMainRecord(1, header);
  return header;
}

// What the unload of both dialogs does: the command ends and the menus
// come back.
void EndSheetCommand(EditSession& s) {
  s.CommandStep = 0;
  HideSnapMarkers(s.Window);
  s.CommandCode = 0;
  s.SavedCommandCode = 0;
  ShowStatus(s, "M", s.CurrentX, s.CurrentY, kRelativeToDatum);
  std::int16_t refresh = -1;
  UpdateCommandMenus(refresh);
}

class OffsetForm : public InputFrame {
 public:
  OffsetForm() : InputFrame(MainSession, "OffsetForm", "Datum Offset") {
    commandCode_ = kCommandDatumOffset;
    viewKeys_ = false;
    AddValueBox(1, "Datum Offset in X :", kNoStep);
    AddValueBox(2, "Datum Offset in Y :", kNoStep);
    AddButtons();
  }

 protected:
  void Loaded() override { s_.CommandStep = kNoPointSeries; }

  void Activated() override {
    const core::EntityRecord header = Header();
    SetText(1, LengthText(header.Params[4]));
    SetText(2, LengthText(header.Params[5]));
    FocusBox(1);
    ShowStatus(s_, "Datum Offset", header.Params[4], header.Params[5], kAbsolute);
  }

  void Ok() override {
    const double x = core::RoundTo(Length(1), 4);
    const double y = core::RoundTo(Length(2), 4);
    // A checkpoint that could not be written ("Disk Error !" said): the
    // offset is not changed, as it could not be taken back, and the dialog
    // stays with what was typed, as for a refused value.
    Checkpoint();
    if (OkFailed()) {
      Finish();
      return;
    }
    core::EntityRecord header = Header();
    header.Type = core::TypeHeader;
    header.Name = "Sheet";
    header.Params[4] = static_cast<float>(x);
    header.Params[5] = static_cast<float>(y);
    header.Params[6] = 0.0f;
    WriteMainRecord(1, header);
    SaveRestoreCopy();
    // Taken back at its end (no room for its undo step, "Disk Error !"
    // said): the offset stays as it was, and the dialog with what was typed.
    if (!workfiles::LastSaveSucceeded()) return;
    Form().Hide();
    Drawing.DrawingSaved = 0;
    // The datum reaches the session with the full redraw, which reads it
    // from the header; it is set here too so that a window without a
    // redraw (none filled) agrees.
    s_.DatumOffsetX = header.Params[4];
    s_.DatumOffsetY = header.Params[5];
    SessionRedraw(s_, -1);
    Form().Unload();
  }

  bool OwnUnload() override {
    EndSheetCommand(s_);
    return true;
  }
};

// The shift of every clamp range on the machines that need it (sheets
// above 800 mm shift by half the excess, at most 600 mm).
double ClampRangeShift() {
  if (Machine.RhodesMark != 1) return 0.0;
  const double x = Drawing.SheetX;
  if (x <= 800.0) return 0.0;
  if (x <= 2000.0) return (x - 800.0) / 2.0;
  return 600.0;
}

int Clamps() { return Machine.ClampCount; }

// Counts the Reposition and Flip / Rotate records of the main drawing.
std::int32_t CountRepositionRecords() {
  std::int32_t found = 0;
  for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
    const core::EntityRecord& r = WorkFiles.Main.Record(n);
    if (r.Type == core::TypeReposition || r.Type == core::TypeFlipRotate) ++found;
  }
  return found;
}

class ClampsForm : public InputFrame {
 public:
  ClampsForm() : InputFrame(MainSession, "ClampsForm", "Clamp Positions") {
    commandCode_ = kCommandClamps;
    viewKeys_ = false;
    for (int i = 1; i <= 4; ++i) AddValueBox(i, "Clamp " + std::to_string(i) + " :", i);
    auto& help = Background().Add<platform::Label>("HelpLabel");
    help.Move(120, LayoutTop(), 3400, 255);
    help.SetCaption("Min - Max");
    help.SetAlignment(2);
    Reserve(345);
    AddButtons();
  }

 protected:
  void Loaded() override {
    s_.CommandStep = 1;
    const int count = Clamps();
    auto prompt = [this](int i) { return Form().Get<platform::Label>("Prompt", i); };
    prompt(1)->SetCaption(count == 2 ? "Left Clamp :" : "Clamp 1 :");
    prompt(2)->SetCaption(count == 2 ? "Right Clamp :" : "Clamp 2 :");
    // Rows of the clamps the machine does not have go, and the help line
    // and buttons move up into their room.
    const int shown = count >= 3 && count <= 4 ? count : 2;
    constexpr int kRowStep = 405;
    for (int i = 3; i <= 4; ++i) {
      prompt(i)->SetVisible(i <= shown);
      Form().Get<platform::TextBox>("InptBox", i)->SetVisible(i <= shown);
    }
    const int unused = (4 - shown) * kRowStep;
    auto* help = Form().Get<platform::Label>("HelpLabel");
    auto* panel = Form().Get<platform::Panel>("ButtonPanel");
    help->Move(help->Left(), help->Top() - unused, help->Width(), help->Height());
    panel->Move(panel->Left(), panel->Top() - unused, panel->Width(), panel->Height());
    Background().Move(0, 0, Background().Width(), Background().Height() - unused);
    Form().SetClientSize(Background().Width(), Background().Height());
  }

  void Activated() override {
    const double shift = ClampRangeShift();
    const int count = Clamps();
    const int last = count >= 1 && count <= 4 ? count : 2;
    auto* help = Form().Get<platform::Label>("HelpLabel");
    help->SetCaption(core::FormatValue(core::RoundTo(shift + Machine.ClampRanges[1].Min, 2), -1) + " - " +
                     core::FormatValue(core::RoundTo(shift + Machine.ClampRanges[last].Max, 2), -1));
    const core::EntityRecord header = Header();
    for (int i = 1; i <= last; ++i) SetText(i, LengthText(header.Params[6 + i]));
    FocusBox(1);
    ShowStatus(s_, "Clamps", s_.CurrentX, kNoPoint, kAbsolute);
  }

  void Ok() override {
    const double shift = ClampRangeShift();
    std::array<float, 5> value{};
    int set = 0;
    for (int j = 1; j <= Clamps() && j <= 4; ++j) {
      const double v = core::RoundTo(Length(j), 2);
      const double lower = Machine.ClampRanges[j].Min + shift;
      const double upper = Machine.ClampRanges[j].Max + shift;
      if (v > 0.0 && v >= lower && v <= upper) {
        value[j] = static_cast<float>(v);
        ++set;
      }
    }
    if (set == 1) {
      Warn("Invalid Clamp Positions !");
      return;
    }
    // The question is asked whenever the drawing holds a Reposition or a
    // Flip / Rotate, whatever the last scan of the drawing left.
    if (set == 0 && CountRepositionRecords() > 0) {
      platform::Beep();
      const int answer = platform::MsgBox(
          "Zeroing Clamps Will Remove All Repositions !\n\nContinue And Lose Repositions ?",
          platform::MsgYesNo | platform::MsgWarning | platform::MsgDefaultButton2, "Strovane");
      HelperFlags.MsgBoxAnswer = static_cast<std::int16_t>(answer);
      if (answer != platform::AnswerYes) return;
    }
    // The clamps and repositions stay as they were when the checkpoint
    // could not be written, and the dialog with what was typed.
    Checkpoint();
    if (OkFailed()) {
      Finish();
      return;
    }
    DrawLimits(SheetScan.RepositionOffset, 0);
    DrawClamps(-999, SheetScan.RepositionOffset, 0);
    // Zeroed clamps take the repositions with them, before the header
    // changes: when they cannot be written ("Disk Error !" said) the
    // clamps and the repositions stay as they were, and so does the undo
    // set (the checkpoint of a change that wrote nothing goes again).
    if (set == 0 && !RemoveRepositions(s_)) {
      DiscardUndoState(s_);
      DrawLimits(SheetScan.RepositionOffset, -1);
      DrawClamps(-999, SheetScan.RepositionOffset, -1);
      return;
    }
    core::EntityRecord header = Header();
    header.Type = core::TypeHeader;
    header.Name = "Sheet";
    for (int j = 1; j <= 4; ++j) header.Params[6 + j] = value[j];
    WriteMainRecord(1, header);
    if (set == 0) {
      Drawing.ClampsSet = 0;
    } else if (Drawing.ClampsSet == 0) {
      ResetSheetScan();
      Drawing.ClampsSet = -1;
    }
    SaveRestoreCopy();
    // Taken back at its end (no room for its undo step, "Disk Error !"
    // said): the clamps and repositions are as they were, and the dialog
    // stays with what was typed.
    if (!workfiles::LastSaveSucceeded()) {
      ResetSheetScan();
      DrawLimits(SheetScan.RepositionOffset, -1);
      DrawClamps(-999, SheetScan.RepositionOffset, -1);
      return;
    }
    Drawing.DrawingSaved = 0;
    DrawLimits(SheetScan.RepositionOffset, -1);
    DrawClamps(-999, SheetScan.RepositionOffset, -1);
    Form().Unload();
  }

  bool OwnUnload() override {
    EndSheetCommand(s_);
    return true;
  }

 public:
  // Drops every Reposition and Flip / Rotate record, closing the gaps in
  // record order: the drawing is read once and the kept records written
  // back in one block, the file cut after them. The drawing then ends at
  // its new count: no stale copy past it for Insert to bring back or for
  // the next record drawn to take for a stepped-back bend line, and the
  // records stepped back before are forgotten (their bend lines' files
  // with them). False, with "Disk Error !" said and the file, the counts
  // and the bend links as they were, when that cannot be written.
  static bool RemoveRepositions(EditSession& s) {
    HostSetPointers(s.Window, Pointer::Hourglass, Pointer::Hourglass);
    const std::int32_t n = s.RecordCount;
    std::vector<core::EntityRecord> records;
    WorkFiles.Main.ReadRecords(2, n - 1, records);
    std::vector<core::EntityRecord> kept;
    kept.reserve(records.size());
    std::vector<std::int32_t> dropped;
    workfiles::RecordRenumbering renumbering;
    for (std::int32_t j = 2; j <= n; ++j) {
      const core::EntityRecord& r = records[static_cast<std::size_t>(j - 2)];
      if (r.Type == core::TypeReposition || r.Type == core::TypeFlipRotate) {
        dropped.push_back(j);
        renumbering.Drop(j);
        continue;
      }
      kept.push_back(r);
      renumbering.Keep(j, static_cast<long>(kept.size()) + 1);
    }
    if (!dropped.empty()) {
      std::vector<std::int16_t> steppedBackBends;
      for (std::int32_t j = n + 1; j <= s.StoredRecordCount; ++j) {
        const core::EntityRecord r = workfiles::ReadRecord(WorkFiles.Main, j);
        if (r.Type == core::TypeBendLine) steppedBackBends.push_back(r.TypeOption);
      }
      if (!workfiles::ReplaceRecords(WorkFiles.Main, 2, kept, /*cut=*/true)) {
        workfiles::ReportDiskError();
        HostSetPointers(s.Window, Pointer::Default, Pointer::Crosshair);
        return false;
      }
      for (const std::int32_t j : dropped) SessionDrawEntity(s, j, records[static_cast<std::size_t>(j - 2)], 0);
      for (const std::int16_t bend : steppedBackBends) DeleteBendAssociationFile(bend);
      SteppedBackLinks().erase(SteppedBackLinks().upper_bound(n), SteppedBackLinks().end());
      workfiles::RenumberBendLinks(Work.DrawMainStem, renumbering);
      s.RecordCount = s.StoredRecordCount = static_cast<std::int32_t>(kept.size()) + 1;
    }
    ResetSheetScan();
    HostSetPointers(s.Window, Pointer::Default, Pointer::Crosshair);
    return true;
  }
};

}  // namespace

InputFrame& OffsetDialog() {
  // Made once for the run and never destroyed: their windows must not
  // outlive the application object at exit.
  static InputFrame& dialog = *new OffsetForm();
  return dialog;
}

InputFrame& ClampsDialog() {
  static InputFrame& dialog = *new ClampsForm();
  return dialog;
}

void ShowOffsetForm() { OffsetDialog().Open(); }
void ShowClampsForm() { ClampsDialog().Open(); }

// Used by the benchmark and the tests through the clamps dialog's Ok; kept
// reachable for the zeroing alone.
void RemoveRepositionRecords() { ClampsForm::RemoveRepositions(MainSession); }
