#pragma once
// The lead preview of the associative tooling window's lead editing dialog
// (LeadForm): fills the dialog for a picked point of a line or arc and draws
// on the tooling canvas the lead-in, lead-out and pierce punch that the
// dialog's values give. Both leads meet the profile at the picked point.

#include <cstdint>

#include "core/EntityRecord.h"

namespace platform {
class Form;
}

// picked: 1 the start point Points(1), 2 the middle point Points(2), 0 for
// the dialog's load (with a cleared record: fills the dialog from the lead
// editing defaults and draws nothing). compensation: of the shape being
// tooled (1 outside, -1 inside, 0 none).
void PreviewLeads(platform::Form& leadForm, const core::EntityRecord& profile, std::int16_t picked,
                  std::int16_t compensation);
