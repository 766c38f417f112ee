// Find Shapes: the modal dialog (angle step, Custom Shapes) and its run.
// Ok clears every mark, takes the run's one undo checkpoint, turns the
// untooled lines and arcs into standard shapes, with Custom Shapes ticked
// matches the remaining closed outlines against the library's custom
// shapes, and puts the profiles and outside shapes last. The whole run is
// gathered in memory and written once, through RecordRewrite, so the bend
// associations and the sheet records follow, and one Undo gives back the
// drawing as it was before Ok.
#include "shapes/FindShapes.h"

#include "canvas_core/StatusBar.h"
#include "canvas/StepBack.h"
#include "core/EndPoints.h"
#include "core/Settings.h"
#include "edit/DoubleHits.h"
#include "edit/RecordRewrite.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "render/DrawEntity.h"
#include "shapes/ShapeCommands.h"
#include "shapes/ShapeRecognition.h"
#include "workfiles/DialogPlaces.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

using core::EntityRecord;

namespace {

struct AngleEntry {
  const char* text;
  double step;
};
constexpr AngleEntry kAngles[] = {{"0", 0},   {"180", 180}, {"90", 90}, {"60", 60}, {"45", 45}, {"30", 30},
                                  {"22.5", 22.5}, {"15", 15}, {"10", 10}, {"5", 5},   {"2", 2},   {"1", 1}};

platform::Form& Build();

platform::Form& Dialog() {
  static platform::Form& form = Build();
  return form;
}

platform::ComboBox& Angles() { return *Dialog().Get<platform::ComboBox>("AngleList"); }
platform::CheckBox& Custom() { return *Dialog().Get<platform::CheckBox>("CustomCheck"); }

void CustomClick() {
  if (HelperFlags.EventsSuppressed != 0) return;
  HelperFlags.EventsSuppressed = -1;
  const bool on = Custom().Value() == 1;
  Dialog().Get<platform::Label>("AnglePrompt")->SetEnabled(on);
  Angles().SetEnabled(on);
  HelperFlags.EventsSuppressed = 0;
}

double ChosenStep() {
  const int at = Angles().ListIndex();
  return at >= 0 && at < static_cast<int>(std::size(kAngles)) ? kAngles[at].step : 0.0;
}

void Ok() {
  platform::Form& form = Dialog();
  form.SetMousePointer(platform::PointerHourglass);
  form.Hide();
  platform::YieldToEvents();
  RunFindShapes(Custom().Value() == 1, ChosenStep());
  form.SetMousePointer(platform::PointerDefault);
  form.Unload();
}

platform::Form& Build() {
  auto* made = new platform::Form("FindShapes");
  platform::Form& form = *made;
  form.SetCaption("Find Shapes");
  form.SetClientSize(3900, 2190);

  auto& frame = form.Add<platform::Frame>("ShapeFrame");
  frame.Move(120, 60, 3660, 1230);
  auto& prompt = frame.Add<platform::Label>("AnglePrompt");
  prompt.Move(180, 330, 1500, 285);
  prompt.SetCaption("Angles :");
  prompt.SetAlignment(1);
  auto& list = frame.Add<platform::ComboBox>("AngleList");
  list.Move(1800, 300, 1200, 315);
  list.SetEditable(false);
  auto& check = frame.Add<platform::CheckBox>("CustomCheck");
  check.Move(180, 780, 2820, 285);
  check.SetCaption("Custom Shapes : ");

  auto& panel = form.Add<platform::Panel>("ButtonPanel");
  panel.Move(0, 1410, 3900, 780);
  auto& ok = panel.Add<platform::CommandButton>("InptOk");
  ok.Move(600, 200, 1095, 375);
  ok.SetCaption("Ok");
  auto& cancel = panel.Add<platform::CommandButton>("InptCncl");
  cancel.Move(2205, 200, 1095, 375);
  cancel.SetCaption("Cancel");

  check.Click = CustomClick;
  ok.Click = Ok;
  cancel.Click = [made] { made->Unload(); };

  form.LoadEvent = [made, &list, &check, &ok, &cancel] {
    list.Clear();
    for (const AngleEntry& e : kAngles) list.AddItem(e.text);
    list.SetListIndex(0);
    check.SetValue(1);
    CustomClick();
    ok.SetDefault(true);
    cancel.SetCancel(true);
    TakeDialogPlace(*made);
  };
  form.UnloadEvent = [made](int&) {
    StoreDialogPlace(*made);
    EditSession& s = MainSession;
    double x = 0.0, y = 0.0;
    core::GetEntityEndPoint(workfiles::ReadRecord(WorkFileOf(s), s.RecordCount), x, y, 3);
    s.CurrentX = s.LastPathX = static_cast<float>(x);
    s.CurrentY = s.LastPathY = static_cast<float>(y);
    ShowStatus(s, "M", x, y, -1);
  };
  return form;
}

}  // namespace

bool WriteFoundDrawing(FoundDrawing& d) {
  d.Compact();
  EditSession& s = MainSession;
  RecordRewrite rewrite(workfiles::ReadRecord(WorkFileOf(s), 1), d.Size());
  for (std::int32_t old : d.Dropped) rewrite.Drop(old);
  for (std::size_t k = 0; k < d.Size(); ++k) {
    if (d.From[k] > 0)
      rewrite.Keep(d.From[k], d.Records[k]);
    else
      rewrite.Add(d.Records[k]);
  }
  return WriteRewrite(s, rewrite);
}

bool RunFindShapes(bool customShapes, double angleStep) {
  UnmarkAll(CanvasWindow::Main, -1);
  if (MainSession.MarkedCount != 0) {
    // A mark that could not be cleared ("Disk Error !" said): nothing is
    // found.
    return false;
  }
  SaveUndoState(-1);
  if (!workfiles::LastSaveSucceeded()) return false;
  HostSetPointers(CanvasWindow::Main, Pointer::Hourglass, Pointer::Hourglass);
  FoundDrawing d(MainEntities());
  RunShapeRecognisers(d);
  HostSetPointers(CanvasWindow::Main, Pointer::Default, Pointer::Crosshair);
  if (customShapes && !FindCustomShapes(d, angleStep)) {
    // The search could not be made (a full disk): nothing is found, its
    // checkpoint goes, and the failure is said once.
    workfiles::ReportDiskError();
    DiscardUndoState(MainSession);
    RedrawDrawing(-1);
    return false;
  }
  PutProfilesLast(d);
  if (!WriteFoundDrawing(d)) {
    // Not written (a full disk, said already): the drawing as it was, and
    // its checkpoint goes.
    DiscardUndoState(MainSession);
    RedrawDrawing(-1);
    return false;
  }
  MainSession.MarkedCount = 0;
  SaveRestoreCopy();
  // Taken back at its end ("Disk Error !" said), the drawing is as saved as
  // its take-back left it.
  const bool stands = workfiles::LastSaveSucceeded();
  if (stands) Drawing.DrawingSaved = 0;
  RedrawDrawing(-1);
  HostSetPointers(CanvasWindow::Main, Pointer::Default, Pointer::Crosshair);
  return stands;
}

// The main window disables its command menus around the dialog.
void ShowFindShapes() {
  platform::Form& form = Dialog();
  form.Load();
  form.ShowModal();
  if (form.Loaded()) form.Unload();
}
