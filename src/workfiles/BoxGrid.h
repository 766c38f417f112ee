#pragma once
// A uniform grid over the tooling boxes of a work file's records, so that
// the records whose box may meet a rectangle are found without testing
// every box. Each entry is listed in the cells its box, widened by an
// eighth of its size on each side and a little more, covers; a box with a
// side that is not a finite number, or one covering many cells, is listed
// apart and always found. The grid's bounds are those of the boxes when it
// was built: a box or a rectangle beyond them falls in the edge cells, so
// nothing is missed, only found among more.
//
// The widening covers every point the redraw's view test of a record can
// try (its samples lie within a ninth of the box's size beyond the box), so
// the entries found for a view are a superset of the records that test
// shows; the test itself still decides.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/EntityRecord.h"

namespace workfiles {

class BoxGrid {
 public:
  // Entry i is boxes[i]: LayOut, then Fill.
  void Build(const std::vector<core::RecordBox>& boxes);
  // The bounds of finite widened boxes, as the grid is laid out over them.
  struct Bounds {
    double Lx = 0, Ly = 0, Hx = 0, Hy = 0;
    bool Any = false;
    // The box widened as the grid lists it, when every side is finite.
    void Take(const core::RecordBox& box);
    void Take(const Bounds& other);
    // The same for `count` boxes in a row, in their order, with the bounds
    // kept in registers meanwhile rather than stored after each box.
    void Take(const core::RecordBox* boxes, std::size_t count);
    // True when the bounds of the boxes taken stay these without the box
    // (one of them): it is not finite, or lies within them off every side.
    bool StandWithout(const core::RecordBox& box) const;
    // True when the box `by`, widened, covers `box` widened (or `box` is
    // not finite): put in its place, it leaves the bounds of the boxes
    // without `box` those with `by` taken in.
    static bool Covers(const core::RecordBox& by, const core::RecordBox& box);
  };
  // The grid's bounds and cells taken from the boxes, with no entry listed
  // yet; CoversMost then answers as the built grid would.
  void LayOut(const std::vector<core::RecordBox>& boxes);
  // The same with the bounds of boxes[from ..] known (taken from them as
  // they stand): only the boxes before are looked at.
  void LayOut(const std::vector<core::RecordBox>& boxes, const Bounds& after, std::size_t from);
  // The same for `count` entries whose bounds are `all` (taken from their
  // boxes as they stand): none of the boxes is looked at.
  void LayOut(std::size_t count, Bounds all) { Place(count, all); }
  // The bounds the grid was last laid out over.
  const Bounds& LaidOver() const { return laidOver_; }
  // Lists every entry of the boxes the grid was laid out over.
  void Fill(const std::vector<core::RecordBox>& boxes);
  void Clear();
  // The number of entries when it was last built.
  std::size_t BuiltFor() const { return builtFor_; }
  // Entry i with the box it is listed by.
  void Insert(std::size_t i, const core::RecordBox& box);
  void Remove(std::size_t i, const core::RecordBox& box);
  // The entries whose widened box may meet [x1, x2] x [y1, y2] (either
  // order), ascending, each once; false (and `out` empty) when the
  // rectangle covers more than half the grid's cells, where trying every
  // entry costs less than listing them.
  bool Near(double x1, double y1, double x2, double y2, std::vector<std::uint32_t>& out) const;
  // True when the rectangle covers more than half the grid's cells, where
  // Near lists none.
  bool CoversMost(double x1, double y1, double x2, double y2) const;

 private:
  struct Span {
    bool Apart = false;
    int C1 = 0, R1 = 0, C2 = 0, R2 = 0;
  };
  Span SpanOf(const core::RecordBox& box) const;
  // The bounds and cells for `count` entries within `all`.
  void Place(std::size_t count, const Bounds& all);
  int Column(double x) const;
  int Row(double y) const;

  double x0_ = 0, y0_ = 0, cellW_ = 1, cellH_ = 1;
  int columns_ = 0, rows_ = 0;
  std::size_t builtFor_ = 0;
  Bounds laidOver_;
  std::vector<std::vector<std::uint32_t>> cells_;  // row by row
  std::vector<std::uint32_t> apart_;
};

}  // namespace workfiles
