/*
 * Passes the canvas core's calls on to the windows through the links in Host, testing each link
 * first because calling an empty std::function throws. SetKeyPreview, SetSnapCheck, SetRubberLine,
 * Status and Preview have no wrapper here, so code that uses those directly has to make the same
 * test itself.
 */
#include "canvas/CanvasHost.h"

CanvasHost Host;

void HostSetEnabled(const std::string& control, bool on) {
  if (Host.SetEnabled) Host.SetEnabled(control, on);
}
void HostSetVisible(const std::string& control, bool on) {
  if (Host.SetVisible) Host.SetVisible(control, on);
}
void HostSetChecked(const std::string& control, bool on) {
  if (Host.SetChecked) Host.SetChecked(control, on);
}
void HostShowModeless(const std::string& form) {
  if (Host.ShowModeless) Host.ShowModeless(form);
}
void HostShowModal(const std::string& form) {
  if (Host.ShowModal) Host.ShowModal(form);
}
void HostFocusControl(const std::string& form, const std::string& control) {
  if (Host.FocusControl) Host.FocusControl(form, control);
}
void HostSetText(const std::string& form, const std::string& control, const std::string& text) {
  if (Host.SetText) Host.SetText(form, control, text);
}
// With the link empty the result is "", which a caller cannot tell from a control without text.
std::string HostGetText(const std::string& form, const std::string& control) {
  return Host.GetText ? Host.GetText(form, control) : std::string();
}
void HostSetPointers(CanvasWindow window, Pointer windowPointer, Pointer canvasPointer) {
  if (Host.SetPointers) Host.SetPointers(window, windowPointer, canvasPointer);
}
void HostRefreshCanvas(CanvasWindow window) {
  if (Host.RefreshCanvas) Host.RefreshCanvas(window);
}
void HostBeep() {
  if (Host.Beep) Host.Beep();
}
