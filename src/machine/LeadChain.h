#pragma once
// The lead chain of a profile cut: from a picked line or arc profile the
// profiles connected end to start (turned round where they run the other
// way) become one chain with the picked profile's compensation side, moved
// into consecutive records in cutting order in the place of the picked
// profile; the first member takes the lead-in, the last the lead-out, the
// others lose their leads, untooled members take the profile head, and a
// pierce punch can stand in front of the chain at the lead-in's outer end.
//
//   RebuildLeadChain(ToolingSession, picked, leadIn, leadOut, pierce, true);
//
// The work file is read once into memory and written back in one block;
// the session's record counts follow. It draws nothing; the caller redraws.

#include <cstdint>

#include "core/EntityRecord.h"
#include "workfiles/EditSession.h"

// False (and nothing written) when record `start` is neither a line (120)
// nor an arc (130) profile, or when the records could not be written (a
// full disk: the file and the counts stay as they were).
bool RebuildLeadChain(EditSession& s, std::int32_t start, const core::LeadBlock& leadIn,
                      const core::LeadBlock& leadOut, const core::ToolingBlock& pierce, bool pierceFlag);
