#pragma once
// Routines of the subsystems above the input dialogs that the input dialogs
// call: the tooling dialog behind a profile dialog's Tooling button and the
// tools-in-use lists rebuilt when such a dialog closes, which the tool
// library side fills at start-up (InstallToolingLinks), and the bend line
// dialog of the table of input dialogs, which the bends subsystem fills
// (InstallBendLinks). An empty link does the least, as said below. A test
// sets a link to stand in for a tooling dialog.

#include <functional>
#include <string>

#include "workfiles/EditSession.h"

// Line and Arc: the profile tooling dialog of the frame's Tooling button;
// Shape: a cut-out dialog's own Tooling button.
enum class ProfileKind { Line, Arc, Shape };

struct InputLinkSet {
  // Shows the line or arc tooling dialog of the session's window modally on
  // Command.CurrentEntity; true when it was accepted. Empty: the dialog is
  // reported as unbuilt and counts as cancelled.
  std::function<bool(EditSession&, ProfileKind)> ShowProfileTooling;
  // Shows the punch and pattern tooling dialog of the session's window
  // modally on Command.CurrentEntity; true when it was accepted. Empty: the
  // dialog is reported as unbuilt and counts as cancelled.
  std::function<bool(EditSession&)> ShowPunchTooling;
  // Shows the named tooling dialog of a cut-out ("CircTol", "SngldTol",
  // "DbldTol", "ObrndTol", "RdRctTol", "RectTol1") modally on
  // Command.CurrentEntity; true when it was accepted. Empty: the dialog is
  // reported as unbuilt and counts as cancelled.
  std::function<bool(EditSession&, const std::string& form)> ShowShapeTooling;
  // Opens the associative tooling window on Command.CurrentEntity for the
  // caller named by the tag and returns when it has closed (the shape back
  // in CurrentEntity, with its associative tooling after Ok). Empty: the
  // window is reported as unbuilt and nothing is tooled.
  std::function<void(EditSession&, const std::string& tag)> ToolInAssociativeWindow;
  // Rebuilds the tools-in-use lists of the main and the tooling drawing.
  // Empty: nothing is rebuilt.
  std::function<void()> RebuildToolsInUse;
  // Opens the main window's bend line dialog (bends/BendForms.h). Empty:
  // the dialog is reported as unbuilt and ended as one.
  std::function<void()> ShowBendForm;

  void Reset() { *this = InputLinkSet{}; }
};

extern InputLinkSet InputLinks;
