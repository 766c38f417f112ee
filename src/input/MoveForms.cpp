// The forced move dialogs: CMoveForm (the target by X and Y) and PMoveForm
// (by distance and angle), each with its tooling-window twin (ITCMoveForm,
// ITPMoveForm) on the tooling session. A move runs from the current point
// to the target; a machine function may follow it.

#include <cmath>

#include "core/EntityUpdate.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "input/InputForms.h"
#include "input/InputFrame.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/SessionState.h"

namespace {

const char* const kDegreeSign = "\xC2\xB0";  // character 176 of the ANSI code page

bool ToolingWindow(const EditSession& s) { return s.Window == CanvasWindow::Tooling; }

// The move record from the current point to the target (mm, rounded to 4
// decimals), with the machine function of the dialog's frame.
core::EntityRecord BuildMove(const EditSession& s, double tx, double ty) {
  core::EntityRecord record;
  core::ClearEntity(record);
  record.Type = core::TypeMove;
  record.Name = "Move";
  const double cx = s.CurrentX, cy = s.CurrentY;
  record.Points[1] = {s.CurrentX, s.CurrentY};
  record.Points[2] = {static_cast<float>(core::RoundTo((tx + cx) / 2.0, 4)),
                      static_cast<float>(core::RoundTo((ty + cy) / 2.0, 4))};
  record.Points[3] = {static_cast<float>(tx), static_cast<float>(ty)};
  double length = 0.0, angle = 0.0;
  core::XYToPolar(tx - cx, ty - cy, length, angle);
  record.Params[1] = static_cast<float>(core::RoundTo(length, 4));
  record.Params[10] = static_cast<float>(core::RoundTo(angle, 3));
  return record;
}

// A target on the current point as the record would hold it (single
// precision) is no move, whatever digits the double computation kept.
bool OnCurrentPoint(const EditSession& s, double tx, double ty) {
  return static_cast<float>(tx) == s.CurrentX && static_cast<float>(ty) == s.CurrentY;
}

// The Ok both move dialogs end with: the move to the target (mm, rounded)
// checked, stored, and its target made the current point.
class MoveForm : public InputFrame {
 public:
  using InputFrame::InputFrame;

 protected:
  void StoreMove(double tx, double ty) {
    if (OnCurrentPoint(s_, tx, ty)) {
      Warn("Invalid Move !");
      return;
    }
    core::EntityRecord record = BuildMove(s_, tx, ty);
    FillFunction(record);
    core::UpdateEntity(record);
    Checkpoint();
    Store(record);
    s_.CurrentX = static_cast<float>(tx);
    s_.CurrentY = static_cast<float>(ty);
    Finish();
  }
};

class CMoveForm : public MoveForm {
 public:
  CMoveForm(EditSession& s, const std::string& form)
      : MoveForm(s, form, ToolingWindow(s) ? "Move (Cartesian)" : "Forced Move (Cartesian)") {
    commandCode_ = kCommandCMove;
    AddCoordinate(1, "X :", Axis::X, 2);
    AddCoordinate(2, "Y :", Axis::Y, 2);
    AddFunctionFrame(true);
    AddButtons();
  }

 protected:
  void Loaded() override {
    SetModeCaption("Input Move (Cartesian)", "Edit Move (Cartesian)");
    Form().Get<platform::CheckBox>("ForceCheck")->SetValue(1);
  }

  void Activated() override {
    if (Entering()) {
      ShowCoordinate(1, s_.CurrentX);
      ShowCoordinate(2, s_.CurrentY);
      SelectFunction(0);
      SetFunctionTime(Command.LastFunctionValue);
    } else if (Editing()) {
      const core::EntityRecord& picked = s_.PickedCopy;
      s_.CurrentX = picked.Points[1].X;
      s_.CurrentY = picked.Points[1].Y;
      const double dx = static_cast<double>(picked.Points[3].X) - picked.Points[1].X;
      const double dy = static_cast<double>(picked.Points[3].Y) - picked.Points[1].Y;
      SetText(1, LengthText(IncChecked(1) ? dx : dx + s_.CurrentX - s_.DatumOffsetX));
      SetText(2, LengthText(IncChecked(2) ? dy : dy + s_.CurrentY - s_.DatumOffsetY));
      SelectFunction(picked.MachFunction);
      SetFunctionTime(picked.FunctionTime);
    }
    FocusBox(1);
    ShowPrompt("Move");
  }

  void Ok() override {
    const double tx = core::RoundTo(Coordinate(1, s_.CurrentX), 4);
    const double ty = core::RoundTo(Coordinate(2, s_.CurrentY), 4);
    StoreMove(tx, ty);
  }
};

class PMoveForm : public MoveForm {
 public:
  PMoveForm(EditSession& s, const std::string& form)
      : MoveForm(s, form, ToolingWindow(s) ? "Move (Polar)" : "Forced Move (Polar)") {
    commandCode_ = kCommandPMove;
    AddSingleBox("Distance :", 1, 2);
    AddAngleCombo(2, "Angle :", 2);
    AddIncBeside(1, 1);
    AddFunctionFrame(true);
    AddButtons();
  }

 protected:
  void Loaded() override {
    SetModeCaption("Input Move (Polar)", "Edit Move (Polar)");
    SetInc(1, true);
    Form().Get<platform::Label>("Prompt", 2)->SetCaption(std::string("Angle") + kDegreeSign + " :");
    auto* angles = Form().Get<platform::ComboBox>("AngleCombo");
    angles->Clear();
    // The tooling window's twin offers no preset angles.
    if (!ToolingWindow(s_))
      for (const char* angle : {"0", "45", "90", "135", "180", "225", "270", "315"}) angles->AddItem(angle);
    Form().Get<platform::CheckBox>("ForceCheck")->SetValue(1);
  }

  void ShowPolar(double dx, double dy) {
    double distance = 0.0, angle = 0.0;
    core::XYToPolar(dx, dy, distance, angle);
    SetText(1, LengthText(distance));
    SetText(2, AngleText(angle));
  }

  void Activated() override {
    if (Entering()) {
      if (IncChecked(1)) {
        SetText(1, "0");
        SetText(2, "0");
      } else {
        ShowPolar(s_.CurrentX - s_.DatumOffsetX, s_.CurrentY - s_.DatumOffsetY);
      }
      SelectFunction(0);
      SetFunctionTime(Command.LastFunctionValue);
    } else if (Editing()) {
      const core::EntityRecord& picked = s_.PickedCopy;
      s_.CurrentX = picked.Points[1].X;
      s_.CurrentY = picked.Points[1].Y;
      if (IncChecked(1)) {
        SetText(1, LengthText(picked.Params[1]));
        SetText(2, AngleText(picked.Params[10]));
      } else {
        ShowPolar(picked.Points[3].X - s_.DatumOffsetX, picked.Points[3].Y - s_.DatumOffsetY);
      }
      SelectFunction(picked.MachFunction);
      SetFunctionTime(picked.FunctionTime);
    }
    FocusBox(1);
    ShowPrompt("Move");
  }

  // The distance and angle name the same target from the other reference;
  // everything in the display unit.
  void IncClicked(int) override {
    const double unit = Inch() ? 25.4 : 1.0;
    double dx = 0.0, dy = 0.0;
    core::PolarToXY(Value(1), Value(2), dx, dy);
    const double ox = (s_.DatumOffsetX - s_.CurrentX) / unit, oy = (s_.DatumOffsetY - s_.CurrentY) / unit;
    if (IncChecked(1)) {
      dx += ox;
      dy += oy;
    } else {
      dx -= ox;
      dy -= oy;
    }
    double distance = 0.0, angle = 0.0;
    core::XYToPolar(dx, dy, distance, angle);
    distance = core::RoundTo(distance, Inch() ? 4 : 3);
    if (distance == 0.0) angle = 0.0;
    SetText(1, core::FormatValue(distance, -1));
    SetText(2, AngleText(angle));
    FocusBox(1);
  }

  void Ok() override {
    double dx = 0.0, dy = 0.0;
    core::PolarToXY(Length(1), Value(2), dx, dy);
    const bool inc = IncChecked(1);
    const double tx = core::RoundTo(dx + (inc ? s_.CurrentX : s_.DatumOffsetX), 4);
    const double ty = core::RoundTo(dy + (inc ? s_.CurrentY : s_.DatumOffsetY), 4);
    StoreMove(tx, ty);
  }
};

}  // namespace

InputFrame& CMoveDialog(EditSession& s) { return DialogOfSession<CMoveForm>(s, "CMoveForm"); }

InputFrame& PMoveDialog(EditSession& s) { return DialogOfSession<PMoveForm>(s, "PMoveForm"); }

void ShowCMoveForm(EditSession& s) { CMoveDialog(s).Open(); }
void ShowPMoveForm(EditSession& s) { PMoveDialog(s).Open(); }
void ShowCMoveForm() { ShowCMoveForm(MainSession); }
void ShowPMoveForm() { ShowPMoveForm(MainSession); }
