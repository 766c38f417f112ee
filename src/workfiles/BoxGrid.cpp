#include "workfiles/BoxGrid.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/CanvasBands.h"

namespace workfiles {

namespace {

// A box listed in more cells than this is listed apart.
constexpr long kMostCells = 256;
// Entries listed for a rectangle from which they are put in order by
// marking them.
constexpr std::size_t kMarkedLists = 4096;

// The box widened as the grid lists it; false when a side is not finite.
bool Widened(const core::RecordBox& box, double& lx, double& ly, double& hx, double& hy) {
  const double ax = box.Low.X, ay = box.Low.Y, bx = box.High.X, by = box.High.Y;
  if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by)) return false;
  const double mx = std::fabs(bx - ax) / 8.0 + 1e-6 * (std::fabs(ax) + std::fabs(bx)) + 1e-6;
  const double my = std::fabs(by - ay) / 8.0 + 1e-6 * (std::fabs(ay) + std::fabs(by)) + 1e-6;
  lx = std::min(ax, bx) - mx;
  hx = std::max(ax, bx) + mx;
  ly = std::min(ay, by) - my;
  hy = std::max(ay, by) + my;
  return std::isfinite(lx + hx + ly + hy);
}

// `work`(begin, end) over the `count` boxes: for many, a slice of them on
// each of the drawing threads (started once, so a short task costs
// little), else all on this thread.
template <class Work>
void ForEachBoxSlice(std::size_t count, const Work& work) {
  const int slices = count >= 16384 ? platform::DrawingThreads() : 1;
  const auto slice = [&](int k) {
    work(count * static_cast<std::size_t>(k) / static_cast<std::size_t>(slices),
         count * static_cast<std::size_t>(k + 1) / static_cast<std::size_t>(slices));
  };
  if (slices > 1) {
    platform::RunOnDrawingThreads(slices, slice);
  } else {
    slice(0);
  }
}

}  // namespace

void BoxGrid::Clear() {
  cells_.clear();
  apart_.clear();
  columns_ = rows_ = 0;
  builtFor_ = 0;
  laidOver_ = Bounds{};
}

int BoxGrid::Column(double x) const {
  const double c = std::floor((x - x0_) / cellW_);
  if (!(c > 0)) return 0;  // also NaN
  return c >= columns_ - 1 ? columns_ - 1 : static_cast<int>(c);
}

int BoxGrid::Row(double y) const {
  const double r = std::floor((y - y0_) / cellH_);
  if (!(r > 0)) return 0;
  return r >= rows_ - 1 ? rows_ - 1 : static_cast<int>(r);
}

BoxGrid::Span BoxGrid::SpanOf(const core::RecordBox& box) const {
  Span s;
  double lx = 0, ly = 0, hx = 0, hy = 0;
  if (columns_ <= 0 || !Widened(box, lx, ly, hx, hy)) {
    s.Apart = true;
    return s;
  }
  s.C1 = Column(lx);
  s.C2 = Column(hx);
  s.R1 = Row(ly);
  s.R2 = Row(hy);
  s.Apart = static_cast<long>(s.C2 - s.C1 + 1) * (s.R2 - s.R1 + 1) > kMostCells;
  return s;
}

void BoxGrid::Build(const std::vector<core::RecordBox>& boxes) {
  LayOut(boxes);
  Fill(boxes);
}

namespace {

// `other` taken into `into`; worked out where it is called, so that a row
// of boxes keeps its bounds in registers.
[[gnu::always_inline]] inline void Merge(BoxGrid::Bounds& into, const BoxGrid::Bounds& other) {
  if (!other.Any) return;
  if (!into.Any) {
    into = other;
    return;
  }
  into.Lx = std::min(into.Lx, other.Lx), into.Ly = std::min(into.Ly, other.Ly);
  into.Hx = std::max(into.Hx, other.Hx), into.Hy = std::max(into.Hy, other.Hy);
}

[[gnu::always_inline]] inline void MergeBox(BoxGrid::Bounds& into, const core::RecordBox& box) {
  double a = 0, b = 0, c = 0, d = 0;
  if (Widened(box, a, b, c, d)) Merge(into, BoxGrid::Bounds{a, b, c, d, true});
}

}  // namespace

void BoxGrid::Bounds::Take(const core::RecordBox& box) { MergeBox(*this, box); }

void BoxGrid::Bounds::Take(const core::RecordBox* boxes, std::size_t count) {
  // Taken into a local copy, which stays in registers, and stored once.
  Bounds all = *this;
  for (std::size_t i = 0; i < count; ++i) MergeBox(all, boxes[i]);
  *this = all;
}

void BoxGrid::Bounds::Take(const Bounds& other) { Merge(*this, other); }

bool BoxGrid::Bounds::StandWithout(const core::RecordBox& box) const {
  double lx = 0, ly = 0, hx = 0, hy = 0;
  if (!Widened(box, lx, ly, hx, hy)) return true;
  // Off every side, another box gives each side: min and max are exact, so
  // the bounds without it are these to the bit.
  return Any && lx > Lx && ly > Ly && hx < Hx && hy < Hy;
}

bool BoxGrid::Bounds::Covers(const core::RecordBox& by, const core::RecordBox& box) {
  double lx = 0, ly = 0, hx = 0, hy = 0, bx = 0, by1 = 0, bx2 = 0, by2 = 0;
  if (!Widened(box, lx, ly, hx, hy)) return true;
  if (!Widened(by, bx, by1, bx2, by2)) return false;
  return bx <= lx && by1 <= ly && bx2 >= hx && by2 >= hy;
}

void BoxGrid::LayOut(const std::vector<core::RecordBox>& boxes) {
  // The bounds of the finite widened boxes (of each slice of them, then of
  // the slices'); about four entries a cell.
  std::mutex taking;
  Bounds all;
  ForEachBoxSlice(boxes.size(), [&](std::size_t begin, std::size_t end) {
    Bounds here;
    here.Take(boxes.data() + begin, end - begin);
    const std::lock_guard<std::mutex> lock(taking);
    all.Take(here);
  });
  Place(boxes.size(), all);
}

void BoxGrid::LayOut(const std::vector<core::RecordBox>& boxes, const Bounds& after, std::size_t from) {
  Bounds all;
  all.Take(boxes.data(), std::min(from, boxes.size()));
  all.Take(after);
  Place(boxes.size(), all);
}

void BoxGrid::Place(std::size_t count, const Bounds& all) {
  Clear();
  builtFor_ = count;
  laidOver_ = all;
  const double lx = all.Lx, ly = all.Ly, hx = all.Hx, hy = all.Hy;
  const bool any = all.Any;
  const double w = any ? std::max(hx - lx, 1e-3) : 1.0, h = any ? std::max(hy - ly, 1e-3) : 1.0;
  const double cellsWanted = std::clamp(static_cast<double>(count) / 4.0, 1.0, static_cast<double>(1 << 20));
  const double side = std::sqrt(w * h / cellsWanted);
  columns_ = static_cast<int>(std::clamp(std::ceil(w / side), 1.0, 4096.0));
  rows_ = static_cast<int>(std::clamp(std::ceil(h / side), 1.0, 4096.0));
  x0_ = any ? lx : 0.0;
  y0_ = any ? ly : 0.0;
  cellW_ = w / columns_;
  cellH_ = h / rows_;
}

void BoxGrid::Fill(const std::vector<core::RecordBox>& boxes) {
  const std::size_t cells = static_cast<std::size_t>(columns_) * rows_;
  cells_.assign(cells, {});
  apart_.clear();
  // The entries of each cell are counted first and its room taken once:
  // listed one at a time into cells that grow as they come, the many small
  // lists of a large drawing would ask the allocator again at every growth.
  // Each box's cells are worked out once, for the count and the listing.
  // The cells on the drawing threads (each box's on its own), as the
  // bounds were.
  std::vector<Span> spans(boxes.size());
  ForEachBoxSlice(boxes.size(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) spans[i] = SpanOf(boxes[i]);
  });
  std::vector<std::uint32_t> counts(cells, 0);
  std::size_t apart = 0;
  for (const Span& s : spans) {
    if (s.Apart) {
      ++apart;
      continue;
    }
    for (int r = s.R1; r <= s.R2; ++r)
      for (int c = s.C1; c <= s.C2; ++c) ++counts[static_cast<std::size_t>(r) * columns_ + c];
  }
  for (std::size_t k = 0; k < cells; ++k) cells_[k].reserve(counts[k]);
  apart_.reserve(apart);
  // Listed as Insert lists each, in the order of the entries.
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const Span& s = spans[i];
    const auto entry = static_cast<std::uint32_t>(i);
    if (s.Apart) {
      apart_.push_back(entry);
      continue;
    }
    for (int r = s.R1; r <= s.R2; ++r)
      for (int c = s.C1; c <= s.C2; ++c) cells_[static_cast<std::size_t>(r) * columns_ + c].push_back(entry);
  }
}

bool BoxGrid::CoversMost(double x1, double y1, double x2, double y2) const {
  if (columns_ <= 0) return false;
  const int c1 = Column(std::min(x1, x2)), c2 = Column(std::max(x1, x2));
  const int r1 = Row(std::min(y1, y2)), r2 = Row(std::max(y1, y2));
  return 2L * (c2 - c1 + 1) * (r2 - r1 + 1) > static_cast<long>(columns_) * rows_;
}

void BoxGrid::Insert(std::size_t i, const core::RecordBox& box) {
  const Span s = SpanOf(box);
  const auto entry = static_cast<std::uint32_t>(i);
  if (s.Apart) {
    apart_.push_back(entry);
    return;
  }
  for (int r = s.R1; r <= s.R2; ++r)
    for (int c = s.C1; c <= s.C2; ++c) cells_[static_cast<std::size_t>(r) * columns_ + c].push_back(entry);
}

void BoxGrid::Remove(std::size_t i, const core::RecordBox& box) {
  const Span s = SpanOf(box);
  const auto entry = static_cast<std::uint32_t>(i);
  auto take = [entry](std::vector<std::uint32_t>& list) {
    const auto at = std::find(list.begin(), list.end(), entry);
    if (at == list.end()) return;
    *at = list.back();
    list.pop_back();
  };
  if (s.Apart) {
    take(apart_);
    return;
  }
  for (int r = s.R1; r <= s.R2; ++r)
    for (int c = s.C1; c <= s.C2; ++c) take(cells_[static_cast<std::size_t>(r) * columns_ + c]);
}

bool BoxGrid::Near(double x1, double y1, double x2, double y2, std::vector<std::uint32_t>& out) const {
  out.clear();
  if (columns_ > 0) {
    if (CoversMost(x1, y1, x2, y2)) return false;
    const int c1 = Column(std::min(x1, x2)), c2 = Column(std::max(x1, x2));
    const int r1 = Row(std::min(y1, y2)), r2 = Row(std::max(y1, y2));
    out = apart_;
    for (int r = r1; r <= r2; ++r)
      for (int c = c1; c <= c2; ++c) {
        const std::vector<std::uint32_t>& cell = cells_[static_cast<std::size_t>(r) * columns_ + c];
        out.insert(out.end(), cell.begin(), cell.end());
      }
  } else {
    out = apart_;
  }
  // Ascending, each once: where the entries listed are many beside the
  // largest of them, told by marking each (in one pass over the marks)
  // rather than by sorting them all.
  const std::uint32_t largest = out.empty() ? 0 : *std::max_element(out.begin(), out.end());
  if (out.size() >= kMarkedLists && static_cast<std::size_t>(largest) < 8 * out.size()) {
    std::vector<std::uint8_t> listed(static_cast<std::size_t>(largest) + 1, 0);
    for (const std::uint32_t i : out) listed[i] = 1;
    out.clear();
    for (std::size_t i = 0; i < listed.size(); ++i)
      if (listed[i] != 0) out.push_back(static_cast<std::uint32_t>(i));
    return true;
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return true;
}

}  // namespace workfiles
