#pragma once
// The Re-Order window's position line and its pick list: the record
// numbers taken, in their order, kept in memory while a re-order runs (no
// file in the program folder that another run could read or overwrite).

#include <cstdint>
#include <string>
#include <vector>

#include "workfiles/EditSession.h"

// The position line of the Re-Order window, relative to the datum.
void ShowReorderPosition(double x, double y);
std::string ReorderPositionText(double x, double y);
// The same relative to a window's datum (zero in the tooling window).
std::string ReorderPositionText(const EditSession& s, double x, double y);
// A new list holding `recordNumber`, left open for appending.
void StartReorderList(std::int32_t recordNumber);
// One more pick at the end of the list.
void AppendToReorderList(std::int32_t recordNumber);
// The list's end of a dialog's Ok or Cancel; the numbers are kept until
// read or deleted.
void CloseReorderList();
// The numbers of the list in their order.
std::vector<std::int32_t> ReadReorderList();
// Empties the list.
void DeleteReorderList();
// Drops one record number (and any non-positive entry) from the pick list;
// `last` is the pick that is now last. With no pick left the pass ends and
// the list goes.
void RemoveFromReorderList(std::int32_t recordNumber, std::int32_t& last);
