#pragma once
// Moving records of the main work file and deleting multi-part groups. The
// record order is the machining order; both operations keep the members of a
// multi-part group together and the bend associations pointing at the same
// entities (one renumbering of the bend association files per operation).
// Both run inside a change that the caller has checkpointed already.
//
// A multi-part group is a multi-part record (type 500) whose TypeOption is
// the group's number, with its member records: part copies (510) and
// auto-cut lines (521, 522) holding the same number in their TypeOption. A
// bend line (105) holds its bend number in the same field and never belongs
// to a group.

#include <cstdint>
#include <functional>

#include "core/EntityRecord.h"
#include "workfiles/EditSession.h"

// BuildToolsInUse of the main drawing for records 2 to RecordCount, the
// last step of DeleteMultiPartGroup; the tool library side fills it.
struct RecordMoveHookSet {
  std::function<void()> BuildToolsInUse;
};

extern RecordMoveHookSet RecordMoveHooks;

// True when `record` is a member of group `group` (510, 521 or 522 with that
// TypeOption); the group's 500 record itself is not a member.
bool IsMultiPartMember(const core::EntityRecord& record, std::int16_t group);

// Moves record `from` (with its group's members when it is a multi-part
// record, in their order directly behind it) so that it stands before record
// `before`; before beyond the drawing, or inside the moved unit, puts it at
// the end. Nothing happens when either number is below 2 or from is beyond
// the drawing. False when the records could not be written (a full disk):
// the bend associations are then left as they were.
bool MoveRecord(std::int32_t from, std::int32_t before);
// The same in a session's work file (MoveToolingRecord is this on the
// tooling session, which has no bend associations).
bool MoveRecord(EditSession& s, std::int32_t from, std::int32_t before);

// Reorders the main work file so that every bend line (105) follows the
// header in its old order, then every other record in its old order; the
// record count stays and the bend association files follow the records.
void MoveBendsFirst();

// Deletes the multi-part record at `recordNumber` (the record found there)
// with every member of its group, closing up the records behind them. False
// when it is no multi-part record, or when the work file could not be
// written ("Disk Error !" said; the file, the counts and the bend links are
// as they were).
bool DeleteMultiPartGroup(std::int32_t recordNumber, const core::EntityRecord& record);
