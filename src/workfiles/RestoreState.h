#pragma once
// What is left of the restore state of old: the note the undo code gives
// at the end of every change of the main drawing. The session's settler
// (SessionSettler.h) now makes each change durable and brings the base to
// it, and the recovery (Recovery.h) reads what it wrote; this header goes
// once the undo code tells the settler itself.

#include "workfiles/Recovery.h"
#include "workfiles/SessionSettler.h"

namespace workfiles {

// A change of the main drawing has ended. Nothing is kept for it here: the
// session's files are the settler's.
void NoteChangeEnded();

}  // namespace workfiles
