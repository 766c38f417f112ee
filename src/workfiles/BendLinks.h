#pragma once
// The bend association files of a drawing and the one routine that keeps
// them in step when the drawing's records change their numbers.
//
// A bend association file ("DrawMain.b03" for bend 3) is a plain sequence
// of 6-byte little-endian entries: a 32-bit record number and a 16-bit flag
// (1 attached, 11 attached and renumbered in a running pass, 0 end entry).
// An entry counts as an attachment when its record number is above 1 and its
// flag is not 0.
//
// Contract for every routine that renumbers records of a drawing (delete,
// insert, move, split, compaction, reorder, sort, explode, any rewrite
// through a scratch file): while it rewrites the records it fills one
// `RecordRenumbering` with Keep(old, new) for each record it keeps (also when
// the number stays) and Drop(old) for each record it removes, and then calls
// `RenumberBendLinks` once with the drawing's stem, in the same step.
// Entries of record numbers that the renumbering does not mention keep their
// number. Every entry is changed at most once, whatever the order of the
// calls, so a record moving to a number that another record leaves is safe.
// A dropped bend line's own association file is deleted by its caller.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace workfiles {

struct BendLinkEntry {
  std::int32_t RecordNumber = 0;
  std::int16_t Flag = 0;
};

constexpr int kBendLinkEntryBytes = 6;

// Reads every entry of a file (empty when it is missing).
std::vector<BendLinkEntry> ReadBendLinks(const std::string& path);
// Writes the entries under a temporary name and renames it into place.
bool WriteBendLinks(const std::string& path, const std::vector<BendLinkEntry>& entries);

// Paths of the bend association files of a stem ("DrawMain" gives
// "DrawMain.b01", "DrawMain.b07", "DrawMain.b100" ... as they exist).
std::vector<std::string> BendLinkFiles(const std::string& stem);
// The association file of one bend: the stem, ".b" and the bend number with
// at least two digits ("b07", "b100").
std::string BendLinkPath(const std::string& stem, std::int32_t bendNumber);
// The record numbers attached to one bend: every entry whose record number
// is above 1 and whose flag is not 0, in file order.
std::vector<std::int32_t> AttachedRecords(const std::string& stem, std::int32_t bendNumber);

// Old record number -> new record number, or dropped.
class RecordRenumbering {
 public:
  void Keep(long oldNumber, long newNumber) { map_[oldNumber] = newNumber; }
  void Drop(long oldNumber) { map_[oldNumber] = kDropped; dropped_ = true; }
  void Clear() { map_.clear(); dropped_ = false; }
  bool Empty() const { return map_.empty(); }
  bool HasDrops() const { return dropped_; }
  // The new number of a record: itself when not mentioned, kDropped when
  // dropped.
  long NewNumber(long oldNumber) const;

  static constexpr long kDropped = -1;

 private:
  std::unordered_map<long, long> map_;
  bool dropped_ = false;
};

// Applies a renumbering to every bend association file of the stem. Entries
// of dropped records are removed; when anything is removed the file is
// rewritten without its end entry and without entries whose flag is 0 or
// below, as it is whenever entries are removed. Files whose entries do not
// change are left untouched. False when a file could not be rewritten (it
// then keeps its old content).
bool RenumberBendLinks(const std::string& stem, const RecordRenumbering& renumbering);

// A record's attachment to one bend line, as taken out of its file: the
// file, the entry and its place among the file's attachments.
struct DetachedBendLink {
  std::string Path;
  BendLinkEntry Entry;
  std::size_t Place = 0;
};

// Takes the record out of every bend association file of the stem, as a
// dropped record (RenumberBendLinks), and gives back what it was attached
// to, so that the attachments can be put back.
std::vector<DetachedBendLink> DetachBendLinks(const std::string& stem, std::int32_t recordNumber);
// Puts detached attachments back at their places, in files that still exist.
void ReattachBendLinks(const std::vector<DetachedBendLink>& links);

}  // namespace workfiles

// The per-record protocol of the bend-line routines, for callers written
// around it. The calls of one pass are gathered and applied together by
// `ClearBendRenumberMarks`, which ends the pass; a `RemoveBendAssociation`
// outside a pass applies at once. They act on the main work file's stem.
void RenumberBendEntry(std::int32_t oldNumber, std::int32_t newNumber);
void RemoveBendAssociation(std::int32_t recordNumber);
void ClearBendRenumberMarks();

// Deletes the association file of one bend of the main drawing (the work
// file's stem, ".b" and the bend number of at least two digits); -999
// deletes them all. True when no such file is left (none was there, or
// it was deleted); false when a file could not be deleted.
bool DeleteBendAssociationFile(std::int16_t bendNumber);

// True when the bend number is 1 or more and the bend's association file of
// the stem holds at least one attachment.
bool HasBendAssociations(const std::string& stem, std::int16_t bendNumber);
// True when the bend's association file of the stem lists the record as
// attached (record numbers of 1 or less never are).
bool IsRecordAttachedToBend(const std::string& stem, std::int16_t bendNumber, std::int32_t recordNumber);
