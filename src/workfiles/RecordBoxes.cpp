#include "workfiles/RecordBoxes.h"

#include <algorithm>

namespace workfiles {

void RecordBoxes::MarkedRecords(std::vector<long>& records) const {
  records.clear();
  if (marked_ <= 0) return;
  for (std::size_t i = 0; i < marks_.size(); ++i)
    if (marks_[i]) records.push_back(static_cast<long>(i) + 1);
}

bool RecordBoxes::RecordsNear(double x1, double y1, double x2, double y2, std::vector<std::uint32_t>& records) {
  if (!GridCurrent() || boxes_.size() > 2 * grid_.BuiltFor() + 4096) {
    // The grid is laid out over the boxes first and its entries listed only
    // for a rectangle it would list them for: a view over most of the
    // drawing (the first redraw of a drawing loaded) lists none, and the
    // layout stands until the next change.
    if (!LayoutCurrent()) {
      if (KnownBoundsStand())
        grid_.LayOut(boxes_, knownBounds_, 1);
      else
        grid_.LayOut(boxes_);
      gridMade_ = false;
      layoutMade_ = true;
      layoutChanges_ = changes_.Count();
      laidHead_ = grid_.LaidOver();
      laidTail_ = boxes_.size();
      laidTailBounds_ = BoxGrid::Bounds{};
    }
    if (grid_.CoversMost(x1, y1, x2, y2)) {
      records.clear();
      return false;
    }
    grid_.Fill(boxes_);
    gridMade_ = true;
    gridChanges_ = changes_.Count();
  }
  if (!grid_.Near(x1, y1, x2, y2, records)) return false;
  for (std::uint32_t& i : records) ++i;  // entry i is record i + 1
  return true;
}

bool RecordBoxes::KnownBoundsStand() const {
  if (!boundsKnown_ || boxes_.size() != knownBoundsFor_) return false;
  std::vector<std::pair<long, long>> writes;
  if (knownBoundsChanges_ == changes_.Count()) return true;
  return changes_.WritesSince(knownBoundsChanges_, writes) &&
         std::all_of(writes.begin(), writes.end(), [](const auto& w) { return w.first >= 1 && w.second <= 2; });
}

void RecordBoxes::TakeFlags(std::size_t from, std::size_t to, const std::int16_t* flags) {
  if (marks_.size() < to) marks_.resize(to, 0);
  for (std::size_t i = from; i < to; ++i) {
    // Only records after the header count as marked.
    const std::uint8_t marked = i >= 1 && flags[i - from] != 0;
    marked_ += static_cast<long>(marked) - static_cast<long>(marks_[i]);
    marks_[i] = marked;
  }
}

void RecordBoxes::KeepStanding(Standing before) {
  if (before.Listed) gridChanges_ = changes_.Count();
  if (before.LaidOut) layoutChanges_ = changes_.Count();
  if (before.Bounds) knownBoundsChanges_ = changes_.Count();
}

void RecordBoxes::Clear() {
  boxes_.clear();
  marks_.clear();
  marked_ = 0;
  gridMade_ = false;
  layoutMade_ = false;
  boundsKnown_ = false;
  kindsKnown_ = false;
}

void RecordBoxes::Restart(std::size_t count) {
  boxes_.clear();
  marks_.clear();
  marked_ = 0;
  kindsKnown_ = false;
  boxes_.resize(count);
  marks_.assign(count, 0);
}

void RecordBoxes::Take(std::vector<core::RecordBox>& boxes, std::vector<std::uint8_t>& marks,
                       const BoxGrid::Bounds* bounds, const RecordKinds* kinds) {
  boxes_.swap(boxes);
  marks_.swap(marks);
  if (!marks_.empty()) marks_[0] = 0;  // the header is never counted as marked
  marked_ = 0;
  for (const std::uint8_t m : marks_) marked_ += m != 0;
  if (bounds != nullptr) {
    knownBounds_ = *bounds;
    knownBoundsChanges_ = changes_.Count();
    knownBoundsFor_ = boxes_.size();
    boundsKnown_ = true;
    if (kinds != nullptr) {
      knownKinds_ = *kinds;
      kindsKnown_ = true;
    }
  }
}

void RecordBoxes::StartFromNone() {
  boxes_.clear();
  marks_.clear();
  marked_ = 0;
  gridMade_ = false;
  // Every box comes again: the kinds are those it gives.
  knownKinds_ = RecordKinds{};
  kindsKnown_ = true;
}

}  // namespace workfiles
