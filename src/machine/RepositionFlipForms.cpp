// Repositions (RepositionForm, type 350) and Flip / Rotates (FlipForm,
// type 355) of the main drawing. Each closes the open reposition range and
// opens the next; a new one is always appended, an edited one keeps its
// record number. Both are point entities at Points(4).

#include <cstdlib>

#include "core/EntityUpdate.h"
#include "core/Format.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "edit/EditCommands.h"
#include "edit/Snapping.h"
#include "input/InputFrame.h"
#include "machine/MachineForms.h"
#include "platform/Controls.h"
#include "render/SheetFurniture.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/RepositionRange.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"

namespace {

constexpr std::int16_t kNoPointSeries = 5;
constexpr std::size_t kRepositionDefaults = 15;
constexpr double kDefaultBackoff = 2.0;  // mm
constexpr double kDefaultReturn = -2.0;  // mm
constexpr const char* kRangesFull = "Too Many Repositions And Flip / Rotates !";

core::EntityRecord Header() {
  core::EntityRecord header;
  core::ClearEntity(header);
  ReadMainRecord(1, header);
  return header;
}

// The scan as it stands where the dialog's record goes: just before the
// edited record, or after the last record for a new one.
void ScanToPlace(const EditSession& s, bool editing) { ScanSheetTo(editing ? s.PickedEntity - 1 : s.RecordCount); }

// The open range ends at the record just appended and the next one opens
// with the limits the record carries, as the forward scan will find them.
void OpenNextRange(std::int32_t record, float lower, float upper) {
  if (RepositionRangesFull()) return;
  SheetScan.RepositionRanges[static_cast<std::size_t>(SheetScan.RepositionRangeIndex)].LastRecord = record;
  SheetScan.RepositionRangeIndex++;
  SheetScan.RepositionRanges[static_cast<std::size_t>(SheetScan.RepositionRangeIndex)] = {record + 1, kOpenRangeEnd,
                                                                                          lower, upper};
}

class RepositionForm : public InputFrame {
 public:
  RepositionForm() : InputFrame(MainSession, "RepositionForm", "Reposition") {
    commandCode_ = kCommandReposition;
    AddCoordinate(1, "X Position :", Axis::X, kNoStep);
    AddCoordinate(2, "Y Position :", Axis::Y, kNoStep);
    AddValueBox(3, "Reposition in X :", kNoStep);
    AddValueBox(4, "Backoff in Y :", kNoStep);
    AddValueBox(5, "Return in Y :", kNoStep);
    auto& help = Background().Add<platform::Label>("HelpLabel");
    help.Move(120, LayoutTop(), 3400, 255);
    help.SetAlignment(2);
    help.SetCaption("Reposition");
    Reserve(345);
    AddButtons();
    for (int i = 1; i <= 2; ++i)
      Form().Get<platform::TextBox>("InptBox", i)->LostFocus = [this] {
        if (Form().Loaded() && Form().Visible()) TypedRange();
      };
    Form().Get<platform::CommandButton>("InptCncl")->Click = [this] {
      if (Editing() && s_.PickedCopy.Type == core::TypeReposition)
        DrawRepositionMarker(s_.PickedCopy.Points[3].X, s_.PickedCopy.Points[3].Y, 0);
      PressCancel();
    };
  }

 protected:
  void Loaded() override {
    s_.CommandStep = kNoPointSeries;
    SetModeCaption("Add Reposition", "Edit Reposition");
  }

  // The position of the two boxes, absolute mm to 2 decimals.
  double PositionX() const { return core::RoundTo(Coordinate(1, s_.CurrentX), 2); }
  double PositionY() const { return core::RoundTo(Coordinate(2, s_.CurrentY), 2); }

  void ShowRange() {
    Form().Get<platform::Label>("HelpLabel")->SetCaption(LengthText(RepositionCommand.From) + " to " +
                                                          LengthText(RepositionCommand.To));
  }

  void TypedRange() {
    RepositionRangeAt(PositionX(), PositionY(), Header());
    ShowRange();
  }

  void Activated() override {
    const core::EntityRecord header = Header();
    if (Editing()) {
      ScanSheetTo(s_.PickedEntity - 1);
      s_.CurrentX = s_.PickedCopy.Points[4].X;
      s_.CurrentY = s_.PickedCopy.Points[4].Y;
    }
    const bool inLimits = RepositionPositionInLimits(s_.CurrentX, s_.CurrentY);
    if (inLimits) {
      RepositionRangeAt(s_.CurrentX, s_.CurrentY, header);
    } else {
      RepositionCommand.From = 0.0f;
      RepositionCommand.To = 0.0f;
    }
    ShowCoordinate(1, s_.CurrentX);
    ShowCoordinate(2, s_.CurrentY);
    if (s_.InputMode == 0) {
      SetText(3, "0");
      SetText(4, LengthText(kDefaultBackoff));
      SetText(5, LengthText(kDefaultReturn));
    } else if (s_.InputMode == 1) {
      const core::EntityRecord& last = s_.DialogDefaults[kRepositionDefaults];
      SetText(3, LengthText(last.Params[1]));
      SetText(4, LengthText(last.Params[2] > 0.0f ? last.Params[2] : kDefaultBackoff));
      SetText(5, LengthText(last.Params[5] > 0.0f ? last.Params[5] : kDefaultReturn));
    } else if (Editing()) {
      SetText(3, LengthText(s_.PickedCopy.Params[1]));
      SetText(4, LengthText(s_.PickedCopy.Params[2]));
      SetText(5, LengthText(s_.PickedCopy.Params[5]));
    }
    ShowRange();
    FocusBox(3);
    ShowPrompt("Reposition");
    if (!inLimits) Warn("Current Position Is Out Of Limits !");
  }

  void Ok() override {
    const double x = PositionX();
    const double y = PositionY();
    const double d = core::RoundTo(Length(3), 2);
    const double backoff = core::RoundTo(Length(4), 2);
    const double back = core::RoundTo(Length(5), 2);
    // The range is worked out again for the position being stored, in the
    // range where the Reposition stands, so that the distance is tested
    // against that position whatever was typed or redrawn since.
    ScanToPlace(s_, Editing());
    const RepositionRange& open = SheetScan.RepositionRanges[static_cast<std::size_t>(SheetScan.RepositionRangeIndex)];
    if (x < open.LowerLimitX || x > open.UpperLimitX) {
      Warn("Pre-Reposition Co-ordinate is Out Of Limits in X !");
      return;
    }
    if (y < Machine.LimitMinY || y > Machine.LimitMaxY) {
      Warn("Pre-Reposition Co-ordinate is Out Of Limits in Y !");
      return;
    }
    if (y < Machine.MinRepositionY) {
      Warn("Pre-Reposition Y Co-ordinate Must Be at Least " + core::FormatValue(Machine.MinRepositionY, -1) + " !");
      return;
    }
    RepositionRangeAt(x, y, Header());
    ShowRange();
    if (!RepositionDistanceAccepted(d)) {
      Warn("Invalid Reposition !");
      return;
    }
    if (!Editing() && RepositionRangesFull()) {
      Warn(kRangesFull);
      return;
    }
    const double offset = SheetScan.RepositionOffset;
    core::EntityRecord record;
    core::ClearEntity(record);
    record.Type = core::TypeReposition;
    record.Name = "Reposition";
    record.Points[4] = {static_cast<float>(x), static_cast<float>(y)};
    record.Params[1] = static_cast<float>(d);
    record.Params[2] = static_cast<float>(backoff);
    record.Params[3] = static_cast<float>(Machine.LimitMinX + offset - d);
    record.Params[4] = static_cast<float>(Machine.LimitMaxX + offset - d);
    record.Params[5] = static_cast<float>(back);
    core::UpdateEntity(record);
    Checkpoint();
    if (Editing()) {
      if (s_.PickedCopy.Type == core::TypeReposition)
        DrawRepositionMarker(s_.PickedCopy.Points[3].X, s_.PickedCopy.Points[3].Y, 0);
      Store(record);
    } else {
      s_.CurrentX = static_cast<float>(x);
      s_.CurrentY = static_cast<float>(y);
      const std::int32_t n = Store(record);
      core::CopyEntity(record, s_.DialogDefaults[kRepositionDefaults]);
      OpenNextRange(n, record.Params[3], record.Params[4]);
    }
    Finish();
  }

  bool OwnUnload() override {
    RepositionCommand.Reset();
    return false;  // the common unload scans, places limits and clamps, ends the input
  }
};

int Tick(std::int16_t field) { return std::abs(field) != 0 ? 1 : 0; }

class FlipForm : public InputFrame {
 public:
  FlipForm() : InputFrame(MainSession, "FlipForm", "Flip / Rotate") {
    commandCode_ = kCommandFlipRotate;
    AddCoordinate(1, "X Position :", Axis::X, kNoStep);
    AddCoordinate(2, "Y Position :", Axis::Y, kNoStep);
    auto& flip = Background().Add<platform::Frame>("FlipFrame");
    flip.Move(120, LayoutTop(), 3405, 600);
    auto& flipLabel = flip.Add<platform::Label>("FlipLabel");
    flipLabel.Move(90, 0, 1500, 255);
    flipLabel.SetCaption(" Flip Sheet");
    for (int i = 1; i <= 2; ++i) {
      auto& check = flip.Add<platform::CheckBox>("FlipCheck", i);
      check.Move(240 + (i - 1) * 1200, 300, 900, 255);
      check.SetCaption(i == 1 ? "X" : "Y");
    }
    Reserve(690);
    auto& rotate = Background().Add<platform::Frame>("RotateFrame");
    rotate.Move(120, LayoutTop(), 3405, 900);
    auto& title = rotate.Add<platform::Label>("RotateLabel", 0);
    title.Move(90, 0, 1500, 255);
    title.SetCaption(" Rotate Sheet ");
    auto& degrees = rotate.Add<platform::Label>("RotateLabel", 1);
    degrees.Move(210, 300, 3100, 255);
    degrees.SetCaption("0          90         180       270");
    for (int i = 0; i <= 3; ++i) {
      auto& option = rotate.Add<platform::OptionButton>("RotateOption", i);
      option.Move(240 + i * 780, 570, 300, 255);
    }
    Reserve(990);
    AddButtons();
  }

 protected:
  platform::CheckBox& Flip(int i) { return *Form().Get<platform::CheckBox>("FlipCheck", i); }
  platform::OptionButton& Rotate(int i) { return *Form().Get<platform::OptionButton>("RotateOption", i); }

  void Loaded() override {
    s_.CommandStep = kNoPointSeries;
    HelperFlags.CancelFlag = 0;
    SetModeCaption("Add Flip / Rotate", "Edit Flip / Rotate");
    SetInc(1, Command.IncrementalDefault != 0);
    SetInc(2, Command.IncrementalDefault != 0);
    Flip(1).SetValue(0);
    Flip(2).SetValue(0);
    Rotate(0).SetValue(true);
  }

  void Activated() override {
    if (Editing()) {
      s_.CurrentX = s_.PickedCopy.Points[4].X;
      s_.CurrentY = s_.PickedCopy.Points[4].Y;
      Flip(1).SetValue(Tick(s_.PickedCopy.IntParams[1]));
      Flip(2).SetValue(Tick(s_.PickedCopy.IntParams[2]));
      // Compared exactly: a turn held as 89.999 shows no turn.
      const float turn = s_.PickedCopy.Params[10];
      Rotate(turn == 90.0f ? 1 : turn == 180.0f ? 2 : turn == 270.0f ? 3 : 0).SetValue(true);
    }
    if (Entering() || Editing()) {
      ShowCoordinate(1, s_.CurrentX);
      ShowCoordinate(2, s_.CurrentY);
    }
    Flip(1).SetFocus();
    ShowPrompt("Flip / Rotate");
  }

  void Ok() override {
    const double x = core::RoundTo(Coordinate(1, s_.CurrentX), 2);
    const double y = core::RoundTo(Coordinate(2, s_.CurrentY), 2);
    double turn = 0.0;
    for (int i = 1; i <= 3 && turn == 0.0; ++i)
      if (Rotate(i).Value()) turn = 90.0 * i;
    const bool flipX = Flip(1).Value() != 0;
    const bool flipY = Flip(2).Value() != 0;
    if (!flipX && !flipY && turn == 0.0) {
      Warn("Invalid Flip / Rotate !");
      return;
    }
    if (!Editing()) {
      ScanToPlace(s_, false);
      if (RepositionRangesFull()) {
        Warn(kRangesFull);
        return;
      }
    }
    core::EntityRecord record;
    core::ClearEntity(record);
    record.Type = core::TypeFlipRotate;
    record.Name = "Flip / Rotate";
    record.Points[4] = {static_cast<float>(x), static_cast<float>(y)};
    record.IntParams[1] = flipX ? -1 : 0;
    record.IntParams[2] = flipY ? -1 : 0;
    record.Params[10] = static_cast<float>(turn);
    record.Params[3] = Machine.LimitMinX;
    record.Params[4] = Machine.LimitMaxX;
    core::UpdateEntity(record);
    Checkpoint();
    const std::int32_t n = Store(record);
    if (!Editing()) OpenNextRange(n, Machine.LimitMinX, Machine.LimitMaxX);
    Finish();
    // The drawing is shown anew through the sheet transform chain that the
    // new set of Flip / Rotate records gives.
    ClearSheetTransform();
    MarkSnapFilesStale(1, 3);
    SessionRedraw(s_, -1);
  }
};

}  // namespace

InputFrame& RepositionDialog() {
  // Made once for the run and never destroyed: their windows must not
  // outlive the application object at exit.
  static InputFrame& dialog = *new RepositionForm();
  return dialog;
}

InputFrame& FlipDialog() {
  static InputFrame& dialog = *new FlipForm();
  return dialog;
}

void ShowRepositionForm() { RepositionDialog().Open(); }
void ShowFlipForm() { FlipDialog().Open(); }
