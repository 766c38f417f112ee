#pragma once
// The boxes and marks of a record store's records: the type and tooling box
// of every record (read from its bytes without decoding it), whether each
// is marked, a grid of the boxes for the records near a place, and what
// kinds of records the drawing holds. Kept up by the store with every
// write (RecordStore), each change counted by its StoreChanges: the store
// says what changed, this unit takes the boxes and marks again.

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/EntityRecord.h"
#include "workfiles/BoxGrid.h"
#include "workfiles/StoreChanges.h"

namespace workfiles {

// What a drawing's records after the header are, told from their boxes:
// the types met among them and whether any names a stored tooling of the
// shape library (tool letter "U"). A pass over every record that looks
// only at records of a few types, or at those toolings, finds there at
// once whether there is any to look at. Kept by a store as its records
// change, it may also hold what records gone since were: a type or a
// stored tooling it does not hold is surely not there, one it holds may
// be.
struct RecordKinds {
  static constexpr int kTypes = 1024;
  std::bitset<kTypes> Types;  // the types 0 .. kTypes - 1 met
  bool OtherTypes = false;    // a type outside those met
  bool LibraryTooling = false;
  void Take(const core::RecordBox& box) {
    if (box.Type >= 0 && box.Type < kTypes) {
      Types.set(static_cast<std::size_t>(box.Type));
    } else {
      OtherTypes = true;
    }
    if (box.ToolLetter == 'U') LibraryTooling = true;
  }
  void Take(const RecordKinds& other) {
    Types |= other.Types;
    OtherTypes = OtherTypes || other.OtherTypes;
    LibraryTooling = LibraryTooling || other.LibraryTooling;
  }
  // True when a record of `type` is among them; for a type outside the
  // list, when any of a type outside it is.
  bool Has(std::int16_t type) const {
    return type >= 0 && type < kTypes ? Types.test(static_cast<std::size_t>(type)) : OtherTypes;
  }
  // True when a record among them may be drawn from the shape library: a
  // custom shape, or a stored tooling.
  bool FromLibrary() const { return Has(core::TypeCustomShape) || LibraryTooling; }
  // The same for the record whose box is `box`.
  static bool FromLibrary(const core::RecordBox& box) {
    return box.Type == core::TypeCustomShape || box.ToolLetter == 'U';
  }
};

class RecordBoxes {
 public:
  explicit RecordBoxes(const StoreChanges& changes) : changes_(changes) {}

  // The type and tooling box of every record (entry i for record i + 1).
  const std::vector<core::RecordBox>& Boxes() const { return boxes_; }
  // Entry i is 1 when record i + 1, a whole record after the header, is
  // marked.
  const std::vector<std::uint8_t>& Marks() const { return marks_; }
  bool HasMarks() const { return marked_ > 0; }
  // The numbers of the marked records after the header, ascending.
  void MarkedRecords(std::vector<long>& records) const;
  // What the records after the header are (see RecordStore::KnownKinds);
  // null when not known.
  const RecordKinds* KnownKinds() const { return kindsKnown_ ? &knownKinds_ : nullptr; }
  // See RecordStore::RecordsNear.
  bool RecordsNear(double x1, double y1, double x2, double y2, std::vector<std::uint32_t>& records);

  // What stood for the boxes before a change (taken before it is counted).
  struct Standing {
    bool Listed = false;   // the grid lists the boxes as they are
    bool LaidOut = false;  // the grid is laid out over them
    bool Bounds = false;   // the bounds given by Take stand
  };
  // `marks`: before a change of mark flags alone (see KeepStanding), with
  // the bounds.
  Standing Now(bool marks = false) const { return {GridCurrent(), LayoutCurrent(), marks && KnownBoundsStand()}; }
  // After a change of the records with index first .. end - 1 (the file
  // now `size` bytes of records `length` long): their boxes and marks
  // taken again, `at(i, box, marked)` giving those of index i; the grid,
  // when it was current before the change, lists them again (or is made
  // again when next asked, after a change of much of the drawing); a grid
  // only laid out, its entries not listed, is laid out again over the
  // bounds the boxes now have where those are told from the boxes changed
  // alone (no box that gave a side of the bounds went away, unless with
  // every box added since the layout); the kinds known take those of the
  // boxes written.
  template <class At>
  void Retake(std::size_t first, std::size_t end, std::size_t size, std::size_t length, Standing before, At at);
  // The records of indices [from, to) take new mark flags (flags[0] that
  // of index from).
  void TakeFlags(std::size_t from, std::size_t to, const std::int16_t* flags);
  // After a change of mark flags alone, counted: the grid, its layout and
  // the bounds stand as they stood before it.
  void KeepStanding(Standing before);

  // Nothing held (the store closed).
  void Clear();
  // The grid to be made again when next asked (the file read again).
  void DropGrid() { gridMade_ = false; }
  // Room for `count` boxes and marks, each to be given again through
  // BoxRoom and MarkRoom, with the count of those marked; the kinds not
  // known.
  void Restart(std::size_t count);
  core::RecordBox* BoxRoom() { return boxes_.data(); }
  std::uint8_t* MarkRoom() { return marks_.data(); }
  void SetMarked(long marked) { marked_ = marked; }
  // The boxes, marks and (with `bounds`) the bounds of boxes[1 ..] and
  // their kinds given (see RecordStore::OpenDecoded), taken in exchange.
  void Take(std::vector<core::RecordBox>& boxes, std::vector<std::uint8_t>& marks, const BoxGrid::Bounds* bounds,
            const RecordKinds* kinds);
  // No box held, and the kinds known as none: every box is to come again
  // through Retake.
  void StartFromNone();

 private:
  const StoreChanges& changes_;
  bool GridCurrent() const { return gridMade_ && gridChanges_ == changes_.Count(); }
  bool LayoutCurrent() const { return layoutMade_ && layoutChanges_ == changes_.Count(); }
  bool KnownBoundsStand() const;

  std::vector<core::RecordBox> boxes_;  // of entity records
  std::vector<std::uint8_t> marks_;     // 1 for a marked whole record after the header
  long marked_ = 0;                     // the marked whole records after the header
  BoxGrid grid_;
  unsigned long gridChanges_ = 0;  // the change count when grid_ last listed boxes_
  bool gridMade_ = false;
  // The grid laid out over the boxes (its entries not listed yet) at the
  // change count layoutChanges_.
  unsigned long layoutChanges_ = 0;
  bool layoutMade_ = false;
  // The bounds the layout stands on, in two parts: of boxes_[0 ..
  // laidTail_) and of the boxes after, added past the end since the grid
  // was laid out over every box.
  BoxGrid::Bounds laidHead_, laidTailBounds_;
  std::size_t laidTail_ = 0;
  // The bounds of boxes_[1 ..] given by Take, at the change count then.
  BoxGrid::Bounds knownBounds_;
  unsigned long knownBoundsChanges_ = 0;
  std::size_t knownBoundsFor_ = 0;  // the boxes then
  bool boundsKnown_ = false;
  // The kinds of boxes_[1 ..] given by Take with the bounds, and those of
  // every box taken since.
  RecordKinds knownKinds_;
  bool kindsKnown_ = false;
};

template <class At>
void RecordBoxes::Retake(std::size_t first, std::size_t end, std::size_t size, std::size_t length, Standing grid,
                         At at) {
  const std::size_t count = (size + length - 1) / length, held = boxes_.size();
  // A change of much of the drawing leaves the grid to be made again when
  // next asked, which costs less than listing each record again.
  if (end > first && end - first > 1024 && 4 * (end - first) > count) gridMade_ = false;
  const bool listed = grid.Listed && gridMade_;
  // A grid laid out and not listed is laid out again from the bounds of
  // its boxes, kept in two parts: those before the records added past the
  // end since it was laid out over them all (the head), and those added
  // (the tail). The boxes written are taken into their part; a box that
  // goes (written over or cut off) must lie off each side of its part, or
  // be written over by one that covers it (the header, written again as
  // it was), or go with the whole tail (an undo of records added): then
  // the boxes left give the same bounds, as a layout over them all would
  // find. Otherwise, and where boxes cut off past `end` are not looked at,
  // the layout is made again when next asked.
  bool relay = !listed && grid.LaidOut && !(count < held && end < held) && laidTail_ <= held;
  const std::size_t tailFrom = laidTail_;
  const bool tailGoes = count <= tailFrom;
  constexpr std::size_t kMostSides = 8;
  std::array<std::pair<std::size_t, core::RecordBox>, kMostSides> sides;
  std::size_t onSides = 0;
  for (std::size_t i = first; i < std::min(end, held); ++i) {
    if (listed) grid_.Remove(i, boxes_[i]);
    if (relay && !(i >= tailFrom && tailGoes) &&
        !(i < tailFrom ? laidHead_ : laidTailBounds_).StandWithout(boxes_[i])) {
      if (onSides < kMostSides)
        sides[onSides++] = {i, boxes_[i]};
      else
        relay = false;
    }
    marked_ -= marks_[i];
  }
  boxes_.resize(count);
  marks_.resize(count, 0);
  const std::size_t last = std::min(end, count);
  bool marked = false;
  for (std::size_t i = first; i < last; ++i) {
    at(i, boxes_[i], marked);
    // Only whole records after the header count as marked.
    marks_[i] = i >= 1 && (i + 1) * length <= size && marked;
    marked_ += marks_[i];
    if (listed) grid_.Insert(i, boxes_[i]);
  }
  if (listed) gridChanges_ = changes_.Count();
  // The boxes that came: those written, and those past the boxes held
  // that were not (as the vector made them).
  const auto came = [&](const auto& take) {
    for (std::size_t i = first; i < last; ++i) take(i);
    for (std::size_t i = held; i < count; ++i)
      if (i < first || i >= last) take(i);
  };
  for (std::size_t k = 0; k < onSides && relay; ++k) {
    const auto& [i, gone] = sides[k];
    relay = i < last && BoxGrid::Bounds::Covers(boxes_[i], gone);
  }
  if (relay) {
    // A cut into the head leaves no tail.
    if (tailGoes) laidTailBounds_ = BoxGrid::Bounds{};
    laidTail_ = std::min(tailFrom, count);
    came([&](std::size_t i) { (i < laidTail_ ? laidHead_ : laidTailBounds_).Take(boxes_[i]); });
    BoxGrid::Bounds all = laidHead_;
    all.Take(laidTailBounds_);
    grid_.LayOut(count, all);
    gridMade_ = false;
    layoutMade_ = true;
    layoutChanges_ = changes_.Count();
  }
  // The kinds known stay every kind the records after the header hold:
  // those of the records that came are taken in (a kind that went may
  // stay).
  if (kindsKnown_)
    came([&](std::size_t i) {
      if (i >= 1) knownKinds_.Take(boxes_[i]);
    });
}

}  // namespace workfiles
