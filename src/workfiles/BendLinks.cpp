#include "workfiles/BendLinks.h"

#include <cstdio>

#include "platform/Files.h"
#include "workfiles/FileNames.h"
#include "workfiles/SessionState.h"

namespace workfiles {

namespace {

std::int32_t GetInt32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) |
                                   static_cast<std::uint32_t>(p[1]) << 8 |
                                   static_cast<std::uint32_t>(p[2]) << 16 |
                                   static_cast<std::uint32_t>(p[3]) << 24);
}

std::int16_t GetInt16(const std::uint8_t* p) {
  return static_cast<std::int16_t>(p[0] | p[1] << 8);
}

void PutEntry(std::uint8_t* p, const BendLinkEntry& e) {
  const auto n = static_cast<std::uint32_t>(e.RecordNumber);
  p[0] = n & 0xFF;
  p[1] = (n >> 8) & 0xFF;
  p[2] = (n >> 16) & 0xFF;
  p[3] = (n >> 24) & 0xFF;
  const auto f = static_cast<std::uint16_t>(e.Flag);
  p[4] = f & 0xFF;
  p[5] = (f >> 8) & 0xFF;
}

// The pass gathered from the per-record protocol calls.
RecordRenumbering& PendingPass() {
  static RecordRenumbering pass;
  return pass;
}

}  // namespace

std::vector<BendLinkEntry> ReadBendLinks(const std::string& path) {
  std::vector<BendLinkEntry> entries;
  if (!platform::FileExists(path)) return entries;
  platform::RecordFile file;
  if (!file.Open(path, kBendLinkEntryBytes)) return entries;
  const long count = file.Count();
  std::vector<std::uint8_t> bytes;
  if (count > 0 && file.GetRange(1, count, bytes)) {
    entries.reserve(count);
    for (long i = 0; i < count; ++i) {
      const std::uint8_t* p = bytes.data() + i * kBendLinkEntryBytes;
      entries.push_back({GetInt32(p), GetInt16(p + 4)});
    }
  }
  return entries;
}

bool WriteBendLinks(const std::string& path, const std::vector<BendLinkEntry>& entries) {
  const std::string temp = path + ".tmp";
  platform::DeleteFile(temp);
  std::vector<std::uint8_t> bytes(entries.size() * kBendLinkEntryBytes);
  for (std::size_t i = 0; i < entries.size(); ++i)
    PutEntry(bytes.data() + i * kBendLinkEntryBytes, entries[i]);
  bool ok;
  {
    platform::RecordFile file;
    ok = file.Open(temp, kBendLinkEntryBytes);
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

long RecordRenumbering::NewNumber(long oldNumber) const {
  const auto it = map_.find(oldNumber);
  return it == map_.end() ? oldNumber : it->second;
}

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
    if (changed && !WriteBendLinks(path, kept)) ok = false;
  }
  return ok;
}

}  // namespace workfiles

using namespace workfiles;

void RenumberBendEntry(std::int32_t oldNumber, std::int32_t newNumber) { PendingPass().Keep(oldNumber, newNumber); }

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

void ClearBendRenumberMarks() {
  auto& pass = PendingPass();
  RenumberBendLinks(Work.DrawMainStem, pass);
  pass.Clear();
}
