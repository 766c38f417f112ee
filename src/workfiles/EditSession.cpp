#include "workfiles/EditSession.h"
#include "workfiles/UserSettings.h"

#include "platform/Files.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

namespace {

EditSession MakeSession(CanvasWindow window, int generations, bool carriesDrawing) {
  EditSession s;
  s.Window = window;
  s.GenerationLimit = generations;
  s.CarriesDrawing = carriesDrawing;
  return s;
}

}  // namespace

EditSession MainSession = MakeSession(CanvasWindow::Main, 30, true);
EditSession ToolingSession = MakeSession(CanvasWindow::Tooling, 10, false);

void EditSession::Reset() {
  WindowLinks links = std::move(Links);
  *this = MakeSession(Window, GenerationLimit, CarriesDrawing);
  Links = std::move(links);
}

EditSession& SessionOf(CanvasWindow window) {
  return window == CanvasWindow::Tooling ? ToolingSession : MainSession;
}

EditSession& SessionOfName(const std::string& window) {
  return window == "ITooling" ? ToolingSession : MainSession;
}

platform::RecordFile& WorkFileOf(EditSession& s) {
  if (s.Window == CanvasWindow::Tooling) {
    if (!WorkFiles.ITool.IsOpen() && !Work.DrawIToolStem.empty()) workfiles::OpenToolingWorkFile();
    return WorkFiles.ITool;
  }
  if (!WorkFiles.Main.IsOpen() && !Work.DrawMainStem.empty()) workfiles::OpenMainWorkFile();
  return WorkFiles.Main;
}

std::string WorkStemOf(const EditSession& s) {
  return s.Window == CanvasWindow::Tooling ? Work.DrawIToolStem : Work.DrawMainStem;
}

workfiles::GenerationSet UndoSetOf(const EditSession& s) {
  return {s.Window == CanvasWindow::Tooling ? Work.UntoolPrefix : Work.UndrawPrefix, s.GenerationLimit,
          s.CarriesDrawing};
}

void SetSnap(EditSession& s, std::int16_t on) {
  const std::int16_t before = s.SnapSwitch;
  s.SnapSwitch = on;
  // The main window's switch is a setting of the user's, kept at once.
  if (&s == &MainSession && on != before) WriteSnapSettings();
  if (s.Links.SetChecked) s.Links.SetChecked("SnapItem", on != 0);
  if (s.Links.SetSnapCheck) s.Links.SetSnapCheck(on != 0 ? 1 : 0);
}

void SetSnap(std::int16_t on) { SetSnap(MainSession, on); }

namespace {
const WindowLinks& Main() { return MainSession.Links; }
}  // namespace

void HostSetCaption(const std::string& caption) {
  if (Main().SetCaption) Main().SetCaption(caption);
}
void HostSetEnabled(const std::string& control, bool on) {
  if (Main().SetEnabled) Main().SetEnabled(control, on);
}
void HostSetVisible(const std::string& control, bool on) {
  if (Main().SetVisible) Main().SetVisible(control, on);
}
void HostSetChecked(const std::string& control, bool on) {
  if (Main().SetChecked) Main().SetChecked(control, on);
}
void HostSetColour(const std::string& control, long colour) {
  if (Main().SetColour) Main().SetColour(control, colour);
}
void HostShowModeless(const std::string& form) {
  if (Main().ShowModeless) Main().ShowModeless(form);
}
void HostShowModal(const std::string& form) {
  if (Main().ShowModal) Main().ShowModal(form);
}
void HostFocusControl(const std::string& form, const std::string& control) {
  if (Main().FocusControl) Main().FocusControl(form, control);
}
void HostSetText(const std::string& form, const std::string& control, const std::string& text) {
  if (Main().SetText) Main().SetText(form, control, text);
}
std::string HostGetText(const std::string& form, const std::string& control) {
  return Main().GetText ? Main().GetText(form, control) : std::string();
}
void HostBeep() {
  if (Main().Beep) Main().Beep();
}

void HostSetPointers(CanvasWindow window, Pointer windowPointer, Pointer canvasPointer) {
  const WindowLinks& links = SessionOf(window).Links;
  if (links.SetPointers) links.SetPointers(window, windowPointer, canvasPointer);
}
void HostRefreshCanvas(CanvasWindow window) {
  const WindowLinks& links = SessionOf(window).Links;
  if (links.RefreshCanvas) links.RefreshCanvas(window);
}
void PlaceOverlayRectangle(CanvasWindow window, const std::string& control, double left, double top,
                           double width, double height) {
  const WindowLinks& links = SessionOf(window).Links;
  if (links.PlaceRectangle) links.PlaceRectangle(window, control, left, top, width, height);
}
void PlaceOverlayLine(CanvasWindow window, const std::string& control, double x1, double y1, double x2,
                      double y2) {
  const WindowLinks& links = SessionOf(window).Links;
  if (links.PlaceLine) links.PlaceLine(window, control, x1, y1, x2, y2);
}
void ShowOverlay(CanvasWindow window, const std::string& control, bool visible) {
  const WindowLinks& links = SessionOf(window).Links;
  if (links.ShowOverlay) links.ShowOverlay(window, control, visible);
}

void SessionDrawEntity(EditSession& s, std::int32_t recordNumber, const core::EntityRecord& record,
                       std::int16_t drawMode) {
  if (s.Links.DrawEntity) s.Links.DrawEntity(s.Window, recordNumber, record, drawMode);
}
void DrawWindowEntity(CanvasWindow window, std::int32_t recordNumber, const core::EntityRecord& record,
                      std::int16_t drawMode) {
  const WindowLinks& links = SessionOf(window).Links;
  if (links.DrawEntity) links.DrawEntity(window, recordNumber, record, drawMode);
}
void DrawWindowEntityInView(CanvasWindow window, std::int32_t recordNumber, const core::EntityRecord& record,
                            std::int16_t drawMode) {
  const WindowLinks& links = SessionOf(window).Links;
  if (links.DrawEntityInView) {
    links.DrawEntityInView(window, recordNumber, record, drawMode);
  } else if (links.DrawEntity) {
    links.DrawEntity(window, recordNumber, record, drawMode);
  }
}
void SessionRedraw(EditSession& s, std::int16_t reconnectMoves) {
  if (s.Links.Redraw) s.Links.Redraw(reconnectMoves);
}
void SessionRedrawMarks(EditSession& s, std::int16_t reconnectMoves) {
  if (s.Links.RedrawMarks) {
    s.Links.RedrawMarks(reconnectMoves);
  } else {
    SessionRedraw(s, reconnectMoves);
  }
}
void SessionRedrawChanges(EditSession& s, std::int16_t reconnectMoves) {
  if (s.Links.RedrawChanges) {
    s.Links.RedrawChanges(reconnectMoves);
  } else {
    SessionRedraw(s, reconnectMoves);
  }
}
void SessionDrawSheet(EditSession& s) {
  if (s.Links.DrawSheet) s.Links.DrawSheet();
}
void SessionDisableMenus(EditSession& s) {
  if (s.Links.DisableMenus) s.Links.DisableMenus();
}
void SessionUpdateMenus(EditSession& s, std::int16_t& refresh) {
  if (s.Links.UpdateMenus) s.Links.UpdateMenus(refresh);
}

namespace {
std::string Indexed(const char* name, int index) { return std::string(name) + "(" + std::to_string(index) + ")"; }
}  // namespace

void ShowSnapMarker(CanvasWindow window, int index, double x, double y, std::int16_t show) {
  const std::string a = Indexed("SnapLineA", index);
  const std::string b = Indexed("SnapLineB", index);
  if (show != 0) {
    PlaceOverlayLine(window, a, x - 2, y - 2, x + 2, y + 2);
    PlaceOverlayLine(window, b, x + 2, y - 2, x - 2, y + 2);
    ShowOverlay(window, a, true);
    ShowOverlay(window, b, true);
  } else {
    ShowOverlay(window, a, false);
    ShowOverlay(window, b, false);
  }
}

void HideSnapMarkers(CanvasWindow window) {
  EditSession& s = SessionOf(window);
  for (int k = 1; k <= 6; ++k) {
    ShowOverlay(window, Indexed("SnapLineA", k), false);
    ShowOverlay(window, Indexed("SnapLineB", k), false);
    s.StepPoints[static_cast<std::size_t>(k)] = StepPoint{-99.0f, -99.0f, 0};
  }
  s.StepPointsShown = 0;
}
