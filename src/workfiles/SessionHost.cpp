#include "workfiles/SessionHost.h"

SessionHost MainHost;

void HostCaption(const std::string& caption) {
  if (MainHost.SetCaption) MainHost.SetCaption(caption);
}
void HostChecked(const std::string& control, bool on) {
  if (MainHost.SetChecked) MainHost.SetChecked(control, on);
}
void HostEnabled(const std::string& control, bool on) {
  if (MainHost.SetEnabled) MainHost.SetEnabled(control, on);
}
void HostColour(const std::string& control, long colour) {
  if (MainHost.SetColour) MainHost.SetColour(control, colour);
}
