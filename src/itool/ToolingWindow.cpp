// The associative tooling window: its form, its opening with the set-up on
// the first focus, and its closing in every way (Ok, Cancel, Esc, the
// close box), which hands the shape back and resets the window's state.
#include "itool/ToolingWindow.h"

#include "canvas/CanvasMouse.h"
#include "canvas/CommandKeys.h"
#include "canvas_core/Primitives.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "edit/MarkedTooling.h"
#include "files/DrawingSave.h"
#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "shapes/ShapeLibrary.h"
#include "itool/ToolingFrame.h"
#include "itool/ToolingWindowParts.h"
#include "tooling/ToolsInUse.h"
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
// Close requests asked again while what ran in the window ends.
int closeRetries = 0;
int openings = 0;

bool CancelEnabled() {
  platform::CommandButton* c = IToolingForm().Get<platform::CommandButton>("CancelButton");
  return c == nullptr || c->Enabled();
}

void Build(platform::Form& f) {
  f.SetCaption("Associative Tooling");
  f.SetResizable(true);
  // Sizes and places in twips.
  f.SetClientSize(13500, 9600);
  BuildIToolFrame(f);
  auto& draw = *f.Get<platform::Canvas>("Draw");
  // The canvas's events are the main window's code on the tooling session.
  draw.MouseDown = [](int button, int shift, double x, double y) {
    const bool stepping = ToolingSession.StepRedrawMode == 2 || ToolingSession.StepRedrawMode == 3;
    CanvasMouseDown(ToolingSession, button, shift, x, y);
    // Stepping by punch waits inside the renderer, on the shared flags.
    if (stepping) {
      if (ToolingSession.StepRedrawGo != 0) MainSession.StepRedrawGo = -1;
      if (ToolingSession.StepRedrawMode == 0) MainSession.StepRedrawMode = 0;
    }
  };
  draw.MouseMove = [](int button, int shift, double x, double y) {
    CanvasMouseMove(ToolingSession, button, shift, x, y);
  };
  draw.MouseUp = [](int button, int shift, double x, double y) {
    CanvasMouseUp(ToolingSession, button, shift, x, y);
  };
  f.SetKeyPreview(true);
  f.KeyDown = ToolingKeyDown;
  f.KeyPress = ToolingKeyPress;
  auto& combo = *f.Get<platform::ComboBox>("ToolingCombo");
  auto& ok = *f.Get<platform::CommandButton>("OkButton");
  auto& cancel = *f.Get<platform::CommandButton>("CancelButton");
  ok.Click = [] { PressIToolOk(); };
  cancel.Click = [] { PressIToolCancel(); };
  // Choosing a stored tooling loads it (the list's own fill loads its
  // choice itself).
  combo.Click = [] {
    platform::ComboBox* c = IToolingForm().Get<platform::ComboBox>("ToolingCombo");
    if (ITool.FillingCombo != 0 || c == nullptr || c->ListIndex() < 0) return;
    // The box stays enabled while a command runs; the command works on the
    // drawing as it is, so no stored tooling replaces it meanwhile.
    if (!CancelEnabled()) {
      platform::Beep();
      c->SetText(ITool.ComboTextShown);
      return;
    }
    IToolChooseEntry(c->ItemData(c->ListIndex()));
  };
  combo.Change = [] {
    if (platform::ComboBox* c = IToolingForm().Get<platform::ComboBox>("ToolingCombo")) ITool.ComboTextShown = c->Text();
  };
  // The description takes what a name box takes, up to 64 characters.
  combo.KeyPress = [](int& key) {
    platform::ComboBox* c = IToolingForm().Get<platform::ComboBox>("ToolingCombo");
    if (c == nullptr) return;
    HelperFlags.KeyFilterMode = 64;
    const std::string text = c->Text();
    key = core::FilterKey(static_cast<std::int16_t>(key), 64, core::Trim(text), c->SelLength());
  };
  combo.GotFocus = [] {
    ITool.ComboHasFocus = ToolingSession.StepRedrawMode == 0 ? -1 : 0;
    platform::ComboBox* c = IToolingForm().Get<platform::ComboBox>("ToolingCombo");
    if (c != nullptr) ITool.ComboTextShown = c->Text();
    if (ITool.ComboHasFocus != 0 && c != nullptr && !c->Text().empty()) c->SelectAllText();
  };
  combo.LostFocus = [] { ITool.ComboHasFocus = 0; };
  f.LoadEvent = [] {
    ITool.ComboHasFocus = 0;
    AttachIToolLinks(IToolingForm());
  };
  // The window can always be closed: what runs in it is ended first; when
  // that needs the running handler to return (a modal dialog, a step
  // redraw), the close is asked again once it has.
  f.QueryUnload = [](int& cancelIt, int) {
    if (EndToolingOperation()) return;
    cancelIt = 1;
    const int opening = ITool.Opening;
    if (closeRetries >= 100) return;
    ++closeRetries;
    platform::CallLater(10, [opening] {
      if (ITool.Opening == opening && IToolingForm().Loaded()) CloseITooling();
    });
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
    BuildToolsInUse();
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
  SetToolingSnap(ToolingSession.SnapSwitch);
  ITool.HandedIn = Command.CurrentEntity;
  std::string caption;
  if (!SetUpShapeTooling(Command.CurrentEntity, caption)) {
    platform::Beep();
    f.Unload();
    return;
  }
  f.SetCaption(caption);
  ShowToolingStatus("M", ToolingSession.CurrentX, ToolingSession.CurrentY);
  f.Get<platform::Canvas>("Draw")->SetEnabled(true);
  f.Get<platform::Panel>("ToolingPanel")->SetVisible(true);
  EnableToolingMenus(-1);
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

bool EndToolingOperation() {
  if (CancelEnabled()) {
    // A modeless dialog of the window can still be open with the window's
    // commands given back (a corner taken back, the window shown again over
    // it): it closes with the window, never outliving the drawing it works
    // on into the next opening.
    for (platform::Form* dialog : platform::LoadedForms())
      if (dialog != &IToolingForm() && dialog->Name().rfind("IT", 0) == 0 && !dialog->IsModal()) dialog->Unload();
    return true;
  }
  EditSession& t = ToolingSession;
  if (t.ApplyFlag != 0) t.CancelRequested = -1;
  if (MainSession.ApplyFlag != 0) MainSession.CancelRequested = -1;
  if (t.StepRedrawMode == 2 || t.StepRedrawMode == 3) {
    t.StepRedrawMode = 0;
    t.StepRedrawGo = -1;
    MainSession.StepRedrawMode = 0;
    MainSession.StepRedrawGo = -1;
    return false;
  }
  EndToolingViewCommand();
  if (CancelEnabled()) return true;
  // The window's dialogs close as their Cancel closes them. A modal one
  // gives the window back only when its caller has gone on.
  bool modal = false;
  for (platform::Form* dialog : platform::LoadedForms()) {
    if (dialog == &IToolingForm() || dialog->Name().rfind("IT", 0) != 0) continue;
    modal = modal || dialog->IsModal();
    dialog->Unload();
  }
  if (CancelEnabled()) return true;
  if (modal || t.CommandCode != 0) return false;
  // Nothing runs any more: the window's commands come back.
  EnableToolingMenus(-1);
  return true;
}

void ShowITooling() {
  platform::Form& f = IToolingForm();
  ITool.SetUpDone = 0;
  ITool.Opening = ++openings;
  closeRetries = 0;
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
