#pragma once
// The pop-up Tooling command (PopupToolEntity, tooling/ToolingCommands.h)
// and its end after the associative tooling window it opened has closed.

#include "core/EntityRecord.h"
#include "workfiles/EditSession.h"

// After an accepted profile-cut ("P") tooling of a line or arc profile: the
// pierce tool becomes a Punch at the lead-in's start in `punch` when the
// pierce flag is set, and the profile loses its pierce tool and flag.
void SettleProfileLeads(core::EntityRecord& entity, core::EntityRecord& punch);
// The same for a shape (151 to 156): its straight leads take the shape's
// angle and, inside it, a length that stays within the shape.
void SettleShapeLeads(core::EntityRecord& entity, core::EntityRecord& punch);

// The end of the command after the associative tooling window it waited for
// has closed: the shape the window handed back in Command.CurrentEntity is
// written into the picked record when it carries tooling (else the record is
// only drawn again), the command ends, and the tools in use are built again.
void ReturnPopupTooling();

// Writes the new tooling in Command.CurrentEntity over the window's picked
// record (`asRead` as it was), under one undo checkpoint, when it carries a
// tool: the pierce punch of a profile-cut entity stands just before it,
// taking the place of the one written for its old tooling, and an old
// pierce punch that the new tooling no longer needs goes. Without a tool the
// record is only drawn again.
void WritePopupTooling(EditSession& s, const core::EntityRecord& asRead, const core::EntityRecord& punch);

// The pop-up Tooling of the tooling window (and of its path dialog) on
// ToolingSession.PickedEntity: the IT tooling dialog of the record's type,
// modal (Apply mode for an untooled record), and on Ok the write-back above
// with the straight leads of the profile head completed. The session's
// EditingExisting, InputMode and ApplyFlag are 0 afterwards and its
// PickedCopy and Command.CurrentEntity cleared; the caller keeps or drops
// the pick.
void EditToolingOfPickedEntity(EditSession& s);
