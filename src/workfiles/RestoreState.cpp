#include "workfiles/RestoreState.h"

namespace workfiles {

void NoteChangeEnded() {}

}  // namespace workfiles
