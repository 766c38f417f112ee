#pragma once
// The lead frame of the tooling dialogs: fills the lead-in and lead-out
// controls from the entity being tooled and from the remembered lead
// defaults, when the profile head is chosen as the tool. Controls only; the
// entity is not changed.
//
// Control names the dialogs carry: LeadInOption(0..3), LineInFrame,
// LineInBox(1) length and (2) angle (shape dialogs: one LineInBox, the
// length), ArcInFrame, ArcInBox (radius), ArcInOption(1) "Left" and (2)
// " Right"; the same with "Out" for the lead-out.

#include <string>

#include "core/EntityRecord.h"

namespace platform {
class Form;
}

// Line and arc tooling dialogs: line profiles (120) and auto-cut lines
// (521, 522) as lines, arc profiles (130) as arcs; other types change
// nothing.
void ShowProfileLeads(platform::Form& dialog, const core::EntityRecord& entity);
// Shape tooling dialogs (line leads only; the type is not tested).
void ShowShapeLeads(platform::Form& dialog, const core::EntityRecord& entity);

namespace workfiles {

// A length as the lead boxes show it: mm, or inches (value / 25.4 rounded
// to 4 decimals, halves to even) when InchUnits is set; no trailing zeros.
std::string LeadLengthText(float millimetres);
// An angle in degrees as the boxes show it (never converted).
std::string LeadAngleText(double degrees);

// The default lead angles of a line or arc profile: pointing back along the
// profile at its start and forward at its end; and whether the default arc
// side is the right one.
struct DefaultLeadAngles {
  double In = 0;
  double Out = 0;
  bool RightSide = false;
};
bool ProfileLeadAngles(const core::EntityRecord& entity, DefaultLeadAngles& angles);

}  // namespace workfiles
