#include "ui/main/HostAdapters.h"

#include <cstdlib>

#include "edit/EditState.h"
#include "workfiles/EditSession.h"
#include "platform/Canvas.h"
#include "platform/CanvasSurface.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Menu.h"
#include "canvas/CommandMenus.h"
#include "input/PatternPicks.h"
#include "multipart/MultiPart.h"
#include "render/DrawEntity.h"
#include "render/SheetFurniture.h"
#include "shapes/ShapeLibrary.h"
#include "edit/EditCommands.h"
#include "edit/Snapping.h"
#include "machine/MachineForms.h"
#include "edit/MarkedTooling.h"
#include "edit/PathForm.h"
#include "multipart/MultiPartLayout.h"
#include "shapes/ShapeCommands.h"
#include "files/DrawingSave.h"
#include "tooling/ToolingCommands.h"
#include "tooling/ToolingLinks.h"
#include "itool/ToolingWindow.h"
#include "workfiles/Colours.h"
#include "bends/BendCommands.h"
#include "multipart/MultiPartJob.h"
#include "multipart/PartWindow.h"

namespace {

std::function<platform::Canvas*(CanvasWindow)> gCanvasOf;
std::function<platform::Form*(CanvasWindow)> gFormOf;
platform::Form* gOwner = nullptr;

platform::Form* LoadedForm(const std::string& name) {
  for (platform::Form* f : platform::LoadedForms()) {
    if (f->Name() == name) return f;
  }
  return nullptr;
}

platform::Control* ControlOf(platform::Form& form, const std::string& text) {
  std::string name;
  int index = -1;
  SplitControlName(text, name, index);
  return form.Find(name, index);
}

platform::Menu* MenuOf(platform::Form& form, const std::string& text) {
  std::string name;
  int index = -1;
  SplitControlName(text, name, index);
  return form.FindMenu(name, index);
}

int PointerCode(Pointer p) {
  switch (p) {
    case Pointer::Hourglass: return platform::PointerHourglass;
    case Pointer::Crosshair: return platform::PointerCross;
    default: return platform::PointerDefault;
  }
}

}  // namespace

bool MainWindowHas(platform::Form& cam, const std::string& name) {
  if (MenuOf(cam, name) != nullptr || ControlOf(cam, name) != nullptr) return true;
  platform::Canvas* draw = cam.Get<platform::Canvas>("Draw");
  if (draw == nullptr) return false;
  if (name == "Draw") return true;
  // A colour goes to every overlay of an array named without an index.
  for (int id = 0; id < draw->OverlayCount(); ++id) {
    const std::string& overlay = draw->Overlay(id).name;
    if (overlay == name || overlay.rfind(name + "(", 0) == 0) return true;
  }
  return false;
}

std::vector<std::string>& UnresolvedControlNames() {
  static std::vector<std::string> names;
  return names;
}

void SplitControlName(const std::string& text, std::string& name, int& index) {
  const std::size_t open = text.find('(');
  if (open == std::string::npos || text.back() != ')') {
    name = text;
    index = -1;
    return;
  }
  name = text.substr(0, open);
  index = std::atoi(text.substr(open + 1).c_str());
}

void AddCanvasOverlays(platform::Canvas& draw) {
  auto add = [&draw](const std::string& name, int kind) {
    platform::CanvasOverlay o;
    o.kind = kind;
    o.visible = false;
    o.name = name;
    draw.AddOverlay(o);
  };
  add("ElastiLine", platform::kOverlayLine);
  add("WindowRect", platform::kOverlayRectangle);
  add("MultRect", platform::kOverlayRectangle);
  // The grid lines of the multi-part window, dotted.
  for (std::size_t i = 1; i <= kPartGridLineControls; ++i) {
    platform::CanvasOverlay o;
    o.kind = platform::kOverlayLine;
    o.borderStyle = platform::kStyleDot;
    o.name = "MultLine(" + std::to_string(i) + ")";
    draw.AddOverlay(o);
  }
  add("SheetLimitsRect", platform::kOverlayRectangle);
  for (const char* zone : {"ClampZoneRectA", "ClampZoneRectB", "ClampZoneRectC", "ClampZoneRectD"}) {
    for (int i = 1; i <= 12; ++i) add(std::string(zone) + "(" + std::to_string(i) + ")", platform::kOverlayRectangle);
  }
  for (int i = 1; i <= 6; ++i) {
    add("SnapShape(" + std::to_string(i) + ")", platform::kOverlayCircle);
    add("SnapLineA(" + std::to_string(i) + ")", platform::kOverlayLine);
    add("SnapLineB(" + std::to_string(i) + ")", platform::kOverlayLine);
  }
}

void AttachMainSessionBehaviour() {
  WindowLinks& links = MainSession.Links;
  links.DrawEntity = [](CanvasWindow w, std::int32_t n, const core::EntityRecord& r, std::int16_t mode) {
    DrawEntity(w, n, r, mode);
  };
  links.Redraw = [](std::int16_t reconnectMoves) { RedrawDrawing(reconnectMoves); };
  links.DrawSheet = [] { DrawSheet(CanvasWindow::Main); };
  links.DisableMenus = [] { DisableCommandMenus(); };
  links.UpdateMenus = [](std::int16_t& refresh) { UpdateCommandMenus(refresh); };
  // The tooling window's canvas is drawn by the same renderer.
  ToolingSession.Links.DrawEntity = links.DrawEntity;
}

void InstallSubsystemLinks() {
  MultiPartLinks.CopyDrawingWithBends = [](const std::string& source, const std::string& target, bool drop) {
    CopyDrawingWithBends(source, target, static_cast<std::int16_t>(drop ? -1 : 0));
  };
  InstallEditLinks();
  InstallShapeLibraryLinks();
  InstallMultiPartLinks();
  InstallInputLinks();
  InstallToolingLinks();
  InstallIToolLinks();
  ToolingLinks.SplitEntity = [](CanvasWindow window, std::int32_t& counter, const core::EntityRecord& record,
                                const std::function<void(const core::EntityRecord&)>& append) {
    SplitEntity(SessionOf(window), counter, record, append);
  };
  ToolingLinks.NormaliseRectangles = [](const std::string& path) { NormaliseRectangles(path); };
  PathCommandLinks.PunchToShape = PunchToShape;
  PathCommandLinks.SetLibraryToolingSettings = SetLibraryToolingSettings;
  PathCommandLinks.ExplodeMultiPart = ExplodeMultiPart;
  PathCommandLinks.SplitMultiPartGrid = SplitMultiPartGrid;
  PathCommandLinks.ShowAddPart = ShowAddPart;
  PathCommandLinks.ShowRepositionForm = ShowRepositionForm;
  PathCommandLinks.ShowFlipForm = ShowFlipForm;
  MarkedToolingLinks.ShowMicroTagForm = ShowMicroTagForm;
  DrawingFileHooks.BuildToolsInUse = [] { BuildToolsInUse(); };
  // A loaded drawing's snap files are built when a snap first needs them,
  // not before the window shows it.
  DrawingFileHooks.BuildSnapFiles = [] { MarkSnapFilesStale(1, 3); };
}

void AttachMainWindow(platform::Form& cam) {
  AttachMainSessionBehaviour();
  platform::Canvas* draw = cam.Get<platform::Canvas>("Draw");
  // A name is a menu item, else a control, else an overlay of the canvas. A
  // name the window does not have is a fault of its caller: it is recorded,
  // so that it cannot go unnoticed as a silent no-op.
  auto check = [&cam](const std::string& c) {
    if (!MainWindowHas(cam, c)) UnresolvedControlNames().push_back(c);
  };
  MainSession.Links.SetEnabled = [&cam, check](const std::string& c, bool on) {
    check(c);
    if (platform::Menu* menu = MenuOf(cam, c)) {
      menu->SetEnabled(on);
    } else if (platform::Control* control = ControlOf(cam, c)) {
      control->SetEnabled(on);
    }
  };
  MainSession.Links.SetVisible = [&cam, draw, check](const std::string& c, bool on) {
    check(c);
    if (platform::Menu* menu = MenuOf(cam, c)) {
      menu->SetVisible(on);
    } else if (platform::Control* control = ControlOf(cam, c)) {
      control->SetVisible(on);
    } else if (draw != nullptr) {
      const int id = draw->FindOverlay(c);
      if (id >= 0) draw->ShowOverlay(id, on);
    }
  };
  MainSession.Links.SetChecked = [&cam, check](const std::string& c, bool on) {
    check(c);
    if (platform::Menu* menu = MenuOf(cam, c)) {
      menu->SetChecked(on);
    } else if (auto* box = dynamic_cast<platform::CheckBox*>(ControlOf(cam, c))) {
      box->SetValue(on ? 1 : 0);
    }
  };
  MainSession.Links.SetKeyPreview = [&cam](bool on) { cam.SetKeyPreview(on); };
  MainSession.Links.SetSnapCheck = [&cam](int value) {
    if (auto* box = cam.Get<platform::CheckBox>("SnapCheck")) box->SetValue(value);
  };
  MainSession.Links.SetRubberLine = [draw](double x1, double y1, double x2, double y2, bool visible) {
    const int id = draw != nullptr ? draw->FindOverlay("ElastiLine") : -1;
    if (id < 0) return;
    draw->MoveLineOverlay(id, x1, y1, x2, y2);
    draw->ShowOverlay(id, visible);
  };
  MainSession.Links.Beep = [] { platform::Beep(); };
  MainSession.Links.OpenPopupMenu = [&cam, check](const std::string& menu) {
    check(menu);
    if (platform::Menu* popup = MenuOf(cam, menu)) cam.PopupMenu(*popup);
  };
  if (auto* status = cam.Get<platform::Canvas>("StatusBar")) AttachStatusBar(*status);

  MainSession.Links.SetCaption = [&cam](const std::string& caption) { cam.SetCaption(caption); };
  // "Draw" is the canvas's background; any other name is an overlay, or
  // every overlay of an array ("SnapLineA" names 1 to 6), whose border takes
  // the colour.
  MainSession.Links.SetColour = [draw, check](const std::string& c, long colour) {
    check(c);
    if (draw == nullptr) return;
    if (c == "Draw") {
      draw->Surface().SetBackColor(colour);
      draw->SetBackColor(colour);
      return;
    }
    for (int id = 0; id < draw->OverlayCount(); ++id) {
      const std::string& name = draw->Overlay(id).name;
      if (name == c || name.rfind(c + "(", 0) == 0) {
        platform::CanvasOverlay o = draw->Overlay(id);
        o.borderColour = colour;
        draw->SetOverlay(id, o);
      }
    }
  };
}

void AttachStatusBar(platform::Canvas& statusBar) {
  platform::Canvas* bar = &statusBar;
  MainSession.Links.Status.Clear = [bar] { bar->Surface().Cls(); };
  MainSession.Links.Status.TextWidth = [bar](const std::string& t) { return bar->Surface().TextWidth(t); };
  MainSession.Links.Status.TextHeight = [bar](const std::string& t) { return bar->Surface().TextHeight(t); };
  MainSession.Links.Status.ScaleWidth = [bar] { return bar->Surface().ScaleWidth(); };
  MainSession.Links.Status.ScaleHeight = [bar] { return bar->Surface().ScaleHeight(); };
  MainSession.Links.Status.Print = [bar](double x, double y, const std::string& t) {
    platform::CanvasSurface& s = bar->Surface();
    s.SetCurrentX(x);
    s.SetCurrentY(y);
    s.PrintText(t);
    bar->Refresh();
  };
}

void AttachLoadedForms(platform::Form* owner) {
  gOwner = owner;
  MainSession.Links.ShowModeless = [](const std::string& f) {
    if (platform::Form* form = LoadedForm(f)) form->Show(gOwner);
  };
  MainSession.Links.ShowModal = [](const std::string& f) {
    if (platform::Form* form = LoadedForm(f)) form->ShowModal(gOwner);
  };
  MainSession.Links.FocusControl = [](const std::string& f, const std::string& c) {
    platform::Form* form = LoadedForm(f);
    if (form == nullptr) return;
    form->Show(gOwner);
    if (platform::Control* control = ControlOf(*form, c)) control->SetFocus();
  };
  MainSession.Links.SetText = [](const std::string& f, const std::string& c, const std::string& text) {
    platform::Form* form = LoadedForm(f);
    if (form == nullptr) return;
    if (platform::Control* control = ControlOf(*form, c)) control->SetText(text);
  };
  MainSession.Links.GetValue = [](const std::string& f, const std::string& c) -> int {
    platform::Form* form = LoadedForm(f);
    platform::Control* control = form != nullptr ? ControlOf(*form, c) : nullptr;
    if (auto* box = dynamic_cast<platform::CheckBox*>(control)) return box->Value();
    if (auto* option = dynamic_cast<platform::OptionButton*>(control)) return option->Value() ? 1 : 0;
    return 0;
  };
  MainSession.Links.SetValue = [](const std::string& f, const std::string& c, int value) {
    platform::Form* form = LoadedForm(f);
    platform::Control* control = form != nullptr ? ControlOf(*form, c) : nullptr;
    if (auto* box = dynamic_cast<platform::CheckBox*>(control)) box->SetValue(value);
    if (auto* option = dynamic_cast<platform::OptionButton*>(control)) option->SetValue(value != 0);
  };
  MainSession.Links.SetControlVisible = [](const std::string& f, const std::string& c, bool visible) {
    platform::Form* form = LoadedForm(f);
    if (platform::Control* control = form != nullptr ? ControlOf(*form, c) : nullptr) control->SetVisible(visible);
  };
  MainSession.Links.SetControlEnabled = [](const std::string& f, const std::string& c, bool enabled) {
    platform::Form* form = LoadedForm(f);
    if (platform::Control* control = form != nullptr ? ControlOf(*form, c) : nullptr) control->SetEnabled(enabled);
  };
  MainSession.Links.SetDialogButtons = [](const std::string& f, const std::string& ok, const std::string& cancel) {
    platform::Form* form = LoadedForm(f);
    if (form == nullptr) return;
    form->SetDefaultButton(dynamic_cast<platform::CommandButton*>(ControlOf(*form, ok)));
    form->SetCancelButton(dynamic_cast<platform::CommandButton*>(ControlOf(*form, cancel)));
  };
  MainSession.Links.ControlEnabled = [](const std::string& f, const std::string& c) {
    platform::Form* form = LoadedForm(f);
    platform::Control* control = form != nullptr ? ControlOf(*form, c) : nullptr;
    return control != nullptr && control->Enabled();
  };
  MainSession.Links.FormVisible = [](const std::string& f) {
    platform::Form* form = LoadedForm(f);
    return form != nullptr && form->Visible();
  };
  MainSession.Links.OpenFormPopupMenu = [](const std::string& f, const std::string& menu, int x, int y) {
    platform::Form* form = LoadedForm(f);
    platform::Menu* popup = form != nullptr ? MenuOf(*form, menu) : nullptr;
    if (popup != nullptr) form->PopupMenu(*popup, x, y);
  };
  MainSession.Links.SetFormMenuItem = [](const std::string& f, const std::string& item, int visible, int checked) {
    platform::Form* form = LoadedForm(f);
    platform::Menu* menu = form != nullptr ? MenuOf(*form, item) : nullptr;
    if (menu == nullptr) return;
    if (visible >= 0) menu->SetVisible(visible != 0);
    if (checked >= 0) menu->SetChecked(checked != 0);
  };
  MainSession.Links.GetText = [](const std::string& f, const std::string& c) -> std::string {
    platform::Form* form = LoadedForm(f);
    if (form == nullptr) return "";
    platform::Control* control = ControlOf(*form, c);
    return control != nullptr ? control->Text() : "";
  };
}

platform::CanvasSurface& PreviewBuffer() {
  static platform::CanvasSurface buffer;
  return buffer;
}

void AttachCanvases(std::function<platform::Canvas*(CanvasWindow)> canvasOf,
                    std::function<platform::Form*(CanvasWindow)> formOf) {
  gCanvasOf = std::move(canvasOf);
  gFormOf = std::move(formOf);
  MainSession.Links.RefreshCanvas = [](CanvasWindow w) {
    if (platform::Canvas* c = gCanvasOf ? gCanvasOf(w) : nullptr) c->Refresh();
  };
  MainSession.Links.SetPointers = [](CanvasWindow w, Pointer window, Pointer canvas) {
    if (platform::Form* f = gFormOf ? gFormOf(w) : nullptr) f->SetMousePointer(PointerCode(window));
    if (platform::Canvas* c = gCanvasOf ? gCanvasOf(w) : nullptr) c->SetMousePointer(PointerCode(canvas));
  };
  // The overlays the renderer places, each on the canvas of its window.
  auto overlayOf = [](CanvasWindow w, const std::string& control, platform::Canvas*& canvas) {
    canvas = gCanvasOf ? gCanvasOf(w) : nullptr;
    return canvas != nullptr ? canvas->FindOverlay(control) : -1;
  };
  MainSession.Links.PlaceRectangle = [overlayOf](CanvasWindow w, const std::string& control, double left, double top,
                                           double width, double height) {
    platform::Canvas* c = nullptr;
    const int id = overlayOf(w, control, c);
    if (id >= 0) c->MoveShapeOverlay(id, left, top, width, height);
  };
  MainSession.Links.PlaceLine = [overlayOf](CanvasWindow w, const std::string& control, double x1, double y1, double x2,
                                      double y2) {
    platform::Canvas* c = nullptr;
    const int id = overlayOf(w, control, c);
    if (id >= 0) c->MoveLineOverlay(id, x1, y1, x2, y2);
  };
  MainSession.Links.ShowOverlay = [overlayOf](CanvasWindow w, const std::string& control, bool visible) {
    platform::Canvas* c = nullptr;
    const int id = overlayOf(w, control, c);
    if (id >= 0) c->ShowOverlay(id, visible);
  };
  MainSession.Links.YieldToEvents = [] { platform::YieldToEvents(); };

  PreviewSurface& p = MainSession.Links.Preview;
  p.Prepare = [](CanvasWindow w) {
    platform::Canvas* c = gCanvasOf ? gCanvasOf(w) : nullptr;
    if (c == nullptr) return;
    platform::CanvasSurface& b = PreviewBuffer();
    const platform::CanvasSurface& s = c->Surface();
    b.SetBackColor(Colours.BackgroundColour);
    b.Resize(s.PixelWidth(), s.PixelHeight());
    b.SetScale(s.ScaleLeft(), s.ScaleTop(), s.ScaleWidth(), s.ScaleHeight());
    b.SetBackColor(Colours.BackgroundColour);
    b.Cls();
  };
  p.ScaleLeft = [] { return PreviewBuffer().ScaleLeft(); };
  p.ScaleTop = [] { return PreviewBuffer().ScaleTop(); };
  p.ScaleWidth = [] { return PreviewBuffer().ScaleWidth(); };
  p.ScaleHeight = [] { return PreviewBuffer().ScaleHeight(); };
  p.Refresh = [] {};
  p.PaintXor = [](CanvasWindow w, double srcX, double srcY, double width, double height, double dstX,
                  double dstY) {
    platform::Canvas* c = gCanvasOf ? gCanvasOf(w) : nullptr;
    if (c == nullptr) return;
    c->Surface().PaintPicture(PreviewBuffer(), dstX, dstY, width, height, srcX, srcY, width, height,
                              platform::kPaintXor);
    c->Refresh();
  };
}
