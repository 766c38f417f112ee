#include "files/DrawingLoad.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "canvas_core/RecordHelpers.h"
#include "core/Bytes.h"
#include "core/EndPoints.h"
#include "core/EntityUpdate.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/JobFolders.h"
#include "core/Settings.h"
#include "core/SettingsText.h"
#include "core/StartupConfig.h"
#include "files/DrawingFile.h"
#include "files/DrawingFiles.h"
#include "files/DrawingSave.h"
#include "files/KeptDrawing.h"
#include "files/LibraryShapes.h"
#include "platform/Dialogs.h"
#include "platform/Application.h"
#include "platform/CanvasBands.h"
#include "platform/DirectFile.h"
#include "platform/Files.h"
#include "platform/Memory.h"
#include "platform/Slices.h"
#include "render/DrawEntity.h"
#include "render/SheetFurniture.h"
#include "workfiles/BendLinks.h"
#include "workfiles/BoxGrid.h"
#include "workfiles/FileNames.h"
#include "workfiles/SessionSettler.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/Startup.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace {

// Reposition and Flip / Rotate records a drawing may hold: the reposition
// ranges have room for the first range and this many more.
constexpr int kMostSheetMoves = kRepositionRangeSlots - 1;

// What the load made of the drawing's records: their number in the work
// file (the header included), the renumbering from the drawing's record
// numbers to the new ones (the bend lines first) and the Move records.
struct Converted {
  long Count = 0;
  workfiles::RecordRenumbering Renumbering;
  std::vector<std::int32_t> Moves;  // their new numbers
  // The records of the new file decoded as they were written (the room of
  // the work file's store, lent for it), when the records kept their
  // places: Decoded records, 0 when they are to be read from the file.
  workfiles::RecordRoom Room;
  std::size_t Decoded = 0;
  std::vector<core::RecordBox> Boxes;  // theirs, and their marks
  std::vector<std::uint8_t> Marks;
  workfiles::BoxGrid::Bounds BoxBounds;  // of the boxes after the header
  workfiles::RecordKinds Kinds;          // of the records after the header
  // The records the header counts that the load could not take: of a type
  // the program does not keep, a second header, or past the file's end.
  long Unread = 0;
  // All but the room lent, for the drawing read again.
  void Clear() {
    Count = 0;
    Renumbering = {};
    Moves.clear();
    Decoded = 0;
    Boxes.clear();
    Marks.clear();
    BoxBounds = {};
    Kinds = {};
    Unread = 0;
  }
};

// The reads of a drawing that another program writes meanwhile, before
// the load gives up.
constexpr int kLoadTries = 3;

constexpr std::size_t kSize = core::kEntityRecordSize;
// Records read, converted and written in one go (by one of several
// threads).
constexpr long kConvertRecords = 1024;
// The threads that convert at most: their writes into the one new file go
// one at a time, and past a few threads the others only wait for the file
// (spinning on its lock), which costs time and shortens nothing.
constexpr unsigned kMostConvertThreads = 3;

// The conversions of older drawings and of drawings of another machine,
// made on one record; true when it changed.
bool ConvertRecord(core::EntityRecord& r, bool quadrantChanged) {
  switch (r.Type) {
    case core::TypeLineProfile: case core::TypeAutoCutLine1: case core::TypeAutoCutLine2:
      if (!quadrantChanged) return false;
      r.CompSide = static_cast<std::int16_t>(-r.CompSide);
      return true;
    case core::TypeArcProfile: case core::TypeCircle: case core::TypeArcPattern:
      if (!(r.Tool.Letter == "A") || r.IntParams[2] == 0) return false;
      r.IntParams[2] = 0;
      return true;
    case core::TypeRectangle:
      if (r.IntParams[2] < 1 || r.IntParams[2] > 4) return false;
      if (r.IntParams[2] == 2 || r.IntParams[2] == 4) r.Params[2] = -r.Params[2];
      if (r.IntParams[2] == 3 || r.IntParams[2] == 4) r.Params[1] = -r.Params[1];
      r.IntParams[2] = -1;
      core::UpdateEntity(r);
      return true;
    default:
      return false;
  }
}

// Where a packed entity record keeps IntParams(2) (an int16) and the tool
// letter (one character).
constexpr int kSecondIntParamOffset = 232;
constexpr int kToolLetterOffset = core::kToolOffset + 2;

// Whether the packed record needs a conversion, told from its bytes.
bool NeedsConversion(const std::uint8_t* bytes, bool quadrantChanged) {
  const std::int16_t option = core::GetInt16LE(bytes + kSecondIntParamOffset);
  switch (core::GetInt16LE(bytes)) {
    case core::TypeLineProfile: case core::TypeAutoCutLine1: case core::TypeAutoCutLine2:
      return quadrantChanged;
    case core::TypeArcProfile: case core::TypeCircle: case core::TypeArcPattern:
      return bytes[kToolLetterOffset] == 'A' && option != 0;
    case core::TypeRectangle:
      return option >= 1 && option <= 4;
    default:
      return false;
  }
}

// The blocks of a conversion shared out among its threads: each thread
// takes the blocks of a stretch of its own, in order, then helps with the
// stretch that has the most left, from its far end. The threads so fill
// fresh pages far apart from one another: two threads filling the pages of
// one page table take turns at its lock, and wait for each other there.
class BlockShares {
 public:
  BlockShares(std::size_t blocks, unsigned threads) : stretches_(std::max(1u, threads)) {
    const std::size_t n = stretches_.size();
    for (std::size_t t = 0; t < n; ++t) stretches_[t] = {blocks * t / n, blocks * (t + 1) / n};
  }
  // The blocks of thread t's own stretch, [first, end).
  std::pair<std::size_t, std::size_t> Stretch(unsigned t) const { return {stretches_[t].First, stretches_[t].End}; }
  // The next block for thread t: false when every block is taken.
  bool Next(unsigned t, std::size_t& block) {
    const std::lock_guard<std::mutex> lock(taking_);
    Left& own = stretches_[t];
    if (own.First < own.End) {
      block = own.First++;
      return true;
    }
    Left* most = &own;
    for (Left& other : stretches_)
      if (other.End - other.First > most->End - most->First) most = &other;
    if (most->First >= most->End) return false;
    block = --most->End;
    return true;
  }

 private:
  struct Left {
    std::size_t First = 0, End = 0;
  };
  std::vector<Left> stretches_;
  std::mutex taking_;
};

// The records of a block converted in place and unmarked; only those that
// need a conversion are decoded. True when any of their bytes may have
// changed (a mark cleared, a record converted).
bool ConvertBlock(std::uint8_t* records, std::size_t count, bool quadrantChanged) {
  core::EntityRecord r;
  bool changed = false;
  for (std::size_t i = 0; i < count; ++i) {
    std::uint8_t* bytes = records + i * kSize;
    if (workfiles::RecordStore::IsMarkedRecord(bytes)) {
      core::PutInt16LE(bytes + workfiles::RecordStore::kMarkFlagOffset, 0);
      changed = true;
    }
    if (!NeedsConversion(bytes, quadrantChanged)) continue;
    core::ReadEntity(bytes, r);
    if (ConvertRecord(r, quadrantChanged)) {
      core::WriteEntity(r, bytes);
      changed = true;
    }
  }
  return changed;
}

// The room of the boxes and marks of the drawing a load replaced, emptied,
// kept for the next load's: memory in use already, where new memory would
// be given its pages one at a time as it is first written.
std::vector<core::RecordBox> spareBoxes;
std::vector<std::uint8_t> spareMarks;

std::vector<core::RecordBox>& SpareOf(const std::vector<core::RecordBox>&) { return spareBoxes; }
std::vector<std::uint8_t>& SpareOf(const std::vector<std::uint8_t>&) { return spareMarks; }

// Takes the spare room of `v`'s kind into `v` (empty) when it holds enough
// for `room` and not far more; a spare of far more is let go.
template <class T>
void TakeSpareRoom(std::vector<T>& v, std::size_t room) {
  std::vector<T>& spare = SpareOf(v);
  if (spare.capacity() >= room && spare.capacity() <= 2 * room + 4096) {
    spare.clear();
    v.swap(spare);
  }
  std::vector<T>().swap(spare);
}

// Keeps `v`'s room, emptied, as the spare of its kind.
template <class T>
void KeepSpareRoom(std::vector<T>& v) {
  v.clear();
  SpareOf(v).swap(v);
}

// The drawing `from` of `count` records (the header first) converted into
// the new drawing file `to`, the header's count and quadrant set there: its
// records are read, converted and written a block at a time as the bytes
// they are. When records are dropped or the bend lines do not lead
// already, the records written are then put in their new order.
// How a conversion went: done, failed, or stopped because the drawing's
// file changed since its header was read (`asHeaderRead`), or changed while
// its records were read.
enum class Conversion { Done, Failed, Moved };

// True when the drawing's file is as it was: the same file, of the same
// size, its content and its entry unchanged since.
bool SameVersion(const platform::FileVersion& now, const platform::FileVersion& then) {
  return now.Identity.Size >= 0 && now == then;
}

Conversion ConvertDrawing(const std::string& from, long count, core::EntityRecord& header, bool quadrantChanged,
                          const std::string& to, const platform::FileVersion& asHeaderRead, Converted& out) {
  // The file there (the work file the last load replaced, kept) is written
  // over, its room and pages used again, and cut to the drawing. Every work
  // file is the program's own (no name of the drawing's file is ever given
  // to one), so no write into it reaches a user's file.
  platform::DirectFile in;
  platform::DirectFile file;
  const std::string host = platform::ResolvePath(to);
  const long long size = static_cast<long long>(count) * core::kEntityRecordSize;
  if (!in.OpenForReading(platform::ResolvePath(from))) return Conversion::Failed;
  // The drawing as its header was read: another program's write into it
  // since, or while its records are read, shows in its size or its change
  // time, and the records are then read again.
  if (!SameVersion(in.Version(), asHeaderRead)) return Conversion::Moved;
  if (!file.Open(host) || file.Size() < 0 || (file.Size() > size && !file.Resize(size))) return Conversion::Failed;
  // Each record is decoded as it is written, into the room lent. The room
  // grows with nothing written into it: each record of it is written whole
  // as it is decoded, so building or clearing it first would fill fresh
  // pages twice. Each thread asks for the new pages of its block at once,
  // in one call, before it decodes into them. The records the room lent
  // holds already (those of the drawing before) have theirs: asking for
  // them again would only walk them, a page at a time.
  workfiles::RecordRoom& decoded = out.Room;
  const std::size_t held = decoded.size();
  if (decoded.size() < static_cast<std::size_t>(count)) decoded.extend(static_cast<std::size_t>(count) - decoded.size());
  // The boxes and marks go to the store, which keeps them for every record
  // written after: room is left for the drawing to grow (room never used
  // takes no memory), so that the first records added do not copy them.
  const std::size_t room = static_cast<std::size_t>(count) + static_cast<std::size_t>(count) / 2;
  TakeSpareRoom(out.Boxes, room);
  TakeSpareRoom(out.Marks, room);
  out.Boxes.reserve(room);
  out.Marks.reserve(room);
  // The blocks from record 2 on, shared out among several threads: each
  // takes the next block of its stretch (BlockShares), so that they all end
  // together, and reads, converts and writes it. A short read (the file cut
  // meanwhile) stops the reads: the drawing is read again.
  const std::size_t blocks = static_cast<std::size_t>((count - 1 + kConvertRecords - 1) / kConvertRecords);
  const unsigned threads = std::min(platform::SliceThreadCount(blocks, 0, 8), kMostConvertThreads);
  BlockShares shares(blocks, threads);
  // New room's pages are asked for at once, as filling it would take them
  // a page fault at a time; pages held already keep their bytes. Each
  // thread asks for those of its own stretch.
  platform::RunOnDrawingThreads(static_cast<int>(threads), [&](int t) {
    const auto [firstBlock, endBlock] = shares.Stretch(static_cast<unsigned>(t));
    // Records first .. end - 1 (the header with the first stretch).
    const std::size_t first = firstBlock == 0 ? 0 : 1 + firstBlock * static_cast<std::size_t>(kConvertRecords);
    const std::size_t end =
        std::min(static_cast<std::size_t>(count), 1 + endBlock * static_cast<std::size_t>(kConvertRecords));
    if (end <= first) return;
    platform::PopulatePages(out.Boxes.data() + first, (end - first) * sizeof(core::RecordBox));
    platform::PopulatePages(out.Marks.data() + first, end - first);
  });
  out.Boxes.resize(static_cast<std::size_t>(count));
  out.Marks.assign(static_cast<std::size_t>(count), 0);
  // The tools in use are counted from each block as it is decoded, while
  // its records are at hand.
  const auto& countTools = DrawingFileHooks.CountToolBlock;
  if (DrawingFileHooks.StartToolCount) DrawingFileHooks.StartToolCount(blocks);
  // What each block's types tell of the order (see below), the bounds of
  // its boxes and the kinds of its records, noted as it is decoded.
  struct BlockTypes {
    int SheetMoves = 0;
    bool Dropped = false, Bend = false, Other = false, BendAfterOther = false;
    std::vector<std::int32_t> Moves;  // their numbers
    workfiles::BoxGrid::Bounds Bounds;
    workfiles::RecordKinds Kinds;
  };
  std::vector<BlockTypes> blockTypes(blocks);
  std::atomic<bool> failed{false}, moved{false};
  // A write waits for another thread's write of the file (spinning on its
  // lock): where the file is being written, a block's write is left until
  // the thread has read and decoded its next block into a second buffer,
  // by when the file is most likely free; a thread that must wait for it
  // waits asleep, not spinning.
  std::mutex fileWrites;
  // On the drawing threads, the caller's among them: started once, they
  // take their work at once, where a thread started for it may wait a
  // while before it first runs.
  platform::RunOnDrawingThreads(static_cast<int>(threads), [&](int thread) {
    std::vector<std::uint8_t> buffers[2];
    buffers[0].resize(static_cast<std::size_t>(kConvertRecords) * kSize);
    // A block's write, and the write left waiting.
    struct Write {
      const std::uint8_t* Bytes = nullptr;
      long First = 0, Count = 0;
    };
    Write left;
    bool leftWaiting = false;
    const auto put = [&](const Write& w) {
      if (!file.WriteAt(static_cast<long long>(w.First - 1) * core::kEntityRecordSize, w.Bytes,
                        static_cast<std::size_t>(w.Count) * kSize))
        failed = true;
    };
    const auto putWaiting = [&](const Write& w) {
      const std::lock_guard<std::mutex> lock(fileWrites);
      put(w);
    };
    // The write of a block: true when it was made, false when it is left
    // waiting, the file being written by another thread.
    const auto writeBlock = [&](const std::uint8_t* bytes, long first, long n) {
      const Write w{bytes, first, n};
      std::unique_lock<std::mutex> lock(fileWrites, std::try_to_lock);
      if (lock.owns_lock()) {
        put(w);
        return true;
      }
      left = w;
      leftWaiting = true;
      return false;
    };
    int use = 0;
    for (std::size_t k = 0; !failed && !moved && shares.Next(static_cast<unsigned>(thread), k);) {
      std::vector<std::uint8_t>& block = buffers[use];
      if (block.empty()) block.resize(buffers[0].size());
      const long first = 2 + static_cast<long>(k) * kConvertRecords;
      const long n = std::min(kConvertRecords, count - first + 1);
      const std::size_t size = static_cast<std::size_t>(n) * kSize;
      const long long at = static_cast<long long>(first - 1) * core::kEntityRecordSize;
      const long long got = in.ReadAt(at, block.data(), size);
      if (got < 0) {
        failed = true;
        break;
      }
      if (got != static_cast<long long>(size)) {
        moved = true;
        break;
      }
      const std::size_t fresh = std::max(static_cast<std::size_t>(first - 1), held);
      const std::size_t end = static_cast<std::size_t>(first - 1 + n);
      if (end > fresh) platform::PopulatePages(&decoded[fresh], (end - fresh) * sizeof(core::EntityRecord));
      ConvertBlock(block.data(), static_cast<std::size_t>(n), quadrantChanged);
      BlockTypes& these = blockTypes[k];
      for (long j = 0; j < n; ++j) {
        const std::uint8_t* bytes = block.data() + static_cast<std::size_t>(j) * kSize;
        const std::int16_t type = core::GetInt16LE(bytes);
        if (type == core::TypeReposition || type == core::TypeFlipRotate) ++these.SheetMoves;
        if (type == core::TypeHeader || !IsKeptEntityType(type)) {
          these.Dropped = true;
        } else if (type == core::TypeBendLine) {
          these.Bend = true;
          these.BendAfterOther = these.BendAfterOther || these.Other;
        } else {
          these.Other = true;
          if (type == core::TypeMove) these.Moves.push_back(static_cast<std::int32_t>(first + j));
        }
        core::ReadEntity(bytes, decoded[static_cast<std::size_t>(first - 1 + j)]);
        core::ReadRecordBox(bytes, out.Boxes[static_cast<std::size_t>(first - 1 + j)]);
        these.Kinds.Take(out.Boxes[static_cast<std::size_t>(first - 1 + j)]);
        out.Marks[static_cast<std::size_t>(first - 1 + j)] = workfiles::RecordStore::IsMarkedRecord(bytes);
      }
      these.Bounds.Take(&out.Boxes[static_cast<std::size_t>(first - 1)], static_cast<std::size_t>(n));
      if (countTools)
        countTools(k, &decoded[static_cast<std::size_t>(first - 1)], static_cast<std::int32_t>(first),
                   static_cast<std::int32_t>(n));
      // The write left waiting from the block before goes first: its
      // buffer is the other one.
      if (leftWaiting) {
        putWaiting(left);
        leftWaiting = false;
      }
      if (!writeBlock(block.data(), first, n)) use = 1 - use;
    }
    if (leftWaiting && !failed) putWaiting(left);
  });
  if (DrawingFileHooks.EndToolCount) DrawingFileHooks.EndToolCount();
  if (failed) return Conversion::Failed;
  // Every record read from the version of the file whose header was read.
  if (moved || !SameVersion(in.Version(), asHeaderRead)) return Conversion::Moved;
  in.Close();
  // The records keep their places when none is dropped and the bend lines
  // lead already; the Move records are then those noted.
  bool dropped = false, bendsLead = true, otherSeen = false;
  int sheetMoves = 0;
  for (const BlockTypes& these : blockTypes) {
    sheetMoves += these.SheetMoves;
    dropped = dropped || these.Dropped;
    bendsLead = bendsLead && !these.BendAfterOther && !(these.Bend && otherSeen);
    otherSeen = otherSeen || these.Other;
  }
  if (sheetMoves > kMostSheetMoves) return Conversion::Failed;
  const bool inPlace = !dropped && bendsLead;
  std::vector<std::size_t> order;  // the new order of the records 2 on, when it changes
  if (inPlace) {
    for (const BlockTypes& these : blockTypes) {
      out.Moves.insert(out.Moves.end(), these.Moves.begin(), these.Moves.end());
      out.BoxBounds.Take(these.Bounds);
      out.Kinds.Take(these.Kinds);
    }
    out.Count = count;
  } else {
    // Bend lines first, each part in its order. A record whose number
    // stays is not listed in the renumbering, which keeps every number not
    // listed.
    std::vector<std::size_t> bends, others;  // indexes of the records 2 on
    for (std::size_t i = 1; i < static_cast<std::size_t>(count); ++i) {
      const std::int16_t type = out.Boxes[i].Type;
      if (type == core::TypeHeader || !IsKeptEntityType(type)) {
        out.Renumbering.Drop(static_cast<long>(i) + 1);
        ++out.Unread;
        continue;
      }
      (type == core::TypeBendLine ? bends : others).push_back(i);
    }
    order = std::move(bends);
    order.insert(order.end(), others.begin(), others.end());
    for (std::size_t k = 0; k < order.size(); ++k) {
      if (order[k] != k + 1) out.Renumbering.Keep(static_cast<long>(order[k]) + 1, static_cast<long>(k) + 2);
      if (out.Boxes[order[k]].Type == core::TypeMove) out.Moves.push_back(static_cast<std::int32_t>(k) + 2);
    }
    out.Count = static_cast<long>(order.size()) + 1;
  }
  header.RecordCount = static_cast<std::int32_t>(out.Count);
  const std::vector<std::uint8_t> first = core::EntityToBytes(header);
  if (inPlace) {
    const bool ok = file.WriteAt(0, first.data(), first.size());
    file.Close();
    core::ReadEntity(first.data(), decoded[0]);
    core::ReadRecordBox(first.data(), out.Boxes[0]);
    out.Decoded = static_cast<std::size_t>(count);
    return ok && platform::FileSize(to) == static_cast<long long>(count) * core::kEntityRecordSize ? Conversion::Done
                                                                                               : Conversion::Failed;
  }
  // In the new order, the header first. The records decoded in their old
  // places are let go first (they are read from the new file again), so
  // that no more than the two copies of the bytes are held at once.
  workfiles::RecordRoom().swap(decoded);
  std::vector<std::uint8_t> written(static_cast<std::size_t>(count) * kSize);
  if (file.ReadAt(0, written.data(), written.size()) != static_cast<long long>(written.size()))
    return Conversion::Failed;
  file.Close();
  std::vector<std::uint8_t> records(static_cast<std::size_t>(out.Count) * kSize);
  std::memcpy(records.data(), first.data(), kSize);
  for (std::size_t k = 0; k < order.size(); ++k)
    std::memcpy(records.data() + (k + 1) * kSize, written.data() + order[k] * kSize, kSize);
  return WriteDrawingBytes(to, records) ? Conversion::Done : Conversion::Failed;
}

// One empty line, the notes of a drawing that has none, written at `path`.
bool WriteEmptyNotes(const std::string& path) {
  platform::TextWriter notes;
  if (!notes.Open(path)) return false;
  notes.WriteLine("");
  return notes.Close();
}

// The companion files of the drawing copied to the scratch stem: the job
// notes (".inf", the older ".txt", or one empty line), the reports, the
// station file and the bend files.
bool CopyCompanions(const std::string& jobPath, const std::string& scratch, const Converted& converted) {
  // The drawing's files are listed once: a name looked up that is not
  // there (as most of these are not) would list the folder for itself.
  const std::vector<std::string> listed = workfiles::ExtensionsOfStem(jobPath);
  const auto exists = [&](const char* ext) {
    return std::any_of(listed.begin(), listed.end(), [ext](const std::string& e) { return SameName(e, ext); }) &&
           platform::FileExists(jobPath + "." + ext);
  };
  const std::string notes = exists("inf") ? jobPath + ".inf" : exists("txt") ? jobPath + ".txt" : std::string();
  // The scratch drawing's files are the session's own, written as its
  // other files are copied here: none is synced to the disk while the user
  // waits.
  if (notes.empty() ? !WriteEmptyNotes(scratch + ".inf") : !platform::CopyFileTo(notes, scratch + ".inf"))
    return false;
  for (const char* ext : {"nrp", "prt", "rpt", "seq"})
    if (exists(ext) && !platform::CopyFileTo(jobPath + "." + ext, scratch + "." + ext)) return false;
  for (const std::string& ext : listed)
    if (workfiles::BendNumberOfExtension(ext) > 0 && !platform::CopyFileTo(jobPath + "." + ext, scratch + "." + ext))
      return false;
  return workfiles::RenumberBendLinks(scratch, converted.Renumbering);
}

// The load as it takes the drawing's place: the drawing kept aside, the
// work file's other files the loaded drawing brought, and what the load
// changes of the session and the view beyond what KeptDrawing notes.
struct TakenOver {
  KeptDrawing Kept;
  std::vector<std::string> Brought;
  std::int16_t Zoomed = 0, LastCompensation = 0, BendAllowancesInForce = 0;
  decltype(MainSession.ZoomWindow) ZoomWindow{};
  float LastPathX = 0, LastPathY = 0;
};

TakenOver KeepForLoad() {
  TakenOver taken;
  taken.Kept = KeepDrawing();
  taken.Zoomed = MainSession.Zoomed;
  taken.ZoomWindow = MainSession.ZoomWindow;
  taken.LastCompensation = MainSession.LastCompensation;
  taken.BendAllowancesInForce = Drawing.BendAllowancesInForce;
  taken.LastPathX = MainSession.LastPathX;
  taken.LastPathY = MainSession.LastPathY;
  return taken;
}

// The drawing back as it was before the load, by renames: the files the
// load brought go first.
void TakeBack(TakenOver& taken) {
  for (const std::string& path : taken.Brought) platform::DeleteFile(path);
  TakeBackDrawing(taken.Kept);
  MainSession.Zoomed = taken.Zoomed;
  MainSession.ZoomWindow = taken.ZoomWindow;
  MainSession.LastCompensation = taken.LastCompensation;
  Drawing.BendAllowancesInForce = taken.BendAllowancesInForce;
  MainSession.LastPathX = taken.LastPathX;
  MainSession.LastPathY = taken.LastPathY;
  HostSetCaption(MainCaption());
}

// Puts the scratch drawing in the work file's place, as an import does: the
// drawing's work file and its other files go aside (by renames, which need
// no room, through the take-over journal), the scratch drawing and its
// companions take their names. The drawing's undo and redo stay as they
// are until the load stands. False when any of that failed: the drawing is
// then back as it was.
bool TakeOver(const std::string& scratch, Converted& converted, TakenOver& taken) {
  // A restore copy still being made of the drawing's work file is left as
  // it is: the new session drops it, and a take-back finishes it.
  WorkFiles.Main.CloseLeavingCopy();
  const std::string work = platform::ResolvePath(workfiles::MainWorkFilePath());
  bool ok = MoveDrawingAside(taken.Kept) && platform::RenameFile(platform::ResolvePath(scratch + ".drw"), work);
  const std::string base = workfiles::NameOf(scratch);
  for (const std::string& path : ok ? workfiles::FilesOfStem(scratch) : std::vector<std::string>()) {
    if (workfiles::NameOf(path) == base + ".drw") continue;
    const std::string to = Work.DrawMainStem + workfiles::NameOf(path).substr(base.size());
    if (!platform::RenameFile(path, to)) {
      ok = false;
      break;
    }
    taken.Brought.push_back(to);
  }
  if (ok) {
    // The records decoded as they were written are the store's from the
    // start: the file is not read back.
    if (converted.Decoded > 0) {
      ok = WorkFiles.Main.OpenDecoded(workfiles::MainWorkFilePath(), converted.Room, converted.Decoded,
                                      converted.Boxes, converted.Marks, &converted.BoxBounds,
                                      &converted.Kinds);
      converted.Room = {};  // what the store held in its place
      // The store's boxes and marks of the drawing before, in their place.
      KeepSpareRoom(converted.Boxes);
      KeepSpareRoom(converted.Marks);
    } else {
      ok = workfiles::OpenMainWorkFile();
    }
  }
  if (!ok) TakeBack(taken);
  return ok;
}

// The load stands: what was kept of the drawing goes, then the take-over
// journal. Its work file stays as the next load's scratch drawing file,
// written over then rather than freed now and made anew.
void DropKept(const std::string& scratch, TakenOver& taken) {
  DropKeptDrawing(taken.Kept, platform::ResolvePath(scratch + ".drw"));
}

void LoadError() {
  HostSetPointers(CanvasWindow::Main, Pointer::Default, Pointer::Crosshair);
  WarnFiles("Load Error !");
}

}  // namespace

bool ConfirmDrawingSaved() {
  while (MainSession.RecordCount > 1 && Drawing.DrawingSaved == 0) {
    platform::Beep();
    const int answer = platform::MsgBox("Drawing Has Not Been Saved !\n\nSave Drawing Before Continuing ?",
                                        platform::MsgYesNoCancel | platform::MsgWarning | platform::MsgDefaultButton1);
    HelperFlags.MsgBoxAnswer = static_cast<std::int16_t>(answer);
    if (answer == platform::AnswerYes) {
      ShowSaveForm("Save Drawing");
      continue;
    }
    return answer == platform::AnswerNo;
  }
  return true;
}

bool LoadDrawing(const std::string& jobFolder, const std::string& name) {
  const std::string jobPath = JobFolderPath(Machine.MachineFolder, jobFolder) + core::Trim(name);
  HostSetPointers(CanvasWindow::Main, Pointer::Hourglass, Pointer::Hourglass);
  // A save of this drawing that a kill stopped half-way is finished first,
  // so that the drawing and its companions are one set; a journal that is
  // not one a save writes is refused and told of. One that cannot be
  // carried out to its end (a full disk) leaves no one set to load: the
  // load is refused, the journal left for the next.
  if (core::IsFileNameText(core::Trim(jobFolder)) && core::IsFileNameText(core::Trim(name))) {
    const JournalOutcome journal = FinishFileReplacement(DrawingSaveJournal(jobPath));
    const std::string told = EarlierJournalMessage(journal, DrawingSaveJournal(jobPath));
    if (!told.empty()) WarnFiles(told);
    if (journal == JournalOutcome::LockNotAFile) {
      HostSetPointers(CanvasWindow::Main, Pointer::Default, Pointer::Crosshair);
      return false;
    }
    if (journal == JournalOutcome::Unfinished) {
      LoadError();
      return false;
    }
    // The other drawings' saves a kill left half-way, too.
    FinishJobFolderJournals(JobFolderPath(Machine.MachineFolder, jobFolder), core::Trim(name));
  }
  // The job folder and the name are each one entry of the folder above
  // them: ".." or a path never leads out of the machine's job folders.
  core::EntityRecord header;
  long count = 0;
  bool quadrantChanged = false;
  // The records the header counts that the file does not hold.
  long missing = 0;
  // The drawing's header, and the version of the file it was read from.
  // A drawing reached through a symbolic link is read through it.
  platform::FileVersion asHeaderRead;
  const auto readHeader = [&] {
    asHeaderRead = platform::VersionOfPath(platform::ResolvePath(jobPath + ".drw"));
    if (!ReadDrawingHeader(jobPath + ".drw", header, count)) return false;
    missing = std::max(0L, static_cast<long>(header.RecordCount) - count);
    if (header.StatusCode < 1000 && header.EndComp == 0 && header.CompSide == 1) {
      // An older drawing kept the quadrant code in CompSide: the header is
      // corrected in the work file, which takes it; the user's drawing is
      // only read.
      header.EndComp = 1;
      header.CompSide = 0;
    }
    quadrantChanged = header.EndComp != Machine.Quadrant;
    header.EndComp = Machine.Quadrant;
    return true;
  };
  if (!core::IsFileNameText(core::Trim(jobFolder)) || !core::IsFileNameText(core::Trim(name))) {
    LoadError();
    return false;
  }
  // A drawing that leads to a file of the program's own (a link, or a
  // second name of a work file) is not loaded: the load would write the
  // file it reads.
  if (IsProgramsOwnFile(jobPath + ".drw")) {
    HostSetPointers(CanvasWindow::Main, Pointer::Default, Pointer::Crosshair);
    WarnFiles("Drawing Not Loaded !\n\n\"" + core::Trim(name) +
              "\" is one of the program's own files: nothing was loaded.");
    return false;
  }
  if (!readHeader()) {
    LoadError();
    return false;
  }

  // The snap files built aside for the drawing this one replaces would be
  // thrown away: their build stops, leaving the processors to the load.
  const bool snapBuildStopped = DrawingFileHooks.StopSnapBuild && DrawingFileHooks.StopSnapBuild();
  // The drawing's state is noted while its store still holds its records:
  // its header read once the room is lent would fill the room again.
  TakenOver taken = KeepForLoad();
  // The take-over journal is written while the drawing is converted: the
  // user does not wait for its sync after the conversion.
  BeginDrawingAside(taken.Kept);
  Converted converted;
  WorkFiles.Main.SwapDecodedRoom(converted.Room);
  const std::string scratch = workfiles::LoadScratchStem();
  // A scratch drawing file kept is written over; the rest goes.
  for (const std::string& path : workfiles::FilesOfStem(scratch))
    if (workfiles::NameOf(path) != workfiles::NameOf(scratch) + ".drw") platform::DeleteFile(path);
  // The base of the new session (its restore copy) is copied from the work
  // file after the load (StartLoadedSession). A drawing
  // written by another program while it is read is read again, from its
  // header on; one that keeps changing is not loaded.
  Conversion conversion = Conversion::Moved;
  for (int tries = 0; conversion == Conversion::Moved && tries < kLoadTries; ++tries) {
    if (tries > 0) {
      converted.Clear();
      if (!readHeader()) break;
    }
    conversion = ConvertDrawing(jobPath + ".drw", count, header, quadrantChanged, scratch + ".drw", asHeaderRead,
                                converted);
  }
  converted.Unread += missing;
  const bool ok = conversion == Conversion::Done && CopyCompanions(jobPath, scratch, converted);
  const bool takenOver = ok && TakeOver(scratch, converted, taken);
  // The room lent comes back where the store did not take it (a load that
  // failed, or one whose records were put in a new order).
  if (converted.Room.size() > 0 && WorkFiles.Main.IsOpen()) WorkFiles.Main.SwapDecodedRoom(converted.Room);
  if (!takenOver) {
    // The journal written ahead goes where no file went aside.
    LetGoDrawingAside(taken.Kept);
    workfiles::DeleteFilesOfStem(scratch);
    if (snapBuildStopped && DrawingFileHooks.RestartSnapBuild) DrawingFileHooks.RestartSnapBuild();
    LoadError();
    return false;
  }
  // A write of the loaded drawing that fails from here on (a Move joined to
  // the record before it, a tooling reference reset) takes the load back.
  const unsigned long failedWrites = WorkFiles.Main.FailedWrites();

  // The drawing is in: the state of the new drawing. The checks and the
  // redraw that follow read every record: they are decoded at once, on
  // several threads.
  WorkFiles.Main.DecodeAll();
  // The records decoded as they were converted stand in the store as they
  // were counted.
  if (converted.Decoded > 0 && DrawingFileHooks.ToolCountTaken)
    DrawingFileHooks.ToolCountTaken(static_cast<std::int32_t>(converted.Count));
  DrawClamps(-999, SheetScan.RepositionOffset, 0);
  MainSession.RecordCount = header.RecordCount;
  MainSession.StoredRecordCount = header.RecordCount;
  for (const std::int32_t n : converted.Moves) {
    core::EntityRecord move = WorkFiles.Main.Record(n);
    ReconnectMove(n, move);
  }
  MainSession.MarkedCount = 0;
  MainSession.Zoomed = 0;
  MainSession.ZoomWindow = {};
  MainSession.LastCompensation = 0;
  Drawing.JobName = core::Trim(name);
  Drawing.JobPath = jobPath;
  Drawing.SuggestedJobName.clear();
  workfiles::TakeDrawingHeader(header);
  HostSetCaption(MainCaption());
  // The library shapes the drawing names that this machine's library
  // lacks, looked at before the references to missing toolings are reset;
  // told once the load stands.
  MissingLibraryShapes missingShapes = FindMissingLibraryShapes(WorkFiles.Main, MainSession.RecordCount);
  if (DrawingFileHooks.CheckToolingReferences) {
    DrawingFileHooks.CheckToolingReferences(Material.MaterialTitle, Material.ToolLibraryName);
    // Every reference to a missing stored tooling is cleared now, and that
    // is told with the names: they are not told again as if kept.
    missingShapes.Toolings.clear();
  }
  Drawing.DrawingSaved = -1;
  Drawing.BendAllowancesInForce = 0;
  if (DrawingFileHooks.BuildToolsInUse) DrawingFileHooks.BuildToolsInUse();
  // The sheet scan reads the types the work file's store keeps and decodes
  // only the records that move the sheet.
  const auto draw = [] {
    ScanSheetTo(MainSession.RecordCount);
    SessionRedraw(MainSession, -1);
  };
  // The header goes in as every checkpoint writes it, with the drawing's
  // run-time state; one that cannot be written takes the load back. A
  // session killed from here on offers back the drawing loaded: a new
  // session whose base cannot be begun takes the load back too, the old
  // session staying as it was (it holds the drawing that comes back). The
  // base is copied after the load (workfiles/BaseCopy.h). Where the redraw
  // writes no record and reads no other file, the canvas is drawn before
  // the copy begins.
  const bool drawnMeanwhile = RedrawLeavesRecordsAlone(-1);
  const core::EntityRecord stored = workfiles::CheckpointHeader(MainSession, WorkFiles.Main.Record(1));
  const bool written = WorkFiles.Main.WriteRecord(1, stored) && WorkFiles.Main.FailedWrites() == failedWrites;
  // The load marks the snap files stale itself once its restore copy
  // stands, or once the drawing is back: the mark the copy makes would
  // start a build that the load's own mark stops at once.
  std::function<void()> snapMark = std::exchange(UndoHooks.BuildSnapFiles, nullptr);
  const bool stands =
      written && workfiles::StartLoadedSession(drawnMeanwhile ? std::function<void()>(draw) : nullptr, "Load Error !");
  UndoHooks.BuildSnapFiles = std::move(snapMark);
  if (!stands) {
    if (DrawingFileHooks.StopSnapBuild) DrawingFileHooks.StopSnapBuild();
    TakeBack(taken);
    workfiles::DeleteFilesOfStem(scratch);
    if (DrawingFileHooks.BuildToolsInUse) DrawingFileHooks.BuildToolsInUse();
    if (DrawingFileHooks.BuildSnapFiles) DrawingFileHooks.BuildSnapFiles();
    draw();
    // A session that could not begin said so as the load's failure.
    if (written)
      HostSetPointers(CanvasWindow::Main, Pointer::Default, Pointer::Crosshair);
    else
      LoadError();
    return false;
  }
  DropKept(scratch, taken);
  SaveLastFile(Config.JobSubDir, Drawing.JobName);
  // Where the canvas is drawn already the snap build starts last: its
  // threads would hold up what the load has still to do.
  if (!drawnMeanwhile) {
    if (DrawingFileHooks.BuildSnapFiles) DrawingFileHooks.BuildSnapFiles();
    draw();
  }

  double x = 0, y = 0;
  if (MainSession.RecordCount >= 2) core::GetEntityEndPoint(WorkFiles.Main.Record(MainSession.RecordCount), x, y, 3);
  MainSession.CurrentX = MainSession.LastPathX = static_cast<float>(x);
  MainSession.CurrentY = MainSession.LastPathY = static_cast<float>(y);
  if (drawnMeanwhile && DrawingFileHooks.BuildSnapFiles) DrawingFileHooks.BuildSnapFiles();
  HostSetPointers(CanvasWindow::Main, Pointer::Default, Pointer::Crosshair);
  TellMissingLibraryShapes(missingShapes);
  // The records the load could not take are told: the drawing shown holds
  // the others, and its count is theirs.
  if (converted.Unread > 0)
    WarnFiles(std::to_string(converted.Unread) +
              (converted.Unread == 1 ? " Record Could Not Be Read !" : " Records Could Not Be Read !"));
  return true;
}
