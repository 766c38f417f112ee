#pragma once
// The pop-up Tooling command (PopupToolEntity, tooling/ToolingCommands.h)
// and what the associative tooling window calls when it closes.

#include "core/EntityRecord.h"

// After an accepted profile-cut ("P") tooling of a line or arc profile: the
// pierce tool becomes a Punch at the lead-in's start in `punch` when the
// pierce flag is set, and the profile loses its pierce tool and flag.
void SettleProfileLeads(core::EntityRecord& entity, core::EntityRecord& punch);
// The same for a shape (151 to 156): its straight leads take the shape's
// angle and, inside it, a length that stays within the shape.
void SettleShapeLeads(core::EntityRecord& entity, core::EntityRecord& punch);

// The closing of the associative tooling window opened by the command: the
// new tooling in Command.CurrentEntity is written into the picked record,
// the command ends, and the tools in use are built again.
void ReturnPopupTooling();
