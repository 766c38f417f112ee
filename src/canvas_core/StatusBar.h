#pragma once
// The main window's status line: a prompt on the left ("M" stands for the
// drawing name) and a point on the right, in mm with 2 decimals or inches
// with 3, relative to the datum when asked. -9999 leaves a coordinate out.

#include <cstdint>
#include <string>

#include "workfiles/EditSession.h"

constexpr double kNoPoint = -9999.0;

struct StatusTexts {
  std::string Left;
  std::string Right;
};

// The two texts of the line, without drawing them; relative to the
// session's datum when asked.
StatusTexts ComposeStatus(const EditSession& s, const std::string& prompt, double x, double y,
                          std::int16_t relative);
StatusTexts ComposeStatus(const std::string& prompt, double x, double y, std::int16_t relative);
// Clears the status line and draws both texts: the left one at x = 0, the
// right one ending at the right edge, each centred vertically; then shows
// the line on the screen at once, both texts together.
// The session's own status line (ShowToolingStatus is this on the tooling
// session, whose datum is zero).
void ShowStatus(EditSession& s, const std::string& prompt, double x, double y, std::int16_t relative);
void ShowStatus(const std::string& prompt, double x, double y, std::int16_t relative);  // main window
