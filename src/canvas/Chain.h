#pragma once
// Chaining: the line and arc profiles that connect end to start with the
// picked one become one continuous outline in machining order, with the
// picked entity's compensation side, written as one block at the place of
// the picked entity.

#include <cstdint>
#include <vector>

#include "workfiles/CanvasRecords.h"

namespace core {
struct EntityRecord;
}

// Chains from the picked record `record` (its entity `entity`, read only).
// When the work file is rewritten, `record` becomes the picked entity's new
// number. Only records in the sheet frame of the picked record (no Flip /
// Rotate record between them and it) are searched and moved: a profile
// across a turn of the sheet lies in other coordinates. False when its undo
// checkpoint could not be written, or its change was taken back at its end
// ("Disk Error !" said): nothing is chained.
bool ChainEntities(CanvasWindow window, std::int32_t& record, const core::EntityRecord& entity);

// The members found by the last ChainEntities, in chain order, by their
// numbers before the rewrite.
const std::vector<std::int32_t>& LastChain();
