#pragma once
// The Re-Order window's position line and its pick list "Reorder.lst" in
// the program folder (one record number a line). The list is kept open
// for appending while a re-order runs, so a take writes one line; it is
// closed before it is read or rewritten.

#include <cstdint>
#include <string>
#include <vector>

// The position line of the Re-Order window, relative to the datum.
void ShowReorderPosition(double x, double y);
std::string ReorderPositionText(double x, double y);
// A new list holding `recordNumber`, left open for appending.
void StartReorderList(std::int32_t recordNumber);
// One more pick at the end of the list.
void AppendToReorderList(std::int32_t recordNumber);
// Closes the list (it stays on disk).
void CloseReorderList();
// The numbers of the list in their order (it is closed first; readers take
// whole numbers with blanks around them).
std::vector<std::int32_t> ReadReorderList();
// Closes and deletes the list.
void DeleteReorderList();
// Drops one record number (and any non-positive entry) from the pick list;
// `last` is the pick that is now last. With no pick left the pass ends and
// the list goes.
void RemoveFromReorderList(std::int32_t recordNumber, std::int32_t& last);
