/*
 * Fills a session's link callbacks with lambdas that reach one window's menus, controls, canvas
 * overlays, status bar and dialogs by name. AttachWindowLinks runs the three attaching steps for a
 * window, and each step writes its own group of callbacks into s.Links. Names are text such as
 * "SnapShape(3)", split into name and index and looked up when a callback runs, not when it is
 * attached. The lambdas keep plain pointers to the form, so the form must live as long as the
 * session may call its links. A name that the window lacks is recorded, while a dialog that is not
 * loaded makes its callback do nothing or answer zero, false or an empty text.
 */
#include "itool/WindowLinks.h"

#include <cstdlib>

#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/CanvasSurface.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "platform/Menu.h"
#include "multipart/PartWindow.h"

namespace {

// Walks the loaded forms and returns the first whose name matches exactly, case included; null
// when no such form is loaded.
platform::Form* LoadedForm(const std::string& name) {
  for (platform::Form* f : platform::LoadedForms()) {
    if (f->Name() == name) return f;
  }
  return nullptr;
}

// A plain name is searched with index -1, an array element such as "Name(2)" with index 2; the
// result can be null and callers test it.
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
    // Every pointer other than the hourglass and the crosshair ends as the default one.
    default: return platform::PointerDefault;
  }
}

// A window's dialogs: its own twin under the prefix first, then the plain
// name (the dialogs both windows share, such as "MeasureForm").
struct DialogFinder {
  // When empty, dialogs are looked up by their plain name only.
  std::string Prefix;
  // The form handed to Show and ShowModal as the dialog's owner; not owned here.
  platform::Form* Owner = nullptr;

  // With the prefix "IT", the name "MeasureForm" is tried as "ITMeasureForm" and then as
  // "MeasureForm". The search runs anew at each call, so a dialog loaded after the links were
  // attached is still found, and no pointer to an unloaded one is kept.
  platform::Form* operator()(const std::string& name) const {
    // A name that already starts with the prefix is not prefixed a second time.
    if (!Prefix.empty() && name.rfind(Prefix, 0) != 0) {
      if (platform::Form* own = LoadedForm(Prefix + name)) return own;
    }
    return LoadedForm(name);
  }
};

}  // namespace

// Splits "SnapShape(3)" into "SnapShape" and 3. A text without an opening bracket, or not ending
// in a closing one, is taken whole as the name with index -1, which stands for no index.
void SplitControlName(const std::string& text, std::string& name, int& index) {
  const std::size_t open = text.find('(');
  if (open == std::string::npos || text.empty() || text.back() != ')') {
    name = text;
    index = -1;
    return;
  }
  name = text.substr(0, open);
  // The conversion stops at the closing bracket, so "3)" reads as 3. Brackets without a number
  // give 0, not -1.
  index = std::atoi(text.substr(open + 1).c_str());
}

// Looks among the menus and controls first, then among the overlays of the "Draw" canvas; a form
// without that canvas can only match by menu or control.
bool WindowHas(platform::Form& form, const std::string& name) {
  if (MenuOf(form, name) != nullptr || ControlOf(form, name) != nullptr) return true;
  platform::Canvas* draw = form.Get<platform::Canvas>("Draw");
  if (draw == nullptr) return false;
  if (name == "Draw") return true;
  // A colour goes to every overlay of an array named without an index.
  for (int id = 0; id < draw->OverlayCount(); ++id) {
    const std::string& overlay = draw->Overlay(id).name;
    // The bracket is part of the compared text, so "SnapLineA" matches "SnapLineA(1)" but would
    // not match a longer name that merely begins the same way.
    if (overlay == name || overlay.rfind(name + "(", 0) == 0) return true;
  }
  return false;
}

// One list for the tooling window and one for any other window value. Both last for the whole
// program and are returned by reference; callers append to them, and a name that fails repeatedly
// is listed once for each failure.
std::vector<std::string>& UnresolvedControlNames(CanvasWindow window) {
  static std::vector<std::string> main;
  static std::vector<std::string> tooling;
  return window == CanvasWindow::Tooling ? tooling : main;
}

// Gives the canvas the overlays that the links later find by name, so it has to run before they
// are placed, shown or coloured. It does not look for existing ones: a second call on the same
// canvas would add every name again.
void AddCanvasOverlays(platform::Canvas& draw) {
  auto add = [&draw](const std::string& name, int kind) {
    platform::CanvasOverlay o;
    o.kind = kind;
    // Overlays made through this helper start hidden and appear once a link shows them.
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
    // Four zones of 12 rectangles make 48 overlays, "ClampZoneRectA(1)" to "ClampZoneRectD(12)".
    for (int i = 1; i <= 12; ++i) add(std::string(zone) + "(" + std::to_string(i) + ")", platform::kOverlayRectangle);
  }
  // Each of the six indexes has a circle and two lines, 18 overlays in all, so one index addresses
  // the three parts together.
  for (int i = 1; i <= 6; ++i) {
    add("SnapShape(" + std::to_string(i) + ")", platform::kOverlayCircle);
    add("SnapLineA(" + std::to_string(i) + ")", platform::kOverlayLine);
    add("SnapLineB(" + std::to_string(i) + ")", platform::kOverlayLine);
  }
}

// The canvas functions given here ignore their window argument: whichever window the caller names,
// the work goes to this form and its "Draw" canvas. The form also becomes the owner of the
// dialogs.
void AttachWindowLinks(EditSession& s, platform::Form& form, const std::string& dialogPrefix) {
  AttachWindowControls(s, form);
  AttachDialogLinks(s, dialogPrefix, &form);
  platform::Form* f = &form;
  AttachCanvasLinks(
      s, [f](CanvasWindow) { return f->Get<platform::Canvas>("Draw"); }, [f](CanvasWindow) { return f; });
}

void AttachWindowControls(EditSession& s, platform::Form& form) {
  platform::Form* cam = &form;
  // Copied now, so s.Window must be set before the links are attached; it selects the list that
  // takes unresolved names.
  const CanvasWindow window = s.Window;
  // A name the window does not have is a fault of its caller: it is
  // recorded, so that it cannot go unnoticed as a silent no-op.
  auto check = [cam, window](const std::string& c) {
    if (!WindowHas(*cam, c)) UnresolvedControlNames(window).push_back(c);
  };
  auto draw = [cam]() { return cam->Get<platform::Canvas>("Draw"); };
  WindowLinks& links = s.Links;
  // Each name is looked for once: a menu or control found is the window's,
  // any other is checked.
  links.SetEnabled = [cam, check](const std::string& c, bool on) {
    // Menus are tried before controls, so a menu wins when both carry the same name.
    if (platform::Menu* menu = MenuOf(*cam, c)) {
      menu->SetEnabled(on);
    } else if (platform::Control* control = ControlOf(*cam, c)) {
      control->SetEnabled(on);
    } else {
      check(c);
    }
  };
  links.SetVisible = [cam, draw, check](const std::string& c, bool on) {
    if (platform::Menu* menu = MenuOf(*cam, c)) {
      menu->SetVisible(on);
    } else if (platform::Control* control = ControlOf(*cam, c)) {
      control->SetVisible(on);
    } else {
      // An overlay is a valid target here, and the check knows overlays too, so only a name that
      // is neither menu, control nor overlay is recorded.
      check(c);
      if (platform::Canvas* d = draw()) {
        const int id = d->FindOverlay(c);
        if (id >= 0) d->ShowOverlay(id, on);
      }
    }
  };
  links.SetChecked = [cam, check](const std::string& c, bool on) {
    if (platform::Menu* menu = MenuOf(*cam, c)) {
      menu->SetChecked(on);
    } else if (platform::Control* control = ControlOf(*cam, c)) {
      // Only a check box takes the value; a control of another kind is left as it is.
      if (auto* box = dynamic_cast<platform::CheckBox*>(control)) box->SetValue(on ? 1 : 0);
    } else {
      check(c);
    }
  };
  links.SetKeyPreview = [cam](bool on) { cam->SetKeyPreview(on); };
  links.SetSnapCheck = [cam](int value) {
    if (auto* box = cam->Get<platform::CheckBox>("SnapCheck")) box->SetValue(value);
  };
  // The line is moved before its visibility is set, so it does not show up at its former place.
  // Without a canvas or the overlay the id is -1 and nothing happens.
  links.SetRubberLine = [draw](double x1, double y1, double x2, double y2, bool visible) {
    platform::Canvas* d = draw();
    const int id = d != nullptr ? d->FindOverlay("ElastiLine") : -1;
    if (id < 0) return;
    d->MoveLineOverlay(id, x1, y1, x2, y2);
    d->ShowOverlay(id, visible);
  };
  links.Beep = [] { platform::Beep(); };
  links.OpenPopupMenu = [cam, check](const std::string& menu) {
    // The check also accepts controls and overlays, so the menu is looked up separately before it
    // is opened.
    check(menu);
    if (platform::Menu* popup = MenuOf(*cam, menu)) cam->PopupMenu(*popup);
  };
  // The status bar is itself a canvas; a window without one leaves the session's status callbacks
  // as they were.
  if (auto* status = form.Get<platform::Canvas>("StatusBar")) AttachStatusBar(s, *status);

  links.SetCaption = [cam](const std::string& caption) { cam->SetCaption(caption); };
  // "Draw" is the canvas's background; any other name is an overlay, or
  // every overlay of an array ("SnapLineA" names 1 to 6), whose border takes
  // the colour.
  links.SetColour = [draw, check](const std::string& c, long colour) {
    check(c);
    platform::Canvas* d = draw();
    if (d == nullptr) return;
    if (c == "Draw") {
      // The drawing surface and the canvas control each hold a background colour, and both are set
      // to keep them the same.
      d->Surface().SetBackColor(colour);
      d->SetBackColor(colour);
      return;
    }
    for (int id = 0; id < d->OverlayCount(); ++id) {
      const std::string& name = d->Overlay(id).name;
      if (name == c || name.rfind(c + "(", 0) == 0) {
        // The overlay is copied, changed and put back whole, so its place, style and visibility
        // stay. The loop goes on after a match because an array has several elements.
        platform::CanvasOverlay o = d->Overlay(id);
        o.borderColour = colour;
        d->SetOverlay(id, o);
      }
    }
  };
}

// Measuring and printing use the same surface, so text widths and the scale sizes can be compared
// when a text is laid out. The canvas must outlive the links.
void AttachStatusBar(EditSession& s, platform::Canvas& statusBar) {
  platform::Canvas* bar = &statusBar;
  StatusSurface& status = s.Links.Status;
  status.Clear = [bar] { bar->Surface().Cls(); };
  status.TextWidth = [bar](const std::string& t) { return bar->Surface().TextWidth(t); };
  status.TextHeight = [bar](const std::string& t) { return bar->Surface().TextHeight(t); };
  status.ScaleWidth = [bar] { return bar->Surface().ScaleWidth(); };
  status.ScaleHeight = [bar] { return bar->Surface().ScaleHeight(); };
  status.Print = [bar](double x, double y, const std::string& t) {
    platform::CanvasSurface& surface = bar->Surface();
    // PrintText takes no position of its own, so the current point is set first.
    surface.SetCurrentX(x);
    surface.SetCurrentY(y);
    surface.PrintText(t);
  };
  status.Refresh = [bar] { bar->Refresh(); };
}

// Each lambda holds its own copy of the finder, so the prefix need not outlive this call, but the
// owner form must. Only loaded dialogs are found; no callback loads one.
void AttachDialogLinks(EditSession& s, const std::string& dialogPrefix, platform::Form* owner) {
  const DialogFinder find{dialogPrefix, owner};
  WindowLinks& links = s.Links;
  links.ShowModeless = [find](const std::string& f) {
    if (platform::Form* form = find(f)) form->Show(find.Owner);
  };
  links.ShowModal = [find](const std::string& f) {
    if (platform::Form* form = find(f)) form->ShowModal(find.Owner);
  };
  links.FocusControl = [find](const std::string& f, const std::string& c) {
    platform::Form* form = find(f);
    if (form == nullptr) return;
    // Shown first, since a control in a hidden window cannot take the focus. The dialog is shown
    // even when the control is not found.
    form->Show(find.Owner);
    if (platform::Control* control = ControlOf(*form, c)) control->SetFocus();
  };
  links.SetText = [find](const std::string& f, const std::string& c, const std::string& text) {
    platform::Form* form = find(f);
    if (form == nullptr) return;
    if (platform::Control* control = ControlOf(*form, c)) control->SetText(text);
  };
  // A 0 can mean an unchecked box, an unselected option, another kind of control, or a missing
  // control or dialog; the casts give null for a null control, so the last case needs no test of
  // its own.
  links.GetValue = [find](const std::string& f, const std::string& c) -> int {
    platform::Form* form = find(f);
    platform::Control* control = form != nullptr ? ControlOf(*form, c) : nullptr;
    if (auto* box = dynamic_cast<platform::CheckBox*>(control)) return box->Value();
    if (auto* option = dynamic_cast<platform::OptionButton*>(control)) return option->Value() ? 1 : 0;
    return 0;
  };
  links.SetValue = [find](const std::string& f, const std::string& c, int value) {
    platform::Form* form = find(f);
    platform::Control* control = form != nullptr ? ControlOf(*form, c) : nullptr;
    // A check box gets the number unchanged, an option button only whether it is nonzero: 2
    // arrives as 2 in the first and as selected in the second.
    if (auto* box = dynamic_cast<platform::CheckBox*>(control)) box->SetValue(value);
    if (auto* option = dynamic_cast<platform::OptionButton*>(control)) option->SetValue(value != 0);
  };
  links.SetControlVisible = [find](const std::string& f, const std::string& c, bool visible) {
    platform::Form* form = find(f);
    if (platform::Control* control = form != nullptr ? ControlOf(*form, c) : nullptr) control->SetVisible(visible);
  };
  links.SetControlEnabled = [find](const std::string& f, const std::string& c, bool enabled) {
    platform::Form* form = find(f);
    if (platform::Control* control = form != nullptr ? ControlOf(*form, c) : nullptr) control->SetEnabled(enabled);
  };
  links.SetDialogButtons = [find](const std::string& f, const std::string& ok, const std::string& cancel) {
    platform::Form* form = find(f);
    if (form == nullptr) return;
    // A name that is missing or not a command button passes null as the button.
    form->SetDefaultButton(dynamic_cast<platform::CommandButton*>(ControlOf(*form, ok)));
    form->SetCancelButton(dynamic_cast<platform::CommandButton*>(ControlOf(*form, cancel)));
  };
  links.ControlEnabled = [find](const std::string& f, const std::string& c) {
    platform::Form* form = find(f);
    platform::Control* control = form != nullptr ? ControlOf(*form, c) : nullptr;
    // A missing control answers false, just as a disabled one does.
    return control != nullptr && control->Enabled();
  };
  links.FormVisible = [find](const std::string& f) {
    platform::Form* form = find(f);
    return form != nullptr && form->Visible();
  };
  links.OpenFormPopupMenu = [find](const std::string& f, const std::string& menu, int x, int y) {
    platform::Form* form = find(f);
    platform::Menu* popup = form != nullptr ? MenuOf(*form, menu) : nullptr;
    if (popup != nullptr) form->PopupMenu(*popup, x, y);
  };
  links.SetFormMenuItem = [find](const std::string& f, const std::string& item, int visible, int checked) {
    platform::Form* form = find(f);
    platform::Menu* menu = form != nullptr ? MenuOf(*form, item) : nullptr;
    if (menu == nullptr) return;
    // A negative number leaves that property alone: visible -1 with checked 1 sets the check mark
    // and does not touch the visibility.
    if (visible >= 0) menu->SetVisible(visible != 0);
    if (checked >= 0) menu->SetChecked(checked != 0);
  };
  links.GetText = [find](const std::string& f, const std::string& c) -> std::string {
    platform::Form* form = find(f);
    if (form == nullptr) return "";
    platform::Control* control = ControlOf(*form, c);
    return control != nullptr ? control->Text() : "";
  };
}

// Both functions are copied into the lambdas and asked at each call, so they may answer
// differently for each window or return null. An empty function is tested before use, because
// calling it would throw.
void AttachCanvasLinks(EditSession& s, std::function<platform::Canvas*(CanvasWindow)> canvasOf,
                       std::function<platform::Form*(CanvasWindow)> formOf) {
  WindowLinks& links = s.Links;
  links.RefreshCanvas = [canvasOf](CanvasWindow w) {
    if (platform::Canvas* c = canvasOf ? canvasOf(w) : nullptr) c->Refresh();
  };
  links.SetPointers = [canvasOf, formOf](CanvasWindow w, Pointer window, Pointer canvas) {
    // The window and its canvas take separate pointers, and either is set even when the other is
    // absent.
    if (platform::Form* f = formOf ? formOf(w) : nullptr) f->SetMousePointer(PointerCode(window));
    if (platform::Canvas* c = canvasOf ? canvasOf(w) : nullptr) c->SetMousePointer(PointerCode(canvas));
  };
  // The overlays the renderer places, each on the canvas of its window.
  auto overlayOf = [canvasOf](CanvasWindow w, const std::string& control, platform::Canvas*& canvas) {
    // Returns -1 when there is no canvas, so an id of 0 or more also proves that the canvas
    // pointer is set; the three callbacks below rely on this and test the id alone.
    canvas = canvasOf ? canvasOf(w) : nullptr;
    return canvas != nullptr ? canvas->FindOverlay(control) : -1;
  };
  links.PlaceRectangle = [overlayOf](CanvasWindow w, const std::string& control, double left, double top,
                                     double width, double height) {
    platform::Canvas* c = nullptr;
    const int id = overlayOf(w, control, c);
    // Rectangles go by corner and size, whereas the line callback below passes two end points.
    if (id >= 0) c->MoveShapeOverlay(id, left, top, width, height);
  };
  links.PlaceLine = [overlayOf](CanvasWindow w, const std::string& control, double x1, double y1, double x2,
                                double y2) {
    platform::Canvas* c = nullptr;
    const int id = overlayOf(w, control, c);
    if (id >= 0) c->MoveLineOverlay(id, x1, y1, x2, y2);
  };
  links.ShowOverlay = [overlayOf](CanvasWindow w, const std::string& control, bool visible) {
    platform::Canvas* c = nullptr;
    const int id = overlayOf(w, control, c);
    if (id >= 0) c->ShowOverlay(id, visible);
  };
  links.YieldToEvents = [] { platform::YieldToEvents(); };
}
