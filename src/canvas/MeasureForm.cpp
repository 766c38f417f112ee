/*
 * Runs the dialog that measures between two points and keeps its eight boxes in agreement. Typing
 * marks a box as changed, and leaving it calls Recompute, which derives the second point from that
 * box, moves the markers and the rubber line and rewrites all the boxes. Lengths are held in
 * millimetres and converted only on the way in and out of the boxes. Loading picks the session to
 * measure on, and unloading gives the parked command back to it, so both ends have to run.
 */
#include "canvas/DialogUnits.h"
#include "canvas/MeasureForm.h"

#include <algorithm>
#include <string>

#include "canvas/CommandKeys.h"
#include "canvas_core/StatusBar.h"
#include "core/Expression.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "workfiles/SessionState.h"

namespace {

constexpr std::int16_t kRelative = -1;

// FocusBox and BoxChanged describe the box being edited. Window has to point to a session at all
// times, since the handlers use it without a test.
struct MeasureState {
  EditSession* Window = &MainSession;  // the canvas measured on
  int FocusBox = 0;
  std::int16_t BoxChanged = 0;

  void Reset() { *this = MeasureState{}; }
};

MeasureState Measure;
const StateRegistration kMeasure("measure dialog", kStateLayerCanvas, [] { Measure.Reset(); });

const char* const kPrompts[] = {"Absolute X 1 :", "Absolute Y 1 :", "Absolute X 2 :", "Absolute Y 2 :",
                                "Incremental X :", "Incremental Y :", "Distance :", "Angle :"};

// The result is dereferenced untested, so i must be from 1 to 8, the indexes that Build creates.
platform::TextBox& BoxOf(int i) { return *MeasureForm().Get<platform::TextBox>("InptBox", i); }

// The datum of the absolute boxes: the main window's; the tooling
// window's is zero.
double DatumX(const EditSession& s) { return s.DatumOffsetX; }
double DatumY(const EditSession& s) { return s.DatumOffsetY; }

// The former point is passed with 0 before it is overwritten, since its place is known only from
// StepPoints.
void MoveMarker(EditSession& s, int step, double x, double y) {
  StepPoint& p = s.StepPoints[static_cast<std::size_t>(step)];
  if (p.Set != 0) ShowSnapMarker(s.Window, step, p.X, p.Y, 0);
  p = {static_cast<float>(x), static_cast<float>(y), -1};
  ShowSnapMarker(s.Window, step, x, y, 2);
}

// The argument is the box just left and decides what follows from what. With X 1 at 10, leaving
// box 5 with 25 gives X 2 = 35 and keeps Y 2; boxes 7 and 8 set both coordinates of the second
// point. After boxes 1 to 4 both points stand as typed and only the differences change.
void Recompute(int left) {
  EditSession& s = *Measure.Window;
  double v[9] = {};
  // A box whose text cannot be evaluated counts as 0 and is overwritten with a number below.
  for (int i = 1; i <= 8; ++i) v[i] = core::EvaluateExpression(BoxOf(i).Text()).value_or(0.0);
  double x1 = v[1], y1 = v[2], x2 = v[3], y2 = v[4], ix = v[5], iy = v[6], d = v[7];
  const double a = v[8];
  if (InchDisplay()) {
    x1 *= kMmPerInch, y1 *= kMmPerInch, x2 *= kMmPerInch, y2 *= kMmPerInch;
    ix *= kMmPerInch, iy *= kMmPerInch, d *= kMmPerInch;
  }
  // Only the absolute values are shifted by the datum, and after the inch conversion, because the
  // offset is in millimetres. The increments are differences and need no shift.
  x1 += DatumX(s), x2 += DatumX(s), y1 += DatumY(s), y2 += DatumY(s);
  if (left == 5) {
    x2 = x1 + ix;
  } else if (left == 6) {
    y2 = y1 + iy;
  } else if (left == 7 || left == 8) {
    double dx = 0.0, dy = 0.0;
    core::PolarToXY(d, a, dx, dy);
    x2 = x1 + dx;
    y2 = y1 + dy;
  }
  x1 = core::RoundTo(x1, 4), y1 = core::RoundTo(y1, 4), x2 = core::RoundTo(x2, 4), y2 = core::RoundTo(y2, 4);
  View.RubberStartX = static_cast<float>(x1);
  View.RubberStartY = static_cast<float>(y1);
  // Keeps the SetText calls below from marking the boxes as changed. The flag stays set until a
  // box gets the focus.
  HelperFlags.EventsSuppressed = -1;
  if (s.SnapSwitch != 0) {
    MoveMarker(s, 5, x1, y1);
    MoveMarker(s, 6, x2, y2);
  }
  if (s.Links.SetRubberLine) s.Links.SetRubberLine(x1, y1, x2, y2, true);
  // Element 0 is unused so that the index equals the box number. The datum comes off again here,
  // before the conversion to the display unit.
  const double shown[7] = {0, DialogLength(x1 - DatumX(s)), DialogLength(y1 - DatumY(s)), DialogLength(x2 - DatumX(s)),
                           DialogLength(y2 - DatumY(s)), DialogLength(x2 - x1), DialogLength(y2 - y1)};
  for (int i = 1; i <= 6; ++i) BoxOf(i).SetText(core::FormatValue(shown[i], -1));
  double length = 0.0, angle = 0.0;
  // Works from the increments already converted, so the distance needs no further unit conversion.
  core::XYToPolar(shown[5], shown[6], length, angle);
  BoxOf(7).SetText(core::FormatValue(RoundDialogLength(length), -1));
  BoxOf(8).SetText(core::FormatValue(core::RoundTo(angle, 3), -1));
  ShowStatus(s, "Measure", x2, y2, &s == &MainSession ? kRelative : 0);
  Measure.BoxChanged = 0;
}

void PassKeys(int& key, int shift) {
  EditSession& s = *Measure.Window;
  HandleStepSnapKeys(s, static_cast<std::int16_t>(key), static_cast<std::int16_t>(shift));
  HandleViewKeys(s, static_cast<std::int16_t>(key), static_cast<std::int16_t>(shift));
}

// Where the dialog stood when it last closed: it opens there again. The
// first time it opens at the top right of the window it measures on, away
// from the middle of the canvas where the points are clicked.
struct Place {
  bool Known = false;
  int Left = 0, Top = 0;
};
Place lastPlace;

const StateRegistration kLastPlace("MeasureForm place", kStateLayerCanvas, [] { lastPlace = Place{}; });

// Reopens at the stored place if there is one. Otherwise, with an owner at left 1000 and 12000
// wide and a dialog 4000 wide, the left edge is 1000 + 12000 - 4000 - 900 = 8100. The maximum
// keeps the dialog from starting left of a narrow owner.
void PlaceMeasureForm(platform::Form& f) {
  if (lastPlace.Known) {
    f.Move(lastPlace.Left, lastPlace.Top);
    return;
  }
  const platform::Form* owner = platform::ActiveForm();
  if (owner == nullptr || owner == &f) return;
  constexpr int kMargin = 900;  // twips from the owner's right and top edges
  f.Move(std::max(owner->Left(), owner->Left() + owner->Width() - f.Width() - kMargin), owner->Top() + kMargin);
}

// Runs once, from MeasureForm(). The handlers may call MeasureForm() because they run later; a
// call from Build itself would enter the initialisation of the same static again.
platform::Form& Build() {
  static platform::Form form("MeasureForm");
  form.SetCaption("Measure");
  form.SetClientSize(3840, 4020);
  for (int i = 1; i <= 8; ++i) {
    auto& prompt = form.Add<platform::Label>("Prompt", i);
    prompt.Move(120, 120 + (i - 1) * 420, 1800, 300);
    prompt.SetCaption(kPrompts[i - 1]);
    auto& box = form.Add<platform::TextBox>("InptBox", i);
    box.Move(2040, 90 + (i - 1) * 420, 1650, 345);
    box.Change = [] {
      if (HelperFlags.EventsSuppressed == 0) Measure.BoxChanged = -1;
    };
    box.GotFocus = [i] {
      platform::TextBox& b = BoxOf(i);
      if (!b.Text().empty()) {
        b.SetSelStart(0);
        b.SetSelLength(static_cast<int>(b.Text().size()));
      }
      Measure.Window->CommandStep = 6;
      Measure.BoxChanged = 0;
      Measure.FocusBox = i;
      HelperFlags.EventsSuppressed = 0;
    };
    box.LostFocus = [i] {
      // A box that was only passed through is not recomputed, so tabbing along does not round the
      // points again.
      if (Measure.BoxChanged != 0 && HelperFlags.EventsSuppressed == 0) Recompute(i);
    };
    box.KeyDown = PassKeys;
  }
  auto& panel = form.Add<platform::Panel>("ButtonPanel");
  panel.Move(0, 3480, 3840, 540);
  panel.SetCaption("");
  auto& ok = panel.Add<platform::CommandButton>("InptOk");
  ok.Move(1372, 75, 1095, 375);
  ok.SetCaption("Ok");
  ok.Click = [] { MeasureForm().Unload(); };
  ok.KeyDown = PassKeys;
  // The session is chosen at each load, as the tooling window may have been opened or closed since
  // the last one.
  form.LoadEvent = [] {
    EditSession& s = ToolingSession.WindowOpen != 0 ? ToolingSession : MainSession;
    Measure.Window = &s;
    s.CommandStep = 5;
    HelperFlags.EventsSuppressed = -1;
    platform::Form& f = MeasureForm();
    f.Get<platform::Label>("Prompt", 8)->SetCaption("Angle\xC2\xB0 :");
    // Enter and Esc both close the dialog as Ok does, from its first show.
    auto* ok = f.Get<platform::CommandButton>("InptOk");
    f.SetDefaultButton(ok);
    f.SetCancelButton(ok);
    PlaceMeasureForm(f);
  };
  form.GotFocus = [] {
    platform::Form& f = MeasureForm();
    auto* ok = f.Get<platform::CommandButton>("InptOk");
    ok->SetFocus();
    EditSession& s = *Measure.Window;
    ShowStatus(s, "Measure", View.RubberStartX, View.RubberStartY, &s == &MainSession ? kRelative : 0);
  };
  // The step is reset before ResumeCommand, so the parked command does not come back with a step
  // of this dialog.
  form.UnloadEvent = [](int&) {
    const platform::Form& f = MeasureForm();
    lastPlace = {true, f.Left(), f.Top()};
    EditSession& s = *Measure.Window;
    s.CommandStep = 0;
    ResumeCommand(s);
    HideSnapMarkers(s.Window);
    if (s.Links.SetRubberLine) s.Links.SetRubberLine(0, 0, 0, 0, false);
  };
  return form;
}

}  // namespace

platform::Form& MeasureForm() {
  static platform::Form& form = Build();
  return form;
}

// The session passed in is not read; LoadEvent chooses it. A second call while the dialog is open
// does nothing, so the typed values stay.
void LoadMeasureForm(EditSession&) {
  platform::Form& f = MeasureForm();
  if (!f.Loaded()) f.Load();
}

// When the dialog is open, UnloadEvent resumes the command, so the branch below must not run as
// well.
void UnloadMeasureForm() {
  platform::Form& f = MeasureForm();
  if (f.Loaded()) {
    f.Unload();
  } else {
    // Not open: the parked command still comes back.
    EditSession& s = ToolingSession.WindowOpen != 0 ? ToolingSession : MainSession;
    s.CommandStep = 0;
    ResumeCommand(s);
  }
}
