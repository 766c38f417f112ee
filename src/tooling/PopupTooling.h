#pragma once
// The pop-up Tooling command (PopupToolEntity, tooling/ToolingCommands.h)
// and its end after the associative tooling window it opened has closed.

#include "core/EntityRecord.h"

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
