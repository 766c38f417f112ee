#include "tooling/ToolsInUse.h"

#include <array>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <string_view>

#include "core/Bytes.h"
#include "core/Helpers.h"
#include "core/MaterialSettings.h"
#include "core/Settings.h"
#include "core/SettingsText.h"
#include "core/ToolLibrary.h"
#include "core/ToolSizes.h"
#include "platform/Files.h"
#include "platform/Slices.h"
#include "tooling/ToolingFiles.h"
#include "workfiles/EditSession.h"
#include "workfiles/SessionState.h"
#include "workfiles/SubsystemLinks.h"
#include "workfiles/WorkFiles.h"
#include "core/ProgramState.h"

ToolsInUseList ToolsInUse(121);
ToolsInUseList ToolingToolsInUse(61);
long ToolsInUseRecordsCounted = 0;

namespace {
void ForgetKeptToolCount();
const StateRegistration kToolsInUse("ToolsInUse", kStateLayerSubsystems, [] {
  ToolsInUse.assign(121, ToolInUseEntry{});
  ToolingToolsInUse.assign(61, ToolInUseEntry{});
  ClearToolingDrawingCache();
  ForgetKeptToolCount();
  ToolsInUseRecordsCounted = 0;
});
}  // namespace

namespace {

constexpr int kFreePlaceStations = 60;  // the free-place accounting covers stations 1 to 60

std::string_view TrimmedView(std::string_view t) {
  std::size_t a = 0, b = t.size();
  while (a < b && t[a] == ' ') ++a;
  while (b > a && t[b - 1] == ' ') --b;
  return t.substr(a, b - a);
}

template <int N>
std::string_view ViewOf(const core::FixedText<N>& t) {
  return std::string_view(t.chars.data(), static_cast<std::size_t>(N));
}

// The two texts equal without their outer blanks, letters compared as
// UpperText makes them; without copying either (every tooled record of a
// rebuild compares its names with the entries'). Past the leading blanks
// both are walked together; they are the same when what is left of each,
// from the first difference on, is blanks.
bool SameTextNoCase(std::string_view a, std::string_view b) {
  if (a == b) return true;
  std::size_t i = 0, j = 0;
  while (i < a.size() && a[i] == ' ') ++i;
  while (j < b.size() && b[j] == ' ') ++j;
  while (i < a.size() && j < b.size() &&
         (a[i] == b[j] || std::toupper(static_cast<unsigned char>(a[i])) == std::toupper(static_cast<unsigned char>(b[j])))) {
    ++i;
    ++j;
  }
  while (i < a.size() && a[i] == ' ') ++i;
  while (j < b.size() && b[j] == ' ') ++j;
  return i == a.size() && j == b.size();
}

// The last tooling blocks a build counted and the entries they went to.
// A drawing's records mostly follow one another with the same tool (and
// pierce punch), and while a build runs a block that matched an entry
// matches it again: entries are only added behind the others, and what
// the match compares of them never changes. So a block equal to one of
// these, of an entity equal in what the match reads, is counted at once.
struct CountedBlock {
  bool Valid = false;
  std::int16_t Drawing = 0;
  const ToolsInUseList* List = nullptr;
  core::ToolingBlock Block;
  std::int16_t ShapeType = 0, ShapeSide = 0;  // of an associative tooling's entity
  core::FixedText<72> ShapeText;
  std::size_t Entry = 0;
};
struct CountedBlocks {
  CountedBlock Slots[4];
  std::size_t Next = 0;
};
CountedBlocks* counted = nullptr;  // set while a build runs
// The entry the last AddToolInUse counted its block in; kNoEntry when it
// counted none (a profile block, or a full list).
constexpr std::size_t kNoEntry = static_cast<std::size_t>(-1);
std::size_t countedEntry = kNoEntry;

// Entry 0 counts one more profile-head tooling block.
void CountProfile(ToolsInUseList& list) {
  if (list.empty()) return;
  ToolInUseEntry& e = list[0];
  const core::ToolingBlock& p = Material.DefaultProfileTool;
  e.ShapeType = 0;
  e.ShapeSide = 0;
  e.ShapeText = std::string(72, ' ');
  e.LibraryRecord = 0;
  e.Letter = p.Letter.Str();
  e.Name = p.Description.Trimmed();
  e.Sizes = p.Sizes;
  e.Station = p.StationNumber;
  e.StationType = p.StationType;
  e.ToolAngle = p.ToolAngle;
  e.UseCount++;
}

bool InUse(const ToolInUseEntry& e) { return e.LibraryRecord != 0 || e.Station != 0; }

// The first record of the letter's library that holds the block's tool and
// is not held by an entry of the same letter already; 0 when none does.
std::int16_t LibraryRecordOf(const ToolsInUseList& list, const core::ToolingBlock& block) {
  const std::string letter = block.Letter.Str();
  const std::vector<ToolRecord> tools = ReadToolLibraryFile(Material.ToolLibraryPrefix + letter);
  const std::string name = block.Description.Trimmed();
  for (std::size_t i = 0; i < tools.size() && i < 32767; ++i) {
    const ToolRecord& t = tools[i];
    if (t.ToolName.Trimmed() != name || !core::SameToolSizes(letter, t.Sizes, block.Sizes)) continue;
    bool slot = false, angle = letter == "A";
    for (int k = 1; k <= 6; ++k) {
      if (t.Slots[k].StationNumber == block.StationNumber) slot = true;
      if (t.Angles[k] == block.ToolAngle) angle = true;
    }
    if (!slot || !angle) continue;
    core::ToolingBlock held;
    const auto number = static_cast<std::int16_t>(i + 1);
    if (!FindToolInUse(list, number, letter, held)) return number;
  }
  return 0;
}

// The tooling blocks of one record that is not an associative tooling: a
// punch tool with its punch pierce tool, or profile tooling.
void CountExpandedRecord(std::int16_t drawing, ToolsInUseList& list, const core::EntityRecord& r) {
  if (r.Tool.Tooled == 0 || r.Tool.StationType <= 0) return;
  if (r.Tool.StationType >= 10 && r.Tool.StationType <= 99) {
    AddToolInUse(drawing, list, r, r.Tool);
    if (r.Pierce.Tooled != 0 && r.Pierce.StationType > 9) AddToolInUse(drawing, list, r, r.Pierce);
  } else {
    CountProfile(list);
  }
}

// The records of an expanded drawing that carry tooling, kept by path and
// modification time: a drawing used by many entities is read once.
struct CachedDrawing {
  std::filesystem::file_time_type Time;
  long long Size = 0;
  std::vector<core::EntityRecord> Tooled;
};
std::map<std::string, CachedDrawing>& DrawingCache() {
  static std::map<std::string, CachedDrawing> cache;
  return cache;
}

// The drawings looked up during one build, by the path as given: a
// drawing shared by many entities is checked on disk once a build.
std::map<std::string, const std::vector<core::EntityRecord>*>* buildMemo = nullptr;

const std::vector<core::EntityRecord>* CheckedRecordsOf(const std::string& path) {
  if (path.empty() || !platform::FileExists(path)) return nullptr;
  const std::string resolved = platform::ResolvePath(path);
  std::error_code ec;
  const auto time = std::filesystem::last_write_time(resolved, ec);
  if (ec) return nullptr;
  const long long size = platform::FileSize(resolved);
  auto& cache = DrawingCache();
  auto found = cache.find(resolved);
  if (found != cache.end() && found->second.Time == time && found->second.Size == size) return &found->second.Tooled;
  CachedDrawing entry{time, size, {}};
  for (const core::EntityRecord& r : ReadDrawingFile(resolved))
    if (r.Tool.Tooled != 0 && r.Tool.StationType > 0) entry.Tooled.push_back(r);
  return &(cache[resolved] = std::move(entry)).Tooled;
}

const std::vector<core::EntityRecord>* TooledRecordsOf(const std::string& path) {
  if (buildMemo == nullptr) return CheckedRecordsOf(path);
  const auto found = buildMemo->find(path);
  if (found != buildMemo->end()) return found->second;
  return (*buildMemo)[path] = CheckedRecordsOf(path);
}

void AddDrawingTools(std::int16_t drawing, ToolsInUseList& list, const std::string& path) {
  if (const std::vector<core::EntityRecord>* records = TooledRecordsOf(path))
    for (const core::EntityRecord& r : *records) CountExpandedRecord(drawing, list, r);
}

}  // namespace

std::size_t FreeToolInUseEntry(const ToolsInUseList& list) {
  for (std::size_t i = 1; i < list.size(); ++i)
    if (!InUse(list[i])) return i;
  return list.size();
}

void ClearToolingDrawingCache() { DrawingCache().clear(); }

void ClearToolsInUse(std::int16_t drawing, ToolsInUseList& list) {
  for (ToolInUseEntry& e : list) e = ToolInUseEntry{};
  if (drawing == kMainDrawing)
    for (int n = 1; n <= kFreePlaceStations; ++n) Stations.StationTable[n].Free = Stations.StationTable[n].Capacity;
}

void AddToolInUse(std::int16_t drawing, ToolsInUseList& list, const core::EntityRecord& entity,
                  const core::ToolingBlock& block) {
  countedEntry = kNoEntry;
  if (block.Tooled == 0 || block.StationType < 1) return;
  if (block.StationType <= 9) {
    CountProfile(list);
    return;
  }
  const bool associative = block.Letter == "U";
  const auto sameEntity = [&](const CountedBlock& c) {
    return !associative ||
           (c.ShapeType == entity.Type && c.ShapeSide == entity.CompSide && c.ShapeText == entity.Text);
  };
  if (counted != nullptr) {
    for (const CountedBlock& c : counted->Slots)
      if (c.Valid && c.List == &list && c.Drawing == drawing && c.Block == block && sameEntity(c)) {
        list[c.Entry].UseCount++;
        countedEntry = c.Entry;
        return;
      }
  }
  const auto remember = [&](std::size_t entry) {
    if (counted == nullptr) return;
    CountedBlock& c = counted->Slots[counted->Next];
    counted->Next = (counted->Next + 1) % std::size(counted->Slots);
    c = CountedBlock{true, drawing, &list, block, entity.Type, entity.CompSide, entity.Text, entry};
  };
  const std::size_t free = FreeToolInUseEntry(list);
  for (std::size_t i = 1; i < free; ++i) {
    ToolInUseEntry& e = list[i];
    if (!(e.Letter == block.Letter)) continue;
    bool same;
    if (associative) {
      same = e.ShapeType == entity.Type && e.ShapeSide == entity.CompSide &&
             SameTextNoCase(e.ShapeText, ViewOf(entity.Text)) &&
             SameTextNoCase(ViewOf(e.Name), ViewOf(block.Description)) && e.Station == block.StationNumber;
    } else {
      same = SameTextNoCase(ViewOf(e.Name), ViewOf(block.Description)) &&
             core::SameToolSizes(TrimmedView(ViewOf(block.Letter)), e.Sizes, block.Sizes) &&
             e.Station == block.StationNumber && e.ToolAngle == block.ToolAngle;
    }
    if (same) {
      e.UseCount++;
      remember(i);
      countedEntry = i;
      return;
    }
  }
  // A full list keeps the tools it holds.
  if (free >= list.size()) return;
  ToolInUseEntry made;
  if (associative) {
    made.ShapeType = entity.Type;
    made.ShapeSide = entity.CompSide;
    made.ShapeText = entity.Text.Trimmed();
    made.LibraryRecord = block.StationNumber;
  } else {
    made.LibraryRecord = LibraryRecordOf(list, block);
  }
  made.Letter = block.Letter.Str();
  made.Name = block.Description.Trimmed();
  made.Sizes = block.Sizes;
  made.Station = block.StationNumber;
  made.StationType = block.StationType;
  made.ToolAngle = block.ToolAngle;
  made.UseCount = 1;
  list[free] = made;
  remember(free);
  countedEntry = free;
  // A "U" station number is a tooling index, and a station outside the
  // table has no free places to count.
  if (drawing == kMainDrawing && !associative && block.StationNumber >= 0 && block.StationNumber <= 64)
    Stations.StationTable[block.StationNumber].Free--;
}

void AddAssociativeToolsInUse(std::int16_t drawing, const std::string& materialTitle,
                              const std::string& libraryName, ToolsInUseList& list,
                              const core::EntityRecord& entity) {
  // The tools are only read: nothing is created in the library for them.
  AddDrawingTools(drawing, list, LinkLibraryDrawingToRead(entity, materialTitle, libraryName));
}

void AddMultiPartToolsInUse(std::int16_t drawing, ToolsInUseList& list, const core::EntityRecord& multiPart) {
  const std::string part = multiPart.Text.Trimmed();
  // A part name that would lead out of the machine's jobs folder reads as a
  // missing part drawing.
  if (!StaysInFolder(part)) return;
  AddDrawingTools(drawing, list, Config.JobsRoot + Machine.MachineFolder + "\\" + part);
}

void AddToolingWindowToolsInUse(std::int16_t drawing, ToolsInUseList& list) {
  if (ToolingSession.WindowOpen == 0 || !platform::FileExists(Work.DrawIToolStem + ".drw")) return;
  for (const core::EntityRecord& r : ReadSessionRecords(ToolingSession, ToolingSession.RecordCount))
    CountExpandedRecord(drawing, list, r);
}

void BuildToolsInUse(std::int16_t drawing, std::int32_t records, ToolsInUseList& list, std::int32_t leftOut,
                     bool expand) {
  ClearToolsInUse(drawing, list);
  if (records <= 0) return;
  if (platform::RecordFile* file = DrawingFile(drawing)) BuildToolsInUseFrom(*file, drawing, records, list, leftOut, expand);
}

namespace {

// A tooling block met in a stretch of records: the record it was first met
// in and the times it was met.
struct BlockCount {
  const core::ToolingBlock* Block;
  const core::EntityRecord* Entity;
  long Count;
};

// What a stretch of records counts: its blocks in the order first met, the
// same ones together, and its profile blocks. Not plain when one of its
// records counts otherwise.
struct StretchCount {
  std::vector<BlockCount> Blocks;
  long Profiles = 0;
  bool Plain = true;
};

// More different blocks than this in a stretch are counted record by record.
constexpr std::size_t kMostStretchBlocks = 64;

// The decoded records are walked faster than memory gives them: the parts
// a count reads of the record a few after n (below `end`) are asked for
// ahead.
void AskAhead(workfiles::RecordStore& store, std::int32_t n, std::int32_t end) {
  constexpr std::int32_t kAhead = 6;
  if (n + kAhead >= end || !store.IsDecoded(n + kAhead)) return;
  const core::EntityRecord& ahead = store.Record(n + kAhead);
  __builtin_prefetch(&ahead.Type);
  __builtin_prefetch(&ahead.MarkFlag);
  __builtin_prefetch(&ahead.Tool);
  __builtin_prefetch(reinterpret_cast<const char*>(&ahead.Tool) + 64);
  __builtin_prefetch(&ahead.Pierce);
  __builtin_prefetch(reinterpret_cast<const char*>(&ahead.Pierce) + 64);
}

// Counts records first .. end - 1 into `out`; recordAt(n) gives record n,
// null for one that may not be read.
template <class RecordAt>
void CountRecords(RecordAt recordAt, std::int32_t first, std::int32_t end, std::int32_t leftOut, StretchCount& out) {
  std::size_t last = 0;
  const auto note = [&](const core::ToolingBlock& block, const core::EntityRecord& entity) {
    if (last < out.Blocks.size() && *out.Blocks[last].Block == block) {
      out.Blocks[last].Count++;
      return true;
    }
    for (std::size_t i = 0; i < out.Blocks.size(); ++i)
      if (*out.Blocks[i].Block == block) {
        out.Blocks[i].Count++;
        last = i;
        return true;
      }
    if (out.Blocks.size() >= kMostStretchBlocks) return false;
    out.Blocks.push_back({&block, &entity, 1});
    last = out.Blocks.size() - 1;
    return true;
  };
  for (std::int32_t n = first; n < end; ++n) {
    const core::EntityRecord* at = recordAt(n);
    if (at == nullptr) {
      out.Plain = false;
      return;
    }
    const core::EntityRecord& r = *at;
    if (n == leftOut || (leftOut == -999 && r.MarkFlag == -1)) continue;
    if (r.Type == core::TypeMultiPart || (r.Tool.Tooled != 0 && r.Tool.StationType > 0 && r.Tool.Letter == "U")) {
      out.Plain = false;
      return;
    }
    if (r.Tool.Tooled == 0 || r.Tool.StationType <= 0) continue;
    // The blocks CountExpandedRecord counts, in its order.
    if (r.Tool.StationType < 10 || r.Tool.StationType > 99) {
      out.Profiles++;
      continue;
    }
    bool noted = note(r.Tool, r);
    if (noted && r.Pierce.Tooled != 0 && r.Pierce.StationType > 9)
      noted = !(r.Pierce.Letter == "U") && note(r.Pierce, r);
    if (!noted) {
      out.Plain = false;
      return;
    }
  }
}

// Records first .. end - 1 of the store counted; only records held decoded
// are read: reading another would decode it into the store, which no two
// threads may do at once.
void CountStretch(workfiles::RecordStore& store, std::int32_t first, std::int32_t end, std::int32_t leftOut,
                  StretchCount& out) {
  CountRecords(
      [&](std::int32_t n) -> const core::EntityRecord* {
        if (!store.IsDecoded(n)) return nullptr;
        AskAhead(store, n, end);
        return &store.Record(n);
      },
      first, end, leftOut, out);
}

// The stretches' counts taken into the list in order, a block at a time.
void TakeStretchCounts(const std::vector<StretchCount>& stretches, std::int16_t drawing, ToolsInUseList& list) {
  for (const StretchCount& s : stretches) {
    for (const BlockCount& b : s.Blocks) {
      AddToolInUse(drawing, list, *b.Entity, *b.Block);
      if (countedEntry != kNoEntry) list[countedEntry].UseCount += static_cast<std::int32_t>(b.Count - 1);
    }
    if (s.Profiles > 0 && !list.empty()) {
      CountProfile(list);
      list[0].UseCount += static_cast<std::int32_t>(s.Profiles - 1);
    }
  }
}

// Records 2 to `records` of a store holding them decoded, counted on
// several threads when there are many: each counts the blocks of its own
// stretch, the same ones together in the order first met, and the
// stretches' counts are then taken in order, a block at a time. That makes
// the list counting record by record makes: a block goes to the entry its
// first occurrence went to (entries are only added behind the others, and
// what a match compares of them never changes), a block that found no room
// finds none later, and every profile block counts in entry 0. False, with
// nothing counted, when a record counts otherwise (a multi-part or an
// associative tooling, which read other files; a record not decoded) or a
// stretch meets too many different blocks.
bool CountDecodedRecords(workfiles::RecordStore& store, std::int16_t drawing, std::int32_t records,
                         ToolsInUseList& list, std::int32_t leftOut) {
  if (records < 2 || store.DecodedRecords() < static_cast<std::size_t>(records)) return false;
  const std::size_t items = static_cast<std::size_t>(records - 1);
  const unsigned threads = platform::SliceThreadCount(items);
  const std::size_t slice = (items + threads - 1) / threads;
  std::vector<StretchCount> stretches((items + slice - 1) / slice);
  platform::ForEachSlice(items, threads, [&](std::size_t begin, std::size_t end) {
    CountStretch(store, static_cast<std::int32_t>(begin) + 2, static_cast<std::int32_t>(end) + 2, leftOut,
                 stretches[begin / slice]);
  });
  for (const StretchCount& s : stretches)
    if (!s.Plain) return false;
  TakeStretchCounts(stretches, drawing, list);
  return true;
}

// The count of the main drawing by blocks of records (block k holds
// records 2 + 1024 k on), with copies of the blocks and records it points
// at: made block by block as a load decodes its records, or by a rebuild
// of a store holding them all decoded. Taken for the work file's store at
// its change count `Changes`, with `Records` records: a rebuild after a
// change counts again only the blocks holding records the store says were
// written since (and those past the shorter of the two counts), the others
// standing as they were counted.
constexpr std::int32_t kCountBlockRecords = 1024;
struct LoadedToolCount {
  std::vector<StretchCount> Blocks;
  std::vector<std::vector<core::ToolingBlock>> HeldBlocks;
  std::vector<std::vector<core::EntityRecord>> HeldRecords;
  bool Taken = false;
  const workfiles::RecordStore* Store = nullptr;
  unsigned long Changes = 0;
  std::int32_t Records = 0;
  long Counted = 0;  // records the last rebuild counted again
};
LoadedToolCount loadedCount;
void ForgetKeptToolCount() { loadedCount = LoadedToolCount{}; }

// What block `block` of the count points at copied into it: the records
// it was counted from may move.
void HoldBlockCount(LoadedToolCount& c, std::size_t block) {
  StretchCount& s = c.Blocks[block];
  std::vector<core::ToolingBlock>& blocks = c.HeldBlocks[block];
  std::vector<core::EntityRecord>& held = c.HeldRecords[block];
  blocks.clear();
  held.clear();
  blocks.reserve(s.Blocks.size());
  held.reserve(s.Blocks.size());
  for (BlockCount& b : s.Blocks) {
    blocks.push_back(*b.Block);
    held.push_back(*b.Entity);
    b.Block = &blocks.back();
    b.Entity = &held.back();
  }
}

// Block k of the count made again from the store's records 2 ..
// `records`; records not held decoded are decoded here from the store's
// bytes, a block at a time into `room`, which only one thread may do.
void RecountBlock(LoadedToolCount& c, workfiles::RecordStore& store, std::int32_t records, std::size_t k,
                  std::vector<core::EntityRecord>* room) {
  const std::int32_t first = 2 + static_cast<std::int32_t>(k) * kCountBlockRecords;
  const std::int32_t end = std::min(first + kCountBlockRecords, records + 1);
  c.Blocks[k] = StretchCount{};
  bool decoded = true;
  for (std::int32_t n = first; n < end && decoded; ++n) decoded = store.IsDecoded(n);
  if (decoded || room == nullptr) {
    CountStretch(store, first, end, 0, c.Blocks[k]);
  } else {
    room->resize(static_cast<std::size_t>(kCountBlockRecords));
    bool whole = true;
    for (std::int32_t n = first; n < end && whole; ++n) {
      const std::uint8_t* raw = store.IsDecoded(n) ? nullptr : store.RawRecord(n);
      core::EntityRecord& r = (*room)[static_cast<std::size_t>(n - first)];
      if (raw != nullptr) {
        core::ReadEntity(raw, r);
      } else if (store.IsDecoded(n)) {
        r = store.Record(n);
      } else {
        whole = false;  // a part record at the end, or none
      }
    }
    if (whole) {
      CountRecords([&](std::int32_t n) { return &(*room)[static_cast<std::size_t>(n - first)]; }, first, end, 0,
                   c.Blocks[k]);
    } else {
      c.Blocks[k].Plain = false;
    }
  }
  HoldBlockCount(c, k);
}

// Blocks [from, to) of the count made again, on several threads when there
// are many and the store holds their records decoded; false when one of
// them counts otherwise (see CountDecodedRecords).
bool RecountBlocks(LoadedToolCount& c, workfiles::RecordStore& store, std::int32_t records, std::size_t from,
                   std::size_t to) {
  if (to <= from) return true;
  const std::size_t items = to - from;
  c.Counted += std::min<long>(static_cast<long>(to) * kCountBlockRecords, records - 1) -
               static_cast<long>(from) * kCountBlockRecords;
  const bool decoded = store.DecodedRecords() >= static_cast<std::size_t>(records);
  if (!decoded) {
    std::vector<core::EntityRecord> room;
    for (std::size_t k = from; k < to; ++k) RecountBlock(c, store, records, k, &room);
  } else {
    const unsigned threads = static_cast<unsigned>(
        std::min<std::size_t>(platform::SliceThreadCount(items * kCountBlockRecords), items));
    platform::ForEachSlice(items, threads, [&](std::size_t b, std::size_t e) {
      for (std::size_t k = from + b; k < from + e; ++k) RecountBlock(c, store, records, k, nullptr);
    });
  }
  for (std::size_t k = from; k < to; ++k)
    if (!c.Blocks[k].Plain) return false;
  return true;
}

// True, and the list counted, when the kept count of the main drawing can
// be brought up to the store's records 2 .. `records` as they are now (made
// whole first where there is none for this store as it stands).
bool TakeLoadedCount(workfiles::RecordStore& store, std::int16_t drawing, std::int32_t records, ToolsInUseList& list,
                     std::int32_t leftOut) {
  LoadedToolCount& c = loadedCount;
  if (records < 2 || records != store.RecordCount()) return false;
  if (!(leftOut == 0 || (leftOut == -999 && !store.HasMarks()))) return false;
  // The count reads no mark (a drawing counted leaving its marked records
  // out is one with none marked): the writes of mark flags alone, a Mark
  // All among them, leave every block as it was counted.
  std::vector<std::pair<long, long>> writes;
  const bool kept = c.Taken && c.Store == &store && store.WritesSince(c.Changes, writes, /*marks=*/false);
  const std::size_t blocks = static_cast<std::size_t>((records - 1 + kCountBlockRecords - 1) / kCountBlockRecords);
  // The blocks to count again: all, or those of the records written since
  // after the header, and of the records from the last of the shorter
  // count to the end of the longer (a block the new count cuts or fills).
  std::vector<std::uint8_t> again(blocks, kept ? 0 : 1);
  if (kept) {
    if (records != c.Records) writes.emplace_back(std::min(c.Records, records), std::max(c.Records, records) + 1);
    for (const auto& [from, to] : writes) {
      const long first = std::max(from, 2L), end = std::min(to, static_cast<long>(records) + 1);
      if (first >= end) continue;
      const std::size_t k0 = static_cast<std::size_t>((first - 2) / kCountBlockRecords);
      const std::size_t k1 = static_cast<std::size_t>((end - 1 - 2) / kCountBlockRecords);
      for (std::size_t k = k0; k <= k1 && k < blocks; ++k) again[k] = 1;
    }
  } else {
    c = LoadedToolCount{};
  }
  c.Blocks.resize(blocks);
  c.HeldBlocks.resize(blocks);
  c.HeldRecords.resize(blocks);
  c.Taken = true;
  c.Store = &store;
  c.Changes = store.Changes();
  c.Records = records;
  c.Counted = 0;
  for (std::size_t k = 0; k < blocks;) {
    if (!again[k]) {
      ++k;
      continue;
    }
    std::size_t to = k;
    while (to < blocks && again[to]) ++to;
    if (!RecountBlocks(c, store, records, k, to)) {
      c.Taken = false;
      return false;
    }
    k = to;
  }
  for (const StretchCount& s : c.Blocks)
    if (!s.Plain) return false;
  TakeStretchCounts(c.Blocks, drawing, list);
  ToolsInUseRecordsCounted = c.Counted;
  return true;
}

}  // namespace

void BuildToolsInUseFrom(platform::RecordFile& file, std::int16_t drawing, std::int32_t records, ToolsInUseList& list,
                         std::int32_t leftOut, bool expand) {
  ClearToolsInUse(drawing, list);
  if (records <= 0) return;
  if (drawing == kMainDrawing) ToolsInUseRecordsCounted = records - 1;
  const core::EntityRecord header = workfiles::ReadRecord(file, 1);
  std::string title = header.Text.Trimmed();
  if (title.empty()) title = "Default";
  std::string library = ReadMaterialItem(title, 11).Text;
  if (library.empty()) library = "Full Library";

  std::map<std::string, const std::vector<core::EntityRecord>*> memo;
  buildMemo = &memo;
  CountedBlocks blocks;
  counted = &blocks;
  const auto visit = [&](std::int32_t n, const core::EntityRecord& r) {
    if (n == leftOut || (leftOut == -999 && r.MarkFlag == -1)) return;
    if (r.Type == core::TypeMultiPart) {
      if (expand) AddMultiPartToolsInUse(drawing, list, r);
      return;
    }
    if (r.Tool.Tooled == 0 || r.Tool.StationType <= 0) return;
    if (r.Tool.Letter != "U")
      CountExpandedRecord(drawing, list, r);
    else if (expand)
      AddAssociativeToolsInUse(drawing, title, library, list, r);
    else
      AddToolInUse(drawing, list, r, r.Tool);
  };
  auto* store = dynamic_cast<workfiles::RecordStore*>(&file);
  if (store == nullptr || store->RecordLength() != core::kEntityRecordSize) {
    ForEachRecordOf(file, records, visit);
  } else {
    // The work file's records are read from the bytes the store holds, an
    // Ok rebuilding the list without copying the drawing: most only as far
    // as their type, mark and two tooling blocks, which is all the count of
    // a record that is neither a multi-part nor an associative tooling
    // reads; those two whole. So the rebuild decodes no record into the
    // store, and the blocks of the last few kinds of tooling met are
    // decoded once: a record whose blocks' bytes are one of theirs is
    // counted with them.
    constexpr std::size_t kBlocks = 2 * core::kToolingBlockSize;
    static_assert(core::kPierceOffset == core::kToolOffset + core::kToolingBlockSize);
    // A kind keeps its own copy of the blocks' bytes: the bytes the store
    // gives stand only until it reads back another block of records.
    struct Kind {
      bool Met = false;
      std::array<std::uint8_t, kBlocks> Bytes{};  // of the blocks `Blocks` holds
      core::EntityRecord Blocks;
    };
    std::vector<Kind> kinds(4);
    for (Kind& k : kinds) core::ClearEntity(k.Blocks);
    std::size_t next = 0;
    // All of them decoded (after a load), most drawings are counted on
    // several threads.
    const bool inStretches = (drawing == kMainDrawing && TakeLoadedCount(*store, drawing, records, list, leftOut)) ||
                             CountDecodedRecords(*store, drawing, records, list, leftOut);
    for (std::int32_t n = 2; !inStretches && n <= records; ++n) {
      // A record held decoded (all of them after a load) is counted from
      // the store's copy, which reads no bytes back from the file.
      if (store->IsDecoded(n)) {
        AskAhead(*store, n, records + 1);
        visit(n, store->Record(n));
        continue;
      }
      const std::uint8_t* raw = store->RawRecord(n);
      if (raw == nullptr) {
        visit(n, store->Record(n));  // a part record at the end, or none
        continue;
      }
      if (n == leftOut || (leftOut == -999 && core::GetInt16LE(raw + workfiles::RecordStore::kMarkFlagOffset) == -1))
        continue;
      if (core::GetInt16LE(raw) == core::TypeMultiPart) {
        visit(n, store->Record(n));
        continue;
      }
      const std::uint8_t* tool = raw + core::kToolOffset;
      const Kind* kind = nullptr;
      for (const Kind& k : kinds)
        if (k.Met && std::memcmp(tool, k.Bytes.data(), kBlocks) == 0) {
          kind = &k;
          break;
        }
      if (kind == nullptr) {
        Kind& k = kinds[next];
        next = (next + 1) % kinds.size();
        core::ReadToolingBlock(tool, k.Blocks.Tool);
        core::ReadToolingBlock(raw + core::kPierceOffset, k.Blocks.Pierce);
        std::memcpy(k.Bytes.data(), tool, kBlocks);
        k.Met = true;
        kind = &k;
      }
      const core::EntityRecord& blocks = kind->Blocks;
      if (blocks.Tool.Tooled == 0 || blocks.Tool.StationType <= 0) continue;
      if (blocks.Tool.Letter != "U" && blocks.Pierce.Letter != "U")
        CountExpandedRecord(drawing, list, blocks);
      else
        visit(n, store->Record(n));
    }
  }
  if (expand && ToolingSession.WindowOpen != 0) AddToolingWindowToolsInUse(drawing, list);
  buildMemo = nullptr;
  counted = nullptr;
}

void BuildToolsInUse() {
  BuildToolsInUse(kMainDrawing, MainSession.RecordCount, ToolsInUse, 0, /*expand=*/true);
}

void StartLoadedToolCount(std::size_t blocks) {
  LoadedToolCount& c = loadedCount;
  c = LoadedToolCount{};
  c.Blocks.resize(blocks);
  c.HeldBlocks.resize(blocks);
  c.HeldRecords.resize(blocks);
}

void CountLoadedBlock(std::size_t block, const core::EntityRecord* records, std::int32_t first, std::int32_t count) {
  LoadedToolCount& c = loadedCount;
  if (block >= c.Blocks.size() || c.Taken) return;
  StretchCount& s = c.Blocks[block];
  s = StretchCount{};
  CountRecords([&](std::int32_t n) { return records + (n - first); }, first, first + count, 0, s);
}

void HoldLoadedToolCount() {
  // The count points into the records given, which the store may move:
  // what it points at is copied. On the loading thread, once all blocks
  // are counted: copies kept from the counting threads grow their own
  // heaps a page at a time, and each growth waits for the other threads'
  // page requests of the load (the process's address space is theirs
  // meanwhile).
  LoadedToolCount& c = loadedCount;
  if (c.Taken) return;
  for (std::size_t k = 0; k < c.Blocks.size(); ++k) HoldBlockCount(c, k);
}

void TakeLoadedToolCount(const workfiles::RecordStore& store, std::int32_t records) {
  LoadedToolCount& c = loadedCount;
  c.Taken = true;
  c.Store = &store;
  c.Changes = store.Changes();
  c.Records = records;
}

bool FindToolInUse(const ToolsInUseList& list, std::int16_t libraryRecord, const std::string& letter,
                   core::ToolingBlock& used) {
  core::ClearToolingBlock(used);
  if (letter == "U") return false;
  for (std::size_t i = 1; i < list.size(); ++i) {
    const ToolInUseEntry& e = list[i];
    if (e.Letter == letter && e.LibraryRecord == libraryRecord) {
      used.Letter = e.Letter.Str();
      used.Description = e.Name.Trimmed();
      used.Sizes = e.Sizes;
      used.StationNumber = e.Station;
      used.StationType = e.StationType;
      used.ToolAngle = e.ToolAngle;
      used.IndexAngle = 0;
      return true;
    }
    if (e.LibraryRecord == 0) return false;
  }
  return false;
}

bool StationHasFreePlace(std::int16_t station) {
  if (station < 1 || station > kFreePlaceStations) return false;
  return Stations.StationTable[station].Free > 0;
}
