/*
 * Connects the canvas core to real windows by storing lambdas in the global Host, so that the core
 * can work with names and window codes alone. The main window and its status line are captured
 * when they are attached, dialogs are looked up by name at each call, and canvases are asked for
 * through two stored functions. A name or window that is not found makes the call do nothing or
 * return an empty text. The move preview is drawn in one off-screen buffer, which is prepared from
 * a canvas and later painted onto it.
 */
#include "canvas/HostAdapters.h"

#include <cstdlib>

#include "canvas/CanvasHost.h"
#include "platform/Canvas.h"
#include "platform/CanvasSurface.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Menu.h"
#include "workfiles/Colours.h"

namespace {

// Both stay empty until AttachCanvases fills them. The lambdas test them before each call, because
// calling an empty std::function throws.
std::function<platform::Canvas*(CanvasWindow)> gCanvasOf;
std::function<platform::Form*(CanvasWindow)> gFormOf;

// Null when no loaded form has the name, so a request to a dialog that is not open is dropped; it
// does not load the dialog.
platform::Form* LoadedForm(const std::string& name) {
  for (platform::Form* f : platform::LoadedForms()) {
    if (f->Name() == name) return f;
  }
  return nullptr;
}

// Null when the form has no such control. The setters of the main window rely on this to go on to
// the menus.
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

// "InptBox(1)" is cut at position 7, and atoi reads "1)" up to the bracket, giving 1. Brackets
// without a number give index 0, not -1. The search for '(' comes first, so back() is not reached
// for an empty text.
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

// The lambdas hold cam by reference, so the form has to outlive their use through Host. Controls
// are searched before menus: where both have the same name, only the control is changed.
void AttachMainWindow(platform::Form& cam) {
  Host.SetEnabled = [&cam](const std::string& c, bool on) {
    if (platform::Control* control = ControlOf(cam, c)) {
      control->SetEnabled(on);
    } else if (platform::Menu* menu = MenuOf(cam, c)) {
      menu->SetEnabled(on);
    }
  };
  Host.SetVisible = [&cam](const std::string& c, bool on) {
    if (platform::Control* control = ControlOf(cam, c)) {
      control->SetVisible(on);
    } else if (platform::Menu* menu = MenuOf(cam, c)) {
      menu->SetVisible(on);
    }
  };
  Host.SetChecked = [&cam](const std::string& c, bool on) {
    // Only menus are searched here; a check box of that name is left alone.
    if (platform::Menu* menu = MenuOf(cam, c)) menu->SetChecked(on);
  };
  Host.SetKeyPreview = [&cam](bool on) { cam.SetKeyPreview(on); };
  Host.SetSnapCheck = [&cam](int value) {
    if (auto* box = cam.Get<platform::CheckBox>("SnapCheck")) box->SetValue(value);
  };
  if (auto* status = cam.Get<platform::Canvas>("StatusBar")) AttachStatusBar(*status);
}

void AttachStatusBar(platform::Canvas& statusBar) {
  platform::Canvas* bar = &statusBar;
  Host.Status.Clear = [bar] { bar->Surface().Cls(); };
  Host.Status.TextWidth = [bar](const std::string& t) { return bar->Surface().TextWidth(t); };
  Host.Status.TextHeight = [bar](const std::string& t) { return bar->Surface().TextHeight(t); };
  Host.Status.ScaleWidth = [bar] { return bar->Surface().ScaleWidth(); };
  Host.Status.ScaleHeight = [bar] { return bar->Surface().ScaleHeight(); };
  // PrintText writes at the current position, so both coordinates are set first.
  Host.Status.Print = [bar](double x, double y, const std::string& t) {
    platform::CanvasSurface& s = bar->Surface();
    s.SetCurrentX(x);
    s.SetCurrentY(y);
    s.PrintText(t);
    bar->Refresh();
  };
}

// Nothing is captured, so these links can be set before any dialog exists and still find one that
// is loaded later.
void AttachLoadedForms() {
  Host.ShowModeless = [](const std::string& f) {
    if (platform::Form* form = LoadedForm(f)) form->Show();
  };
  Host.ShowModal = [](const std::string& f) {
    if (platform::Form* form = LoadedForm(f)) form->ShowModal();
  };
  Host.FocusControl = [](const std::string& f, const std::string& c) {
    platform::Form* form = LoadedForm(f);
    if (form == nullptr) return;
    form->Show();
    if (platform::Control* control = ControlOf(*form, c)) control->SetFocus();
  };
  Host.SetText = [](const std::string& f, const std::string& c, const std::string& text) {
    platform::Form* form = LoadedForm(f);
    if (form == nullptr) return;
    if (platform::Control* control = ControlOf(*form, c)) control->SetText(text);
  };
  // An empty result may mean an empty box, a missing control or a form that is not loaded; the
  // caller cannot tell which.
  Host.GetText = [](const std::string& f, const std::string& c) -> std::string {
    platform::Form* form = LoadedForm(f);
    if (form == nullptr) return "";
    platform::Control* control = ControlOf(*form, c);
    return control != nullptr ? control->Text() : "";
  };
}

// Created at the first call and shared by both editing windows, so preparing it for one discards
// the picture made for the other.
platform::CanvasSurface& PreviewBuffer() {
  static platform::CanvasSurface buffer;
  return buffer;
}

void AttachCanvases(std::function<platform::Canvas*(CanvasWindow)> canvasOf,
                    std::function<platform::Form*(CanvasWindow)> formOf) {
  gCanvasOf = std::move(canvasOf);
  gFormOf = std::move(formOf);
  Host.RefreshCanvas = [](CanvasWindow w) {
    if (platform::Canvas* c = gCanvasOf ? gCanvasOf(w) : nullptr) c->Refresh();
  };
  Host.SetPointers = [](CanvasWindow w, Pointer window, Pointer canvas) {
    if (platform::Form* f = gFormOf ? gFormOf(w) : nullptr) f->SetMousePointer(PointerCode(window));
    if (platform::Canvas* c = gCanvasOf ? gCanvasOf(w) : nullptr) c->SetMousePointer(PointerCode(canvas));
  };
  PreviewSurface& p = Host.Preview;
  // The buffer takes over the pixel size and scale of the canvas, so a point drawn in it falls on
  // the same pixel as on the canvas. Cls then removes the last preview.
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
  // The buffer is not on the screen, so there is nothing to refresh; PaintXor brings it to view.
  p.Refresh = [] {};
  // Exclusive-or painting undoes itself: the same picture painted twice at the same place restores
  // the canvas. The buffer must therefore stay unchanged between the two calls.
  p.PaintXor = [](CanvasWindow w, double srcX, double srcY, double width, double height, double dstX,
                  double dstY) {
    platform::Canvas* c = gCanvasOf ? gCanvasOf(w) : nullptr;
    if (c == nullptr) return;
    c->Surface().PaintPicture(PreviewBuffer(), dstX, dstY, width, height, srcX, srcY, width, height,
                              platform::kPaintXor);
    c->Refresh();
  };
}
