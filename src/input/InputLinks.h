#pragma once
// Routines of the tool library side (a layer above the input dialogs) that
// the input dialogs call: the tooling dialog behind a profile dialog's
// Tooling button and the tools-in-use lists rebuilt when such a dialog
// closes. The tool library side fills them at start-up
// (InstallToolingLinks); an empty link does the least, as said below. A
// test sets a link to stand in for a tooling dialog.

#include <functional>

#include "workfiles/EditSession.h"

enum class ProfileKind { Line, Arc };

struct InputLinkSet {
  // Shows the line or arc tooling dialog of the session's window modally on
  // Command.CurrentEntity; true when it was accepted. Empty: the dialog is
  // reported as unbuilt and counts as cancelled.
  std::function<bool(EditSession&, ProfileKind)> ShowProfileTooling;
  // Shows the punch tooling dialog of the session's window modally on
  // Command.CurrentEntity (the punch and pattern dialogs' Tooling button);
  // true when it was accepted. Empty: counts as cancelled.
  std::function<bool(EditSession&)> ShowPunchTooling;
  // Rebuilds the tools-in-use lists of the main and the tooling drawing.
  // Empty: nothing is rebuilt.
  std::function<void()> RebuildToolsInUse;

  void Reset() { *this = InputLinkSet{}; }
};

extern InputLinkSet InputLinks;
