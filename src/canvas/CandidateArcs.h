#pragma once
// The two candidate arcs of the end-point arc input wait, between the
// dialog's Ok and the choice on the canvas (command 632), as records 1 and
// 2 of a scratch file of their own: a new name for every use and for each
// window, so that one window's choice never reads what the other wrote and
// a choice never finds the arcs of an earlier one.

#include <string>

#include "core/EntityRecord.h"
#include "workfiles/EditSession.h"

// The scratch file of the session's running choice; "" when none runs.
std::string CandidateArcsPath(const EditSession& s);
// Writes the two candidates into a new, empty scratch file (the file of an
// earlier choice of the window is deleted first); false when it cannot be
// written, and then no choice runs.
bool WriteCandidateArcs(EditSession& s, const core::EntityRecord& first, const core::EntityRecord& second);
// Reads the two candidates of the running choice; false when there are none.
bool ReadCandidateArcs(const EditSession& s, core::EntityRecord (&arcs)[2]);
// Ends the choice: its scratch file is deleted.
void DropCandidateArcs(EditSession& s);
