#pragma once
// What the canvas core needs of the windows: the status line, the menus and
// buttons of the main window, the dialogs it brings back to the front, the
// mouse pointer, the canvas refresh and the beep. The windows fill these
// links when they are created; with a link empty the call does nothing, so
// the canvas core runs and tests without any window.
//
// Controls are named as the main window names them, an indexed control with
// its index in parentheses: "SpecialToolItem(1)", "MPartButton(3)".

#include <functional>
#include <string>

#include "canvas/CanvasRecords.h"

// A status line: a picture box with its own font and user scale.
struct StatusSurface {
  std::function<void()> Clear;
  std::function<double(const std::string&)> TextWidth;
  std::function<double(const std::string&)> TextHeight;
  std::function<double()> ScaleWidth;
  std::function<double()> ScaleHeight;
  std::function<void(double x, double y, const std::string&)> Print;
};

// The off-screen picture of the move preview: it takes the size and user
// scale of a window's canvas, keeps what is drawn into it and is painted
// onto a canvas with an exclusive-or operation, so that painting the same
// image twice at the same place removes it.
struct PreviewSurface {
  std::function<void(CanvasWindow)> Prepare;  // cleared, background, size and scale of the canvas
  std::function<double()> ScaleLeft;
  std::function<double()> ScaleTop;
  std::function<double()> ScaleWidth;
  std::function<double()> ScaleHeight;
  std::function<void()> Refresh;
  // Copies the rectangle (srcX, srcY, width, height) of the buffer to the
  // same size at (dstX, dstY) of the window's canvas, exclusive-or.
  std::function<void(CanvasWindow, double srcX, double srcY, double width, double height, double dstX,
                     double dstY)>
      PaintXor;
};

// Mouse pointers of a window and of its canvas.
enum class Pointer { Default, Hourglass, Crosshair };

struct CanvasHost {
  // The main window's status line.
  StatusSurface Status;
  // The buffer of the move preview.
  PreviewSurface Preview;

  // Menus, items, buttons and frames of the main window.
  std::function<void(const std::string& control, bool on)> SetEnabled;
  std::function<void(const std::string& control, bool on)> SetVisible;
  std::function<void(const std::string& control, bool on)> SetChecked;
  std::function<void(bool on)> SetKeyPreview;
  // The check box "SNAP" of the button bar (value 1 or 0).
  std::function<void(int value)> SetSnapCheck;

  // Dialogs: bring an open dialog to the front modeless, show one modal,
  // move the keyboard focus to one of its controls, write a label.
  std::function<void(const std::string& form)> ShowModeless;
  std::function<void(const std::string& form)> ShowModal;
  std::function<void(const std::string& form, const std::string& control)> FocusControl;
  std::function<void(const std::string& form, const std::string& control, const std::string& text)> SetText;
  std::function<std::string(const std::string& form, const std::string& control)> GetText;

  // The rubber-band line of the main canvas.
  std::function<void(double x1, double y1, double x2, double y2, bool visible)> SetRubberLine;

  // Canvas of a window: pointer of the window and of its canvas, refresh.
  std::function<void(CanvasWindow, Pointer window, Pointer canvas)> SetPointers;
  std::function<void(CanvasWindow)> RefreshCanvas;
  std::function<void()> Beep;
};

// The one instance, filled by the windows.
extern CanvasHost Host;

// Calls of the links that do nothing when a link is empty.
void HostSetEnabled(const std::string& control, bool on);
void HostSetVisible(const std::string& control, bool on);
void HostSetChecked(const std::string& control, bool on);
void HostShowModeless(const std::string& form);
void HostShowModal(const std::string& form);
void HostFocusControl(const std::string& form, const std::string& control);
void HostSetText(const std::string& form, const std::string& control, const std::string& text);
std::string HostGetText(const std::string& form, const std::string& control);
void HostSetPointers(CanvasWindow window, Pointer windowPointer, Pointer canvasPointer);
void HostRefreshCanvas(CanvasWindow window);
void HostBeep();
