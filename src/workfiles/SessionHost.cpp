#include "workfiles/SessionHost.h"

#include "canvas/CanvasHost.h"

SessionHost MainHost;

void HostCaption(const std::string& caption) {
  if (MainHost.SetCaption) MainHost.SetCaption(caption);
}
// Menu ticks and states go through the canvas core's links of the main
// window when these are not filled, so the window fills one set.
void HostChecked(const std::string& control, bool on) {
  if (MainHost.SetChecked) MainHost.SetChecked(control, on);
  else if (Host.SetChecked) Host.SetChecked(control, on);
}
void HostEnabled(const std::string& control, bool on) {
  if (MainHost.SetEnabled) MainHost.SetEnabled(control, on);
  else if (Host.SetEnabled) Host.SetEnabled(control, on);
}
void HostColour(const std::string& control, long colour) {
  if (MainHost.SetColour) MainHost.SetColour(control, colour);
}
