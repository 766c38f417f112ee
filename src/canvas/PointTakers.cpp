#include "canvas/DialogUnits.h"
#include "canvas/PointTakers.h"

#include <string>

#include "canvas/MovePreview.h"
#include "canvas_core/StatusBar.h"
#include "core/EntityRecord.h"
#include "core/Expression.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "platform/Dialogs.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/CommandCodes.h"
#include "workfiles/RepositionRange.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"

namespace {

constexpr std::int16_t kRelative = -1;
constexpr float kNoDrag = -999.0f;

// Which takers' families a code belongs to.
enum class Family { Line, Arc, Punch, Shape, Stop };

// Which row of a dialog a click selects.
enum class When {
  AnyStep,
  Step1,        // CommandStep exactly 1
  Step2,        // CommandStep exactly 2
  CentreDatum,  // the rectangle's "Centre" datum option
  CornerStep2,  // corner datum with the focus on the size
  CornerOther,  // corner datum, any other step
};

// What a click writes.
enum class Write {
  Point,       // X and Y into boxes (First, First + 1) with their Inc check boxes
  Polar,       // length into LengthBox, angle into "AngleCombo"
  Size,        // rectangle length and height into boxes 3 and 4, angle "0"
  MovePolar,   // the polar move: one box, one Inc check box for the whole point
};

// The point a group is measured from (where its Inc check box is set).
enum class Reference {
  Current,  // the current point
  Start,    // the point of boxes 1 and 2, rebuilt on the current point
  Mid,      // the point of boxes 3 and 4, rebuilt on the start
};

struct TakerRow {
  std::int16_t Code;
  Family Of;
  When Select;
  const char* Form;
  Write What;
  int First;               // first box of a Point; unused otherwise
  const char* LengthBox;   // the length box of a polar write
  Reference From;
  const char* Focus;
};

// The dialog tables of the five takers; rows of one code in the order
// they are tried.
constexpr TakerRow kTakerRows[] = {
    {kCommandBendLine, Family::Line, When::Step1, "BendForm", Write::Point, 1, "", Reference::Current, "InptBox(3)"},
    {kCommandBendLine, Family::Line, When::AnyStep, "BendForm", Write::Point, 3, "", Reference::Start, "InptBox(1)"},
    {kCommandCMove, Family::Line, When::AnyStep, "CMoveForm", Write::Point, 1, "", Reference::Current, "InptBox(1)"},
    {kCommandPMove, Family::Line, When::AnyStep, "PMoveForm", Write::MovePolar, 0, "InptBox", Reference::Current,
     "InptBox"},
    {kCommandCLine, Family::Line, When::Step1, "CLineForm", Write::Point, 1, "", Reference::Current, "InptBox(3)"},
    {kCommandCLine, Family::Line, When::AnyStep, "CLineForm", Write::Point, 3, "", Reference::Start, "InptBox(3)"},
    {kCommandPLine, Family::Line, When::Step1, "PLineForm", Write::Point, 1, "", Reference::Current, "InptBox(3)"},
    {kCommandPLine, Family::Line, When::AnyStep, "PLineForm", Write::Polar, 0, "InptBox(3)", Reference::Start,
     "InptBox(3)"},

    {kCommandPArc, Family::Arc, When::AnyStep, "PArcForm", Write::Point, 1, "", Reference::Current, "InptBox(1)"},
    {kCommandEPArc, Family::Arc, When::Step1, "EPArcForm", Write::Point, 1, "", Reference::Current, "InptBox(3)"},
    {kCommandEPArc, Family::Arc, When::AnyStep, "EPArcForm", Write::Point, 3, "", Reference::Start, "InptBox(5)"},
    {kCommandTPArc, Family::Arc, When::Step1, "TPArcForm", Write::Point, 1, "", Reference::Current, "InptBox(3)"},
    {kCommandTPArc, Family::Arc, When::Step2, "TPArcForm", Write::Point, 3, "", Reference::Start, "InptBox(5)"},
    {kCommandTPArc, Family::Arc, When::AnyStep, "TPArcForm", Write::Point, 5, "", Reference::Mid, "InptBox(5)"},

    {kCommandCPunch, Family::Punch, When::AnyStep, "CPunchForm", Write::Point, 1, "", Reference::Current,
     "InptBox(1)"},
    {kCommandPPunch, Family::Punch, When::Step1, "PPunchForm", Write::Point, 1, "", Reference::Current,
     "InptBox(3)"},
    {kCommandPPunch, Family::Punch, When::AnyStep, "PPunchForm", Write::Polar, 0, "InptBox(3)", Reference::Start,
     "InptBox(3)"},
    {kCommandCLinePattern, Family::Punch, When::Step1, "CLnPtnForm", Write::Point, 1, "", Reference::Current,
     "InptBox(3)"},
    {kCommandCLinePattern, Family::Punch, When::AnyStep, "CLnPtnForm", Write::Point, 3, "", Reference::Start,
     "InptBox(5)"},
    {kCommandPLinePattern, Family::Punch, When::Step1, "PLnPtnForm", Write::Point, 1, "", Reference::Current,
     "InptBox(3)"},
    {kCommandPLinePattern, Family::Punch, When::AnyStep, "PLnPtnForm", Write::Polar, 0, "InptBox(3)",
     Reference::Start, "InptBox(4)"},
    {kCommandGridPattern, Family::Punch, When::AnyStep, "GridPtnForm", Write::Point, 1, "", Reference::Current,
     "InptBox(3)"},
    {kCommandArcPattern, Family::Punch, When::AnyStep, "PArcPtnForm", Write::Point, 1, "", Reference::Current,
     "InptBox(3)"},

    {kCommandCircle, Family::Shape, When::AnyStep, "CircleForm", Write::Point, 1, "", Reference::Current,
     "InptBox(1)"},
    {kCommandSingleD, Family::Shape, When::AnyStep, "SingleDForm", Write::Point, 1, "", Reference::Current,
     "InptBox(1)"},
    {kCommandDoubleD, Family::Shape, When::AnyStep, "DoubleDForm", Write::Point, 1, "", Reference::Current,
     "InptBox(1)"},
    {kCommandObround, Family::Shape, When::AnyStep, "ObroundForm", Write::Point, 1, "", Reference::Current,
     "InptBox(1)"},
    {kCommandRadRect, Family::Shape, When::AnyStep, "RadRectForm", Write::Point, 1, "", Reference::Current,
     "InptBox(1)"},
    {kCommandRectangle, Family::Shape, When::CentreDatum, "RectangleForm", Write::Point, 1, "", Reference::Current,
     "InptBox(1)"},
    {kCommandRectangle, Family::Shape, When::CornerStep2, "RectangleForm", Write::Size, 0, "", Reference::Start,
     "InptBox(4)"},
    {kCommandRectangle, Family::Shape, When::CornerOther, "RectangleForm", Write::Point, 1, "", Reference::Current,
     "InptBox(1)"},
    {kCommandCustomShape, Family::Shape, When::AnyStep, "CustShpForm", Write::Point, 1, "", Reference::Current,
     "InptBox(1)"},

    {kCommandDwell, Family::Stop, When::AnyStep, "DwellForm", Write::Point, 1, "", Reference::Current, "InptBox(1)"},
    {kCommandPartChute, Family::Stop, When::AnyStep, "DwellForm", Write::Point, 1, "", Reference::Current,
     "InptBox(1)"},
    {kCommandProgramStop, Family::Stop, When::AnyStep, "StopForm", Write::Point, 1, "", Reference::Current,
     "InptBox(1)"},
    {kCommandReposition, Family::Stop, When::AnyStep, "RepositionForm", Write::Point, 1, "", Reference::Current,
     "InptBox(1)"},
    {kCommandFlipRotate, Family::Stop, When::AnyStep, "FlipForm", Write::Point, 1, "", Reference::Current,
     "FlipCheck(1)"},
};

std::string Box(int n) { return "InptBox(" + std::to_string(n) + ")"; }
std::string Inc(int n) { return "IncCheck(" + std::to_string(n) + ")"; }

// A dialog reached through the session's links.
struct Dialog {
  EditSession& s;
  const char* form;

  std::string Text(const std::string& control) const {
    return s.Links.GetText ? s.Links.GetText(form, control) : std::string();
  }
  // An Inc check box counts as checked with the value 1 only.
  bool Checked(const std::string& control) const {
    return s.Links.GetValue && s.Links.GetValue(form, control) == 1;
  }
  void Put(const std::string& control, double value) const {
    if (s.Links.SetText) s.Links.SetText(form, control, core::FormatValue(value, -1));
  }
  void PutText(const std::string& control, const std::string& text) const {
    if (s.Links.SetText) s.Links.SetText(form, control, text);
  }
  void OkAndFocus(const char* focus) const {
    if (s.Links.SetDialogButtons) s.Links.SetDialogButtons(form, "InptOk", "InptCncl");
    if (s.Links.FocusControl) s.Links.FocusControl(form, focus);
  }
  void Show() const {
    if (s.Links.ShowModeless) s.Links.ShowModeless(form);
  }
};

// The value a box evaluates to; text that gives no value counts as 0.
double Evaluate(const Dialog& d, const std::string& control) {
  return core::EvaluateExpression(d.Text(control)).value_or(0.0);
}

struct Point2 {
  double X = 0.0, Y = 0.0;
};

// An earlier point rebuilt from boxes (first, first + 1) in display units:
// each box plus its reference (the point `on`, or the datum where its Inc
// box is clear), rounded to 4 decimals. `on` is in mm when `onIsMm`, else
// already in display units.
Point2 Rebuild(const Dialog& d, int first, Point2 on, bool onIsMm) {
  const double unit = DisplayUnit();
  const double datum[2] = {d.s.DatumOffsetX / unit, d.s.DatumOffsetY / unit};
  const double ref[2] = {onIsMm ? on.X / unit : on.X, onIsMm ? on.Y / unit : on.Y};
  double v[2];
  for (int k = 0; k < 2; ++k) {
    const double r = d.Checked(Inc(first + k)) ? ref[k] : datum[k];
    v[k] = core::RoundTo(Evaluate(d, Box(first + k)) + r, 4);
  }
  return {v[0], v[1]};
}

// A coordinate of the click as a box value: where the box's Inc box is set,
// from the current point (mm) or, for a later group, from the rebuilt point
// of the group before it (display units); else from the datum.
double BoxValue(double c, bool checked, double datum, const Point2* rebuilt, int axis, double currentMm) {
  if (!checked) return DialogLength(c - datum);
  if (rebuilt == nullptr) return DialogLength(c - currentMm);
  const double r = axis == 0 ? rebuilt->X : rebuilt->Y;
  return RoundDialogLength(c / DisplayUnit() - r);
}

void WritePolar(const Dialog& d, const char* lengthBox, double dx, double dy, bool lengthInMm) {
  double length = 0.0, angle = 0.0;
  core::XYToPolar(dx, dy, length, angle);
  d.Put(lengthBox, lengthInMm ? DialogLength(length) : RoundDialogLength(length));
  d.Put("AngleCombo", core::RoundTo(angle, 3));
}

bool Selects(EditSession& s, const TakerRow& row) {
  switch (row.Select) {
    case When::AnyStep: return true;
    case When::Step1: return s.CommandStep == 1;
    case When::Step2: return s.CommandStep == 2;
    case When::CentreDatum:
    case When::CornerStep2:
    case When::CornerOther: {
      const bool corner = s.Links.GetValue && s.Links.GetValue(row.Form, "DatumOption(1)") != 0;
      if (row.Select == When::CentreDatum) return !corner;
      return corner && ((s.CommandStep == 2) == (row.Select == When::CornerStep2));
    }
  }
  return false;
}

const TakerRow* RowFor(EditSession& s, Family family) {
  for (const TakerRow& row : kTakerRows)
    if (row.Code == s.CommandCode && row.Of == family && Selects(s, row)) return &row;
  return nullptr;
}

const TakerRow* AnyRowOf(std::int16_t code, Family family) {
  for (const TakerRow& row : kTakerRows)
    if (row.Code == code && row.Of == family) return &row;
  return nullptr;
}

// The reposition distances allowed at the click, and the help label: the
// range the dialog's Ok checks, worked out as the dialog works it out for a
// typed position.
void RepositionReachAt(const Dialog& d, double x, double y) {
  core::EntityRecord header;
  core::ClearEntity(header);
  ReadWindowRecord(d.s.Window, 1, header);
  RepositionRangeAt(x, y, header);
  const double f = DialogLength(RepositionCommand.From);
  const double t = DialogLength(RepositionCommand.To);
  d.PutText("HelpLabel", core::FormatValue(f, -1) + " to " + core::FormatValue(t, -1));
}

void Take(EditSession& s, Family family, int button, double x, double y) {
  const TakerRow* any = AnyRowOf(s.CommandCode, family);
  if (any == nullptr) return;
  const Dialog anyDialog{s, any->Form};
  if (button != 1) {
    anyDialog.Show();
    return;
  }
  const TakerRow* row = RowFor(s, family);
  if (row == nullptr) return;
  const Dialog d{s, row->Form};
  if (row->Code == kCommandReposition && !RepositionPositionInLimits(x, y)) {
    if (s.Links.Beep) s.Links.Beep();
    platform::MsgBox("Selected Co-ordinate is Out Of Limits !", platform::MsgOkOnly | platform::MsgWarning,
                     "Strovane");
    d.OkAndFocus(row->Focus);
    return;
  }
  const CommandRow* command = FindCommand(s.CommandCode);
  ShowStatus(s, command != nullptr ? command->Prompt : "", x, y, kRelative);

  const Point2 current{s.CurrentX, s.CurrentY};
  const double datum[2] = {s.DatumOffsetX, s.DatumOffsetY};
  const double click[2] = {x, y};
  switch (row->What) {
    case Write::Point: {
      Point2 start, mid;
      const Point2* rebuilt = nullptr;
      if (row->From == Reference::Start || row->From == Reference::Mid) {
        start = Rebuild(d, 1, current, true);
        rebuilt = &start;
      }
      if (row->From == Reference::Mid) {
        mid = Rebuild(d, 3, start, false);
        rebuilt = &mid;
      }
      // In the tooling window an end-point arc's incremental finish in
      // inches keeps 3 decimals (10 mm from the start shows 0.394); the main
      // window's keeps the 4 of every inch box.
      const bool finishToThree =
          s.Window == CanvasWindow::Tooling && row->Code == kCommandEPArc && row->First == 3 && InchDisplay();
      for (int k = 0; k < 2; ++k) {
        const int box = row->First + k;
        const double currentMm = k == 0 ? current.X : current.Y;
        const bool inc = d.Checked(Inc(box));
        double v = BoxValue(click[k], inc, datum[k], rebuilt, k, currentMm);
        if (finishToThree && inc) v = core::RoundTo(v, 3);
        d.Put(Box(box), v);
      }
      break;
    }
    case Write::Polar: {
      const Point2 start = Rebuild(d, 1, current, true);
      const double unit = DisplayUnit();
      WritePolar(d, row->LengthBox, x / unit - start.X, y / unit - start.Y, false);
      break;
    }
    case Write::MovePolar: {
      const bool inc = d.Checked(Inc(1));
      const double dx = x - (inc ? current.X : datum[0]);
      const double dy = y - (inc ? current.Y : datum[1]);
      WritePolar(d, row->LengthBox, dx, dy, true);
      break;
    }
    case Write::Size: {
      // The length and height from the first corner, both in the absolute
      // frame of display units; a corner left of or below the first gives a
      // negative size.
      const Point2 corner = Rebuild(d, 1, current, true);
      const double k[2] = {corner.X, corner.Y};
      for (int a = 0; a < 2; ++a) {
        const double c = DialogLength(click[a]);
        d.Put(Box(3 + a), RoundDialogLength(c - k[a]));
      }
      d.PutText("AngleCombo", "0");
      break;
    }
  }
  if (row->Code == kCommandReposition) RepositionReachAt(d, x, y);
  d.OkAndFocus(row->Focus);
}

}  // namespace

void TakeLinePoint(EditSession& s, int button, double x, double y) { Take(s, Family::Line, button, x, y); }
void TakeArcPoint(EditSession& s, int button, double x, double y) { Take(s, Family::Arc, button, x, y); }
void TakePunchPoint(EditSession& s, int button, double x, double y) { Take(s, Family::Punch, button, x, y); }
void TakeShapePoint(EditSession& s, int button, double x, double y) { Take(s, Family::Shape, button, x, y); }
void TakeStopPoint(EditSession& s, int button, double x, double y) { Take(s, Family::Stop, button, x, y); }

void TakeTransformPoint(EditSession& s, int button, double x, double y) {
  const std::int16_t code = s.CommandCode;
  const CommandRow* command = FindCommand(code);
  if (command == nullptr) return;
  const bool drag = code == kCommandTransMove || code == kCommandTransCopy;
  if (!drag && code != kCommandTransMirror && code != kCommandTransRotate && code != kCommandTransScale) return;
  const Dialog d{s, command->Form};
  if (drag) {
    if (button == 1) {
      if (View.DragX != kNoDrag && View.DragY != kNoDrag) PaintMovePreview(s.Window, x, y, 0);
      View.DragX = kNoDrag;
      View.DragY = kNoDrag;
      ShowStatus(s, command->Prompt, x, y, kRelative);
      if (s.Links.SetDialogButtons) s.Links.SetDialogButtons(d.form, "InptOk", "InptCncl");
    } else {
      View.DragX = kNoDrag;
      View.DragY = kNoDrag;
    }
    d.Show();
    return;
  }
  if (button != 1) {
    d.Show();
    return;
  }
  ShowStatus(s, command->Prompt, x, y, kRelative);
  // Always absolute to the datum, in the canvas frame.
  const double a = DialogLength(x - s.DatumOffsetX), b = DialogLength(y - s.DatumOffsetY);
  if (code == kCommandTransMirror) {
    const bool inX = d.Checked("MirrorCheck(1)"), inY = d.Checked("MirrorCheck(2)");
    if (!inX && !inY) {
      if (s.Links.Beep) s.Links.Beep();
    } else {
      if (inX) d.Put("InptBox(1)", a);
      if (inY) d.Put("InptBox(2)", b);
    }
    d.OkAndFocus("MirrorCheck(1)");
    return;
  }
  d.Put("InptBox(1)", a);
  d.Put("InptBox(2)", b);
  d.OkAndFocus("InptBox(1)");
}

void TakeClampPosition(EditSession& s, int button, double x, double) {
  const Dialog d{s, "ClampsForm"};
  if (button != 1) {
    d.Show();
    return;
  }
  const double v = InchDisplay() ? core::RoundTo(x / kMmPerInch, 3) : core::RoundTo(x, 2);
  if (s.Links.SetDialogButtons) s.Links.SetDialogButtons(d.form, "InptOk", "InptCncl");
  const std::int16_t step = s.CommandStep;
  if (step < 1 || step > 4) return;
  d.Put(Box(step), v);
  if (s.Links.FocusControl) s.Links.FocusControl(d.form, step == Machine.ClampCount ? "InptOk" : Box(step + 1));
}

void TakeDatumOffset(EditSession& s, int button, double x, double y) {
  const Dialog d{s, "OffsetForm"};
  if (button != 1) {
    d.Show();
    return;
  }
  d.Put("InptBox(1)", DialogLength(x));
  d.Put("InptBox(2)", DialogLength(y));
  d.OkAndFocus("InptBox(1)");
}
