#pragma once
// The Re-Order window's position line and its pick list "Reorder.lst" in
// the program folder (one record number a line).

#include <cstdint>
#include <string>

// The position line of the Re-Order window, relative to the datum.
void ShowReorderPosition(double x, double y);
std::string ReorderPositionText(double x, double y);
// Drops one record number (and any non-positive entry) from the pick list;
// `last` is the pick that is now last. With no pick left the pass ends and
// the list goes.
void RemoveFromReorderList(std::int32_t recordNumber, std::int32_t& last);
