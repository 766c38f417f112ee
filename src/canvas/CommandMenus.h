#pragma once
// The main window's command menus around a running command: disabled
// before a dialog opens, and set anew from the machine, the sheet and the
// drawing kind when the command ends.

#include <cstdint>

// Disables the menus and items that a running command locks, and hides the
// quick panels. Visibility and check marks are left alone.
void DisableCommandMenus();
// Enables and shows the menus, items and buttons by the machine and the
// drawing, switches on the key preview and, when refresh is set, brings the
// quick panels up to date.
void UpdateCommandMenus(std::int16_t& refresh);
