// A lead-in or lead-out of a profile as an entity record of its own: a
// straight lead becomes a line profile, an arc lead an arc profile, so that
// code working on plain profiles can draw, preview or snap to it. The record
// is never written to a work file here.
#pragma once

#include <cstdint>

#include "core/EntityRecord.h"

namespace core {

// which 1 builds the lead-in, any other value the lead-out; profile is only
// read. A lead of kind 0 gives a cleared record that carries the profile's
// tool. The arc lead always takes the side rule of the drawing (mode 0).
void BuildLeadEntity(std::int16_t which, const EntityRecord& profile, EntityRecord& lead);

}  // namespace core
