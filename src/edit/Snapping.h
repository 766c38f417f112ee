#pragma once
// The snap files of the two drawing windows and the searches that read
// them.
//
// A window's snap file set is a flat copy of its drawing in which every
// entity that is more than plain lines, arcs and hits is broken down into
// elementary records (line and arc profiles, punches, patterns), each
// keeping in its RecordCount the number of the work-file record it stems
// from:
//
//   BuildSnapFiles(1, 3);                       // after a change of the main drawing
//   const SnapFileSet& set = SnapFiles(1);
//   set.Records(SnapFile::Crossings);           // ".wti": lines and arcs only
//   SnapFilePath(1, SnapFile::Crossings);       // the same written to disk
//
// What a snap reads of the point and crossing files is held in memory as
// one entry a piece (`SnapEntry`: its record number, its type and its box
// with tooling, which the click search reads of every piece), numbered
// from 1 (the header) as in the files. The rest of a piece (`SnapPiece`:
// the points and the few numbers a snap reads) is held beside it only when
// a decomposition made it; the piece of a record that decomposes to itself
// is read, when a snap needs it, from the record as the drawing holds it. The files as whole records (`Records`) and
// on disk (stem + ".snp", ".tmp", ".wti", ".nti", ".nts", ".wts") are made
// from the drawing when a reader asks for one. A build deletes the old
// files first, so a file on disk is never stale.
//
// A click is snapped by testing the candidates of every record whose
// tooling box holds it, in file order, with the one distance rule of all
// snapping: a candidate replaces the best so far only when it is strictly
// nearer, so at equal distance the one tested first wins. The boxes are
// found through a grid of the records' boxes, which keeps that order.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/EntityRecord.h"

struct EditSession;

// The files of a set.
enum class SnapFile {
  Copy,         // ".snp": the work records, each numbering itself
  Outline,      // ".tmp": untooled outlines (and the sheet edges in the main window)
  Crossings,    // ".wti" (".nti" in the main window is the same file)
  PlainPoints,  // ".nts": snap points without tooling (main window)
  ToolPoints,   // ".wts": snap points with tooling
};

// One entry of a snap file as a snap reads it: of its record, the type,
// the source record (RecordCount), the box with tooling, Points 1 to 5,
// Params 1, 2, 4, 5 and 10 to 13, IntParams 1 to 3 and the tooling's
// Tooled and StationType. `Record` gives back a record that holds these
// and is cleared elsewhere: every candidate and crossing a snap works out
// from it is the one the whole record gives.
struct SnapPiece {
  std::int32_t Source = 0;
  std::int16_t Type = 0;
  std::int16_t Tooled = 0;
  std::int16_t StationType = 0;
  std::int16_t Ints[3] = {0, 0, 0};  // IntParams 1 to 3
  core::PointXY Low, High;           // ToolExtents 1 and 2
  core::PointXY Points[5];           // Points 1 to 5
  float Params[8] = {0, 0, 0, 0, 0, 0, 0, 0};  // Params 1, 2, 4, 5, 10, 11, 12, 13

  static SnapPiece Of(const core::EntityRecord& r);
  core::EntityRecord Record() const;
  bool operator==(const SnapPiece&) const = default;
};

// One entry of a piece file: the piece's source record, type and box with
// tooling, and where the rest of the piece is.
struct SnapEntry {
  enum : std::int16_t {
    kHeld,            // held in the file, at `At`
    kRecord,          // the source record's own piece
    kRecordUntooled,  // the same, its tooling cleared (Untooled)
  };
  std::int32_t Source = 0;
  std::int16_t Type = 0;
  std::int16_t From = kHeld;
  core::PointXY Low, High;  // ToolExtents 1 and 2
  std::int32_t At = -1;
  bool operator==(const SnapEntry&) const = default;
};

// A piece file: its entries, numbered from 1 (the header) at [0], and the
// pieces it holds whole. Only the main thread reads a piece of a record
// (SnapFileSet::Piece); a file is made and kept up to date from entries
// and pieces alone.
class PieceFile {
 public:
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const SnapEntry& operator[](std::size_t i) const { return entries_[i]; }
  const SnapEntry& front() const { return entries_.front(); }
  const SnapEntry& back() const { return entries_.back(); }
  const SnapEntry* data() const { return entries_.data(); }
  std::vector<SnapEntry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<SnapEntry>::const_iterator end() const { return entries_.end(); }
  std::size_t capacity() const { return entries_.capacity(); }
  std::size_t HeldCount() const { return held_.size(); }
  void clear();
  // Room for `n` entries and as many pieces held whole.
  void reserve(std::size_t n);
  // Appends a piece held whole.
  void push_back(const SnapPiece& piece);
  // Appends the piece of its source record that is the record's own piece
  // (`untooled`: with its tooling cleared), `piece` made from the record:
  // only its entry is held.
  void PushRecord(const SnapPiece& piece, bool untooled);
  // Drops the last entry.
  void pop_back();
  // The header's count made the number of entries.
  void CloseCount();
  // The piece at entry i whole, when the file holds it so.
  const SnapPiece* Held(std::size_t i) const;
  // Entry i made that of `piece`, held whole.
  void Replace(std::size_t i, const SnapPiece& piece);
  // Entry i made entry k of `from`.
  void Set(std::size_t i, const PieceFile& from, std::size_t k);
  // Appends entries [first, end) of `from`.
  void Append(const PieceFile& from, std::size_t first, std::size_t end);
  void swap(PieceFile& other) noexcept;
  // Memory given back a few megabytes at a time, then the file emptied.
  void LetGo();

 private:
  std::vector<SnapEntry> entries_;
  std::vector<SnapPiece> held_;
};

// A grid over the tooling boxes of a file's records for the click search.
class SnapGrid {
 public:
  // Indexes records 2 to the end that `wanted` takes.
  void Build(const PieceFile& file, bool (*wanted)(const SnapEntry&));
  bool Built() const { return built_; }
  void Clear();
  // The record numbers (2 and above) whose tooling box holds (x, y),
  // bounds included, in ascending order.
  void Query(const PieceFile& file, double x, double y, std::vector<std::int32_t>& out) const;
  // Records [first, end) of `file` were written anew or added since the
  // grid was built (records past the file's end are never found): they are
  // tested apart at each query until so many have changed that the grid is
  // cleared, to be built again at its next use.
  void Changed(const PieceFile& file, std::int32_t first, std::int32_t end);

 private:
  bool built_ = false;
  bool (*wanted_)(const SnapEntry&) = nullptr;
  // The records changed since the build: 1 at their number in moved_ (the
  // grid's entries for them no longer stand), their numbers, ascending, in
  // changed_.
  std::vector<std::uint8_t> moved_;
  std::vector<std::int32_t> changed_;
  double x0_ = 0, y0_ = 0, cell_ = 1;
  int nx_ = 0, ny_ = 0;
  std::vector<std::int32_t> start_;    // per cell, into entries_
  std::vector<std::int32_t> entries_;  // record numbers, ascending within a cell
  std::vector<std::int32_t> large_;    // records spread over too many cells
};

struct SnapFileSet {
  std::int16_t Window = 1;  // the window whose drawing it was built from
  bool Built = false;       // the set exists (the work drawing existed)
  bool HasPlain = false;    // the point file without tooling was built
  bool HasTool = false;     // the point file with tooling was built
  // With both point files built from the drawing's own records, the point
  // file without tooling holds, besides its header, the pieces of only
  // those records whose pieces without tooling are not their pieces with
  // tooling, the tooling cleared: a record with no piece of its own there
  // reads its pieces from ToolPoints (`PlainPieces` gives the file whole).
  // Every record gives at least one piece without tooling (itself or its
  // centre punch), so a record of its own always has one there.
  bool PlainFromTool = false;
  // With PlainFromTool: a Flip / Rotate is among the pieces without
  // tooling (only a set built from nothing has one: a set brought up to
  // date in place has no Flip / Rotate record).
  bool PlainHasFlipRotate = false;
  std::int16_t FlipCount = 0;  // Flip / Rotate records of the snap copy
  std::int32_t SourceCount = 0;  // the work drawing's record count it was built from
  // The pieces of records 1 to n at [0] to [n - 1] of the files a snap
  // reads (the crossings and the point files), made by a build; the point
  // file without tooling as PlainFromTool says.
  PieceFile Crossings, PlainPoints, ToolPoints;
  // Every file as whole records, made when Records or SnapFilePath first
  // asks for it, from the drawing as it then is, so that a build holds no
  // whole record a snap does not read.
  mutable std::vector<core::EntityRecord> Whole[5];
  mutable bool Made[5] = {false, false, false, false, false};
  // Which files have been written to disk since the build.
  bool Written[5] = {false, false, false, false, false};
  // The click search's grids, built on first use.
  mutable SnapGrid PlainGrid, ToolGrid, CrossingGrid;
  // The multi-part groups the snap copy holds unexpanded, too large to
  // place whole (each group's Multi-Part record and its tool records,
  // numbering the group): a click searches the part records placed near it.
  std::vector<core::EntityRecord> HeldGroups;

  // A file as whole records (empty for a point file the build did not make).
  const std::vector<core::EntityRecord>& Records(SnapFile file) const;
  // False for a point file the last build did not make.
  bool Has(SnapFile file) const;
  // Piece i of `file` (one of this set's, or a file of pieces held whole)
  // whole: a piece of a record read from the window's drawing as it now is
  // (main thread only).
  SnapPiece Piece(const PieceFile& file, std::size_t i) const;
  // The pieces of a file whole, in order (the point file without tooling
  // as it is held).
  std::vector<SnapPiece> Pieces(const PieceFile& file) const;
  // The point file without tooling whole, header first, as a build that
  // holds every piece would make it (empty when the set has none).
  std::vector<SnapPiece> PlainPieces() const;
  // True when a piece of record `source` is held in PlainPoints (after its
  // header): with PlainFromTool, the record's pieces there are its own.
  bool HoldsPlainOf(std::int32_t source) const;
};

// A piece of the point file with tooling as the point file without
// tooling holds it when the two match: its tooling cleared.
SnapPiece Untooled(SnapPiece piece);
// True when the two pieces are the same bit for bit.
bool SamePiece(const SnapPiece& a, const SnapPiece& b);

// Calls fn(file, i, untooled) for each entry of the point file without
// tooling of a set that has it, header first, in file order: entry i of
// `file`, its piece with its tooling cleared where `untooled`. With
// PlainFromTool, the entries it holds merged, by record, with the entries
// with tooling of the records that have none of their own there (the
// header's count is then that of the plain file's own header).
template <class Fn>
void ForEachPlainEntry(const SnapFileSet& set, Fn fn) {
  const PieceFile& own = set.PlainPoints;
  if (!set.PlainFromTool) {
    for (std::size_t i = 0; i < own.size(); ++i) fn(own, i, false);
    return;
  }
  const PieceFile& tool = set.ToolPoints;
  if (own.empty() || tool.empty()) return;
  fn(own, std::size_t{0}, false);
  std::size_t i = 1, j = 1;
  while (i < tool.size() || j < own.size()) {
    if (j < own.size() && (i >= tool.size() || own[j].Source <= tool[i].Source)) {
      const std::int32_t source = own[j].Source;
      for (; j < own.size() && own[j].Source == source; ++j) fn(own, j, false);
      while (i < tool.size() && tool[i].Source == source) ++i;
    } else {
      fn(tool, i++, true);
    }
  }
}

// The set of window 1 (main) or 2 (associative tooling).
// A set marked stale is built first (not while a build runs).
const SnapFileSet& SnapFiles(std::int16_t window);
// Marks a window's set stale after its drawing changed (an Ok, an undo):
// it is built, with the point files of `set` (flags as BuildSnapFiles),
// when a snap next reads it, and its files on disk are removed now.
void MarkSnapFilesStale(std::int16_t window, std::int16_t set);
// The same after a change of the drawing's records alone (the restore
// copy after an Ok, an undo or a redo): when records were only added
// behind the others or cut off at the end, the set is brought up to date
// in place when a snap next reads it, else built anew.
void MarkSnapFilesChanged(std::int16_t window, std::int16_t set);
// True while a set marked stale waits for its build.
bool SnapFilesStale(std::int16_t window);
// The file's path after writing it from memory when needed; empty when the
// set has no such file.
std::string SnapFilePath(std::int16_t window, SnapFile file);
// True while a build runs: no click may search or build meanwhile.
bool SnapBuildRunning();
// The main window's set is built aside, on a thread of its own, after each
// mark (the thread started once the windows' paints the command asks for
// have run); true from the mark until that build is done.
// A reader of the set waits for it; a snap meanwhile reads the pieces of
// the records near its click alone, unless the build only brings the set
// up to date from a few records (BringSnapFilesUpToDateNow).
bool SnapFilesBuildingAside(std::int16_t window);
// When the main window's build aside only brings the set up to date from
// a few records written (an Ok, an undo or redo of a few records) and has
// not begun, it is done at once on this thread and the set taken over: a
// snap right after the change then reads the whole set, its grids kept,
// rather than go over the boxes of every record for those near its click.
// False, the build aside left as it was, otherwise.
bool BringSnapFilesUpToDateNow(std::int16_t window);
// Stops the main window's build aside, done or not, when one was started
// (the drawing it reads is about to be replaced); true when there was one.
// The set stays marked stale.
bool StopSnapFilesBuildAside();
// Holds the main window's build aside where it stands, when one is under
// way (true then): a change of the drawing is about to be made in place,
// and its redraw is to have the processors. The change's mark lets it go
// on (MarkSnapFilesChanged), and it is brought up to date from the records
// written since it started, rather than built again from nothing. A build
// done is taken over (false).
bool HoldSnapFilesBuildAside();
// Starts the main window's build aside again for a set still marked stale,
// or lets the build held go on (after a replacement or change of the
// drawing that did not take place).
void RestartSnapFilesBuildAside();
// The pieces, with those of `set` (flags as BuildSnapFiles), of the main
// drawing's records whose boxes lie near (x, y), in file order: every
// piece of the whole set whose box holds (x, y) is among them. False when
// they cannot be told so (a Flip / Rotate, a multi-part job, shapes from
// the library, a click that is not a finite number).
bool MakeNearSnapSet(std::int16_t window, double x, double y, std::int16_t set, SnapFileSet& near);
// The set of the pieces of `records` alone (each numbering its source
// record), with the point files of `set` (flags as BuildSnapFiles).
void MakeSnapSetOf(const std::vector<core::EntityRecord>& records, std::int16_t set, SnapFileSet& out);
// The search of a release over `set`: the drawing's points (with tooling
// when the window shows it) and, with "Profile Intersections" on, the
// crossings of its profiles, offered to the best so far; then those of the
// part records of its held groups placed near the click.
void SnapToSet(EditSession& s, const SnapFileSet& set, double x, double y, double& best, double& bestX,
               double& bestY);
// The records the builds and updates of the sets have decomposed so far in
// this run, those of builds stopped part-way among them (counted as they
// go): a change costs the set the records it changed.
long SnapRecordsDecomposed();
// Builds the click search's grids of a set now, as its first search would.
void BuildSnapGrids(const SnapFileSet& set);
// Every build works out the outlines of its shapes anew (an update in
// place those of the records added); this stops a build aside under way,
// so that the next build is one from nothing.
void ForgetSnapOutlines();

// Rewrites a snap file (records from 1) in place, every record by its
// type; mode -1 also writes a Centre Punch before each shape.
void DecomposeSnapFile(std::vector<core::EntityRecord>& file, std::int16_t mode);
// Appends the elementary records of one entity to `file`; each record
// written goes at the file's next number.
void DecomposeForSnap(std::vector<core::EntityRecord>& file, const core::EntityRecord& record);

// The outline builders of the shapes, each appending to `file` the outline
// or hit records of one shape with the shape's RecordCount.
void CircleSnapOutline(std::vector<core::EntityRecord>& file, const core::EntityRecord& record);
void SingleDSnapOutline(std::vector<core::EntityRecord>& file, const core::EntityRecord& record);
void DoubleDSnapOutline(std::vector<core::EntityRecord>& file, const core::EntityRecord& record);
void ObroundSnapOutline(std::vector<core::EntityRecord>& file, const core::EntityRecord& record);
void RadRectSnapOutline(std::vector<core::EntityRecord>& file, const core::EntityRecord& record);
void RectangleSnapOutline(std::vector<core::EntityRecord>& file, const core::EntityRecord& record);
void CustomShapeSnapOutline(std::vector<core::EntityRecord>& file, const core::EntityRecord& record);

// The candidates of one record for a click (x, y) against the best so far
// (best distance, bestX, bestY). The main window's routine converts each
// candidate to canvas coordinates through the sheet transform chain as it
// stands; the tooling window's makes no conversion and takes fewer types.
void SnapToEntity(const core::EntityRecord& record, double x, double y, double& best, double& bestX, double& bestY);
void ITSnapToEntity(const core::EntityRecord& record, double x, double y, double& best, double& bestX,
                    double& bestY);
// The crossings of two elements (line and arc profiles) offered to the
// best so far. 2: the best became a crossing on both; 1: it became the
// crossing of two lines extended (only with acceptExtension not 0); 0 it
// did not change. With flipCount above 0 each element is first brought
// into canvas coordinates at its source record (the chain is left as it
// stood for recordB - 1).
std::int16_t SnapToIntersection(std::int16_t flipCount, std::int32_t recordA, const core::EntityRecord& a,
                                std::int32_t recordB, const core::EntityRecord& b, double x, double y,
                                double& best, double& bestX, double& bestY, std::int16_t acceptExtension);
std::int16_t ITSnapToIntersection(const core::EntityRecord& a, const core::EntityRecord& b, double x, double y,
                                  double& best, double& bestX, double& bestY, std::int16_t acceptExtension);
