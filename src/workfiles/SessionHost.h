#pragma once
// What start-up, the new drawing, the colours and the per-user settings set
// on the main window: its caption, menu ticks and states, and the colours of
// its canvas controls. The main window fills these links when it is built;
// with a link empty the call does nothing, so the work-file code runs and is
// tested without any window. Menu ticks and states fall back to the canvas
// core's links (canvas/CanvasHost.h) when these two are empty.
//
// Controls are named as the main window names them, an indexed control with
// its index in parentheses: "CoordSysItem(1)", "ShowItem(4)".

#include <functional>
#include <string>

struct SessionHost {
  std::function<void(const std::string& caption)> SetCaption;
  std::function<void(const std::string& control, bool on)> SetChecked;
  std::function<void(const std::string& control, bool on)> SetEnabled;
  // Back colour of the canvas "Draw", border colour of the line and shape
  // controls on it; colours as red + 256 green + 65536 blue.
  std::function<void(const std::string& control, long colour)> SetColour;
};

extern SessionHost MainHost;

// Calls through the links, doing nothing when a link is empty.
void HostCaption(const std::string& caption);
void HostChecked(const std::string& control, bool on);
void HostEnabled(const std::string& control, bool on);
void HostColour(const std::string& control, long colour);
