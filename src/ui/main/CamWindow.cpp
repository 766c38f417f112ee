// The main window CAM: its controls, the links through which the rest of the
// program sets its menus, status line and canvas, and its life: start-up,
// first layout, resize, and closing.

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include "workfiles/EditSession.h"
#include "canvas/CanvasMouse.h"
#include "canvas/CommandMenus.h"
#include "ui/main/HostAdapters.h"
#include "canvas_core/StatusBar.h"
#include "core/Settings.h"
#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "platform/Menu.h"
#include "canvas_core/Primitives.h"
#include "ui/main/Cam.h"
#include "itool/ToolingWindow.h"
#include "ui/main/CamWindowState.h"
#include "edit/EditCommands.h"
#include "edit/Snapping.h"
#include "files/DrawingFiles.h"
#include "workfiles/Colours.h"
#include "workfiles/DrillCaptions.h"
#include "workfiles/QuickPanels.h"
#include "workfiles/Recovery.h"
#include "workfiles/SessionState.h"
#include "workfiles/Startup.h"
#include "workfiles/Undo.h"
#include "workfiles/UserSettings.h"
#include "workfiles/WorkFiles.h"
#include "multipart/MultiPartForms.h"
#include "tooling/ToolsInUse.h"

std::function<void()> EndProgram = [] { platform::QuitApplication(0); };

namespace {

std::unique_ptr<CamWindowState> window;

// Sizes of the design, in twips.
constexpr int kDesignWidth = 11520;
constexpr int kDesignHeight = 8160;
constexpr int kStatusHeight = 315;
constexpr int kButtonBarWidth = 390;
constexpr int kPanelWidth = 945;
// The snap box keeps the distance from the foot of the button bar that the
// design gives it, and never rises over the ribbon buttons.
constexpr int kSnapTop = 6390;
constexpr int kSnapHeight = 810;
constexpr int kSnapFromFoot = kDesignHeight - kStatusHeight - kSnapTop;
constexpr int kRibbonFoot = 2430 + 1200;

// The links of the canvas core, the session, the renderer and the panels
// to this window.
void InstallLinks() {
  CamWindowState& w = *window;
  AttachMainWindow(w.form);
  AttachLoadedForms(&w.form);
  AttachCanvases(
      [](CanvasWindow which) -> platform::Canvas* {
        return window && which == CanvasWindow::Main ? window->draw : nullptr;
      },
      [](CanvasWindow which) -> platform::Form* {
        return window && which == CanvasWindow::Main ? &window->form : nullptr;
      });
  DrawSurfaces.Main = &w.draw->Surface();
  // The move preview draws the marked entities into its buffer.
  DrawSurfaces.PreviewBuffer = &PreviewBuffer();
  SetQuickPanelWindow(&w.form);
}

void ClearLinks() {
  MainSession.Links = WindowLinks{};
  ToolingSession.Links = WindowLinks{};
  DrawSurfaces.Main = nullptr;
  DrawSurfaces.PreviewBuffer = nullptr;
  SetQuickPanelWindow(nullptr);
}

void BuildControls() {
  CamWindowState& w = *window;
  platform::Form& f = w.form;
  f.SetResizable(true);
  f.SetKeyPreview(true);
  f.SetTabKeys(true);

  w.draw = &f.Add<platform::Canvas>("Draw");
  w.draw->Move(0, 0, 8000, kDesignHeight - kStatusHeight);
  w.draw->SetVisible(false);
  w.draw->SetEnabled(false);
  w.draw->SetMousePointer(platform::PointerCross);
  // The canvas's events are the command state machine of the canvas.
  w.draw->MouseDown = [](int button, int shift, double x, double y) {
    CanvasMouseDown(MainSession, button, shift, x, y);
  };
  w.draw->MouseMove = [](int button, int shift, double x, double y) {
    CanvasMouseMove(MainSession, button, shift, x, y);
  };
  w.draw->MouseUp = [](int button, int shift, double x, double y) {
    CanvasMouseUp(MainSession, button, shift, x, y);
  };

  w.status = &f.Add<platform::Canvas>("StatusBar");
  w.status->Move(0, kDesignHeight - kStatusHeight, kDesignWidth, kStatusHeight);
  w.status->SetVisible(false);
  w.status->SetTabStop(false);

  w.buttonBar = &f.Add<platform::Panel>("ButtonBar");
  w.buttonBar->Move(kDesignWidth - kButtonBarWidth, 0, kButtonBarWidth, kDesignHeight - kStatusHeight);
  w.buttonBar->SetBevel(1);
  w.buttonBar->SetCaption("");
  w.buttonBar->SetVisible(false);
  w.buttonBar->Click = [] {
    if (MainSession.CommandCode == 0) UpdateQuickPanels();
  };

  // The ribbon buttons, one a panel: picture and tool tip.
  struct RibbonRow {
    const char* Picture;
    const char* Tip;
  };
  static constexpr RibbonRow kRibbon[] = {
      {"general.svg", "General"}, {"transform.svg", "Transform"}, {"modify.svg", "Modify"}};
  for (int i = 1; i <= 3; ++i) {
    auto& b = w.buttonBar->Add<platform::CommandButton>("QuickButton", i);
    b.Move(30, (i - 1) * 1215, 330, 1200);
    b.SetToggle(true);
    b.SetPicture(ButtonPicture(kRibbon[i - 1].Picture));
    b.SetToolTip(kRibbon[i - 1].Tip);
    // The pressed button shows which panel is open.
    b.Click = [&b] {
      // The ribbon buttons are exclusive: pressing one releases the others.
      if (b.Value()) {
        for (int j = 1; j <= 3; ++j) {
          auto* other = window->form.Get<platform::CommandButton>("QuickButton", j);
          if (other && other != &b && other->Value()) other->SetValue(false);
        }
      }
      const std::int16_t before = Command.ActiveQuickPanel;
      for (int j = 1; j <= 3; ++j) {
        auto* r = window->form.Get<platform::CommandButton>("QuickButton", j);
        if (r && r->Value()) Command.ActiveQuickPanel = static_cast<std::int16_t>(j);
      }
      if (Command.ActiveQuickPanel != before) Command.QuickButtonCode = 0;
      UpdateQuickPanels();
    };
  }
  w.snapCheck = &w.buttonBar->Add<platform::CheckBox>("SnapCheck");
  w.snapCheck->Move(30, kSnapTop, 330, kSnapHeight);
  // On and off show as the button's pressed state.
  w.snapCheck->SetButtonStyle(true, ButtonPicture("snap.svg"));
  w.snapCheck->SetToolTip("Mouse Snap");
  w.snapCheck->Click = SnapCheckClick;

  AddCanvasOverlays(*w.draw);
}

// The window opens at the place and size it had when it was last closed;
// the first time, or when none is kept, it fills most of the screen. A
// size kept that the screen cannot hold is cut to the screen.
void PlaceMainWindow() {
  platform::Form& f = window->form;
  int areaLeft = 0, areaTop = 0, areaWidth = 0, areaHeight = 0;
  f.ScreenArea(areaLeft, areaTop, areaWidth, areaHeight);
  const MainWindowPlace kept = ReadMainWindowPlace();
  if (!kept.Stored) {
    const int width = areaWidth * 9 / 10, height = areaHeight * 9 / 10;
    f.Move(areaLeft + (areaWidth - width) / 2, areaTop + (areaHeight - height) / 2, width, height);
    return;
  }
  // A place kept on a larger screen, or on one no longer there, is brought
  // back so that the whole window lies on this one.
  const int width = std::min(kept.Width, areaWidth), height = std::min(kept.Height, areaHeight);
  const int left = std::clamp(kept.Left, areaLeft, areaLeft + areaWidth - width);
  const int top = std::clamp(kept.Top, areaTop, areaTop + areaHeight - height);
  f.Move(left, top, width, height);
  if (kept.Maximised) f.SetWindowState(platform::WindowMaximized);
}

void KeepMainWindowPlace() {
  const platform::Form& f = window->form;
  MainWindowPlace place;
  place.Stored = true;
  f.NormalPlace(place.Left, place.Top, place.Width, place.Height);
  place.Maximised = f.WindowState() == platform::WindowMaximized;
  WriteMainWindowPlace(place);
}

void CamLoad() {
  InstallSubsystemLinks();
  window->started = InitSession(window->folder);
  // Set after the start-up, which clears the whole session state.
  View.LayoutPending = -1;
  if (!window->started) return;
  PlaceMainWindow();
  SetDrillMenuCaptions([](const std::string& control, const std::string& caption) {
    std::string name;
    int index = -1;
    SplitControlName(control, name, index);
    if (platform::Menu* menu = CamMenu(name, index)) menu->SetCaption(caption);
  });
  std::int16_t refresh = 0;
  UpdateCommandMenus(refresh);
}

void FirstLayout() {
  if (View.LayoutPending == 0) return;
  LayoutCam();
  window->draw->SetEnabled(true);
  ShowCurrentStatus();
  std::int16_t refresh = -1;
  UpdateCommandMenus(refresh);
  View.LayoutPending = 0;
  window->status->SetVisible(true);
  window->buttonBar->SetVisible(true);
  window->draw->SetVisible(true);
  // The snap files are built when a snap first needs them, not before the
  // window shows the drawing.
  MarkSnapFilesStale(1, 3);
  Redraw(-1);
  window->draw->SetFocus();
  UpdateQuickPanels();
}

// The other loaded windows: every form but this one and the list window.
std::vector<platform::Form*> OtherWindows() {
  std::vector<platform::Form*> others;
  for (platform::Form* f : platform::LoadedForms())
    if (f->Name() != "CAM" && f->Name() != "ListForm") others.push_back(f);
  return others;
}

void CamResize() {
  if (!window || View.LayoutPending != 0) return;
  if (window->form.WindowState() == platform::WindowMinimized) {
    for (platform::Form* f : platform::LoadedForms())
      if (f->Name() != "CAM") f->Hide();
    return;
  }
  LayoutCam();
  if (MainSession.Zoomed != 0) {
    const double cw = window->draw->PixelWidth();
    const double ch = window->draw->PixelHeight();
    const double x1 = MainSession.ZoomWindow[0].X, y1 = MainSession.ZoomWindow[0].Y;
    const double x2 = MainSession.ZoomWindow[1].X, y2 = MainSession.ZoomWindow[1].Y;
    const double w = x2 - x1, h = y2 - y1;
    // A canvas or zoom window without height keeps the view as it is.
    if (ch > 0 && cw > 0 && h != 0) {
      const double a = cw / ch;
      const double r = w / h;
      std::array<double, 4> v{};
      if (Machine.Quadrant == 1)
        v = r >= a ? std::array<double, 4>{x1, y2, x2, y2 - w / a} : std::array<double, 4>{x1, y2, x1 + a * h, y1};
      else
        v = r >= a ? std::array<double, 4>{x1, y1, x2, y1 + w / a} : std::array<double, 4>{x1, y1, x1 + a * h, y2};
      for (int i = 0; i < 4; ++i) MainSession.ViewExtents[static_cast<std::size_t>(i)] = static_cast<float>(v[static_cast<std::size_t>(i)]);
    }
  }
  Redraw(-1);
  ShowCurrentStatus();
  const auto others = OtherWindows();
  for (platform::Form* f : others) f->Show(&window->form);
  if (others.empty()) UpdateQuickPanels();
  View.ReturnFocusPending = -1;
}

void DrawGotFocus() {
  if (View.ReturnFocusPending != 0) {
    const auto loaded = platform::LoadedForms();
    if (!loaded.empty()) {
      platform::Form* last = loaded.back();
      if (last->Name() != "CAM" && last->Name() != "ListForm" && last->Visible()) last->BringToFront();
    }
  }
  View.ReturnFocusPending = 0;
}

void DeleteMatching(const std::string& folder, const std::string& pattern) {
  for (const std::string& name : platform::ListFiles(folder, pattern))
    platform::DeleteFile(platform::JoinPath(folder, name));
}

std::string FolderOf(const std::string& stem) {
  const auto slash = stem.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : stem.substr(0, slash + 1);
}

std::string NameOf(const std::string& stem) {
  const auto slash = stem.find_last_of("/\\");
  return slash == std::string::npos ? stem : stem.substr(slash + 1);
}

}  // namespace

void CamUnload(int& cancel) {
  // A layout in progress is cancelled first: the part drawing comes back as
  // the work drawing, so a job is never left in the middle of a layout.
  if (MultiPartDialogOpen()) CancelMultiPart();
  if (ToolingSession.WindowOpen != 0) {
    // The tooling window is offered to be cancelled; the exit goes on once
    // the command that opened it has taken the shape back.
    cancel = 1;
    platform::Beep();
    const int answer = platform::MsgBox(
        "The Associative Tooling Window Is Open !\n\nCancel Associative Tooling And Exit ?",
        platform::MsgYesNo | platform::MsgWarning | platform::MsgDefaultButton2, "Strovane");
    if (answer == platform::AnswerYes && CloseITooling()) {
      platform::CallLater(0, [] {
        if (window && !window->closing) window->form.Unload();
      });
    } else {
      ReshowITooling();
    }
    return;
  }
  if (MainSession.CommandCode != 0) {
    cancel = 1;
    if (window && window->draw->MouseUp) window->draw->MouseUp(0, 0, -99, -99);
    return;
  }
  DisableCommandMenus();
  WriteSnapSettings();
  WriteShowSettings();
  WriteToolingOptions();
  KeepMainWindowPlace();
  while (true) {
    if (MainSession.RecordCount <= 1 || Drawing.DrawingSaved != 0) break;
    platform::Beep();
    const int answer = platform::MsgBox("Drawing Has Not Been Saved !\n\nSave Drawing Before Exiting ?",
                                        platform::MsgYesNoCancel | platform::MsgWarning |
                                            platform::MsgDefaultButton1);
    if (answer == platform::AnswerYes) {
      ShowSaveForm("Save Drawing");
      if (Drawing.DrawingSaved == 0 && MainSession.RecordCount >= 2) continue;
      break;
    }
    if (answer == platform::AnswerNo) break;
    cancel = 1;
    EnableMenus();
    return;
  }
  // Answered: the session ends before its files go, so that a kill from
  // here on leaves a start that offers nothing, and the work file is closed
  // with no base copied for a start that would remove it.
  workfiles::EndSessionCleanly();
  WorkFiles.Main.Close();
  DeleteMatching(FolderOf(Work.DrawMainStem), NameOf(Work.DrawMainStem) + ".*");
  DeleteMatching(FolderOf(Work.DrawPartStem), NameOf(Work.DrawPartStem) + ".*");
  DeleteMatching(Config.ProgramDir, "Temp.*");
  // The program folder is free for the next copy.
  ReleaseProgramFolder();
  window->closing = true;
  if (EndProgram) EndProgram();
}

void ExitItemClick(int) {
  if (window) window->form.Unload();
}

void LayoutCam() {
  if (!window) return;
  platform::Form& f = window->form;
  const int sw = f.ScaleWidth();
  const int sh = f.ScaleHeight();
  const int canvasWidth = std::max(0, sw - kButtonBarWidth);
  const int bodyHeight = std::max(0, sh - kStatusHeight);
  window->draw->Move(0, 0, canvasWidth, bodyHeight);
  window->buttonBar->Move(std::max(0, sw - kButtonBarWidth), 0, kButtonBarWidth, bodyHeight);
  window->snapCheck->Move(30, std::max(kRibbonFoot, bodyHeight - kSnapFromFoot), 330, kSnapHeight);
  window->status->Move(0, bodyHeight, std::max(0, sw), kStatusHeight);
  platform::CanvasSurface& status = window->status->Surface();
  status.SetScale(0, 0, std::max(1, window->status->PixelWidth()), std::max(1, window->status->PixelHeight()));
  status.Cls();
  for (int i = 1; i <= 3; ++i)
    if (platform::Control* p = f.Find("QuickPanel", i)) p->Move(std::max(0, sw - kButtonBarWidth - kPanelWidth), 0, kPanelWidth, bodyHeight);
}

bool StartMainWindow(const std::string& folder) {
  if (!window) {
    window = std::make_unique<CamWindowState>();
    BuildControls();
    BuildCamMenus(window->form);
    BuildCamPanels(window->form);
    // Sized once the menu bar is there, so that the controls get the whole
    // area of the design below it.
    window->form.SetClientSize(kDesignWidth, kDesignHeight);
    InstallLinks();
    window->form.LoadEvent = CamLoad;
    window->form.Resize = CamResize;
    window->form.GotFocus = FirstLayout;
    window->form.UnloadEvent = [](int& cancel) {
      if (!window->closing) CamUnload(cancel);
    };
    window->form.KeyDown = CamKeyDown;
    window->form.KeyPress = CamKeyPress;
    window->draw->GotFocus = DrawGotFocus;
  }
  window->folder = folder;
  window->form.Load();
  return window->started;
}

namespace {

// At the first show after a session that did not end through Exit: the
// restore copy it left is taken back or put aside. Changes that ended and
// cannot be offered back are said first.
void OfferRecovery() {
  if (!window || !window->started) return;
  if (workfiles::TakeChangesLostNotice())
    platform::MsgBox(workfiles::kChangesLostText, platform::MsgOkOnly | platform::MsgWarning, "Strovane");
  if (!workfiles::RecoveryPending()) return;
  const int answer = platform::MsgBox("Recover the drawing from the last session ?",
                                      platform::MsgYesNo | platform::MsgQuestion | platform::MsgDefaultButton1,
                                      "Strovane");
  if (answer == platform::AnswerYes) {
    if (workfiles::RecoverLastSession()) {
      BuildToolsInUse();
      ShowCurrentStatus();
      return;
    }
    platform::MsgBox("The drawing from the last session could not be recovered.",
                     platform::MsgOkOnly | platform::MsgWarning, "Strovane");
  }
  // Not taken back: the copy goes aside, so that the first change of this
  // session does not overwrite it.
  const std::string kept = workfiles::SetAsideLastSession();
  if (!kept.empty())
    platform::MsgBox("The drawing from the last session was kept as\n" + kept,
                     platform::MsgOkOnly | platform::MsgInformation, "Strovane");
  else
    platform::MsgBox("The drawing from the last session could not be moved aside. It stays as\n" +
                         platform::ResolvePath(workfiles::RestoreStem() + ".drw") +
                         "\nuntil the program recovers the drawing of a later session, which moves it aside first.",
                     platform::MsgOkOnly | platform::MsgWarning, "Strovane");
}

}  // namespace

void ShowMainWindow() {
  if (!window) return;
  window->form.Show();
  FirstLayout();
  OfferRecovery();
}

void DestroyMainWindow() {
  if (!window) return;
  window->closing = true;
  window->form.Unload();
  ClearLinks();
  window.reset();
  ReleaseProgramFolder();
}

int RunProgram(const std::string& folder) {
  int code = 1;
  if (StartMainWindow(folder)) {
    ShowMainWindow();
    code = platform::RunEventLoop();
  } else {
    ReportStartupFailure();
  }
  // Every way out takes the windows down in one order. The window and its
  // menus go while the application object still stands: destroyed by the
  // exit handlers, a menu that was once shown crashed; a start-up that failed
  // half-way leaves forms that must go the same way.
  DestroyMainWindow();
  // The files set aside for removal go before the program does, so that
  // none is left behind.
  platform::WaitForReplacedFilesFreed();
  // The dialogs built once stand until the exit handlers, which must not
  // take their windows down through a toolkit already partly gone.
  platform::EndApplication();
  return code;
}

void ReportStartupFailure() {
  const std::string reason = Config.StartupError.empty() ? std::string("no reason was given") : Config.StartupError;
  std::fprintf(stderr, "strovane: start-up failed: %s\n", reason.c_str());
  // A program started from the desktop has no terminal: the box says it.
  platform::MsgBox("Strovane cannot start.\n\n" + reason, platform::MsgOkOnly | platform::MsgCritical, "Strovane");
}

platform::Form& Cam() { return window->form; }
platform::Canvas& CamCanvas() { return *window->draw; }

platform::Menu* CamMenu(const std::string& name, int index) {
  if (!window) return nullptr;
  auto it = window->menus.find(name + "#" + std::to_string(index));
  return it == window->menus.end() ? nullptr : it->second;
}

void RegisterCamMenu(const std::string& name, int index, platform::Menu& menu) {
  window->menus[name + "#" + std::to_string(index)] = &menu;
}
