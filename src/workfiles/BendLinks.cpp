/*
 * Reads and rewrites the files that tie a drawing's records to its bends, and carries changed
 * record numbers through them. A renumbering takes each file whole into memory, maps its entries
 * once and replaces the file through a temporary one. The per-record calls share a single pending
 * pass: a noted renumbering opens it, removals join it while it is open, and
 * ClearBendRenumberMarks applies and empties it. Detaching a record remembers its places before
 * dropping it, so that reattaching can insert the entries again.
 */
#include "workfiles/BendLinks.h"

#include <cstdio>

#include "core/Bytes.h"
#include "core/Helpers.h"
#include "platform/Files.h"
#include "workfiles/FileNames.h"
#include "workfiles/SessionState.h"

namespace workfiles {

namespace {

// The byte order is fixed whatever the machine: record 258 with flag 1 becomes 02 01 00 00 01 00.
void PutEntry(std::uint8_t* p, const BendLinkEntry& e) {
  core::PutInt32LE(p, e.RecordNumber);
  core::PutInt16LE(p + 4, e.Flag);
}

// The pass gathered from the per-record protocol calls.
RecordRenumbering& PendingPass() {
  static RecordRenumbering pass;
  return pass;
}

}  // namespace

// A file that is missing, empty, cannot be opened or fails to read gives the same empty list, so a
// caller cannot tell these cases apart.
std::vector<BendLinkEntry> ReadBendLinks(const std::string& path) {
  std::vector<BendLinkEntry> entries;
  if (!platform::FileExists(path)) return entries;
  platform::RecordFile file;
  if (!file.OpenForReading(path, kBendLinkEntryBytes)) return entries;
  const long count = file.Count();
  std::vector<std::uint8_t> bytes;
  if (count > 0 && file.GetRange(1, count, bytes)) {
    entries.reserve(count);
    for (long i = 0; i < count; ++i) {
      // File entries count from 1 but the buffer from 0: the third entry has i = 2 and starts at
      // byte 12.
      const std::uint8_t* p = bytes.data() + i * kBendLinkEntryBytes;
      entries.push_back({core::GetInt32LE(p), core::GetInt16LE(p + 4)});
    }
  }
  return entries;
}

bool WriteBendLinks(const std::string& path, const std::vector<BendLinkEntry>& entries) {
  const std::string temp = path + ".tmp";
  // A leftover temporary could be longer than the new list, and its last entries would then stay
  // behind the ones written now.
  platform::DeleteFile(temp);
  std::vector<std::uint8_t> bytes(entries.size() * kBendLinkEntryBytes);
  for (std::size_t i = 0; i < entries.size(); ++i)
    PutEntry(bytes.data() + i * kBendLinkEntryBytes, entries[i]);
  bool ok;
  {
    // The inner block ends the file object before the rename, so the temporary is not still held
    // by it when it takes the final name.
    platform::RecordFile file;
    ok = file.OpenOrCreate(temp, kBendLinkEntryBytes);
    // An empty list skips the write and still leaves a file, one without entries.
    if (ok && !entries.empty()) ok = file.PutRange(1, bytes);
    if (ok) file.Flush();
  }
  if (ok) ok = platform::RenameFile(temp, path);
  if (!ok) platform::DeleteFile(temp);
  return ok;
}

std::vector<std::string> BendLinkFiles(const std::string& stem) {
  std::vector<std::string> paths;
  for (const auto& ext : BendExtensionsOfStem(stem)) paths.push_back(stem + "." + ext);
  return paths;
}

std::string BendLinkPath(const std::string& stem, std::int32_t bendNumber) {
  return stem + ".b" + core::ZeroPad(bendNumber, 2);
}

std::vector<std::int32_t> AttachedRecords(const std::string& stem, std::int32_t bendNumber) {
  std::vector<std::int32_t> records;
  if (bendNumber < 1 || stem.empty()) return records;
  // File order and repeats are kept: a record listed twice is returned twice.
  for (const BendLinkEntry& e : ReadBendLinks(platform::ResolvePath(BendLinkPath(stem, bendNumber))))
    if (e.RecordNumber > 1 && e.Flag != 0) records.push_back(e.RecordNumber);
  return records;
}

// The lookup is a single step, never a chain: with 5 to 6 and 6 to 7 noted, 5 gives 6. A dropped
// record gives kDropped, which callers must test for before using the result as a number.
long RecordRenumbering::NewNumber(long oldNumber) const {
  const auto it = map_.find(oldNumber);
  return it == map_.end() ? oldNumber : it->second;
}

// Each entry is mapped from its old number exactly once. With 4 kept as 5 and 5 dropped, a file
// holding 4, 5 and an end entry is rewritten as the single entry 5.
bool RenumberBendLinks(const std::string& stem, const RecordRenumbering& renumbering) {
  if (renumbering.Empty()) return true;
  bool ok = true;
  for (const auto& path : BendLinkFiles(stem)) {
    auto entries = ReadBendLinks(path);
    std::vector<BendLinkEntry> kept;
    kept.reserve(entries.size());
    bool changed = false, removed = false;
    for (const auto& e : entries) {
      // Flags above 9 belong to a pass of another writer: such an entry has
      // its number already and is never touched twice.
      if (e.Flag > 9 || e.RecordNumber <= 1 || e.Flag == 0) {
        kept.push_back(e);
        continue;
      }
      const long to = renumbering.NewNumber(e.RecordNumber);
      if (to == RecordRenumbering::kDropped) {
        removed = true;
        continue;
      }
      if (to != e.RecordNumber) changed = true;
      kept.push_back({static_cast<std::int32_t>(to), e.Flag});
    }
    if (removed) {
      // Entries are being removed: the file is rewritten with its
      // attachments only (no end entry, nothing with a flag of 0 or below).
      std::vector<BendLinkEntry> live;
      for (const auto& e : kept)
        if (e.Flag > 0) live.push_back(e);
      kept.swap(live);
      changed = true;
    }
    // A failed write does not stop the loop, so false can mean that some files have the new
    // numbers and others still the old ones.
    if (changed && !WriteBendLinks(path, kept)) ok = false;
  }
  return ok;
}

}  // namespace workfiles

using namespace workfiles;

// Only notes the pair; no file changes yet. Even a record that keeps its number makes the pass
// non-empty, which defers later removals until the pass ends.
void RenumberBendEntry(std::int32_t oldNumber, std::int32_t newNumber) { PendingPass().Keep(oldNumber, newNumber); }

namespace workfiles {

// The places must be read before the drop rewrites the files. In a file attaching 4, 7 and 9,
// detaching 7 gives place 1, because only 4 is counted ahead of it.
std::vector<DetachedBendLink> DetachBendLinks(const std::string& stem, std::int32_t recordNumber) {
  std::vector<DetachedBendLink> detached;
  for (const std::string& path : BendLinkFiles(stem)) {
    std::size_t place = 0;
    for (const BendLinkEntry& e : ReadBendLinks(path)) {
      // The attachments that stay once the record is dropped count places.
      if (e.RecordNumber <= 1 || e.Flag <= 0) continue;
      if (e.RecordNumber == recordNumber) {
        detached.push_back({path, e, place});
      } else {
        ++place;
      }
    }
  }
  RecordRenumbering drop;
  drop.Drop(recordNumber);
  RenumberBendLinks(stem, drop);
  return detached;
}

void ReattachBendLinks(const std::vector<DetachedBendLink>& links) {
  for (const DetachedBendLink& link : links) {
    // Writing would create the file anew, so a bend whose file has been deleted since is passed
    // over.
    if (!platform::FileExists(link.Path)) continue;
    std::vector<BendLinkEntry> entries = ReadBendLinks(link.Path);
    // The file may have become shorter since the record was detached; a place beyond its end then
    // means the end.
    const std::size_t at = link.Place < entries.size() ? link.Place : entries.size();
    entries.insert(entries.begin() + static_cast<long>(at), link.Entry);
    WriteBendLinks(link.Path, entries);
  }
}

}  // namespace workfiles

// Within a pass the files still hold the old numbers, so the record is named by its old number and
// its removal waits to be applied with the rest.
void RemoveBendAssociation(std::int32_t recordNumber) {
  auto& pass = PendingPass();
  if (pass.Empty()) {
    RecordRenumbering single;
    single.Drop(recordNumber);
    RenumberBendLinks(Work.DrawMainStem, single);
  } else {
    pass.Drop(recordNumber);
  }
}

// An empty pass touches no file. The pass is cleared whatever the result, so the next removal
// applies at once again.
void ClearBendRenumberMarks() {
  auto& pass = PendingPass();
  RenumberBendLinks(Work.DrawMainStem, pass);
  pass.Clear();
}

bool DeleteBendAssociationFile(std::int16_t bendNumber) {
  if (Work.DrawMainStem.empty()) return true;
  // This value has to be tested before the check for numbers below 1, which would otherwise return
  // without deleting.
  if (bendNumber == -999) {
    bool gone = true;
    // The deletion stands before "&& gone", so one failure does not keep the remaining files from
    // being tried.
    for (const std::string& path : BendLinkFiles(Work.DrawMainStem)) gone = platform::DeleteFile(path) && gone;
    return gone;
  }
  if (bendNumber < 1) return true;
  return platform::DeleteFile(platform::ResolvePath(BendLinkPath(Work.DrawMainStem, bendNumber)));
}

bool HasBendAssociations(const std::string& stem, std::int16_t bendNumber) {
  return bendNumber >= 1 && !AttachedRecords(stem, bendNumber).empty();
}

bool IsRecordAttachedToBend(const std::string& stem, std::int16_t bendNumber, std::int32_t recordNumber) {
  // AttachedRecords leaves such numbers out anyway; returning here saves reading the file.
  if (recordNumber <= 1) return false;
  for (std::int32_t r : AttachedRecords(stem, bendNumber))
    if (r == recordNumber) return true;
  return false;
}
