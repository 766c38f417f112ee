#pragma once
// What the modeless command dialogs of the canvas (corners, trims) share:
// the place they take with the geometry input dialogs
// (workfiles/DialogPlaces.h), and their close, which ends the command and
// puts the current point at the end of the drawing's last record.

#include <functional>
#include <string>
#include <string_view>

#include "platform/Controls.h"
#include "platform/Form.h"
#include "workfiles/DialogPlaces.h"
#include "workfiles/EditSession.h"

// Command codes 0, the sheet scan after the last record, the current point
// and the tool path at that record's end, "M" in the status bar and the
// window's menus enabled again.
void EndCommandDialog(EditSession& s);
// The number a text begins with, blanks inside it skipped: "2.5mm" 2.5,
// " - 4" -4, "abc" 0.
double NumberAtStart(std::string_view text);
// The dialog's Undo button at the left, disabled until something is made,
// and its Exit button (also Esc) in a panel at the right, 60 twips above it.
platform::CommandButton& AddUndoAndExit(platform::Panel& background, int undoTop, int panelLeft,
                                        std::function<void()> undoClick, std::function<void()> exitClick);
