// BendForm: the bend line dialog of the main window. A new bend line becomes
// record 2 with the smallest free bend number (the other records move one
// further back and the association files follow); an edited one keeps its
// place, number and mark. The die, bend angle and adjust angle are chosen
// from the material's table and the fixed lists, and the allowance of the
// chosen die and angle is shown as they change. Typing a horizontal or
// vertical line proposes the sheet adjustment across it and the adjust
// angle, until the user picks an adjust angle of his own.

#include <cmath>

#include "canvas/CommandKeys.h"
#include "canvas_core/RecordHelpers.h"
#include "canvas_core/RecordMoves.h"
#include "core/EntityUpdate.h"
#include "core/Expression.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "bends/BendForms.h"
#include "bends/BendTable.h"
#include "input/InputFrame.h"
#include "input/InputLinks.h"
#include "platform/Dialogs.h"
#include "platform/Keys.h"
#include "render/DrawEntity.h"
#include "workfiles/BendLinks.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"

namespace {

const char* const kDegreeSign = "\xC2\xB0";  // character 176 of the ANSI code page

constexpr int kDieList = 1;
constexpr int kAngleList = 2;

bool Suppressed() { return HelperFlags.EventsSuppressed != 0; }
std::int16_t Flag(const platform::CheckBox& box) { return box.Value() != 0 ? -1 : 0; }

// The leading number of a list text; an empty or unreadable text is 0.
double LeadingNumber(const std::string& text) {
  const std::string t = core::Trim(text);
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  return end == t.c_str() ? 0.0 : v;
}

class BendForm : public InputFrame {
 public:
  explicit BendForm(EditSession& s) : InputFrame(s, "BendForm", "Bend Line") {
    commandCode_ = kCommandBendLine;
    rebuildToolsOnUnload_ = true;
    AddCoordinate(1, "X Start :", Axis::X, 1);
    AddCoordinate(2, "Y Start :", Axis::Y, 1);
    AddCoordinate(3, "X Finish :", Axis::X, 2);
    AddCoordinate(4, "Y Finish :", Axis::Y, 2);
    for (int i = 1; i <= 4; ++i) WireCoordinate(i);

    platform::Panel& bg = Background();
    auto row = [this, &bg](int prompt, const std::string& caption) -> platform::Label& {
      auto& label = bg.Add<platform::Label>("Prompt", prompt);
      label.Move(120, LayoutTop() + 30, 1335, 285);
      label.SetCaption(caption);
      return label;
    };
    for (int i : {kDieList, kAngleList}) {
      row(4 + i, i == kDieList ? "Die Radius :" : "Bend Angle :");
      auto& list = bg.Add<platform::ComboBox>("BendList", i);
      list.Move(1500, LayoutTop(), 1215, 315);
      list.Click = [this] {
        if (!Suppressed() && !Closing()) ShowAllowance();
      };
      WireKeys(list);
      Reserve(405);
    }
    row(7, "Adjust Angle :");
    auto& adjust = bg.Add<platform::ComboBox>("BendCombo");
    adjust.SetEditable(true);
    adjust.Move(1500, LayoutTop(), 1215, 315);
    // A choice of the user's own survives until a coordinate changes again.
    adjust.Change = [this] { boxesChanged_ = false; };
    adjust.Click = [this] { boxesChanged_ = false; };
    adjust.KeyPress = [this, &adjust](int& key) {
      boxesChanged_ = false;
      if (key == platform::KeyEscape) return;
      HelperFlags.KeyFilterMode = kFieldExpression;
      key = core::FilterKey(static_cast<std::int16_t>(key), kFieldExpression, core::Trim(adjust.Text()), 0);
    };
    adjust.GotFocus = [&adjust] { adjust.SelectAllText(); };
    WireKeys(adjust);
    Reserve(405);
    // The prompt is longer than the others: the value stands after it.
    row(8, "Bend Allowance :").Move(120, LayoutTop() + 30, 1800, 285);
    auto& allowance = bg.Add<platform::Label>("BendLabel");
    allowance.Move(1980, LayoutTop() + 30, 1215, 285);
    Reserve(405);
    AddCheckBox("SheetCheck", "Adjust Sheet Size in X :", 1);
    AddCheckBox("SheetCheck", "Adjust Sheet Size in Y :", 2);
    AddCheckBox("BendCheck", "Adjust Bend Position :");
    auto& number = bg.Add<platform::Label>("IdntLabel");
    number.Move(120, LayoutTop() + 60, 1200, 285);
    auto& detach = bg.Add<platform::CommandButton>("DetachButton");
    detach.Move(1500, LayoutTop(), 1215, 375);
    detach.SetCaption("Deactivate");
    detach.Click = [this] { Deactivate(); };
    WireKeys(detach);
    Reserve(495);
    AddButtons();
  }

 protected:
  platform::ComboBox& List(int i) { return *Form().Get<platform::ComboBox>("BendList", i); }
  platform::ComboBox& Adjust() { return *Form().Get<platform::ComboBox>("BendCombo"); }
  platform::CheckBox& Sheet(int i) { return *Form().Get<platform::CheckBox>("SheetCheck", i); }
  platform::CheckBox& Position() { return *Form().Get<platform::CheckBox>("BendCheck"); }
  platform::Label& Allowance() { return *Form().Get<platform::Label>("BendLabel"); }

  void WireKeys(platform::Control& control) {
    control.KeyDown = [this](int& key, int shift) {
      HandleStepSnapKeys(s_, static_cast<std::int16_t>(key), static_cast<std::int16_t>(shift));
      HandleViewKeys(s_, static_cast<std::int16_t>(key), static_cast<std::int16_t>(shift));
    };
  }

  void WireCoordinate(int index) {
    auto* box = Form().Get<platform::TextBox>("InptBox", index);
    box->Change = [this] {
      if (!Suppressed() && !Closing()) boxesChanged_ = true;
    };
    box->LostFocus = [this] {
      if (!Closing()) ProposeAdjustment();
    };
  }

  void Loaded() override {
    core::ClearEntity(Command.CurrentEntity);
    deactivateRequested_ = false;
    bendNumber_ = 0;
    if (Entering()) {
      Form().SetCaption("Input Bend Line");
      bendNumber_ = NextBendNumber();
    } else if (Editing()) {
      Form().SetCaption("Edit Bend Line");
      core::CopyEntity(s_.PickedCopy, Command.CurrentEntity);
      bendNumber_ = s_.PickedCopy.TypeOption;
      ShowBendAttachments(bendNumber_, s_.PickedCopy.IntParams[5] != 0);
    }
    Command.CurrentEntity.Type = core::TypeBendLine;
    Command.CurrentEntity.Name = "Bend Line";
    Form().Get<platform::Label>("IdntLabel")->SetCaption(core::IntegerToText(bendNumber_));
    FillDieList(List(kDieList), Material.MaterialName, 0.0f, -1, kSelectNone);
    Form().Get<platform::Label>("Prompt", 6)->SetCaption(std::string("Bend Angle") + kDegreeSign + " :");
    FillBendAngleList(List(kAngleList), -1, 90.0f, kSelectNone);
    Form().Get<platform::Label>("Prompt", 7)->SetCaption(std::string("Adjust Angle") + kDegreeSign + " :");
    FillAdjustAngleList(Adjust(), 0.0f, kSelectNone);
    boxesChanged_ = false;
  }

  void Activated() override {
    const core::EntityRecord& e = Command.CurrentEntity;
    if (Entering()) {
      for (int i = 1; i <= 4; ++i) SetText(i, "0");
      Sheet(1).SetValue(0);
      Sheet(2).SetValue(0);
      Position().SetValue(1);
      FillDieList(List(kDieList), Material.MaterialName, 0.0f, -1, kSelectWanted);
      FillBendAngleList(List(kAngleList), -1, 90.0f, kSelectWanted);
      FillAdjustAngleList(Adjust(), 0.0f, kSelectWanted);
      ShowAllowance(0.0f, 90.0f);
    } else if (Editing()) {
      s_.CurrentX = e.Points[1].X;
      s_.CurrentY = e.Points[1].Y;
      ShowCoordinate(1, s_.CurrentX);
      ShowCoordinate(2, s_.CurrentY);
      const double dx = static_cast<double>(e.Points[3].X) - e.Points[1].X;
      const double dy = static_cast<double>(e.Points[3].Y) - e.Points[1].Y;
      SetText(3, LengthText(IncChecked(3) ? dx : dx + s_.CurrentX - s_.DatumOffsetX));
      SetText(4, LengthText(IncChecked(4) ? dy : dy + s_.CurrentY - s_.DatumOffsetY));
      Sheet(1).SetValue(e.IntParams[1] != 0 ? 1 : 0);
      Sheet(2).SetValue(e.IntParams[2] != 0 ? 1 : 0);
      Position().SetValue(e.IntParams[3] != 0 ? 1 : 0);
      FillDieList(List(kDieList), Material.MaterialName, e.Params[6], -1, kSelectWanted);
      FillBendAngleList(List(kAngleList), -1, e.Params[12], kSelectWanted);
      FillAdjustAngleList(Adjust(), e.Params[14], kSelectWanted);
      ShowAllowance(e.Params[6], e.Params[12]);
    }
    FocusBox(1);
    boxesChanged_ = false;
    ShowPrompt("Bend Line");
  }

  // A finish box is incremental from the start point in the start boxes.
  double IncReference(int index) override {
    if (index == 3) return Coordinate(1, s_.CurrentX);
    if (index == 4) return Coordinate(2, s_.CurrentY);
    return InputFrame::IncReference(index);
  }

  // Switching a box between absolute and incremental keeps its point: no
  // coordinate changes, so the adjust angle chosen stays.
  void IncClicked(int index) override {
    const bool changed = boxesChanged_;
    InputFrame::IncClicked(index);
    boxesChanged_ = changed;
  }

  void Unloading() override {
    ShowBendAttachments(bendNumber_, false);
    Form().SetCaption("Bend Line");
  }

  // The die of the chosen item (its radius as the table holds it), 0 when
  // none is chosen.
  float ChosenDie() { return DieRadiusOfItem(List(kDieList), List(kDieList).ListIndex()); }
  float ChosenAngle() { return static_cast<float>(core::RoundTo(LeadingNumber(List(kAngleList).Text()), 3)); }

  void ShowAllowance() { ShowAllowance(ChosenDie(), ChosenAngle()); }
  void ShowAllowance(float die, float angle) {
    const float a = LookUpBendAllowance(Material.MaterialName, die, std::fabs(angle), 0);
    Allowance().SetCaption(core::FormatValue(core::RoundTo(static_cast<double>(a), 3), -1));
  }

  void ReadPoints(double& x1, double& y1, double& x2, double& y2) const {
    x1 = Coordinate(1, s_.CurrentX);
    y1 = Coordinate(2, s_.CurrentY);
    x2 = Coordinate(3, x1);
    y2 = Coordinate(4, y1);
  }

  // A horizontal line adjusts the sheet in Y and proposes 270, a vertical one
  // in X and proposes 180; any other direction changes nothing.
  void ProposeAdjustment() {
    if (!boxesChanged_ || Suppressed()) return;
    double x1, y1, x2, y2, length, direction;
    ReadPoints(x1, y1, x2, y2);
    core::XYToPolar(x2 - x1, y2 - y1, length, direction);
    if (length == 0.0) return;
    direction = core::NormaliseAngle(core::RoundTo(direction, 3));
    const double whole = core::RoundHalfEven(direction);
    HelperFlags.EventsSuppressed = -1;
    if (whole == 0 || whole == 180 || whole == 360) {
      Sheet(1).SetValue(0);
      Sheet(2).SetValue(1);
      Adjust().SetText("270");
    } else if (whole == 90 || whole == 270) {
      Sheet(1).SetValue(1);
      Sheet(2).SetValue(0);
      Adjust().SetText("180");
    }
    HelperFlags.EventsSuppressed = 0;
    // The proposal stands until a coordinate is changed again.
    boxesChanged_ = true;
  }

  void Deactivate() {
    const int answer = platform::MsgBox("Deactivate Bend ?",
                                        platform::MsgYesNo | platform::MsgWarning | platform::MsgDefaultButton2,
                                        "Strovane");
    HelperFlags.MsgBoxAnswer = static_cast<std::int16_t>(answer);
    if (answer != platform::AnswerYes) return;
    Sheet(1).SetValue(0);
    Sheet(2).SetValue(0);
    Position().SetValue(0);
    ShowBendAttachments(bendNumber_, false);
    // Only remembered: Ok deletes the association file after its undo
    // checkpoint, so Undo brings it back and Cancel keeps it.
    deactivateRequested_ = true;
  }

  void Ok() override {
    ProposeAdjustment();
    double x1, y1, x2, y2;
    ReadPoints(x1, y1, x2, y2);
    x1 = core::RoundTo(x1, 4);
    y1 = core::RoundTo(y1, 4);
    x2 = core::RoundTo(x2, 4);
    y2 = core::RoundTo(y2, 4);
    const std::int16_t adjustX = Flag(Sheet(1)), adjustY = Flag(Sheet(2)), adjustBend = Flag(Position());
    const float die = ChosenDie();
    const double angle = core::RoundTo(LeadingNumber(List(kAngleList).Text()), 3);
    const double adjustAngle = core::RoundTo(core::EvaluateExpression(Adjust().Text()).value_or(0.0), 3);
    if (static_cast<float>(x1) == static_cast<float>(x2) && static_cast<float>(y1) == static_cast<float>(y2)) {
      Warn("Invalid Bend Position !");
      return;
    }
    if (List(kDieList).ListIndex() < 0) {
      Warn("No Die Selected !");
      return;
    }
    if (angle == 0.0 || std::fabs(angle) > 180.0) {
      Warn("Invalid Bend Angle !");
      return;
    }
    double length = 0.0, direction = 0.0;
    core::XYToPolar(x2 - x1, y2 - y1, length, direction);

    core::EntityRecord bend;
    core::ClearEntity(bend);
    bend.Type = core::TypeBendLine;
    bend.Name = "Bend Line";
    bend.TypeOption = bendNumber_;
    bend.Points[1] = {static_cast<float>(x1), static_cast<float>(y1)};
    bend.Points[3] = {static_cast<float>(x2), static_cast<float>(y2)};
    bend.Params[1] = static_cast<float>(core::RoundTo(length, 4));
    bend.Params[6] = static_cast<float>(core::RoundTo(static_cast<double>(die), 4));
    bend.Params[10] = static_cast<float>(core::RoundTo(direction, 3));
    bend.Params[12] = static_cast<float>(angle);
    bend.Params[14] = static_cast<float>(adjustAngle);
    bend.IntParams[1] = adjustX;
    bend.IntParams[2] = adjustY;
    bend.IntParams[3] = adjustBend;
    core::UpdateEntity(bend);

    Checkpoint();
    if (OkFailed()) {
      // No undo step ("Disk Error !" said): nothing is changed, and the
      // dialog stays with what was typed.
      Finish();
      return;
    }
    // Adjusting the bend's own position makes it active too.
    const bool adjusts = adjustX != 0 || adjustY != 0 || adjustBend != 0;
    if (Editing()) {
      bend.TypeOption = s_.PickedCopy.TypeOption;
      if (deactivateRequested_ && !DeleteBendAssociationFile(bend.TypeOption)) {
        DropUndoStateAfterDiskError(s_);
        return;
      }
      const bool attached = HasBendAssociations(Work.DrawMainStem, bend.TypeOption);
      bend.IntParams[5] = adjusts || attached ? -1 : 0;
      Store(bend);
      if (OkFailed()) {
        // The record could not be written ("Disk Error !" said): the
        // association file deleted for it comes back with the undo step.
        if (deactivateRequested_) DropUndoState(s_);
        Finish();
        return;
      }
    } else {
      bend.TypeOption = NextBendNumber();
      if (deactivateRequested_ && !DeleteBendAssociationFile(bend.TypeOption)) {
        DropUndoStateAfterDiskError(s_);
        return;
      }
      bend.IntParams[5] = adjusts ? -1 : 0;
      // The newest bend line stands first; the records behind it move back
      // and their attachments follow them. Either step cut short by a full
      // disk takes the drawing back to the checkpoint.
      if (!AppendSessionRecord(s_, bend) || !MoveRecord(s_, s_.RecordCount, 2)) {
        DropUndoStateAfterDiskError(s_);
        return;
      }
      Drawing.DrawingSaved = 0;
      SessionDrawEntity(s_, 2, bend, 1);
    }
    bendNumber_ = bend.TypeOption;
    Finish();
  }

 private:
  std::int16_t bendNumber_ = 0;
  bool boxesChanged_ = false;
  bool deactivateRequested_ = false;
};

}  // namespace

InputFrame& BendDialog() {
  // Built once and kept to the end of the process, as every dialog is.
  static BendForm& form = *new BendForm(MainSession);
  return form;
}

void ShowBendForm() { BendDialog().Open(); }

void InstallBendLinks() { InputLinks.ShowBendForm = ShowBendForm; }

void ShowBendAttachments(std::int16_t bendNumber, bool highlight) {
  if (bendNumber < 1) return;
  for (std::int32_t n : workfiles::AttachedRecords(Work.DrawMainStem, bendNumber)) {
    if (n > MainSession.RecordCount) continue;
    core::EntityRecord r;
    if (ReadMainRecord(n, r)) DrawEntity(CanvasWindow::Main, n, r, highlight ? kDrawBendAttached : kDrawNormal);
  }
}
