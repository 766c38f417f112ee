/*
 * Builds the two texts of a session's status line and draws them through the callbacks in its
 * Links.Status. ComposeStatus only makes the texts, and ShowStatus places them; the overloads
 * without a session use the main one. Coordinates come in as mm and are converted to inches only
 * for display.
 */
#include "canvas_core/StatusBar.h"

#include "workfiles/EditSession.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "workfiles/SessionState.h"

using namespace core;

namespace {

std::string Field(const char* label, double value) {
  if (value == kNoPoint) return "";
  // 50.8 mm shows as 2 in inches.
  const double shown = Machine.InchUnits != 0 ? RoundTo(value / 25.4, 3) : RoundTo(value, 2);
  return std::string(label) + FormatValue(shown, -1);
}

}  // namespace

StatusTexts ComposeStatus(const std::string& prompt, double x, double y, std::int16_t relative) {
  return ComposeStatus(MainSession, prompt, x, y, relative);
}

StatusTexts ComposeStatus(const EditSession& session, const std::string& prompt, double x, double y,
                          std::int16_t relative) {
  if (relative != 0) {
    // A left-out coordinate must skip the shift, or it would no longer equal kNoPoint and Field
    // would print it.
    if (x != kNoPoint) x -= session.DatumOffsetX;
    if (y != kNoPoint) y -= session.DatumOffsetY;
  }
  // The tooling window's line has one blank of margin and names its shape.
  const bool tooling = session.Window == CanvasWindow::Tooling;
  std::string p = Trim(prompt);
  if (p == "M") {
    p = Trim(tooling ? session.ShapeDescription : Drawing.JobName);
    if (p.empty() && !tooling) p = "untitled";
  }
  const char* margin = tooling ? " " : "  ";
  StatusTexts t;
  t.Left = margin + p;
  t.Right = Field("   X : ", x) + Field("   Y : ", y) + margin;
  return t;
}

void ShowStatus(const std::string& prompt, double x, double y, std::int16_t relative) {
  ShowStatus(MainSession, prompt, x, y, relative);
}

void ShowStatus(EditSession& session, const std::string& prompt, double x, double y, std::int16_t relative) {
  const StatusTexts t = ComposeStatus(session, prompt, x, y, relative);
  const StatusSurface& s = session.Links.Status;
  // Without Print nothing happens, not even the clearing.
  if (!s.Print) return;
  if (s.Clear) s.Clear();
  const double width = s.ScaleWidth ? s.ScaleWidth() : 0.0;
  const double height = s.ScaleHeight ? s.ScaleHeight() : 0.0;
  auto textWidth = [&](const std::string& text) { return s.TextWidth ? s.TextWidth(text) : 0.0; };
  auto textHeight = [&](const std::string& text) { return s.TextHeight ? s.TextHeight(text) : 0.0; };
  s.Print(0.0, (height - textHeight(t.Left)) / 2.0, t.Left);
  s.Print(width - textWidth(t.Right), (height - textHeight(t.Right)) / 2.0, t.Right);
  // Shown once with both texts: each repaint at once waits for the screen
  // to take what the window has drawn since.
  if (s.Refresh) s.Refresh();
}
