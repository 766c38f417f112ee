#pragma once
// One rewrite of a window's work file in machining order: the records that
// stay (each with its old number), the pieces that are new and the records
// that go, gathered in memory and then written in one step, with the bend
// associations renumbered in that step (workfiles/BendLinks.h) and, in the
// main drawing, the travel limits of the sheet records recomputed at their
// new places. Delete, the split passes (also of one pop-up or path entity),
// double hits, tidying, insert, the Reorder dialog's rectangle passes and
// its new order all rewrite through it, so no rewrite can leave an
// attachment behind.
//
//   RecordRewrite w(header);
//   for (n = 2 .. count) keep ? w.Keep(n, r) : w.Drop(n);
//   WriteRewrite(s, w);   // RecordCount and StoredRecordCount follow

#include <cstdint>
#include <vector>

#include "core/EntityRecord.h"
#include "workfiles/BendLinks.h"
#include "workfiles/EditSession.h"

struct RecordRewrite {
  explicit RecordRewrite(const core::EntityRecord& header, std::size_t expected = 0) {
    Records.reserve(expected + 1);
    Records.push_back(header);
  }
  // The number the next record written gets.
  std::int32_t NextNumber() const { return static_cast<std::int32_t>(Records.size()) + 1; }
  // A record that stays, moved from its old number to the next place.
  void Keep(std::int32_t oldNumber, const core::EntityRecord& record) {
    Renumbering.Keep(oldNumber, NextNumber());
    Records.push_back(record);
  }
  // A new record (a piece of one replaced).
  void Add(const core::EntityRecord& record) { Records.push_back(record); }
  // A record replaced by pieces from `firstPiece` on: its attachments go to
  // the first piece; with no piece it is dropped.
  void Replace(std::int32_t oldNumber, std::int32_t firstPiece) {
    if (firstPiece < NextNumber())
      Renumbering.Keep(oldNumber, firstPiece);
    else
      Renumbering.Drop(oldNumber);
  }
  void Drop(std::int32_t oldNumber) { Renumbering.Drop(oldNumber); }

  std::vector<core::EntityRecord> Records;  // the header first
  workfiles::RecordRenumbering Renumbering;
};

// Writes the rewrite as the whole work file of the session (the header's
// RecordCount the new count, records past it cut off), renumbers the bend
// associations of a drawing that carries them and sets the session's
// RecordCount and StoredRecordCount. The sheet records of the main drawing
// get their ranges and travel limits anew. False, with "Disk Error !" shown
// and the file, the counts and the associations as they were, when the file
// could not be written (a full disk).
bool WriteRewrite(EditSession& s, RecordRewrite& rewrite);
// The same for a rewrite that changes most of the file: written in one
// write to a temporary file renamed over the work file, which is then
// opened anew. False, with "Disk Error !" shown, when the file could not be
// written (the work file, the bend associations and the session's counts
// are then as they were, and the sheet scan is that of the drawing's start,
// as WriteRewrite leaves it) or not opened again.
bool ReplaceWithRewrite(EditSession& s, RecordRewrite& rewrite);
