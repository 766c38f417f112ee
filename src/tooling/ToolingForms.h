#pragma once
// The tooling dialogs (all modal): punch and pattern, line, arc, circle,
// single-D, double-D, obround, rad-rect and rectangle tooling. Each reads
// Command.CurrentEntity, MainSession.InputMode and MainSession.ApplyFlag,
// and on Ok leaves the chosen tool (and pierce tool and leads) in
// Command.CurrentEntity. Its result tells whether it was accepted: the
// caller writes a record back only then, and a cancelled dialog leaves
// CurrentEntity as it was when the dialog opened.
//
// Every tooling dialog is built on the tooling frame (ToolingFrame.h).

#include <string>

#include "workfiles/EditSession.h"

enum class ToolingResult { Accepted, Cancelled };

// A row of the tooling dialog table: the form name and its opener.
struct ToolingDialog {
  const char* Form;
  ToolingResult (*Open)();
};

// Opens the tooling dialog with the form name; a name that is not in the
// table opens nothing and is reported as unbuilt.
ToolingResult ShowToolingForm(const std::string& form);
// The same for a window: on the tooling session the associative tooling
// window's twin ("IT" and the name) opens.
ToolingResult ShowToolingForm(EditSession& s, const std::string& form);

ToolingResult ShowPtnTol();
ToolingResult ShowLineTol();
ToolingResult ShowArcTol();
ToolingResult ShowCircTol();
ToolingResult ShowSngldTol();
ToolingResult ShowDbldTol();
ToolingResult ShowObrndTol();
ToolingResult ShowRdRctTol();
ToolingResult ShowRectTol1();

// The line and arc tooling dialogs of a window's profile dialog (their
// Tooling button): on the main session LineTol and ArcTol, on the tooling
// session the associative tooling window's twins ITLineTol and ITArcTol,
// which read ToolingSession.ApplyFlag.
ToolingResult ShowLineTol(EditSession& s);
ToolingResult ShowArcTol(EditSession& s);
// The punch tooling dialog of a window: PtnTol, or ITPtnTol on the tooling
// session (pierce tools, punches and patterns).
ToolingResult ShowPtnTol(EditSession& s);
// The shape tooling dialogs of a window: on the tooling session the
// associative tooling window's twins (ITObrndTol ...).
ToolingResult ShowObrndTol(EditSession& s);
ToolingResult ShowRdRctTol(EditSession& s);
// The tooling dialog with the form name for a window's dialog; the dialogs
// without a twin are those of the main window.
ToolingResult ShowToolingForm(EditSession& s, const std::string& form);
// The circle, single-D and double-D tooling dialogs of a window: CircTol,
// SngldTol, DbldTol, or on the tooling session ITCircTol, ITSngldTol,
// ITDbldTol.
ToolingResult ShowCircTol(EditSession& s);
ToolingResult ShowSngldTol(EditSession& s);
ToolingResult ShowDbldTol(EditSession& s);
// The rectangle tooling dialog of a window (RectTol1, or ITRectTol1 on the
// tooling session), and its second-tool dialog (RectTol2, ITRectTol2), which
// RectTol1's "Setup" opens; a Cancel of RectTol2 in the Apply mode clears
// CurrentEntity.Pierce.
ToolingResult ShowRectTol1(EditSession& s);
ToolingResult ShowRectTol2(EditSession& s);
