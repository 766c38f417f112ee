#pragma once
// Rewriting a drawing in tool order: within each reposition group (the
// records between two Reposition or Flip / Rotate records) the tooled
// records go out in the order of the job tool list's rows, an index-ordered
// row's records in the order of its index angles, and otherwise in their
// old order; an untooled record travels with the tooled record before it.
// Index-ordered rectangles on auto-index stations are split first and the
// index angles of auto-index tools normalised.
//
// The new order is built in memory, written whole to a scratch file and
// takes the work file's place by a rename: a failure leaves the drawing as
// it was. The bend association files are renumbered once, and the change
// is one undo step.

#include "tooling/JobToolList.h"
#include "workfiles/EditSession.h"

// One entry of the tool order: a row's tool, with the index angle it takes
// when `Tooled` is -1 (the row is index-ordered).
using ToolOrderEntry = core::ToolingBlock;

// The entries of the rows, top row first.
std::vector<ToolOrderEntry> BuildToolOrderList(const JobToolList& list);

// Applies the order of the list to the session's drawing. On the main
// drawing the bend lines then stand first (in their old order) and the bend
// association files follow the records; the tooling drawing has neither.
// False when the undo checkpoint ("Disk Error !" said) or the new order
// could not be written (the drawing and its undo steps are then as
// they were).
bool ApplyToolOrder(EditSession& s, const JobToolList& list);
