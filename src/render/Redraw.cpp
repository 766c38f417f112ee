// The full redraw of the main canvas and the step redraw, entity by entity
// or punch by punch.

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "workfiles/CommandCodes.h"
#include "workfiles/EditSession.h"
#include "workfiles/SubsystemLinks.h"
#include "workfiles/CanvasRecords.h"
#include "canvas_core/RecordHelpers.h"
#include "workfiles/SheetTransform.h"
#include "canvas_core/StatusBar.h"
#include "core/EndPoints.h"
#include "core/EntityRecord.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "platform/CanvasDrawing.h"
#include "platform/Application.h"
#include "platform/CanvasBands.h"
#include "platform/CanvasSurface.h"
#include "platform/Memory.h"
#include "core/ProgramState.h"
#include "render/EntityDrawers.h"
#include "render/ShapePieces.h"
#include "render/DrawEntity.h"
#include "render/LibraryOutlines.h"
#include "canvas_core/Primitives.h"
#include "render/SheetFurniture.h"
#include "workfiles/Colours.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

using namespace core;

ViewWindow FitViewToSheet(double sheetX, double sheetY, double canvasRatio) {
  double f = std::fabs(static_cast<double>(Machine.LimitMinX));
  if (f < 10) f = 10;
  double m = sheetX < 1000 ? sheetX / 12.0 : sheetX <= 2000 ? sheetX / 13.0 : sheetX / 14.0;
  m = RoundHalfEven(m);
  if (m < f) m = f;
  const float left = static_cast<float>(-f);
  float right = static_cast<float>(sheetX + m);
  const float bottom = static_cast<float>(-f);
  float top = static_cast<float>(sheetY + f);
  const double rw = (static_cast<double>(right) - left) / (static_cast<double>(top) - bottom);
  // A canvas of no height (or none at all) keeps the window as computed.
  const double rc = std::isfinite(canvasRatio) && canvasRatio > 0 ? canvasRatio : rw;
  if (rw >= rc) {
    top = static_cast<float>(bottom + (static_cast<double>(right) - left) / rc);
  } else {
    right = static_cast<float>(left + (static_cast<double>(top) - bottom) * rc);
  }
  if (Machine.Quadrant == 1) return {left, top, right, bottom};
  return {left, bottom, right, top};
}

namespace {

// Draws one record of the pass as the normal and the step pass both do;
// station is the clamp-zone station of the step pass (-999 all).
void DrawPassRecord(std::int32_t n, EntityRecord& record, std::int16_t reconnect, std::int16_t station) {
  switch (record.Type) {
    case TypeMove:
      if (reconnect != 0) ReconnectMove(n, record);
      DrawEntity(CanvasWindow::Main, n, record, kDrawNormal);
      return;
    case TypeReposition:
      DrawEntity(CanvasWindow::Main, n, record, kDrawNormal);
      StepSheetScan(n, record);
      WriteMainRecord(n, record);
      DrawLimits(SheetScan.RepositionOffset, 1);
      DrawClamps(station, SheetScan.RepositionOffset, -1);
      return;
    case TypeFlipRotate:
      DrawEntity(CanvasWindow::Main, n, record, kDrawNormal);
      DrawDatumMark(CanvasWindow::Main, MainSession.DatumOffsetX, MainSession.DatumOffsetY, 0);
      StepSheetScan(n, record);
      WriteMainRecord(n, record);
      DrawSheet(CanvasWindow::Main);
      return;
    default:
      DrawEntity(CanvasWindow::Main, n, record, kDrawNormal);
      return;
  }
}

// True when the pass changes the record before or after drawing it, or its
// drawing reads other records (multi-parts, library shapes), which might
// move the store's copy of it.
// Told from its type and whether its tool's letter is "U".
bool ChangedByPass(std::int16_t type, bool associative, std::int16_t reconnect) {
  switch (type) {
    case TypeMove: return reconnect != 0;
    case TypeReposition:
    case TypeFlipRotate:
    case TypeMultiPart:
    case TypeUndefinedShape:
    case TypeCustomShape:
      return true;
    default:
      return associative;
  }
}
bool ChangedByPass(const EntityRecord& record, std::int16_t reconnect) {
  return ChangedByPass(record.Type, record.Tool.Letter == "U", reconnect);
}

bool PartWindowCommand() { return IsPartWindowCommand(MainSession.CommandCode); }

// True when the record is drawn by drawers that keep no state between
// records but the tool-path point and the shape outline flag and read no
// other record, so that stretches of records can be drawn on threads of
// their own.
bool DrawnOnItsOwn(std::int16_t type, bool associative, std::int16_t reconnect) {
  if (ChangedByPass(type, associative, reconnect)) return false;
  return RecordTypeDrawsOnItsOwn(type);
}

}  // namespace

bool RecordTypeDrawsOnItsOwn(std::int16_t type) {
  switch (type) {
    case TypeNone:
    case TypeHeader:
    case TypeBendLine:
    case TypeMove:
    case TypeLineProfile:
    case TypeArcProfile:
    case TypePunch:
    case TypeLinePattern:
    case TypeGridPattern:
    case TypeArcPattern:
    case TypeDwell:
    case TypePartChute:
    case TypeProgramStop:
    // The shapes, outlined or tooled: their pieces are drawn by the drawers
    // above, within the record (the outline flag is the thread's own).
    case TypeCircle:
    case TypeSingleD:
    case TypeDoubleD:
    case TypeObround:
    case TypeRadRect:
    case TypeRectangle:
      return true;
    default:
      return false;
  }
}

namespace {

// One stretch of records drawn on a thread of its own, into a deferred
// drawing of the main picture, with the tool-path point, the shape outline
// flag and the library drawing state it leaves.
struct RecordStretch {
  platform::DeferredDrawing Drawing;
  ThreadPathPoint Path;
  std::int16_t ShapeOutline = 0;
  LibraryDrawState Library;
};
using RecordStretches = std::vector<std::unique_ptr<RecordStretch>>;
// The stretches of the last record pass, which a recolour paints again.
RecordStretches recordStretches;
// The stretches of the last region drawn over the picture kept.
RecordStretches regionStretches;
// Counts the drawings in stretches: the stretches hold what the last of
// them drew.
unsigned long stretchDrawings = 0;
// Set while stretches are drawn: a drawing on threads within one draws in
// order where it stands.
bool drawingStretches = false;

// Room for the scan's lists whose elements are left as the memory has them
// where the list grows without a value given: a whole read of the records
// writes every element itself, on the threads that read them, so filling
// the room first would only write fresh pages twice (and fault them in on
// one thread alone).
template <class T>
struct ScanRoomAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = ScanRoomAllocator<U>;
  };
  ScanRoomAllocator() = default;
  template <class U>
  ScanRoomAllocator(const ScanRoomAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
template <class T>
using ScanList = std::vector<T, ScanRoomAllocator<T>>;

// The records of the main work file as the redraw last read them, with
// what it made of them: the sheet transform they give and whether every
// record can be drawn on a thread of its own. After a change of the work
// file's store (every write and reload counts) only the records the store
// says were written since are read again, and the sheet transform only when
// the header or a Flip / Rotate record was among them (where the store
// moved its decoded records, the places of the others are taken again);
// the whole file is read again after a reload or when the store no longer
// knows what was written. When the pass joins forced moves where it did
// not, or the other way round, only the moves are told again.
struct PassScan {
  const workfiles::RecordStore* Store = nullptr;
  unsigned long Changes = 0;
  std::int32_t Count = -1;
  std::int16_t Reconnect = 0;
  ScanList<const EntityRecord*> Records;  // Records[n - 1] is record n
  // Their boxes with tooling (ToolExtents(1) and (2)), side by side so that
  // the view test of a record that cannot be seen does not reach the record.
  ScanList<std::array<float, 4>> Boxes;
  // Per record: kOnItsOwn, kFlipRotate, kMove.
  ScanList<std::uint8_t> Kinds;
  // Once made (BlocksMade), per block of kBlockRecords records (block k
  // holds Boxes[k * kBlockRecords] on, the header's aside): a box (low x,
  // low y, high x, high y) around every finite box among them and around
  // every one they held since, as a box taken again only widens it. A
  // region redraw passes over the records of a block whose box meets
  // nothing of the region, where a drawing's records lie near the records
  // beside them; and of a block that meets it, over the records of each of
  // its quarters (kQuarterRecords records, quarter q holding
  // Boxes[q * kQuarterRecords] on), boxed the same way, that meets nothing.
  ScanList<std::array<float, 4>> Blocks;
  ScanList<std::array<float, 4>> Quarters;
  bool BlocksMade = false;
  std::int32_t NotOnTheirOwn = 0;  // records after the header not drawn on their own
  bool AllOnTheirOwn = false;
  // The sheet transform the records give.
  bool HeaderRead = false;
  double SheetX = 0, SheetY = 0;
  std::vector<std::int16_t> Chain;
  long Rebuilds = 0, Updates = 0;  // whole reads and reads of the records written
  long RecordsReread = 0;          // records the reads of those written read
};
PassScan passScan;
// The writes an update of the scan reads again (kept for their room).
std::vector<std::pair<long, long>> scanSpans;

constexpr std::uint8_t kOnItsOwn = 1, kFlipRotate = 2, kMove = 4;

constexpr std::size_t kBlockRecords = 32;
constexpr std::size_t kQuarterRecords = kBlockRecords / 4;
// A block's box around nothing: every test of whether it meets something
// fails.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr std::array<float, 4> kNoBlockBox{kInf, kInf, -kInf, -kInf};

// The block box `block` widened around `box` (when each of its sides is
// finite: a box that is not is never drawn over a region).
void WidenBlock(std::array<float, 4>& block, const std::array<float, 4>& box) {
  if (!std::isfinite(box[0]) || !std::isfinite(box[1]) || !std::isfinite(box[2]) || !std::isfinite(box[3])) return;
  block[0] = std::min({block[0], box[0], box[2]});
  block[1] = std::min({block[1], box[1], box[3]});
  block[2] = std::max({block[2], box[0], box[2]});
  block[3] = std::max({block[3], box[1], box[3]});
}

// Box i of the scan taken (after the header), its block and quarter widened
// around it.
void TakeBox(PassScan& scan, std::size_t i, const std::array<float, 4>& box) {
  scan.Boxes[i] = box;
  if (scan.BlocksMade) {
    WidenBlock(scan.Blocks[i / kBlockRecords], box);
    WidenBlock(scan.Quarters[i / kQuarterRecords], box);
  }
}

std::array<float, 4> BoxOf(const EntityRecord* r) {
  return r == nullptr ? std::array<float, 4>{}
                      : std::array<float, 4>{r->ToolExtents[1].X, r->ToolExtents[1].Y, r->ToolExtents[2].X,
                                             r->ToolExtents[2].Y};
}

std::uint8_t KindsOf(std::int16_t type, bool associative, std::int16_t reconnect) {
  return static_cast<std::uint8_t>((DrawnOnItsOwn(type, associative, reconnect) ? kOnItsOwn : 0) |
                                   (type == TypeFlipRotate ? kFlipRotate : 0) | (type == TypeMove ? kMove : 0));
}
std::uint8_t KindsOf(const EntityRecord* r, std::int16_t reconnect) {
  if (r == nullptr) return 0;
  return KindsOf(r->Type, r->Tool.Letter == "U", reconnect);
}

// Record n (2 on) of the scan read from the store, counted in.
void TakeRecord(PassScan& scan, std::int32_t n, std::int16_t reconnect) {
  const std::size_t i = static_cast<std::size_t>(n - 1);
  // Read here, on this thread: the store decodes records on first use.
  const EntityRecord* held = MainRecordInPlace(n);
  scan.Records[i] = held;
  TakeBox(scan, i, BoxOf(held));
  scan.Kinds[i] = KindsOf(held, reconnect);
  if (!(scan.Kinds[i] & kOnItsOwn)) scan.NotOnTheirOwn++;
}

// The pages of elements first .. last - 1 of a scan list in fresh room,
// asked for at once, as writing them would take them a page fault at a
// time.
template <class T>
void PopulateScanRoom(ScanList<T>& v, std::size_t first, std::size_t last) {
  if (last > first) platform::PopulatePages(v.data() + first, (last - first) * sizeof(T));
}
void PopulateScanRooms(PassScan& scan, std::size_t first, std::size_t last) {
  PopulateScanRoom(scan.Records, first, last);
  PopulateScanRoom(scan.Boxes, first, last);
  PopulateScanRoom(scan.Kinds, first, last);
}

// Room in a scan list for `size` elements and some more, so that the
// records an Ok or an import adds are taken without moving the lists (a
// move copies every element, into fresh pages); the room past the
// elements is never written, so it takes no pages.
std::size_t ScanRoomFor(std::size_t size) {
  return size + size / 16 + 4096;
}
template <class T>
void GrowScanRoom(ScanList<T>& v, std::size_t size) {
  if (v.capacity() < size) v.reserve(ScanRoomFor(size));
}

// Records 2 .. count of a whole scan taken, every element of the lists
// after the first written, on as many threads as the record pass may draw
// on. On several, the records not decoded yet are decoded first (on
// several threads, as the scan would read each of them anyway), then taken
// in stretches on the drawing threads: with every record decoded the
// store's records are only pointed at, their boxes and kinds told from the
// types, tool letters and boxes the store keeps (packed side by side, where
// the records lie far apart). In fresh room (`fresh`) each thread asks
// for the pages of its own stretch first.
void TakeAllRecords(PassScan& scan, workfiles::RecordStore* store, std::int32_t count, std::int16_t reconnect,
                    bool fresh) {
  const int threads = store == nullptr ? 1
                      : RedrawThreads > 0 ? RedrawThreads
                      : count >= kThreadedRedrawRecords ? platform::DrawingThreads()
                                                        : 1;
  if (threads <= 1 || count < 3) {
    if (fresh) PopulateScanRooms(scan, 1, static_cast<std::size_t>(std::max(count, 1)));
    for (std::int32_t n = 2; n <= count; ++n) TakeRecord(scan, n, reconnect);
    return;
  }
  store->DecodeAll();
  // Decoding them all may have made room for more, which moves them: the
  // header's place is taken again.
  scan.Records[0] = &store->Record(1);
  const std::vector<core::RecordBox>& kept = store->Boxes();
  // The records held side by side are pointed at without asking the store
  // for each.
  const EntityRecord* run = store->DecodedRun();
  const std::int32_t inRun = run != nullptr ? static_cast<std::int32_t>(store->RecordCount()) : 0;
  const int stretches = threads * 4;
  std::vector<std::int32_t> notOnTheirOwn(static_cast<std::size_t>(stretches), 0);
  platform::RunOnDrawingThreads(stretches, [&](int k) {
    const std::int32_t first = 2 + static_cast<std::int32_t>(static_cast<long long>(count - 1) * k / stretches);
    const std::int32_t last = 2 + static_cast<std::int32_t>(static_cast<long long>(count - 1) * (k + 1) / stretches);
    if (fresh) PopulateScanRooms(scan, static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - 1));
    std::int32_t others = 0;
    for (std::int32_t n = first; n < last; ++n) {
      const std::size_t i = static_cast<std::size_t>(n - 1);
      scan.Records[i] = n <= inRun ? run + (n - 1) : &store->Record(n);
      const core::RecordBox box = i < kept.size() ? kept[i] : core::RecordBox{};
      scan.Boxes[i] = {box.Low.X, box.Low.Y, box.High.X, box.High.Y};
      scan.Kinds[i] = KindsOf(box.Type, box.ToolLetter == 'U', reconnect);
      if (!(scan.Kinds[i] & kOnItsOwn)) others++;
    }
    notOnTheirOwn[static_cast<std::size_t>(k)] = others;
  });
  for (const std::int32_t others : notOnTheirOwn) scan.NotOnTheirOwn += others;
}

// The sheet transform of the records as the scan holds them (the header and
// the Flip / Rotate records give it), worked out without leaving it in
// place.
void ScanSheetTransform(PassScan& scan) {
  // Without a Flip / Rotate record after the header the header alone gives
  // it: the records after it are not gone over one by one.
  const bool flips = scan.Kinds.size() > 1 && std::any_of(scan.Kinds.begin() + 1, scan.Kinds.end(), [](std::uint8_t k) {
                       return (k & kFlipRotate) != 0;
                     });
  const std::int32_t count = flips ? static_cast<std::int32_t>(scan.Records.size())
                                   : std::min<std::int32_t>(static_cast<std::int32_t>(scan.Records.size()), 1);
  const SheetScanState scanBefore = SheetScan;
  const double sheetX = Drawing.SheetX, sheetY = Drawing.SheetY;
  BuildSheetTransformFrom(
      [&scan](std::int32_t n, EntityRecord& record) {
        // Of the records after the header only the Flip / Rotate records
        // count, which the kinds tell without reaching the records.
        if (n >= 2 && n <= static_cast<std::int32_t>(scan.Kinds.size()) &&
            !(scan.Kinds[static_cast<std::size_t>(n - 1)] & kFlipRotate))
          return false;
        const EntityRecord* held = n >= 1 && n <= static_cast<std::int32_t>(scan.Records.size())
                                       ? scan.Records[static_cast<std::size_t>(n - 1)]
                                       : nullptr;
        if (held == nullptr) return false;
        if (held->Type == TypeHeader || held->Type == TypeFlipRotate) {
          record = *held;
        } else {
          record.Type = held->Type;
        }
        return true;
      },
      count);
  const EntityRecord* header = scan.Records.empty() ? nullptr : scan.Records[0];
  scan.HeaderRead = header != nullptr && header->Type == TypeHeader;
  scan.SheetX = Drawing.SheetX;
  scan.SheetY = Drawing.SheetY;
  scan.Chain = SheetScan.SheetTransformChain;
  SheetScan = scanBefore;
  Drawing.SheetX = sheetX;
  Drawing.SheetY = sheetY;
}

// Reads again the records of those 2 .. count the store says were written
// since the scan, each write's records apart (a change that writes the
// header and cuts off the last record reads those two, not every record
// between them); the writes of mark flags alone are passed over, as
// nothing the scan keeps reads a mark (the records are pointed at where
// the store holds them, with their new flags). False when the scan must
// be made whole.
bool UpdateScan(PassScan& scan, const workfiles::RecordStore& store, const EntityRecord* header, std::int32_t count,
                std::int16_t reconnect) {
  if (scan.Store != &store || scan.Count < 1 || scan.Records.empty()) return false;
  // Only a move is drawn otherwise where the pass joins forced moves: the
  // moves are told again for the pass as it is now (the records are as
  // the scan read them; those written since are read again below).
  if (scan.Reconnect != reconnect) {
    for (std::size_t i = 1; i < scan.Kinds.size(); ++i) {
      std::uint8_t& k = scan.Kinds[i];
      if (!(k & kMove)) continue;
      const std::uint8_t now = KindsOf(TypeMove, false, reconnect);
      scan.NotOnTheirOwn += static_cast<std::int32_t>((k & kOnItsOwn) != 0) - static_cast<std::int32_t>((now & kOnItsOwn) != 0);
      k = now;
    }
    scan.Reconnect = reconnect;
  }
  // The decoded records moved (the store made room for more): the places
  // of the records kept are taken again below.
  const bool moved = scan.Records[0] != header;
  std::vector<std::pair<long, long>>& spans = scanSpans;
  if (!store.WritesSince(scan.Changes, spans, /*marks=*/false)) return false;
  // Records past the shorter of the two counts changed too.
  const std::int32_t before = scan.Count;
  if (count != before) spans.emplace_back(std::min(before, count) + 1, std::max(before, count) + 1);
  // In order and apart, each record read once.
  std::sort(spans.begin(), spans.end());
  std::size_t kept = 0;
  for (const std::pair<long, long>& w : spans) {
    if (w.second <= w.first) continue;
    if (kept > 0 && w.first <= spans[kept - 1].second) {
      spans[kept - 1].second = std::max(spans[kept - 1].second, w.second);
    } else {
      spans[kept++] = w;
    }
  }
  spans.resize(kept);
  if (spans.empty() && !moved) {
    scan.Changes = store.Changes();
    scan.AllOnTheirOwn = scan.NotOnTheirOwn == 0;
    return true;
  }
  bool transform = !spans.empty() && spans.front().first <= 1;
  for (const std::pair<long, long>& w : spans) {
    const std::int32_t lo = static_cast<std::int32_t>(std::max(w.first, 2L));
    for (std::int32_t n = lo; n < w.second && n <= before; ++n) {
      const std::uint8_t k = scan.Kinds[static_cast<std::size_t>(n - 1)];
      if (!(k & kOnItsOwn)) scan.NotOnTheirOwn--;
      if (k & kFlipRotate) transform = true;
    }
  }
  const std::size_t size = static_cast<std::size_t>(std::max(count, 1));
  GrowScanRoom(scan.Records, size);
  GrowScanRoom(scan.Boxes, size);
  GrowScanRoom(scan.Kinds, size);
  scan.Records.resize(size, nullptr);
  scan.Boxes.resize(size, std::array<float, 4>{});
  scan.Kinds.resize(size, std::uint8_t{0});
  // Blocks of the records past the count before begin around nothing; a
  // block of records cut off keeps its box (around more than it holds).
  if (scan.BlocksMade && scan.Blocks.size() < (size + kBlockRecords - 1) / kBlockRecords) {
    GrowScanRoom(scan.Blocks, (size + kBlockRecords - 1) / kBlockRecords);
    scan.Blocks.resize((size + kBlockRecords - 1) / kBlockRecords, kNoBlockBox);
    GrowScanRoom(scan.Quarters, scan.Blocks.size() * 4);
    scan.Quarters.resize(scan.Blocks.size() * 4, kNoBlockBox);
  }
  scan.Records[0] = header;
  scan.Boxes[0] = BoxOf(header);
  if (moved) {
    // Records held side by side are pointed at in the run, as the store
    // would answer for each of them.
    const EntityRecord* run = store.DecodedRun();
    const std::int32_t inRun = run != nullptr ? static_cast<std::int32_t>(store.RecordCount()) : 0;
    for (std::int32_t n = 2; n <= count; ++n)
      scan.Records[static_cast<std::size_t>(n - 1)] = n <= inRun ? run + (n - 1) : MainRecordInPlace(n);
  }
  for (const std::pair<long, long>& w : spans) {
    const std::int32_t lo = static_cast<std::int32_t>(std::max(w.first, 2L));
    for (std::int32_t n = lo; n < w.second && n <= count; ++n) {
      TakeRecord(scan, n, reconnect);
      scan.RecordsReread++;
      if (scan.Kinds[static_cast<std::size_t>(n - 1)] & kFlipRotate) transform = true;
    }
  }
  scan.Count = count;
  scan.Changes = store.Changes();
  scan.AllOnTheirOwn = scan.NotOnTheirOwn == 0;
  if (transform) ScanSheetTransform(scan);
  scan.Updates++;
  return true;
}

// `v` holding `size` elements left as they are, each to be written before
// it is read: in the room it has where that is enough and not far more (a
// scan read again over a drawing of about its size), else in new room.
// True when the room is new.
template <class T>
bool SizeScanRoom(ScanList<T>& v, std::size_t size) {
  const bool fresh = v.capacity() < size || v.capacity() > 2 * size + 4096;
  if (fresh) {
    ScanList<T>().swap(v);
    v.reserve(ScanRoomFor(size));
  }
  v.resize(size);
  return fresh;
}

// The records for the redraw, read again where they may have changed.
const PassScan& ScanMainRecords(std::int32_t count, std::int16_t reconnect) {
  // The store makes room for the decoded records of all it holds when a
  // record past that room is first read, which moves them: the last record
  // is read first, so that the places taken below stay put until the store
  // changes. (The first read opens the work file when it is closed.)
  MainRecordInPlace(std::max<std::int32_t>(count, 1));
  const EntityRecord* header = MainRecordInPlace(1);
  workfiles::RecordStore* store = header != nullptr && WorkFiles.Main.IsOpen() ? &WorkFiles.Main : nullptr;
  PassScan& scan = passScan;
  if (store != nullptr && scan.Store == store && scan.Changes == store->Changes() && scan.Count == count &&
      scan.Reconnect == reconnect)
    return scan;
  if (store != nullptr && UpdateScan(scan, *store, header, count, reconnect)) return scan;
  const long rebuilds = scan.Rebuilds, updates = scan.Updates, reread = scan.RecordsReread;
  ScanList<const EntityRecord*> records = std::move(scan.Records);
  ScanList<std::array<float, 4>> boxes = std::move(scan.Boxes);
  ScanList<std::uint8_t> kinds = std::move(scan.Kinds);
  ScanList<std::array<float, 4>> blocks = std::move(scan.Blocks);
  ScanList<std::array<float, 4>> quarters = std::move(scan.Quarters);
  scan = PassScan{};
  scan.Rebuilds = rebuilds + 1;
  scan.Updates = updates;
  scan.RecordsReread = reread;
  scan.Records = std::move(records);
  scan.Boxes = std::move(boxes);
  scan.Kinds = std::move(kinds);
  scan.Blocks = std::move(blocks);  // made again when next asked for
  scan.Quarters = std::move(quarters);
  scan.Store = store;
  scan.Changes = store != nullptr ? store->Changes() : 0;
  scan.Count = store != nullptr ? count : -1;  // no store: never taken as read
  scan.Reconnect = reconnect;
  const std::size_t size = static_cast<std::size_t>(std::max(count, 1));
  // Every element is written below: the first here, the others as their
  // records are taken.
  const bool freshRecords = SizeScanRoom(scan.Records, size);
  const bool freshBoxes = SizeScanRoom(scan.Boxes, size);
  const bool freshKinds = SizeScanRoom(scan.Kinds, size);
  scan.Records[0] = header;
  scan.Boxes[0] = BoxOf(header);
  scan.Kinds[0] = 0;
  TakeAllRecords(scan, store, count, reconnect, freshRecords || freshBoxes || freshKinds);
  scan.AllOnTheirOwn = scan.NotOnTheirOwn == 0;
  ScanSheetTransform(scan);
  return scan;
}

// The scan's block boxes made from its boxes, where they are not made
// (each block on one of the drawing threads, for a large drawing).
void MakeBlocks(PassScan& scan) {
  if (scan.BlocksMade) return;
  const std::size_t size = scan.Boxes.size();
  const std::size_t blocks = (size + kBlockRecords - 1) / kBlockRecords;
  SizeScanRoom(scan.Blocks, blocks);
  SizeScanRoom(scan.Quarters, blocks * 4);
  const int slices = size >= static_cast<std::size_t>(kThreadedRedrawRecords) ? platform::DrawingThreads() : 1;
  const auto slice = [&](int k) {
    const std::size_t from = blocks * static_cast<std::size_t>(k) / static_cast<std::size_t>(slices);
    const std::size_t to = blocks * static_cast<std::size_t>(k + 1) / static_cast<std::size_t>(slices);
    for (std::size_t b = from; b < to; ++b) {
      std::array<float, 4> box = kNoBlockBox;
      for (std::size_t q = b * 4; q < b * 4 + 4; ++q) {
        std::array<float, 4> quarter = kNoBlockBox;
        const std::size_t last = std::min(size, (q + 1) * kQuarterRecords);
        for (std::size_t i = std::max<std::size_t>(q * kQuarterRecords, 1); i < last; ++i)
          WidenBlock(quarter, scan.Boxes[i]);
        scan.Quarters[q] = quarter;
        WidenBlock(box, quarter);
      }
      scan.Blocks[b] = box;
    }
  };
  if (slices > 1) {
    platform::RunOnDrawingThreads(slices, slice);
  } else {
    slice(0);
  }
  scan.BlocksMade = true;
}

// ResetSheetScan from the records as the scan read them.
void ResetSheetScanOf(const PassScan& scan) {
  SheetScan.SheetTransformChain = scan.Chain;
  SheetScan.SheetTransformCount = static_cast<std::int16_t>(scan.Chain.size() - 1);
  if (scan.HeaderRead) {
    Drawing.SheetX = scan.SheetX;
    Drawing.SheetY = scan.SheetY;
  }
  SheetScan.RepositionOffset = 0.0;
  SheetScan.RepositionRangeIndex = 0;
  SheetScan.RepositionRanges[0] = {2, kOpenRangeEnd, Machine.LimitMinX, Machine.LimitMaxX};
}

// The threads the pass draws on, 1 when it must draw in order on one: a
// step redraw, a picture that logs its primitives, a refresh between
// records, tool-path lines (each starts where the record before ended), a
// watch on the shape pieces, a record whose drawing keeps state or reads
// other records, or a picture too large to be drawn deferred.
int PassThreads(platform::CanvasDrawing* surface, std::int32_t count, bool allOnTheirOwn) {
  const int threads = RedrawThreads > 0 ? RedrawThreads : count >= kThreadedRedrawRecords ? platform::DrawingThreads() : 1;
  if (threads <= 1 || dynamic_cast<platform::CanvasSurface*>(surface) == nullptr || surface->Recording()) return 1;
  if (surface->PixelWidth() > platform::kMaxDeferredSize || surface->PixelHeight() > platform::kMaxDeferredSize)
    return 1;
  if (MainSession.StepRedrawMode >= 2 || Drawing.RedrawRefreshInterval != 0 || View.ShowOptions[4] != 0) return 1;
  // The saved preview picture (a bitmap render) is drawn on the threads as
  // the canvas is: what it leaves out (centre marks, tool-path lines) it
  // leaves out on every thread alike.
  if (View.PrintRenderActive != 0 || View.DxfExportActive != 0 || View.BufferRenderActive != 0 ||
      View.DrawingShapeOutline != 0 || LibraryDrawing().Tooling != 0)
    return 1;
  if (ShapePieces.Before) return 1;
  return allOnTheirOwn ? threads : 1;
}

// The records 2 .. count the cull may show in the view, ascending, from
// the grid of the store's tooling boxes: the view turned back into the part
// frame (the sheet map only turns, flips and moves) and widened a little.
// False when they cannot be listed so (no store, a view or map that is
// not finite, a view over most of the drawing): then every record is tried.
std::vector<std::uint32_t> recordsNearView;
bool ListRecordsNearView(const PassScan& scan, const SheetMap& map, std::int32_t count) {
  if (!RedrawTriesRecordsNearView || scan.Store != &WorkFiles.Main || !WorkFiles.Main.IsOpen()) return false;
  double vx1 = MainSession.ViewExtents[0], vy1 = MainSession.ViewExtents[1];
  double vx2 = MainSession.ViewExtents[2], vy2 = MainSession.ViewExtents[3];
  // The canvas point is (u, v) before the exchange of axes.
  const double u1 = map.Exchange ? vy1 : vx1, u2 = map.Exchange ? vy2 : vx2;
  const double v1 = map.Exchange ? vx1 : vy1, v2 = map.Exchange ? vx2 : vy2;
  if (map.SignX == 0 || map.SignY == 0) return false;
  double x1 = (u1 - map.OffX) / map.SignX, x2 = (u2 - map.OffX) / map.SignX;
  double y1 = (v1 - map.OffY) / map.SignY, y2 = (v2 - map.OffY) / map.SignY;
  if (!std::isfinite(x1 + x2 + y1 + y2)) return false;
  const double mx = 1e-6 * (std::fabs(x1) + std::fabs(x2)) + 1e-6;
  const double my = 1e-6 * (std::fabs(y1) + std::fabs(y2)) + 1e-6;
  if (!WorkFiles.Main.RecordsNear(std::min(x1, x2) - mx, std::min(y1, y2) - my, std::max(x1, x2) + mx,
                                  std::max(y1, y2) + my, recordsNearView))
    return false;  // the view shows most of the drawing
  std::vector<std::uint32_t>& near = recordsNearView;
  const auto from = std::lower_bound(near.begin(), near.end(), 2u);
  const auto to = std::upper_bound(near.begin(), near.end(), static_cast<std::uint32_t>(std::max(count, 0)));
  near.erase(to, near.end());
  near.erase(near.begin(), from);
  return true;
}

// What the last record pass drawn in stretches (DrawRecordsOnThreads)
// left for a recolour of its stretches: per record (element n - 1 is
// record n's) its colour before the marked rule, its type and whether it
// was drawn marked (kNotDrawn: not drawn, out of view), as the pass drew
// the records in view, side by side (a recolour reads them all); how many
// stretches it
// drew and which drawing in stretches it was. `Valid` once the redraw it
// was part of has ended, with what the pass was drawn from: the store
// and its changes then, the records and the settings of the picture (the
// pass drew on threads, so no record changed by the pass: a pass that
// joins forced moves draws the same where every record is drawn on its
// own).
struct DrawnRecord {
  std::int32_t Normal = 0;  // a colour of 24 bits
  std::int16_t Type = 0;
  std::uint8_t Marked = 0;
};
struct DrawnColours {
  bool Valid = false;
  std::vector<DrawnRecord> Records;
  int Stretches = 0;
  unsigned long Drawing = 0;
  const platform::CanvasDrawing* Surface = nullptr;
  const workfiles::RecordStore* Store = nullptr;
  unsigned long Changes = 0;
  std::int32_t Count = 0;
  std::vector<double> Settings;
};
DrawnColours drawnColours;
constexpr std::uint8_t kNotDrawn = 2;

// Paints the first `stretches` of the record stretches `from` into the
// picture and leaves the picture's settings, the outline flag and the
// tool-path point as drawing them in order leaves them.
void PaintStretches(const RecordStretches& from, platform::CanvasSurface& surface, int stretches);

// Draws `stretches` stretches of records into `into` (`draw(k)` draws
// stretch k) on `threads` drawing threads, then paints them into the
// picture in order (DrawStretchesOnThreads).
void DrawStretchesInto(RecordStretches& into, platform::CanvasSurface& surface, int threads, int stretches,
                       const std::function<void(int)>& draw);

// A record a stretch draws a few records later is asked of the memory
// now: a drawing's records outgrow the caches and drawing one reads fields
// all over it, so that without this the first read of each record waits
// on the memory. Nothing is read by this.
constexpr std::int32_t kRecordsFetchedAhead = 4;
void FetchRecordAhead(const EntityRecord* record) {
  if (record == nullptr) return;
  const char* bytes = reinterpret_cast<const char*>(record);
  for (std::size_t at = 0; at < sizeof(EntityRecord); at += 64) __builtin_prefetch(bytes + at);
}

// The records drawn in stretches on several threads into deferred
// drawings, then painted into the picture band by band: the pixels, the
// picture's settings and the tool-path point come out as drawing the
// records in order on one thread leaves them.
void DrawRecordsOnThreads(platform::CanvasSurface& surface, const PassScan& scan, int threads) {
  const ScanList<const EntityRecord*>& records = scan.Records;
  const std::int32_t count = static_cast<std::int32_t>(records.size());  // records[n - 1] is record n
  const SheetMap map = CurrentSheetMap();
  const bool culls = CullsToView(CanvasWindow::Main);
  // Where the view culls, only the records near it are tried, in order.
  const bool listed = culls && ListRecordsNearView(scan, map, count);
  // Most records of a view showing them are found in view from it alone.
  const ViewInPartFrame shown = culls ? PartFrameOfView(map) : ViewInPartFrame{};
  const std::int32_t tried = listed ? static_cast<std::int32_t>(recordsNearView.size()) : count - 1;
  const int stretches = std::min<std::int32_t>(threads * 16, std::max<std::int32_t>(tried, 1));
  RedrawRecordsTried = tried;
  RedrawThreadsUsed = threads;
  if (MainSession.StepRedrawGo != 0) MainSession.StepRedrawGo = 0;
  // The number of the record tried t-th.
  const auto numberOf = [&](std::int32_t t) {
    return listed ? static_cast<std::int32_t>(recordsNearView[static_cast<std::size_t>(t)]) : t + 2;
  };
  // Each record's colour before the marked rule and whether it was drawn
  // marked, for a recolour of what the stretches keep.
  DrawnColours& drawn = drawnColours;
  drawn.Valid = false;
  const std::size_t drawnRoom = static_cast<std::size_t>(std::max(count, 1));
  // Fresh room (the first pass after a load) has its pages asked for at
  // once, on the drawing threads: filled on this thread alone it would take
  // them a page fault at a time while the other processors wait.
  if (drawn.Records.capacity() < drawnRoom) {
    drawn.Records.clear();
    drawn.Records.reserve(ScanRoomFor(drawnRoom));
    DrawnRecord* room = drawn.Records.data();
    platform::RunOnDrawingThreads(threads, [&](int t) {
      const std::size_t first = drawnRoom * static_cast<std::size_t>(t) / static_cast<std::size_t>(threads);
      const std::size_t last = drawnRoom * static_cast<std::size_t>(t + 1) / static_cast<std::size_t>(threads);
      platform::PopulatePages(room + first, (last - first) * sizeof(DrawnRecord));
    });
  }
  drawn.Records.assign(drawnRoom, DrawnRecord{0, 0, kNotDrawn});
  DrawStretchesOnThreads(surface, threads, stretches, [&](int k) {
    platform::DeferredDrawing& drawing = recordStretches[static_cast<std::size_t>(k)]->Drawing;
    // The records tried (2 .. count, or those near the view) in equal
    // stretches.
    const std::int32_t first = static_cast<std::int32_t>(static_cast<long long>(tried) * k / stretches);
    const std::int32_t last = static_cast<std::int32_t>(static_cast<long long>(tried) * (k + 1) / stretches);
    for (std::int32_t t = first; t < last; ++t) {
      const std::int32_t n = numberOf(t);
      if (t + kRecordsFetchedAhead < last)
        FetchRecordAhead(records[static_cast<std::size_t>(numberOf(t + kRecordsFetchedAhead) - 1)]);
      const std::size_t i = static_cast<std::size_t>(n - 1);
      const std::array<float, 4>& box = scan.Boxes[i];
      if (!culls || shown.SurelyShows(box[0], box[1], box[2], box[3]) ||
          IsToolBoxInView(box[0], box[1], box[2], box[3], map)) {
        const EntityRecord& record = *records[i];
        drawing.SetRecord(static_cast<std::uint32_t>(n));
        drawn.Records[i] = {static_cast<std::int32_t>(NormalEntityColour(record)), record.Type,
                            static_cast<std::uint8_t>(DrawnMarked(record.MarkFlag) ? 1 : 0)};
        DrawEntityInView(CanvasWindow::Main, n, record, kDrawNormal);
      }
    }
  });
  drawn.Stretches = stretches;
  drawn.Drawing = stretchDrawings;
}

// The record pass in order on one thread.
void DrawMainRecordsInOrder(std::int16_t reconnectMoves);

const StateRegistration kRedrawThreads("RedrawThreads", kStateLayerRender, [] {
  RedrawThreads = 0;
  RedrawThreadsUsed = 0;
  StretchThreadsUsed = 0;
  recordStretches.clear();
  regionStretches.clear();
  recordsNearView.clear();
  RedrawTriesRecordsNearView = true;
  RedrawRecordsTried = 0;
  passScan = PassScan{};
  drawnColours = DrawnColours{};
  stretchDrawings = 0;
  RedrawRecoloured = false;
});

}  // namespace

int RedrawThreads = 0;
int RedrawThreadsUsed = 0;
bool RedrawRecoloured = false;
int StretchThreadsUsed = 0;

int MainPictureThreads(std::int64_t records) {
  if (drawingStretches) return 1;
  const std::int32_t count =
      static_cast<std::int32_t>(std::clamp<std::int64_t>(records, 0, std::numeric_limits<std::int32_t>::max()));
  return PassThreads(DrawSurfaceOf(CanvasWindow::Main), count, true);
}

void DrawStretchesOnThreads(platform::CanvasSurface& surface, int threads, int stretches,
                            const std::function<void(int)>& draw) {
  if (stretches < 1) return;
  StretchThreadsUsed = threads;
  ++stretchDrawings;
  DrawStretchesInto(recordStretches, surface, threads, stretches, draw);
}

namespace {

void DrawStretchesInto(RecordStretches& into, platform::CanvasSurface& surface, int threads, int stretches,
                       const std::function<void(int)>& draw) {
  drawingStretches = true;
  struct Ending {
    ~Ending() { drawingStretches = false; }
  } ending;
  while (static_cast<int>(into.size()) < stretches) into.push_back(std::make_unique<RecordStretch>());
  const LibraryDrawFlags library = LibraryDrawing();
  for (int k = 0; k < stretches; ++k) {
    RecordStretch& stretch = *into[static_cast<std::size_t>(k)];
    stretch.Drawing.Begin(surface, threads);
    stretch.Path = ThreadPathPoint{};
    stretch.ShapeOutline = View.DrawingShapeOutline;
    stretch.Library = LibraryDrawState{library.Tooling, library.Compensation, library.RecordTooled, library.Depth};
  }
  platform::RunOnDrawingThreads(stretches, [&](int k) {
    RecordStretch& stretch = *into[static_cast<std::size_t>(k)];
    struct Redirect {
      explicit Redirect(RecordStretch& s) {
        SetThreadMainSurface(&s.Drawing);
        SetThreadPathPoint(&s.Path);
        SetThreadShapeOutline(&s.ShapeOutline);
        SetThreadLibraryDrawState(&s.Library);
      }
      ~Redirect() {
        SetThreadMainSurface(nullptr);
        SetThreadPathPoint(nullptr);
        SetThreadShapeOutline(nullptr);
        SetThreadLibraryDrawState(nullptr);
      }
    } redirect(stretch);
    // Nothing a record drawn on its own does moves, resizes or turns the
    // picture: the stretch's hits share one hit pass.
    const KeptHitPass hits(CanvasWindow::Main);
    draw(k);
  });
  PaintStretches(into, surface, stretches);
}

void PaintStretches(const RecordStretches& from, platform::CanvasSurface& surface, int stretches) {
  std::vector<platform::DeferredDrawing*> drawings;
  for (int k = 0; k < stretches; ++k) drawings.push_back(&from[static_cast<std::size_t>(k)]->Drawing);
  platform::PaintDeferred(surface, drawings);
  for (auto d = drawings.rbegin(); d != drawings.rend(); ++d) {
    if ((*d)->Touched()) {
      surface.CopyStateFrom(**d);
      break;
    }
  }
  // A shape's outline is drawn whole within its record: the flag a stretch
  // leaves is the one drawing them all in order leaves.
  View.DrawingShapeOutline = from[static_cast<std::size_t>(stretches - 1)]->ShapeOutline;
  for (int k = stretches - 1; k >= 0; --k) {
    const ThreadPathPoint& p = from[static_cast<std::size_t>(k)]->Path;
    if (p.Moved) {
      MainSession.LastPathX = p.X;
      MainSession.LastPathY = p.Y;
      break;
    }
  }
}

}  // namespace
bool RedrawTriesRecordsNearView = true;
std::int32_t RedrawRecordsTried = 0;

RedrawScanCounts RedrawScans() { return {passScan.Rebuilds, passScan.Updates, passScan.RecordsReread}; }

void ResetRedrawScan() {
  const long rebuilds = passScan.Rebuilds, updates = passScan.Updates, reread = passScan.RecordsReread;
  passScan = PassScan{};
  passScan.Rebuilds = rebuilds;
  passScan.Updates = updates;
  passScan.RecordsReread = reread;
}

namespace {

// True when the scan's blocks and their quarters, where made, are around
// every finite box of their records.
bool BlocksCoverBoxes(const PassScan& scan) {
  if (!scan.BlocksMade) return true;
  const auto covers = [&](const ScanList<std::array<float, 4>>& boxes, std::size_t records) {
    for (std::size_t i = 1; i < scan.Boxes.size(); ++i) {
      if (i / records >= boxes.size()) return false;
      std::array<float, 4> widened = boxes[i / records];
      WidenBlock(widened, scan.Boxes[i]);
      if (widened != boxes[i / records]) return false;
    }
    return true;
  };
  return covers(scan.Blocks, kBlockRecords) && covers(scan.Quarters, kQuarterRecords);
}

}  // namespace

bool RedrawScanIsCurrent() {
  // Brought up to the records as they are, as the next redraw does, and
  // set against them read whole on one thread.
  const PassScan kept = ScanMainRecords(MainRecordCount(), passScan.Reconnect);
  passScan = PassScan{};
  const int threads = RedrawThreads;
  RedrawThreads = 1;
  const PassScan& fresh = ScanMainRecords(kept.Count, kept.Reconnect);
  RedrawThreads = threads;
  const bool same = kept.Store == fresh.Store && kept.Changes == fresh.Changes && kept.Count == fresh.Count &&
                    kept.Records == fresh.Records && kept.Boxes == fresh.Boxes && kept.Kinds == fresh.Kinds &&
                    kept.NotOnTheirOwn == fresh.NotOnTheirOwn && kept.AllOnTheirOwn == fresh.AllOnTheirOwn &&
                    kept.HeaderRead == fresh.HeaderRead && kept.SheetX == fresh.SheetX &&
                    kept.SheetY == fresh.SheetY && kept.Chain == fresh.Chain && BlocksCoverBoxes(kept);
  passScan = kept;
  return same;
}

namespace {

// Where a record drawn in a redraw left the tool-path point it moved.
struct PathMove {
  std::int32_t Record = 0;
  float X = 0, Y = 0;
};
// While set (a full redraw that shows the tool path), the record pass
// notes here every record that moved the tool-path point, in order.
std::vector<PathMove>* notedMoves = nullptr;

// DrawEntityInView of a record of the main drawing in the pass; with
// `moves` given, the record is drawn with a tool-path point of its own
// that starts where the window's stands, and where it moved it is noted
// and taken as the window's.
void DrawPassRecordNoting(std::int32_t n, const EntityRecord& record, std::vector<PathMove>* moves) {
  if (moves == nullptr) {
    DrawEntityInView(CanvasWindow::Main, n, record, kDrawNormal);
    return;
  }
  ThreadPathPoint point;
  SetThreadPathPoint(&point);
  DrawEntityInView(CanvasWindow::Main, n, record, kDrawNormal);
  SetThreadPathPoint(nullptr);
  if (!point.Moved) return;
  MainSession.LastPathX = point.X;
  MainSession.LastPathY = point.Y;
  moves->push_back({n, point.X, point.Y});
}

}  // namespace

void DrawMainRecords(std::int16_t reconnectMoves) {
  const std::int32_t count = MainRecordCount();
  {
    platform::CanvasDrawing* surface = DrawSurfaceOf(CanvasWindow::Main);
    const PassScan& scan = ScanMainRecords(count, reconnectMoves);
    const int threads = PassThreads(surface, count, scan.AllOnTheirOwn);
    if (threads > 1) {
      DrawRecordsOnThreads(*static_cast<platform::CanvasSurface*>(surface), scan, threads);
      return;
    }
    // On one thread, where the pass changes no record, keeps one sheet
    // transform throughout and refreshes nothing between records, only the
    // records near the view are tried, in order, as the pass below would.
    const SheetMap map = CurrentSheetMap();
    if (scan.AllOnTheirOwn && MainSession.StepRedrawMode < 2 && Drawing.RedrawRefreshInterval == 0 &&
        CullsToView(CanvasWindow::Main) && ListRecordsNearView(scan, map, count)) {
      RedrawThreadsUsed = 1;
      RedrawRecordsTried = static_cast<std::int32_t>(recordsNearView.size());
      const KeptHitPass hits(CanvasWindow::Main);
      for (const std::uint32_t n : recordsNearView) {
        const EntityRecord* held = MainRecordInPlace(static_cast<std::int32_t>(n));
        if (held != nullptr && IsEntityInView(*held, map))
          DrawPassRecordNoting(static_cast<std::int32_t>(n), *held, notedMoves);
      }
      return;
    }
  }
  DrawMainRecordsInOrder(reconnectMoves);
}

namespace {

void DrawMainRecordsInOrder(std::int16_t reconnectMoves) {
  const std::int32_t count = MainRecordCount();
  RedrawThreadsUsed = 1;
  RedrawRecordsTried = std::max<std::int32_t>(count - 1, 0);
  EntityRecord record;
  std::int32_t counter = 0;
  // The sheet transform changes only at the records the pass changes.
  SheetMap map = CurrentSheetMap();
  // A step redraw lets other work run between hits: its records are copies.
  const bool inPlace = MainSession.StepRedrawMode < 2;
  // The hits share one hit pass; after a record the pass changes (a
  // Reposition or Flip / Rotate moves the sheet, a multi-part or library
  // shape draws other records) and a refresh of the window, the hits after
  // it set theirs up again.
  KeptHitPass hits(CanvasWindow::Main);
  for (std::int32_t n = 2; n <= count; ++n) {
    // A record the pass does not change is drawn from the store as it
    // stands (the drawing copies it only when it can be seen), and one the
    // view cannot show is passed over here as DrawEntity would.
    const EntityRecord* held = MainRecordInPlace(n);
    if (held != nullptr && inPlace && !ChangedByPass(*held, reconnectMoves)) {
      if (!CullsToView(CanvasWindow::Main) || IsEntityInView(*held, map))
        DrawPassRecordNoting(n, *held, notedMoves);
    } else {
      if (held != nullptr) {
        record = *held;
      } else {
        ClearEntity(record);
      }
      DrawPassRecord(n, record, reconnectMoves, -999);
      map = CurrentSheetMap();
      hits.Renew();
    }
    if (++counter == Drawing.RedrawRefreshInterval) {
      HostRefreshCanvas(CanvasWindow::Main);
      hits.Renew();
      counter = 0;
    }
  }
}

}  // namespace

namespace {

// Set while RedrawMarks redraws: the record pass may recolour the last
// one's stretches.
bool recolourMarks = false;

// What the main canvas's picture shows, as the last full redraw or region
// redraw left it, for a redraw of what changed since to draw over: the
// picture (and its count of changes: anything else drawn on it since lets
// no region be drawn over it), the store's changes it shows, the view and
// scale, the settings it was drawn under, the header, and where each
// record that moved the tool-path point left it when the path is shown.
// A line profile's drawing as a band along a diagonal of its box with
// tooling, for a region narrower than the box: the box, which diagonal
// (rising: from its low corner to its high one), how far from that
// diagonal its line and hits reach, and the middle its arrow is drawn at
// with the arrow's size, in the part's units.
struct LineBand {
  std::int32_t Record = 0;
  std::array<float, 4> Box{};
  bool Rising = true;
  double Reach = 0;
  double MidX = 0, MidY = 0, Arrow = 0;
};

struct DrawnPicture {
  bool Valid = false;
  const platform::CanvasSurface* Surface = nullptr;
  unsigned long Paints = 0;
  const workfiles::RecordStore* Store = nullptr;
  unsigned long Changes = 0;
  std::int32_t Count = 0;
  std::vector<double> Settings;
  EntityRecord Header;
  bool PathShown = false;
  std::vector<PathMove> Moves;  // ascending by record
  // Pixels drawn over since by records drawn in the focus colour or erased.
  std::vector<std::array<int, 4>> DrawnOver;
  // The bands of the line profiles the last region redraw drew changed, as
  // the picture shows them (ascending by record).
  std::vector<LineBand> Bands;
};
DrawnPicture drawnPicture;

const StateRegistration kDrawnPicture("DrawnPicture", kStateLayerRender, [] { drawnPicture = DrawnPicture{}; });

// Everything outside the records that the pixels of the main canvas's
// redraw depend on, as numbers: two redraws of the same records under
// equal lists draw the same picture (a record pass on threads the same
// primitives into its stretches).
std::vector<double> PassSettings(const platform::CanvasSurface& surface) {
  std::vector<double> v;
  for (const std::int16_t o : View.ShowOptions) v.push_back(o);
  for (const std::int16_t o : View.BendOptions) v.push_back(o);
  for (const std::int16_t o :
       {View.ShowLimits, View.BitmapRenderActive, View.PrintRenderActive, View.DxfExportActive, View.BufferRenderActive,
        View.PartDrawActive, View.PartDrawMarked, View.DrawingLibraryTooling, View.LibraryRecordTooled,
        View.LibraryShapeCompensation, View.ShapePreviewRecordTooled, View.ShapePreviewCompensation,
        ToolingSession.WindowOpen, MainSession.StepRedrawMode, MainSession.Zoomed, Machine.Quadrant,
        Config.MachineNumber})
    v.push_back(o);
  // Whether the tool-path lines are drawn, as the command leaves it.
  v.push_back(View.ShowOptions[4] != 0 && MainSession.CanvasBusy == 0 && MainSession.InputMode != 2 &&
                      MainSession.InputMode != 4 && !HidesToolPath(MainSession.CommandCode)
                  ? 1
                  : 0);
  v.push_back(Drawing.RedrawRefreshInterval);
  for (const double d : {static_cast<double>(Drawing.SheetX), static_cast<double>(Drawing.SheetY),
                         static_cast<double>(Machine.StartPositionX), static_cast<double>(Machine.StartPositionY),
                         static_cast<double>(Machine.LimitMinX), static_cast<double>(Machine.LimitMaxX),
                         static_cast<double>(Machine.LimitMinY), static_cast<double>(Machine.LimitMaxY),
                         static_cast<double>(MainSession.DatumOffsetX), static_cast<double>(MainSession.DatumOffsetY)})
    v.push_back(d);
  for (const float e : MainSession.ViewExtents) v.push_back(e);
  for (const ColourItem& item : kColourItems) v.push_back(static_cast<double>(Colours.*(item.Field)));
  v.push_back(static_cast<double>(Colours.ContrastColour));
  for (const double d : {static_cast<double>(surface.BackColor()), surface.ScaleLeft(), surface.ScaleTop(),
                         surface.ScaleWidth(), surface.ScaleHeight(), static_cast<double>(surface.PixelWidth()),
                         static_cast<double>(surface.PixelHeight())})
    v.push_back(d);
  return v;
}

// After a record pass of RedrawDrawing: what it drew in stretches is kept
// for a recolour, with what it was drawn from, when it drew in stretches
// (one drawing in them since `before`) on the canvas picture.
void NoteDrawnColours(platform::CanvasDrawing* drawing, unsigned long before) {
  DrawnColours& d = drawnColours;
  auto* surface = dynamic_cast<platform::CanvasSurface*>(drawing);
  d.Valid = surface != nullptr && !surface->Recording() && stretchDrawings == before + 1 &&
            d.Drawing == stretchDrawings && WorkFiles.Main.IsOpen() && passScan.Store == &WorkFiles.Main;
  if (!d.Valid) return;
  d.Surface = drawing;
  d.Store = &WorkFiles.Main;
  d.Changes = WorkFiles.Main.Changes();
  d.Count = MainRecordCount();
  d.Settings = PassSettings(*surface);
}

// The record pass of RedrawDrawing as a recolour of the last one: where
// that one's stretches are kept, drawn from the records as they stand but
// for their mark flags, under the same settings, each record whose flags
// were written since and whose main colour changes has its primitives
// recoloured and the stretches are painted again, as drawing the records
// again would paint them. False (nothing painted) where it cannot be done
// so.
bool RecolourDrawnRecords(platform::CanvasDrawing* drawing) {
  DrawnColours& d = drawnColours;
  auto* surface = dynamic_cast<platform::CanvasSurface*>(drawing);
  workfiles::RecordStore& store = WorkFiles.Main;
  const std::int32_t count = MainRecordCount();
  if (!d.Valid || surface == nullptr || drawing != d.Surface || surface->Recording() ||
      d.Drawing != stretchDrawings || d.Stretches < 1 || !store.IsOpen() || &store != d.Store || count != d.Count ||
      !passScan.AllOnTheirOwn || PassSettings(*surface) != d.Settings)
    return false;
  // The marked colour is read from the store's marks: a preview's mask
  // and a part drawn marked are not.
  if (View.BitmapRenderActive != 0 || View.PartDrawActive != 0) return false;
  std::vector<std::pair<long, long>>& spans = scanSpans;
  if (!store.WritesSince(d.Changes, spans, /*marks=*/false) || !spans.empty()) return false;
  if (!store.WritesSince(d.Changes, spans, /*marks=*/true)) return false;
  std::sort(spans.begin(), spans.end());
  const std::vector<std::uint8_t>& marks = store.Marks();
  if (marks.size() < static_cast<std::size_t>(count) || d.Records.size() < static_cast<std::size_t>(count)) return false;
  // Taken as drawn from here on: a recolour that fails leaves a full
  // redraw, which takes the records anew.
  d.Valid = false;
  // Whether a record is drawn marked now, by whether the store has it
  // marked (the rule reads the view's state alone besides).
  const std::uint8_t drawnMarked[2] = {static_cast<std::uint8_t>(DrawnMarked(0) ? 1 : 0),
                                       static_cast<std::uint8_t>(DrawnMarked(-1) ? 1 : 0)};
  // The changes of colour worked out, which records of one kind share: of
  // a record of this type and colour drawn `Was` and now `Now`, the change
  // it takes (see Recolouring; 0 none), each kept in a slot of its own (by
  // what it is of), where another may take its place. A drawing's records
  // take turns among a few kinds.
  struct Known {
    std::int32_t Normal = -1;
    std::int16_t Type = 0;
    std::uint8_t Was = kNotDrawn, Now = kNotDrawn;
    std::uint8_t Change = 0;
  };
  constexpr unsigned kKnownBits = 6;
  Known known[1u << kKnownBits];
  const auto slotOf = [](std::int32_t normal, std::int16_t type, std::uint8_t was, std::uint8_t now) {
    const std::uint64_t key = static_cast<std::uint32_t>(normal) |
                              std::uint64_t{static_cast<std::uint16_t>(type)} << 32 |
                              std::uint64_t{static_cast<std::uint8_t>(was * 2 + now)} << 48;
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> (64 - kKnownBits));
  };
  // Each record's change of colour, a byte a record (see Recolouring).
  platform::DeferredDrawing::Recolouring changes;
  changes.Of.assign(static_cast<std::size_t>(count) + 1, 0);
  long next = 2;  // the first record not looked at yet
  constexpr std::size_t kRecordsAhead = 64;
  for (const std::pair<long, long>& w : spans) {
    for (long n = std::max(w.first, next); n < w.second && n <= count; ++n) {
      const std::size_t i = static_cast<std::size_t>(n - 1);
      // What a few records on holds is asked of the memory now.
      if (i + kRecordsAhead < d.Records.size()) {
        __builtin_prefetch(&d.Records[i + kRecordsAhead], 1);
        __builtin_prefetch(&marks[std::min(i + kRecordsAhead * 8, marks.size() - 1)]);
      }
      DrawnRecord& drawn = d.Records[i];
      const std::uint8_t was = drawn.Marked;
      const std::uint8_t now = drawnMarked[marks[i] != 0 ? 1 : 0];
      if (was == kNotDrawn || now == was) continue;
      drawn.Marked = now;
      Known& last = known[slotOf(drawn.Normal, drawn.Type, was, now)];
      if (last.Normal != drawn.Normal || last.Type != drawn.Type || last.Was != was || last.Now != now) {
        last = {drawn.Normal, drawn.Type, was, now, 0};
        const long from = NormalMainColour(drawn.Normal, was != 0), to = NormalMainColour(drawn.Normal, now != 0);
        if (from != to) {
          // Whether the colour rules let this kind of record's change be a
          // recolour.
          if (!RecolourLeavesOtherColours(drawn.Type, from, to)) return false;
          const platform::DeferredDrawing::ColourChange change{static_cast<std::int32_t>(from),
                                                               static_cast<std::int32_t>(to)};
          for (std::size_t k = 0; k < changes.Changes.size() && last.Change == 0; ++k)
            if (changes.Changes[k].From == change.From && changes.Changes[k].To == change.To)
              last.Change = static_cast<std::uint8_t>(k + 1);
          if (last.Change == 0) {
            if (changes.Changes.size() == changes.kMostChanges) return false;
            changes.Changes.push_back(change);
            last.Change = static_cast<std::uint8_t>(changes.Changes.size());
          }
        }
      }
      changes.Of[static_cast<std::size_t>(n)] = last.Change;
    }
    next = std::max(next, w.second);
  }
  // Each stretch on a drawing thread, as the pass drew them.
  std::vector<std::uint8_t> recoloured(static_cast<std::size_t>(d.Stretches), 0);
  platform::RunOnDrawingThreads(d.Stretches, [&](int k) {
    recoloured[static_cast<std::size_t>(k)] = recordStretches[static_cast<std::size_t>(k)]->Drawing.Recolour(changes);
  });
  if (std::find(recoloured.begin(), recoloured.end(), 0) != recoloured.end()) return false;
  PaintStretches(recordStretches, *surface, d.Stretches);
  d.Changes = store.Changes();
  d.Valid = true;
  return true;
}

// True when the header draws the same picture as the one drawn: every
// field the drawing takes from it alike (its record count aside).
bool SameDrawingHeader(const EntityRecord& a, const EntityRecord& b) {
  return a.Type == b.Type && a.Params == b.Params && a.IntParams == b.IntParams && a.Points == b.Points &&
         a.Text == b.Text && a.StatusCode == b.StatusCode && a.EndComp == b.EndComp && a.Tool == b.Tool;
}

// The moves the pass notes while the path is shown (kept for their room).
std::vector<PathMove> passMoves;

// After a full redraw: the picture as it now stands, when a region can be
// drawn over it later (the records all drawn on their own, on a canvas
// picture that logs nothing, no step redraw or refresh between records).
void NoteDrawnPicture(platform::CanvasDrawing* drawing, const PassScan& scan, bool pathShown) {
  DrawnPicture& pic = drawnPicture;
  pic.Valid = false;
  auto* surface = dynamic_cast<platform::CanvasSurface*>(drawing);
  if (surface == nullptr || surface->Recording() || scan.Store != &WorkFiles.Main || !WorkFiles.Main.IsOpen() ||
      scan.NotOnTheirOwn != 0 || !scan.HeaderRead || scan.Changes != WorkFiles.Main.Changes() ||
      scan.Count != MainRecordCount() || MainSession.StepRedrawMode >= 2 || Drawing.RedrawRefreshInterval != 0 ||
      ShapePieces.Before || PartWindowCommand() || scan.Records.empty() || scan.Records[0] == nullptr)
    return;
  pic.Surface = surface;
  pic.Store = scan.Store;
  pic.Changes = scan.Changes;
  pic.Count = scan.Count;
  pic.Settings = PassSettings(*surface);
  pic.Header = *scan.Records[0];
  pic.PathShown = pathShown;
  if (pathShown) {
    pic.Moves.swap(passMoves);
  } else {
    pic.Moves.clear();
  }
  pic.DrawnOver.clear();
  pic.Bands.clear();
  pic.Paints = surface->Paints();
  pic.Valid = true;
}

}  // namespace

void RedrawMarks(std::int16_t reconnectMoves) {
  recolourMarks = true;
  struct Ending {
    ~Ending() { recolourMarks = false; }
  } ending;
  RedrawDrawing(reconnectMoves);
}

void RedrawDrawing(std::int16_t reconnectMoves) {
  drawnPicture.Valid = false;
  platform::CanvasDrawing* surface = DrawSurfaceOf(CanvasWindow::Main);
  // Only a redraw after a marking may recolour the last pass (and only
  // the first record pass within it).
  const bool recolour = recolourMarks;
  recolourMarks = false;
  // Each library drawing a shape is drawn from is looked at on disk once.
  const LibraryOutlinePass libraryPass;
  // A work file put in place by other means than its store is read again.
  WorkFiles.Main.ReloadIfReplaced();

  HideSnapMarkers(CanvasWindow::Main);
  if (surface != nullptr) surface->Cls();
  DrawLimits(SheetScan.RepositionOffset, 0);
  DrawClamps(-999, SheetScan.RepositionOffset, 0);
  if (PartWindowCommand()) LinkShowMultiPartRect(false);
  View.DrawingShapeOutline = 0;
  MainSession.LastPathX = Machine.StartPositionX;
  MainSession.LastPathY = Machine.StartPositionY;

  EntityRecord header;
  ClearEntity(header);
  ReadMainRecord(1, header);
  MainSession.DatumOffsetX = header.Params[4];
  MainSession.DatumOffsetY = header.Params[5];

  // The sheet transform of every record, as last read while the work
  // file's store has not changed.
  const PassScan& scan = ScanMainRecords(MainRecordCount(), reconnectMoves);
  ResetSheetScanOf(scan);

  if (MainSession.Zoomed == 0) {
    double ratio = 0;
    if (surface != nullptr && surface->PixelHeight() > 0)
      ratio = static_cast<double>(surface->PixelWidth()) / surface->PixelHeight();
    const ViewWindow w = FitViewToSheet(Drawing.SheetX, Drawing.SheetY, ratio);
    MainSession.ViewExtents = {w.X1, w.Y1, w.X2, w.Y2};
  }
  if (surface != nullptr)
    surface->ScaleCorners(MainSession.ViewExtents[0], MainSession.ViewExtents[1], MainSession.ViewExtents[2], MainSession.ViewExtents[3]);

  DrawSheet(CanvasWindow::Main);

  const std::int32_t count = MainRecordCount();
  const bool pathShown = View.ShowOptions[4] != 0;
  if (MainSession.StepRedrawMode < 2) {
    HostSetPointers(CanvasWindow::Main, Pointer::Hourglass, Pointer::Hourglass);
    RedrawRecoloured = recolour && RecolourDrawnRecords(surface);
    if (!RedrawRecoloured) {
      drawnColours.Valid = false;
      const unsigned long before = stretchDrawings;
      passMoves.clear();
      notedMoves = pathShown ? &passMoves : nullptr;
      DrawMainRecords(reconnectMoves);
      notedMoves = nullptr;
      NoteDrawnColours(surface, before);
    }
  } else {
    RedrawRecoloured = false;
    drawnColours.Valid = false;
    EntityRecord record;
    std::int16_t station = -999;
    for (std::int32_t n = 2; n <= count; ++n) {
      ClearEntity(record);
      ReadMainRecord(n, record);
      if (record.Tool.Tooled != 0) station = record.Tool.StationNumber;
      DrawClamps(station, SheetScan.RepositionOffset, -1);
      DrawPassRecord(n, record, reconnectMoves, station);
      if (MainSession.StepRedrawMode == 2 && record.Type >= TypeMove && record.Type <= TypeMultiPart) {
        double x = 0, y = 0;
        GetEntityEndPoint(record, x, y, 3);
        ShowStatus("Step Redraw - " + record.Name.Str(), x, y, -1);
        MainSession.StepRedrawGo = 0;
        WaitForStepGo();
      }
      MainSession.StepRedrawGo = 0;
      HostRefreshCanvas(CanvasWindow::Main);
    }
    if (count >= 2) DrawClamps(-999, SheetScan.RepositionOffset, -1);
  }

  if (PartWindowCommand()) LinkShowMultiPartRect(true);
  View.DrawingShapeOutline = 0;
  HostSetPointers(CanvasWindow::Main, Pointer::Default, Pointer::Crosshair);
  // The records as the pass read them (a pass that wrote one leaves them
  // behind the store, and no region is drawn over its picture); a
  // recolour runs only with the path hidden, whose moves are not noted.
  if (MainSession.StepRedrawMode < 2 && !(RedrawRecoloured && pathShown))
    NoteDrawnPicture(surface, passScan, pathShown);
}

namespace {

// A rectangle of whole pixels of the canvas, its corners included.
struct PixelBox {
  int X1 = 0, Y1 = 0, X2 = -1, Y2 = -1;
  bool Empty() const { return X2 < X1 || Y2 < Y1; }
  bool Meets(const PixelBox& o) const { return X1 <= o.X2 && o.X1 <= X2 && Y1 <= o.Y2 && o.Y1 <= Y2; }
  void Take(const PixelBox& o) {
    if (o.Empty()) return;
    if (Empty()) {
      *this = o;
      return;
    }
    X1 = std::min(X1, o.X1);
    Y1 = std::min(Y1, o.Y1);
    X2 = std::max(X2, o.X2);
    Y2 = std::max(Y2, o.Y2);
  }
};

// Pixels around a record's box with tooling that its drawing may reach
// (centre crosses, first and last hit marks, arrows and lines of some
// pixels' size), and around a tool-path line.
constexpr int kRecordMargin = 6;
constexpr int kLineMargin = 3;
// A change of more records than this is drawn whole.
constexpr std::size_t kMostRecordsRedrawnInRegion = 4096;

int ToPixel(double p) { return static_cast<int>(std::floor(std::clamp(p, -1e6, 1e6))); }

// The pixels (x1, y1) to (x2, y2) of the picture, in its user units,
// cover, widened by `margin`; false when they are not finite.
bool UserPixels(const platform::CanvasDrawing& surface, double x1, double y1, double x2, double y2, int margin,
                PixelBox& out) {
  const double a = surface.ToPixelX(x1), b = surface.ToPixelX(x2);
  const double c = surface.ToPixelY(y1), d = surface.ToPixelY(y2);
  if (!std::isfinite(a + b + c + d)) return false;
  out = {ToPixel(std::min(a, b)) - margin, ToPixel(std::min(c, d)) - margin, ToPixel(std::max(a, b)) + margin,
         ToPixel(std::max(c, d)) + margin};
  return true;
}

// The pixels a record's box with tooling covers on the canvas, widened by
// the record margin.
bool RecordPixels(const platform::CanvasDrawing& surface, const SheetMap& map, const std::array<float, 4>& box,
                  PixelBox& out) {
  double ax = 0, ay = 0, bx = 0, by = 0;
  map.PartToCanvas(box[0], box[1], ax, ay);
  map.PartToCanvas(box[2], box[3], bx, by);
  return UserPixels(surface, ax, ay, bx, by, kRecordMargin, out);
}

// RecordPixels for the many boxes a region redraw sets against its
// region, under one sheet map and scale: Of takes the same steps in the
// same order (so gives the same pixels), worked out here rather than
// through the picture's calls for each box; Near, a quicker first look
// with no division, pixels around them a few more each way (the two
// ways of working them out may round apart).
class BoxPixelsOf {
 public:
  BoxPixelsOf(const platform::CanvasDrawing& surface, const SheetMap& map)
      : map_(map), left_(surface.ScaleLeft()), top_(surface.ScaleTop()), width_(surface.ScaleWidth()),
        height_(surface.ScaleHeight()), pixelWidth_(surface.PixelWidth()), pixelHeight_(surface.PixelHeight()) {
    // The pixel of a part point (x, y): kx x + cx across, ky y + cy down,
    // or with x and y exchanged.
    const double w = pixelWidth_ / width_, h = pixelHeight_ / height_;
    kx_ = (map.Exchange ? map.SignY : map.SignX) * w;
    cx_ = ((map.Exchange ? map.OffY : map.OffX) - left_) * w;
    ky_ = (map.Exchange ? map.SignX : map.SignY) * h;
    cy_ = ((map.Exchange ? map.OffX : map.OffY) - top_) * h;
  }
  bool Near(const std::array<float, 4>& box, PixelBox& out) const {
    const double u1 = map_.Exchange ? box[1] : box[0], u2 = map_.Exchange ? box[3] : box[2];
    const double v1 = map_.Exchange ? box[0] : box[1], v2 = map_.Exchange ? box[2] : box[3];
    const double a = kx_ * u1 + cx_, b = kx_ * u2 + cx_, c = ky_ * v1 + cy_, d = ky_ * v2 + cy_;
    if (!std::isfinite(a + b + c + d)) return false;
    constexpr int m = kRecordMargin + 2;
    out = {Floor(std::min(a, b)) - m, Floor(std::min(c, d)) - m, Floor(std::max(a, b)) + m,
           Floor(std::max(c, d)) + m};
    return true;
  }
  bool Of(const std::array<float, 4>& box, PixelBox& out) const {
    double ax = 0, ay = 0, bx = 0, by = 0;
    map_.PartToCanvas(box[0], box[1], ax, ay);
    map_.PartToCanvas(box[2], box[3], bx, by);
    // As CanvasDrawing::ToPixelX and ToPixelY.
    const double a = (ax - left_) * pixelWidth_ / width_, b = (bx - left_) * pixelWidth_ / width_;
    const double c = (ay - top_) * pixelHeight_ / height_, d = (by - top_) * pixelHeight_ / height_;
    if (!std::isfinite(a + b + c + d)) return false;
    out = {Floor(std::min(a, b)) - kRecordMargin, Floor(std::min(c, d)) - kRecordMargin,
           Floor(std::max(a, b)) + kRecordMargin, Floor(std::max(c, d)) + kRecordMargin};
    return true;
  }

 private:
  // ToPixel of a finite number, without a call.
  static int Floor(double p) {
    p = std::clamp(p, -1e6, 1e6);
    const int t = static_cast<int>(p);
    return t > p ? t - 1 : t;
  }
  SheetMap map_;
  double left_, top_, width_, height_;
  double pixelWidth_, pixelHeight_;
  double kx_ = 0, cx_ = 0, ky_ = 0, cy_ = 0;
};

// Rectangles along every line from the canvas point `from` to a point of
// `to` (the record's pixels the line ends in), each a stretch of the
// shape they sweep.
void LinePixels(const platform::CanvasDrawing& surface, double fromX, double fromY, const PixelBox& to,
                std::vector<PixelBox>& out) {
  const double px = surface.ToPixelX(fromX), py = surface.ToPixelY(fromY);
  if (!std::isfinite(px + py) || to.Empty()) return;
  const double cx = (to.X1 + to.X2) / 2.0, cy = (to.Y1 + to.Y2) / 2.0;
  const double length = std::hypot(cx - px, cy - py);
  const int pieces = static_cast<int>(std::clamp(length / 48.0, 1.0, 256.0));
  const auto at = [&](double t) {
    return PixelBox{ToPixel(px + t * (to.X1 - px)) - kLineMargin, ToPixel(py + t * (to.Y1 - py)) - kLineMargin,
                    ToPixel(px + t * (to.X2 - px)) + 1 + kLineMargin, ToPixel(py + t * (to.Y2 - py)) + 1 + kLineMargin};
  };
  for (int k = 0; k < pieces; ++k) {
    PixelBox piece = at(static_cast<double>(k) / pieces);
    piece.Take(at(static_cast<double>(k + 1) / pieces));
    out.push_back(piece);
  }
}

// The band of a line profile drawn as a line with its hits along it (no
// leads, no library shape), whose box with tooling is `box`: its line and
// hits (but marks of a few pixels) lie within the distance of its line
// that its box widens the line's own box by, each way at most (ex, ey),
// and its line within that of the box's diagonal; its arrow lies within
// its size of the line's middle. False for any other record.
bool LineBandOf(std::int32_t n, const EntityRecord& r, const std::array<float, 4>& box, LineBand& band) {
  if (r.Type != TypeLineProfile || r.LeadIn.Kind != 0 || r.LeadOut.Kind != 0 || r.Tool.Letter == "U") return false;
  const double x1 = r.Points[1].X, y1 = r.Points[1].Y, x3 = r.Points[3].X, y3 = r.Points[3].Y;
  if (std::min(x1, x3) < box[0] || std::max(x1, x3) > box[2] || std::min(y1, y3) < box[1] ||
      std::max(y1, y3) > box[3])
    return false;
  const double ex = std::max(std::min(x1, x3) - box[0], box[2] - std::max(x1, x3));
  const double ey = std::max(std::min(y1, y3) - box[1], box[3] - std::max(y1, y3));
  band = {n, box, (x3 - x1) * (y3 - y1) >= 0, 2 * std::hypot(ex, ey), r.Points[2].X, r.Points[2].Y,
          LineArrowSize(r.Params[1])};
  return std::isfinite(band.Reach + band.MidX + band.MidY + band.Arrow);
}

// The pixels of a line profile's band on the canvas (within the pixels of
// its box and of the canvas `canvas`), widened by the record margin, as
// strips across its diagonal: each strip the rows (or the columns, for a
// line nearer the horizontal) of a few pixels, and in them the pixels
// within the reach, either way, of the diagonal's points within the reach
// of the strip; false when they cannot be told. Along a diagonal line the
// strips keep close to the band, where rectangles along it would each hold
// the corners of their own box.
bool BandPixels(const platform::CanvasDrawing& surface, const SheetMap& map, const LineBand& band,
                const PixelBox& canvas, std::vector<PixelBox>& out) {
  PixelBox whole;
  if (!RecordPixels(surface, map, band.Box, whole)) return false;
  const float lowY = band.Rising ? band.Box[1] : band.Box[3], highY = band.Rising ? band.Box[3] : band.Box[1];
  double ax = 0, ay = 0, bx = 0, by = 0;
  map.PartToCanvas(band.Box[0], lowY, ax, ay);
  map.PartToCanvas(band.Box[2], highY, bx, by);
  const double px = surface.ToPixelX(ax), py = surface.ToPixelY(ay);
  const double qx = surface.ToPixelX(bx), qy = surface.ToPixelY(by);
  const double perUnit = std::max(std::fabs(surface.PixelWidth() / surface.ScaleWidth()),
                                  std::fabs(surface.PixelHeight() / surface.ScaleHeight()));
  const double reach = band.Reach * perUnit + kRecordMargin + 1;
  if (!std::isfinite(px + py + qx + qy + reach)) return false;
  const int r = static_cast<int>(std::ceil(std::min(reach, 1e6)));
  // The strips go across the axis the diagonal runs along the most (a),
  // the other axis (b) across them.
  const bool steep = std::fabs(qy - py) > std::fabs(qx - px);
  const double pa = steep ? py : px, pb = steep ? px : py, qa = steep ? qy : qx, qb = steep ? qx : qy;
  const double lowA = std::min(pa, qa), highA = std::max(pa, qa);
  const auto bAt = [&](double a) { return highA > lowA ? pb + (a - pa) * (qb - pb) / (qa - pa) : pb; };
  const PixelBox in{std::max(whole.X1, canvas.X1), std::max(whole.Y1, canvas.Y1), std::min(whole.X2, canvas.X2),
                    std::min(whole.Y2, canvas.Y2)};
  const int a1 = std::max(ToPixel(lowA) - r, steep ? in.Y1 : in.X1);
  const int a2 = std::min(ToPixel(highA) + r, steep ? in.Y2 : in.X2);
  constexpr int kStrip = 4, kMostStrips = 512;
  const int thick = std::max(kStrip, (a2 - a1) / kMostStrips + 1);
  const std::size_t first = out.size();
  double area = 0;
  for (int s = a1; s <= a2; s += thick) {
    const int e = std::min(s + thick - 1, a2);
    // The diagonal's points whose pixels lie within r of the strip's.
    const double from = std::max<double>(s - r, lowA), to = std::min<double>(e + 1 + r, highA);
    if (from > to) continue;
    const double b1 = bAt(from), b2 = bAt(to);
    const int low = ToPixel(std::min(b1, b2)) - r, high = ToPixel(std::max(b1, b2)) + r;
    PixelBox strip = steep ? PixelBox{low, s, high, e} : PixelBox{s, low, e, high};
    strip = {std::max(strip.X1, in.X1), std::max(strip.Y1, in.Y1), std::min(strip.X2, in.X2),
             std::min(strip.Y2, in.Y2)};
    if (strip.Empty()) continue;
    area += (strip.X2 - strip.X1 + 1.0) * (strip.Y2 - strip.Y1 + 1.0);
    out.push_back(strip);
  }
  // The arrow about the middle.
  double mx = 0, my = 0;
  map.PartToCanvas(band.MidX, band.MidY, mx, my);
  const double cx = surface.ToPixelX(mx), cy = surface.ToPixelY(my);
  const double ar = band.Arrow * perUnit + kRecordMargin + 1;
  if (!std::isfinite(cx + cy + ar)) return false;
  const PixelBox arrow{ToPixel(cx - ar), ToPixel(cy - ar), ToPixel(cx + ar) + 1, ToPixel(cy + ar) + 1};
  area += (arrow.X2 - arrow.X1 + 1.0) * (arrow.Y2 - arrow.Y1 + 1.0);
  out.push_back(arrow);
  // A band no smaller than its box is the box.
  if (area >= (whole.X2 - whole.X1 + 1.0) * (whole.Y2 - whole.Y1 + 1.0)) {
    out.resize(first);
    out.push_back(whole);
  }
  return true;
}

// The rectangle of the part frame (x1, y1, x2, y2) the pixels of `box`,
// widened by `margin` pixels, show under the sheet map; false when it
// cannot be told.
bool PartFrameOfPixels(const platform::CanvasDrawing& surface, const SheetMap& map, const PixelBox& box, int margin,
                       std::array<double, 4>& out) {
  if (box.Empty() || map.SignX == 0 || map.SignY == 0) return false;
  const double u1 = surface.ToUserX(box.X1 - margin), u2 = surface.ToUserX(box.X2 + 1 + margin);
  const double v1 = surface.ToUserY(box.Y1 - margin), v2 = surface.ToUserY(box.Y2 + 1 + margin);
  // The canvas point before the exchange of axes, then the part point.
  const double c1 = map.Exchange ? v1 : u1, c2 = map.Exchange ? v2 : u2;
  const double d1 = map.Exchange ? u1 : v1, d2 = map.Exchange ? u2 : v2;
  const double x1 = (c1 - map.OffX) / map.SignX, x2 = (c2 - map.OffX) / map.SignX;
  const double y1 = (d1 - map.OffY) / map.SignY, y2 = (d2 - map.OffY) / map.SignY;
  if (!std::isfinite(x1 + x2 + y1 + y2)) return false;
  out = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  return true;
}

// The rectangles of a region by the cells of a coarse grid over the canvas
// they reach: a box of pixels meets the region when it meets one of the
// rectangles listed in a cell it reaches, so that a box is set against the
// few rectangles about it, not against every one (a band along a long
// diagonal line is some hundreds). A box that reaches a cell one of the
// rectangles covers whole meets the region, and one that reaches no cell a
// rectangle reaches meets none: both told at once, whatever the box's
// size, from counts of the cells summed over the grid.
class RegionCells {
 public:
  RegionCells(const std::vector<PixelBox>& region, const PixelBox& canvas)
      : region_(region), canvas_(canvas), columns_(((canvas.X2 - canvas.X1) >> kCellShift) + 1),
        rows_(((canvas.Y2 - canvas.Y1) >> kCellShift) + 1),
        starts_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_) + 1, 0),
        reached_(static_cast<std::size_t>(columns_ + 1) * static_cast<std::size_t>(rows_ + 1), 0),
        covered_(reached_.size(), 0) {
    // Each cell's rectangles counted, then listed side by side.
    const auto eachCell = [&](auto visit) {
      for (std::size_t i = 0; i < region_.size(); ++i) {
        PixelBox c;
        if (!Cells(region_[i], c)) continue;
        for (int y = c.Y1; y <= c.Y2; ++y)
          for (int x = c.X1; x <= c.X2; ++x) visit(static_cast<std::size_t>(y) * columns_ + x, i);
      }
    };
    eachCell([&](std::size_t cell, std::size_t) { starts_[cell + 1]++; });
    for (std::size_t k = 1; k < starts_.size(); ++k) starts_[k] += starts_[k - 1];
    listed_.resize(starts_.back());
    std::vector<std::uint32_t> next(starts_.begin(), starts_.end() - 1);
    eachCell([&](std::size_t cell, std::size_t i) { listed_[next[cell]++] = static_cast<std::uint32_t>(i); });
    // The cells reached, and those a rectangle covers whole (their pixels
    // within the canvas), each counted with the cells above and left of it.
    for (int y = 0; y < rows_; ++y)
      for (int x = 0; x < columns_; ++x) {
        const std::size_t cell = static_cast<std::size_t>(y) * columns_ + x;
        const int left = canvas_.X1 + (x << kCellShift), top = canvas_.Y1 + (y << kCellShift);
        const int right = std::min(left + (1 << kCellShift) - 1, canvas_.X2);
        const int bottom = std::min(top + (1 << kCellShift) - 1, canvas_.Y2);
        bool covered = false;
        for (std::uint32_t k = starts_[cell]; k < starts_[cell + 1] && !covered; ++k) {
          const PixelBox& r = region_[listed_[k]];
          covered = r.X1 <= left && r.Y1 <= top && r.X2 >= right && r.Y2 >= bottom;
        }
        Count(reached_, x, y, starts_[cell + 1] > starts_[cell]);
        Count(covered_, x, y, covered);
      }
  }
  // False when `b` reaches no cell a rectangle reaches (it meets none).
  bool Reaches(const PixelBox& b) const {
    PixelBox c;
    return Cells(b, c) && Among(reached_, c) != 0;
  }
  bool Meets(const PixelBox& b) const {
    PixelBox c;
    if (!Cells(b, c) || Among(reached_, c) == 0) return false;
    if (Among(covered_, c) != 0) return true;
    for (int y = c.Y1; y <= c.Y2; ++y)
      for (int x = c.X1; x <= c.X2; ++x) {
        const std::size_t cell = static_cast<std::size_t>(y) * columns_ + x;
        for (std::uint32_t k = starts_[cell]; k < starts_[cell + 1]; ++k)
          if (region_[listed_[k]].Meets(b)) return true;
      }
    return false;
  }

 private:
  static constexpr int kCellShift = 4;  // cells of 16 x 16 pixels
  // The cells the part of `b` within the canvas lies in; false for none.
  bool Cells(const PixelBox& b, PixelBox& c) const {
    const PixelBox in{std::max(b.X1, canvas_.X1), std::max(b.Y1, canvas_.Y1), std::min(b.X2, canvas_.X2),
                      std::min(b.Y2, canvas_.Y2)};
    if (in.Empty()) return false;
    // Never below 0 within the canvas: a shift is the division.
    const auto cell = [](int p) { return static_cast<int>(static_cast<unsigned>(p) >> kCellShift); };
    c = {cell(in.X1 - canvas_.X1), cell(in.Y1 - canvas_.Y1), cell(in.X2 - canvas_.X1), cell(in.Y2 - canvas_.Y1)};
    return true;
  }
  // counts[Corner(x, y)]: the cells counted left of column x and above row y.
  std::size_t Corner(int x, int y) const { return static_cast<std::size_t>(y) * (columns_ + 1) + x; }
  // Cell (x, y) counted (when `in`) into `counts`, those above and left of
  // it counted already.
  void Count(std::vector<std::uint32_t>& counts, int x, int y, bool in) const {
    counts[Corner(x + 1, y + 1)] = (in ? 1u : 0u) + counts[Corner(x, y + 1)] + counts[Corner(x + 1, y)] - counts[Corner(x, y)];
  }
  // The cells counted among the cells `c` (columns X1 .. X2, rows Y1 .. Y2).
  std::uint32_t Among(const std::vector<std::uint32_t>& counts, const PixelBox& c) const {
    return counts[Corner(c.X2 + 1, c.Y2 + 1)] - counts[Corner(c.X1, c.Y2 + 1)] - counts[Corner(c.X2 + 1, c.Y1)] +
           counts[Corner(c.X1, c.Y1)];
  }
  const std::vector<PixelBox>& region_;
  PixelBox canvas_;
  int columns_, rows_;
  std::vector<std::uint32_t> starts_;  // cell k's rectangles: listed_[starts_[k]] .. listed_[starts_[k + 1] - 1]
  std::vector<std::uint32_t> listed_;
  std::vector<std::uint32_t> reached_;  // the cells with a rectangle, counted
  std::vector<std::uint32_t> covered_;  // the cells a rectangle covers whole, counted
};

// The tool-path point a record starts from: where the last record before
// it that moved it left it, else the machine's start position.
std::pair<float, float> PathPointBefore(const std::vector<PathMove>& moves, std::int32_t n) {
  const auto it = std::lower_bound(moves.begin(), moves.end(), n,
                                   [](const PathMove& m, std::int32_t k) { return m.Record < k; });
  if (it == moves.begin()) return {Machine.StartPositionX, Machine.StartPositionY};
  return {std::prev(it)->X, std::prev(it)->Y};
}

// The picture the region is drawn into before its pixels are copied over.
platform::CanvasSurface& RegionPicture() {
  static platform::CanvasSurface picture;
  return picture;
}

// The region redraw (see RedrawChanges); false, with nothing drawn, where
// it cannot be drawn so.
bool RedrawChangedRegion(std::int16_t reconnectMoves) {
  DrawnPicture& pic = drawnPicture;
  auto* surface = dynamic_cast<platform::CanvasSurface*>(DrawSurfaceOf(CanvasWindow::Main));
  if (!pic.Valid || surface == nullptr || surface != pic.Surface || surface->Paints() != pic.Paints ||
      surface->Recording())
    return false;
  pic.Valid = false;  // again once the region is drawn
  WorkFiles.Main.ReloadIfReplaced();
  workfiles::RecordStore& store = WorkFiles.Main;
  if (!store.IsOpen() || &store != pic.Store || MainSession.StepRedrawMode >= 2 ||
      Drawing.RedrawRefreshInterval != 0 || ShapePieces.Before || PartWindowCommand())
    return false;
  // The view the full redraw would take.
  std::array<float, 4> view = MainSession.ViewExtents;
  if (MainSession.Zoomed == 0) {
    const double ratio = surface->PixelHeight() > 0 ? static_cast<double>(surface->PixelWidth()) / surface->PixelHeight() : 0;
    const ViewWindow w = FitViewToSheet(Drawing.SheetX, Drawing.SheetY, ratio);
    view = {w.X1, w.Y1, w.X2, w.Y2};
  }
  if (view != MainSession.ViewExtents || PassSettings(*surface) != pic.Settings) return false;
  // The records drawn as the picture shows them are those the scan holds.
  if (passScan.Store != &store || passScan.Changes != pic.Changes || passScan.Count != pic.Count) return false;
  std::vector<std::pair<long, long>> spans;
  if (!store.WritesSince(pic.Changes, spans, /*marks=*/true)) return false;
  const std::int32_t count = MainRecordCount();
  const std::int32_t before = pic.Count;
  if (count != before) spans.emplace_back(std::min(before, count) + 1, std::max(before, count) + 1);
  std::vector<std::int32_t> changed;
  bool header = false;
  for (const std::pair<long, long>& w : spans) {
    if (w.first <= 1 && w.second > 1) header = true;
    const long last = std::min<long>(w.second, static_cast<long>(std::max(count, before)) + 1);
    for (long n = std::max(w.first, 2L); n < last; ++n) {
      changed.push_back(static_cast<std::int32_t>(n));
      if (changed.size() > 2 * kMostRecordsRedrawnInRegion) return false;
    }
  }
  std::sort(changed.begin(), changed.end());
  changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
  if (changed.size() > kMostRecordsRedrawnInRegion) return false;
  // Their boxes as drawn, before the scan reads them again.
  std::vector<std::array<float, 4>> oldBoxes;
  for (const std::int32_t n : changed)
    oldBoxes.push_back(n <= before ? passScan.Boxes[static_cast<std::size_t>(n - 1)] : std::array<float, 4>{});
  const PassScan& scan = ScanMainRecords(count, reconnectMoves);
  if (scan.NotOnTheirOwn != 0 || !scan.HeaderRead || scan.Records.empty() || scan.Records[0] == nullptr ||
      static_cast<std::int32_t>(scan.Records.size()) < count)
    return false;
  if (header && !SameDrawingHeader(*scan.Records[0], pic.Header)) return false;

  // The full redraw's start, but for the picture's clearing.
  const LibraryOutlinePass libraryPass;
  HideSnapMarkers(CanvasWindow::Main);
  ResetSheetScanOf(scan);
  View.DrawingShapeOutline = 0;
  const SheetMap map = CurrentSheetMap();
  const PixelBox canvas{0, 0, surface->PixelWidth() - 1, surface->PixelHeight() - 1};

  // The region: the pixels drawn over since, and those of the changed
  // records before and after.
  std::vector<PixelBox> region;
  for (const std::array<int, 4>& b : pic.DrawnOver) region.push_back({b[0], b[1], b[2], b[3]});
  pic.DrawnOver.clear();
  const auto boxPixels = [&](const std::array<float, 4>& box, PixelBox& out) {
    return RecordPixels(*surface, map, box, out);
  };
  // A line profile's pixels as its band: before, where the last region
  // redraw drew it as it was (its band kept with the picture), and after.
  std::vector<LineBand> bands;
  const auto bandBefore = [&](std::int32_t n, const std::array<float, 4>& box) -> const LineBand* {
    const auto at = std::lower_bound(pic.Bands.begin(), pic.Bands.end(), n,
                                     [](const LineBand& b, std::int32_t k) { return b.Record < k; });
    return at != pic.Bands.end() && at->Record == n && at->Box == box ? &*at : nullptr;
  };
  for (std::size_t k = 0; k < changed.size(); ++k) {
    const std::int32_t n = changed[k];
    PixelBox b;
    if (n <= before) {
      const LineBand* band = bandBefore(n, oldBoxes[k]);
      if (band != nullptr) {
        if (!BandPixels(*surface, map, *band, canvas, region)) return false;
      } else {
        if (!boxPixels(oldBoxes[k], b)) return false;
        region.push_back(b);
      }
    }
    if (n <= count) {
      const std::array<float, 4>& box = scan.Boxes[static_cast<std::size_t>(n - 1)];
      LineBand band;
      if (LineBandOf(n, *scan.Records[static_cast<std::size_t>(n - 1)], box, band)) {
        if (!BandPixels(*surface, map, band, canvas, region)) return false;
        bands.push_back(band);
      } else {
        if (!boxPixels(box, b)) return false;
        region.push_back(b);
      }
    }
  }
  platform::CanvasSurface& picture = RegionPicture();
  picture.ResizeUncleared(surface->PixelWidth(), surface->PixelHeight());
  picture.CopyStateFrom(*surface);
  // With the tool path shown, the lines into the changed records and into
  // the record after each that moves the path point, before and after.
  std::vector<PathMove> moves;
  if (pic.PathShown) {
    const auto isChanged = [&](std::int32_t n) { return std::binary_search(changed.begin(), changed.end(), n); };
    const auto linesOf = [&](const std::vector<PathMove>& list, bool after) {
      for (std::size_t k = 0; k < changed.size(); ++k) {
        const std::int32_t c = changed[k];
        const auto at = std::lower_bound(list.begin(), list.end(), c,
                                         [](const PathMove& m, std::int32_t n) { return m.Record < n; });
        const auto add = [&](std::vector<PathMove>::const_iterator m, const std::array<float, 4>& box) {
          PixelBox b;
          if (!boxPixels(box, b)) return;
          const std::pair<float, float> from = PathPointBefore(list, m->Record);
          LinePixels(*surface, from.first, from.second, b, region);
        };
        auto next = at;
        if (at != list.end() && at->Record == c) {
          add(at, after ? scan.Boxes[static_cast<std::size_t>(c - 1)] : oldBoxes[k]);
          ++next;
        }
        if (next != list.end() && !isChanged(next->Record))
          add(next, scan.Boxes[static_cast<std::size_t>(next->Record - 1)]);
      }
    };
    linesOf(pic.Moves, false);
    // Where the changed records leave the path point now: each drawn on
    // its own into the region's picture, which is cleared after.
    moves.reserve(pic.Moves.size() + changed.size());
    std::size_t k = 0;
    // The changed records before record `until`, each drawn in view.
    const auto takeChangedBefore = [&](std::int32_t until) {
      for (; k < changed.size() && changed[k] < until; ++k) {
        const std::int32_t c = changed[k];
        if (c > count) continue;
        const std::array<float, 4>& box = scan.Boxes[static_cast<std::size_t>(c - 1)];
        if (!IsToolBoxInView(box[0], box[1], box[2], box[3], map)) continue;
        ThreadPathPoint point;
        SetThreadPathPoint(&point);
        DrawEntityInView(CanvasWindow::Main, c, *scan.Records[static_cast<std::size_t>(c - 1)], kDrawNormal);
        SetThreadPathPoint(nullptr);
        if (point.Moved) moves.push_back({c, point.X, point.Y});
      }
    };
    SetThreadMainSurface(&picture);
    for (const PathMove& m : pic.Moves) {
      takeChangedBefore(m.Record);
      if (m.Record <= count && !isChanged(m.Record)) moves.push_back(m);
    }
    takeChangedBefore(count + 1);
    SetThreadMainSurface(nullptr);
    linesOf(moves, true);
  }
  // Within the canvas, with the box around them all.
  PixelBox around;
  std::size_t kept = 0;
  for (PixelBox b : region) {
    b = {std::max(b.X1, canvas.X1), std::max(b.Y1, canvas.Y1), std::min(b.X2, canvas.X2), std::min(b.Y2, canvas.Y2)};
    if (b.Empty()) continue;
    region[kept++] = b;
    around.Take(b);
  }
  region.resize(kept);
  const RegionCells cells(region, canvas);
  const auto inRegion = [&](const PixelBox& b) { return b.Meets(around) && cells.Meets(b); };

  // Every record drawn over the region, in order: those in view whose
  // pixels meet it, and with the path shown those whose line in meets it
  // (each box tested for the view here, while it is at hand, not as the
  // record is drawn).
  std::vector<std::int32_t> drawn;
  std::int32_t tried = 0;
  if (!region.empty()) {
    // A record whose box lies wholly beyond the region's box in the part
    // frame (widened by the margin and a pixel more) meets none of its
    // rectangles: most records are passed over on their boxes alone.
    std::array<double, 4> frame{};
    const bool framed = PartFrameOfPixels(*surface, map, around, kRecordMargin + 2, frame);
    const BoxPixelsOf pixelsOf(*surface, map);
    // A block or quarter passed over meets the region with none of its
    // records: its box is around theirs, and each test below only fails
    // for a box within one for which it fails.
    MakeBlocks(passScan);
    const auto passedOver = [&](const std::array<float, 4>& block) {
      PixelBox b;
      return (framed && (block[2] < frame[0] || block[0] > frame[2] || block[3] < frame[1] || block[1] > frame[3])) ||
             !pixelsOf.Near(block, b) || !cells.Reaches(b);
    };
    const std::size_t quarters =
        std::min(scan.Quarters.size(), (static_cast<std::size_t>(count) + kQuarterRecords - 1) / kQuarterRecords);
    for (std::size_t q = 0; q < quarters; ++q) {
      if (q % 4 == 0) {
        if (passedOver(scan.Blocks[q / 4])) {
          q += 3;
          continue;
        }
        // The boxes of a block that meets the region are asked of the
        // memory at once, while its quarters are tested: by the time its
        // records are, they are at hand (seconds after the last change
        // they are seldom in the caches, and each would be waited for in
        // turn). Nothing is read by this.
        const std::size_t from = q * kQuarterRecords;
        const std::size_t to = std::min<std::size_t>(from + kBlockRecords, scan.Boxes.size());
        for (std::size_t i = from; i < to; i += 64 / sizeof(scan.Boxes[0])) __builtin_prefetch(&scan.Boxes[i]);
      }
      if (passedOver(scan.Quarters[q])) continue;
      PixelBox b;
      const std::int32_t last = static_cast<std::int32_t>(std::min<std::size_t>((q + 1) * kQuarterRecords, count));
      for (std::int32_t n = std::max<std::int32_t>(static_cast<std::int32_t>(q * kQuarterRecords) + 1, 2); n <= last; ++n) {
        const std::array<float, 4>& box = scan.Boxes[static_cast<std::size_t>(n - 1)];
        ++tried;
        if (framed && (std::max(box[0], box[2]) < frame[0] || std::min(box[0], box[2]) > frame[2] ||
                       std::max(box[1], box[3]) < frame[1] || std::min(box[1], box[3]) > frame[3]))
          continue;
        if (!pixelsOf.Near(box, b) || !cells.Reaches(b)) continue;
        if (pixelsOf.Of(box, b) && inRegion(b) && IsToolBoxInView(box[0], box[1], box[2], box[3], map))
          drawn.push_back(n);
      }
    }
    if (pic.PathShown) {
      std::vector<PixelBox> line;
      for (std::size_t k = 0; k < moves.size(); ++k) {
        const std::int32_t n = moves[k].Record;
        PixelBox b;
        if (!boxPixels(scan.Boxes[static_cast<std::size_t>(n - 1)], b)) continue;
        const float fx = k == 0 ? Machine.StartPositionX : moves[k - 1].X;
        const float fy = k == 0 ? Machine.StartPositionY : moves[k - 1].Y;
        PixelBox span;
        if (!UserPixels(*surface, fx, fy, fx, fy, kLineMargin, span)) continue;
        span.Take(b);
        if (!span.Meets(around)) continue;
        line.clear();
        LinePixels(*surface, fx, fy, b, line);
        const std::array<float, 4>& box = scan.Boxes[static_cast<std::size_t>(n - 1)];
        if (std::any_of(line.begin(), line.end(), inRegion) && IsToolBoxInView(box[0], box[1], box[2], box[3], map))
          drawn.push_back(n);
      }
      std::sort(drawn.begin(), drawn.end());
      drawn.erase(std::unique(drawn.begin(), drawn.end()), drawn.end());
    }
  }

  // Drawn as the full redraw draws them, into a picture of their own, and
  // the region's pixels copied over (nothing, for a region off the canvas).
  if (!region.empty()) {
    // Cleared as Cls clears it where the region lies: no pixel elsewhere is
    // copied, so none is cleared (a large picture's first region takes no
    // more pages than it covers).
    picture.SetBackColor(surface->BackColor());
    for (const PixelBox& b : region) picture.ClearPixels(b.X1, b.Y1, b.X2 - b.X1 + 1, b.Y2 - b.Y1 + 1);
    picture.SetCurrentX(picture.ScaleLeft());
    picture.SetCurrentY(picture.ScaleTop());
    picture.SetScale(surface->ScaleLeft(), surface->ScaleTop(), surface->ScaleWidth(), surface->ScaleHeight());
    SetThreadMainSurface(&picture);
    DrawSheet(CanvasWindow::Main);
    SetThreadMainSurface(nullptr);
    // Drawn in stretches on the drawing threads where the record pass would
    // draw them so (PassThreads: every record drawn on its own, the tool
    // path hidden, a region of many records), otherwise in order.
    const int threads = PassThreads(&picture, static_cast<std::int32_t>(drawn.size()), scan.AllOnTheirOwn);
    RegionThreadsUsed = threads;
    if (threads > 1 && !drawn.empty()) {
      const int stretches = std::min<int>(threads * 4, static_cast<int>(drawn.size()));
      DrawStretchesInto(regionStretches, picture, threads, stretches, [&](int k) {
        platform::DeferredDrawing& drawing = regionStretches[static_cast<std::size_t>(k)]->Drawing;
        const std::size_t first = drawn.size() * static_cast<std::size_t>(k) / static_cast<std::size_t>(stretches);
        const std::size_t last = drawn.size() * static_cast<std::size_t>(k + 1) / static_cast<std::size_t>(stretches);
        for (std::size_t t = first; t < last; ++t) {
          const std::int32_t n = drawn[t];
          drawing.SetRecord(static_cast<std::uint32_t>(n));
          DrawEntityInView(CanvasWindow::Main, n, *scan.Records[static_cast<std::size_t>(n - 1)], kDrawNormal);
        }
      });
      // Their room is kept for the next region, unless this one drew more
      // than an eighth of the drawing: a region over most of a large
      // drawing would keep as much memory again as the record pass's.
      if (drawn.size() > static_cast<std::size_t>(count) / 8) regionStretches.clear();
    } else {
      SetThreadMainSurface(&picture);
      const KeptHitPass hits(CanvasWindow::Main);
      for (const std::int32_t n : drawn) {
        if (pic.PathShown) {
          const std::pair<float, float> from = PathPointBefore(moves, n);
          MainSession.LastPathX = from.first;
          MainSession.LastPathY = from.second;
        }
        DrawEntityInView(CanvasWindow::Main, n, *scan.Records[static_cast<std::size_t>(n - 1)], kDrawNormal);
      }
      SetThreadMainSurface(nullptr);
    }
    std::vector<std::array<int, 4>> rects;
    rects.reserve(region.size());
    for (const PixelBox& b : region) rects.push_back({b.X1, b.Y1, b.X2 - b.X1 + 1, b.Y2 - b.Y1 + 1});
    surface->CopyPixels(picture, rects);
  }
  if (pic.PathShown) {
    const std::pair<float, float> last = PathPointBefore(moves, count + 1);
    MainSession.LastPathX = last.first;
    MainSession.LastPathY = last.second;
    pic.Moves.swap(moves);
  }
  View.DrawingShapeOutline = 0;
  RegionRecordsDrawn = static_cast<std::int32_t>(drawn.size());
  RegionRecordsTried = tried;
  RegionRectanglesCopied.clear();
  for (const PixelBox& b : region) RegionRectanglesCopied.push_back({b.X1, b.Y1, b.X2, b.Y2});
  pic.Bands.swap(bands);
  pic.Changes = store.Changes();
  pic.Count = count;
  pic.Header = *scan.Records[0];
  pic.Paints = surface->Paints();
  pic.Valid = true;
  return true;
}

}  // namespace

std::int32_t RegionRecordsDrawn = -1;
std::int32_t RegionRecordsTried = -1;
int RegionThreadsUsed = 0;
std::vector<std::array<int, 4>> RegionRectanglesCopied;

unsigned long KeptPicturePaints(CanvasWindow window) {
  const DrawnPicture& pic = drawnPicture;
  if (window != CanvasWindow::Main || !pic.Valid || DrawSurfaceOf(window) != pic.Surface) return 0;
  return pic.Surface->Paints();
}

void NoteDrawnOverKeptPicture(const EntityRecord& record, std::int16_t drawMode, unsigned long paintsBefore) {
  DrawnPicture& pic = drawnPicture;
  if (!pic.Valid || paintsBefore != pic.Paints || DrawSurfaceOf(CanvasWindow::Main) != pic.Surface) return;
  PixelBox b;
  if ((drawMode != kDrawFocus && drawMode != kDrawErase) ||
      !RecordPixels(*pic.Surface, CurrentSheetMap(), BoxOf(&record), b)) {
    pic.Valid = false;
    return;
  }
  pic.DrawnOver.push_back({b.X1, b.Y1, b.X2, b.Y2});
  pic.Paints = pic.Surface->Paints();
}

void RedrawChanges(std::int16_t reconnectMoves) {
  RegionThreadsUsed = 0;
  RegionRecordsDrawn = -1;
  RegionRecordsTried = -1;
  RegionRectanglesCopied.clear();
  if (!RedrawChangedRegion(reconnectMoves)) RedrawDrawing(reconnectMoves);
}

bool RedrawLeavesRecordsAlone(std::int16_t reconnectMoves) {
  if (MainSession.StepRedrawMode >= 2 || !WorkFiles.Main.IsOpen()) return false;
  const std::int32_t count = MainRecordCount();
  const std::vector<core::RecordBox>& kept = WorkFiles.Main.Boxes();
  if (count < 1 || kept.size() < static_cast<std::size_t>(count)) return false;
  // Where the store knows what the records are and none names a stored
  // tooling, their types alone tell, each type met once (a type outside
  // those listed is changed by the pass only through its tool): when none
  // is changed by the pass, no record is. A kind the store names may be
  // gone, so one that is changed sends the records to be looked at.
  const workfiles::RecordKinds* kinds = WorkFiles.Main.KnownKinds();
  if (kinds != nullptr && !kinds->LibraryTooling && kept.size() == static_cast<std::size_t>(count)) {
    bool changed = false;
    for (int type = 0; type < workfiles::RecordKinds::kTypes && !changed; ++type)
      changed = kinds->Types.test(static_cast<std::size_t>(type)) &&
                ChangedByPass(static_cast<std::int16_t>(type), false, reconnectMoves);
    if (!changed) return true;
  }
  for (std::size_t i = 1; i < static_cast<std::size_t>(count); ++i)
    if (ChangedByPass(kept[i].Type, kept[i].ToolLetter == 'U', reconnectMoves)) return false;
  return true;
}

void WaitForStepGo() {
  while (MainSession.StepRedrawGo == 0) {
    if (MainSession.Links.YieldToEvents) {
      MainSession.Links.YieldToEvents();
    } else {
      platform::YieldToEvents();
    }
  }
}
