#pragma once
// The tools a drawing uses: one entry per distinct punch tool or associative
// tooling with the number of tooling blocks that use it, entry 0 counting
// the profile-head tooling. Every tooling dialog rebuilds the main drawing's
// list when it opens and asks FindToolInUse and StationHasFreePlace; the
// free places of the turret stations follow the last list cleared for the
// main drawing.
//
//   BuildToolsInUse(kMainDrawing, MainSession.RecordCount, ToolsInUse,
//                   MainSession.PickedEntity, /*expand=*/true);
//   core::ToolingBlock used;
//   if (FindToolInUse(ToolsInUse, record, "B", used)) ...  // offer its station
//   else if (StationHasFreePlace(slot.StationNumber)) ... // offer the slot

#include <cstdint>
#include <string>
#include <vector>

#include "core/EntityRecord.h"
#include "platform/Files.h"

namespace workfiles {
class RecordStore;
}

// One distinct tool of a list (in memory only).
struct ToolInUseEntry {
  std::int16_t ShapeType = 0;      // "U": type of the shape that brought it in
  std::int16_t ShapeSide = 0;      // "U": that shape's CompSide
  std::string ShapeText = std::string(72, ' ');  // "U": that shape's trimmed Text
  std::int16_t LibraryRecord = 0;  // punch: tool library record (0 none); "U": tooling index
  core::FixedText<1> Letter;
  core::FixedText<64> Name;        // tool description, trimmed
  core::OneBased<float, 4> Sizes;
  std::int16_t Station = 0;
  std::int16_t StationType = 0;
  float ToolAngle = 0;
  std::int32_t UseCount = 0;
};

// Entries 0 to the upper bound; entry 0 is the profile entry.
using ToolsInUseList = std::vector<ToolInUseEntry>;

// The drawings by the number of their open work file.
constexpr std::int16_t kMainDrawing = 1;
constexpr std::int16_t kPartDrawing = 2;
constexpr std::int16_t kToolingDrawing = 5;

// The main drawing's list (entries 0 to 120) and the associative tooling
// drawing's (0 to 60).
extern ToolsInUseList ToolsInUse;
extern ToolsInUseList ToolingToolsInUse;

// Every entry cleared; for the main drawing also the free places of
// stations 1 to 60 set back to their capacities.
void ClearToolsInUse(std::int16_t drawing, ToolsInUseList& list);
// The list built anew from records 2 to `records` of the drawing. leftOut
// is a record number to leave out, 0 for none or -999 for every marked
// record; with expand, associative toolings and multi-parts count the tools
// of their drawings.
void BuildToolsInUse(std::int16_t drawing, std::int32_t records, ToolsInUseList& list, std::int32_t leftOut,
                     bool expand);
// The records the last rebuild of the main drawing's list from its work
// file counted: all of them, or, where the count kept from the rebuild
// before stands, only those of the blocks of records written since.
extern long ToolsInUseRecordsCounted;
// The same over records 1 to `records` of an open file given, the drawing
// number choosing the free places that follow (BuildToolsInUse passes the
// drawing's work file).
void BuildToolsInUseFrom(platform::RecordFile& file, std::int16_t drawing, std::int32_t records, ToolsInUseList& list,
                         std::int32_t leftOut, bool expand);
// The main drawing's list over the whole drawing, expanded: what start-up,
// new drawings, loading and the closing input dialogs rebuild.
void BuildToolsInUse();
// The count of a drawing being loaded, made as the load decodes its
// records, so that the rebuild at the end of the load need not read them
// again: started for `blocks` blocks, then each block (records `first` to
// first + count - 1, block k from record 2 + 1024 k) counted on the thread
// that decoded it, then taken for the work file's store once its records
// are the ones counted. The rebuild of the main drawing takes it while the
// store has written no record after the header since.
void StartLoadedToolCount(std::size_t blocks);
void CountLoadedBlock(std::size_t block, const core::EntityRecord* records, std::int32_t first, std::int32_t count);
void HoldLoadedToolCount();
void TakeLoadedToolCount(const workfiles::RecordStore& store, std::int32_t records);
// Counts one tooling block of `entity` into the list.
void AddToolInUse(std::int16_t drawing, ToolsInUseList& list, const core::EntityRecord& entity,
                  const core::ToolingBlock& block);
// Counts the tools of an associative tooling's drawing, found under the two
// library level names.
void AddAssociativeToolsInUse(std::int16_t drawing, const std::string& materialTitle,
                              const std::string& libraryName, ToolsInUseList& list,
                              const core::EntityRecord& entity);
// Counts the tools of a multi-part's part drawing once.
void AddMultiPartToolsInUse(std::int16_t drawing, ToolsInUseList& list, const core::EntityRecord& multiPart);
// Counts the tools of the associative tooling drawing while its window is open.
void AddToolingWindowToolsInUse(std::int16_t drawing, ToolsInUseList& list);

// True when an entry of that letter holds the library record; `used` gets
// its tool (not marked tooled, index angle 0). Always false for "U".
bool FindToolInUse(const ToolsInUseList& list, std::int16_t libraryRecord, const std::string& letter,
                   core::ToolingBlock& used);
// True when the station is numbered 1 to 60 and has a free place left.
bool StationHasFreePlace(std::int16_t station);

// The first entry from 1 that is not in use (the list's size when all are).
std::size_t FreeToolInUseEntry(const ToolsInUseList& list);

// Forgets the tooling drawings read for expansion (their tools are kept by
// path and modification time).
void ClearToolingDrawingCache();
