// The associative tooling window: its form, its opening with the set-up on
// the first focus, and its closing in every way (Ok, Cancel, Esc, the
// close box), which hands the shape back and resets the window's state.
#include "itool/ToolingWindow.h"

#include "canvas/CanvasMouse.h"
#include "canvas/CommandKeys.h"
#include "canvas/Primitives.h"
#include "core/ProgramState.h"
#include "edit/MarkedTooling.h"
#include "files/DrawingSave.h"
#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "shapes/ShapeLibrary.h"
#include "itool/ToolingDialogLinks.h"
#include "itool/ToolingPopup.h"
#include "itool/ToolingWindowParts.h"
#include "tooling/PopupTooling.h"
#include "tooling/ToolingLinks.h"
#include "workfiles/EditSession.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

IToolState ITool;

namespace {

const StateRegistration kIToolState("IToolState", kStateLayerWindows, [] { ITool.Reset(); });

// Ok stores (or takes) the tooling in the work file; set by the Ok button
// before the close so that the close hands the tooled shape back.
bool closingWithOk = false;

void Build(platform::Form& f) {
  f.SetCaption("Associative Tooling");
  // Sizes and places in twips.
  f.SetClientSize(13500, 9600);
  auto& draw = f.Add<platform::Canvas>("Draw");
  draw.Move(0, 0, 13500, 8700);
  draw.SetMousePointer(platform::PointerCross);
  // The canvas's events and the view keys are the main window's code on
  // the tooling session.
  draw.MouseDown = [](int button, int shift, double x, double y) {
    CanvasMouseDown(ToolingSession, button, shift, x, y);
  };
  draw.MouseMove = [](int button, int shift, double x, double y) {
    CanvasMouseMove(ToolingSession, button, shift, x, y);
  };
  draw.MouseUp = [](int button, int shift, double x, double y) {
    CanvasMouseUp(ToolingSession, button, shift, x, y);
  };
  platform::CanvasOverlay rubber;
  rubber.kind = platform::kOverlayLine;
  rubber.name = "ElastiLine";
  draw.AddOverlay(rubber);
  f.SetKeyPreview(true);
  f.KeyDown = [](int& keyCode, int shift) {
    const auto key = static_cast<std::int16_t>(keyCode);
    if (key >= kKeyF1 && key <= kKeyF9) {
      HandleViewKeys(ToolingSession, key, static_cast<std::int16_t>(shift));
      HandleStepSnapKeys(ToolingSession, key, static_cast<std::int16_t>(shift));
      keyCode = 0;
    }
  };
  auto& panel = f.Add<platform::Panel>("ToolingPanel");
  panel.Move(0, 8700, 13500, 900);
  auto& combo = panel.Add<platform::ComboBox>("ToolingCombo");
  combo.SetEditable(true);
  combo.Move(120, 240, 7800, 420);
  auto& ok = panel.Add<platform::CommandButton>("OkButton");
  ok.SetText("Ok");
  ok.Move(8400, 210, 2250, 480);
  auto& cancel = panel.Add<platform::CommandButton>("CancelButton");
  cancel.SetText("Cancel");
  cancel.Move(10950, 210, 2250, 480);
  cancel.SetCancel(true);
  f.SetCancelButton(&cancel);
  ok.Click = [] { PressIToolOk(); };
  cancel.Click = [] { PressIToolCancel(); };
  combo.GotFocus = [] { ITool.ComboHasFocus = -1; };
  combo.LostFocus = [] { ITool.ComboHasFocus = 0; };
  f.LoadEvent = [] {
    ITool.ComboHasFocus = 0;
    platform::Canvas* canvas = IToolingForm().Get<platform::Canvas>("Draw");
    DrawSurfaces.Tooling = &canvas->Surface();
    WindowLinks& links = ToolingSession.Links;
    AttachToolingDialogLinks(IToolingForm());
    links.Redraw = [](std::int16_t) { RedrawToolingDrawing(); };
    links.Beep = [] { platform::Beep(); };
    links.OpenPopupMenu = [](const std::string&) { OpenToolingPopupMenu(); };
    links.SetCaption = [](const std::string& caption) { IToolingForm().SetCaption(caption); };
    links.RefreshCanvas = [](CanvasWindow) { IToolingForm().Get<platform::Canvas>("Draw")->Refresh(); };
    links.SetRubberLine = [](double x1, double y1, double x2, double y2, bool visible) {
      platform::Canvas* c = IToolingForm().Get<platform::Canvas>("Draw");
      const int id = c->FindOverlay("ElastiLine");
      if (id < 0) return;
      c->MoveLineOverlay(id, x1, y1, x2, y2);
      c->ShowOverlay(id, visible);
    };
  };
  f.QueryUnload = [](int& cancelIt, int) {
    platform::CommandButton* c = IToolingForm().Get<platform::CommandButton>("CancelButton");
    if (c != nullptr && !c->Enabled()) cancelIt = 1;
  };
  f.UnloadEvent = [](int&) {
    // Every close ends here: the shape goes back and the state is reset.
    core::EntityRecord back;
    if (closingWithOk) {
      back = ITool.ShapeEntity;
      back.MarkFlag = ITool.ShapeMarked;
    } else {
      // Nothing stored: the opener gets the shape exactly as it handed it in.
      back = ITool.HandedIn;
    }
    closingWithOk = false;
    core::CopyEntity(back, Command.CurrentEntity);
    WorkFiles.ITool.Close();
    platform::DeleteFile(workfiles::ToolingWorkFilePath());
    ClearToolingEntry(ITool.SelectedEntry);
    ITool.SelectedPath.clear();
    ToolingSession.RecordCount = 0;
    ToolingSession.StoredRecordCount = 0;
    ClearUndoSet(ToolingSession);
    ClearRedoSet(ToolingSession);
    ReturnPopupTooling();
    ITool.ShapeIsCustom = 0;
    ToolingMode.ModeTag.clear();
    ToolingSession.WindowOpen = 0;
    if (ITool.CommandCodeLifted != 0) MainSession.CommandCode = static_cast<std::int16_t>(MainSession.CommandCode - 1000);
    ITool.CommandCodeLifted = 0;
    ITool.SetUpDone = 0;
    ToolingSession.CanvasBusy = 0;
    ToolingSession.PickedEntity = 0;
    ToolingSession.CommandCode = 0;
    ToolingSession.SavedCommandCode = 0;
    ToolingSession.StepRedrawMode = 0;
    ToolingSession.StepRedrawGo = 0;
    ToolingSession.MarkedCount = 0;
    DrawSurfaces.Tooling = nullptr;
    platform::WakeNestedLoops();
  };
}

// The first focus of an opening: the set-up for the shape handed in.
void FirstFocus() {
  platform::Form& f = IToolingForm();
  if (ITool.SetUpDone != 0) return;
  ITool.SetUpDone = -1;
  f.Get<platform::Panel>("ToolingPanel")->SetVisible(false);
  f.Get<platform::Canvas>("Draw")->SetEnabled(false);
  MainSession.CommandCode = static_cast<std::int16_t>(MainSession.CommandCode + 1000);
  ITool.CommandCodeLifted = -1;
  ToolingSession.StepRedrawMode = 0;
  ToolingSession.StepRedrawGo = 0;
  ToolingSession.WindowOpen = -1;
  ToolingSession.CanvasBusy = 0;
  ToolingSession.PickedEntity = 0;
  ToolingSession.CommandCode = 0;
  ToolingSession.SavedCommandCode = 0;
  ToolingSession.LastPathX = ToolingSession.LastPathY = 0;
  ToolingSession.CurrentX = ToolingSession.CurrentY = 0;
  ToolingSession.Zoomed = 0;
  ToolingSession.MarkedCount = 0;
  ITool.HandedIn = Command.CurrentEntity;
  std::string caption;
  if (!SetUpShapeTooling(Command.CurrentEntity, caption)) {
    platform::Beep();
    f.Unload();
    return;
  }
  f.SetCaption(caption);
  f.Get<platform::Canvas>("Draw")->SetEnabled(true);
  f.Get<platform::Panel>("ToolingPanel")->SetVisible(true);
}

}  // namespace

platform::Form& IToolingForm() {
  static platform::Form& form = [] () -> platform::Form& {
    auto* f = new platform::Form("ITooling");
    Build(*f);
    return *f;
  }();
  return form;
}

void ShowITooling() {
  platform::Form& f = IToolingForm();
  ITool.SetUpDone = 0;
  f.Load();
  FirstFocus();
  if (ToolingSession.WindowOpen == 0) return;
  f.Show();
  // The canvas has its size only once shown: the drawing is fitted again.
  IToolRedraw();
}

void ReshowITooling() {
  if (ToolingSession.WindowOpen == 0) return;
  IToolingForm().Show();
  IToolingForm().BringToFront();
}

bool PressIToolCancel() {
  platform::Form& f = IToolingForm();
  if (!f.Loaded()) return true;
  WorkFiles.ITool.Close();
  closingWithOk = false;
  return f.Unload();
}

bool PressIToolOk() {
  platform::Form& f = IToolingForm();
  if (!f.Loaded()) return true;
  if (!IToolStoreOnOk()) return false;
  closingWithOk = true;
  const bool closed = f.Unload();
  if (!closed) closingWithOk = false;
  return closed;
}

bool CloseITooling() {
  platform::Form& f = IToolingForm();
  if (!f.Loaded()) return true;
  closingWithOk = false;
  return f.Unload();
}

void InstallIToolLinks() {
  ToolingLinks.ShowITooling = ShowITooling;
  CanvasLinks.ReshowToolingWindow = ReshowITooling;
  MarkedToolingLinks.ApplyLatestTooling = ApplyLatestTooling;
  DrawingFileHooks.CheckToolingReferences = CheckToolingReferences;
}
