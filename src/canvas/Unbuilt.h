#pragma once
// What an entry point of a subsystem that is not built yet does: it tells
// the observer its name and beeps. A modeless dialog that cannot open also
// does what its closing would do (EndUnbuiltDialog), so the window never
// stays locked. Every subsystem folder's stand-ins go through these.

#include <functional>
#include <string>

// Called with the entry point's name each time an unbuilt one is reached.
extern std::function<void(const std::string& name)> PendingEntryObserver;

// An entry point that is not there yet was reached: the observer hears its
// name, then a beep.
void ReachUnbuilt(const std::string& name);

// A modeless dialog that cannot open closes at once, as its Cancel would:
// its command ends, a pick handed to it is released and the menus come back.
void EndUnbuiltDialog();
