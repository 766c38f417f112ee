/*
 * Walks the hits of a line or grid pattern from its first hit, tests which side of the bend line
 * they lie on, and cuts where the answer changes. The exported split functions only pack the bend
 * into a Side and hand over to SplitLine or SplitGrid. Sides are tested on the unshifted
 * positions, and the shift is added to a piece's first hit just before its record is built. Pieces
 * pass through Write, which updates each record and appends it, while an uncut pattern goes whole
 * through ShiftAndWriteEntity.
 */
#include "bends/BendPatterns.h"

#include <cmath>
#include <cstdlib>

#include "core/EntityUpdate.h"
#include "core/Helpers.h"

using core::EntityRecord;
using core::PointXY;

namespace {

struct Point {
  double X = 0.0, Y = 0.0;
};

Point Of(PointXY p) { return {p.X, p.Y}; }
// Positions are worked out in double and narrowed to the record's float only here, so that
// stepping along a pattern does not add up float rounding.
PointXY Stored(Point p) { return {static_cast<float>(p.X), static_cast<float>(p.Y)}; }

Point Step(Point p, double length, double angle) {
  double x = 0.0, y = 0.0;
  core::PolarToXY(length, angle, x, y);
  return {p.X + x, p.Y + y};
}

Point Shifted(Point p, bool moving, float dx, float dy) {
  if (!moving) return p;
  return {p.X + dx, p.Y + dy};
}

// The side test of one cut: the tested coordinate of a point.
struct Side {
  PointXY reference;
  double adjust;
  int axis;
  bool operator()(Point p) const {
    return axis == kVerticalBend ? IsOnMovingSide(p.X, reference.X, adjust, axis)
                                 : IsOnMovingSide(p.Y, reference.Y, adjust, axis);
  }
};

// A piece starts from a cleared record with the pattern's tool.
EntityRecord Piece(const EntityRecord& pattern) {
  EntityRecord r;
  core::ClearEntity(r);
  core::CopyToolingBlock(pattern.Tool, r.Tool);
  return r;
}

EntityRecord PunchPiece(const EntityRecord& pattern, Point hit) {
  EntityRecord r = Piece(pattern);
  r.Type = core::TypePunch;
  r.Name = "Punch";
  r.Points[4] = Stored(hit);
  return r;
}

// Params[1] is the distance from the first to the last hit, not count times pitch: 4 hits at a
// pitch of 25 give 75, and Points[6] lies 75 from the first hit.
EntityRecord LinePiece(const EntityRecord& pattern, Point first, int count, double pitch, double direction) {
  EntityRecord r = Piece(pattern);
  r.Type = core::TypeLinePattern;
  r.Name = "Linear Pattern";
  r.Points[5] = Stored(first);
  r.Params[1] = static_cast<float>((count - 1) * pitch);
  r.Points[6] = Stored(Step(first, r.Params[1], direction));
  r.Params[2] = static_cast<float>(pitch);
  r.Params[10] = static_cast<float>(direction);
  r.IntParams[1] = static_cast<std::int16_t>(count);
  return r;
}

// The spans follow from the piece's own counts, while both pitches and the angle come from the
// source grid. Three hits by two rows at pitches 20 and 30 give spans of 40 and 30.
EntityRecord GridPiece(const EntityRecord& grid, Point first, int hits, int rows) {
  EntityRecord r = Piece(grid);
  r.Type = core::TypeGridPattern;
  r.Name = "Grid Pattern";
  r.Points[1] = Stored(first);
  r.Params[1] = static_cast<float>((hits - 1) * static_cast<double>(grid.Params[2]));
  r.Params[2] = grid.Params[2];
  r.Params[3] = static_cast<float>((rows - 1) * static_cast<double>(grid.Params[4]));
  r.Params[4] = grid.Params[4];
  r.Params[10] = grid.Params[10];
  r.IntParams[1] = static_cast<std::int16_t>(hits);
  r.IntParams[2] = static_cast<std::int16_t>(rows);
  r.IntParams[3] = grid.IntParams[3];
  return r;
}

void Write(EntityRecord r, std::vector<EntityRecord>& out) {
  core::UpdateEntity(r);
  out.push_back(r);
}

// One hit is a punch, more a line pattern.
void WriteRun(const EntityRecord& pattern, Point first, int count, double pitch, double direction,
              std::vector<EntityRecord>& out) {
  Write(count == 1 ? PunchPiece(pattern, first) : LinePiece(pattern, first, count, pitch, direction), out);
}

// The last record of a grid cut carries the pattern's machine function.
void GiveFunction(const EntityRecord& pattern, std::vector<EntityRecord>& out) {
  if (out.empty()) return;
  EntityRecord& last = out.back();
  core::CopyAttachedFunction(pattern, last);
  core::UpdateEntity(last);
}

void SplitLine(const EntityRecord& pattern, const Side& side, float dx, float dy, std::vector<EntityRecord>& out) {
  const Point first = Of(pattern.Points[5]);
  const double pitch = pattern.Params[2];
  const double direction = pattern.Params[10];
  const int n = pattern.IntParams[1];
  // A hit exactly on the bend line counts as staying. A pattern that starts on the line and runs
  // into the moving side is therefore cut after its first hit, which becomes a punch.
  const bool s0 = side(first);
  // The zero-based index of the first hit on the other side, and so also the number of hits before
  // it; 0 means no crossing. With 10 hits and the change at index 4, the pieces get 4 and 6 hits.
  int cut = 0;
  Point at;
  for (int i = 1; i < n; ++i) {
    at = Step(first, i * pitch, direction);
    if (side(at) != s0) {
      cut = i;
      break;
    }
  }
  if (cut == 0) {
    // Every hit on one side: the pattern stays one record.
    ShiftAndWriteEntity(pattern, s0 ? dx : 0.0f, s0 ? dy : 0.0f, out);
    return;
  }
  WriteRun(pattern, Shifted(first, s0, dx, dy), cut, pitch, direction, out);
  // The loop stopped at the crossing, so `at` is still the unshifted first hit of the second
  // piece. Exactly one of the two pieces moves, as their sides differ. This piece is last in
  // punching order and takes the machine function, which is copied before Write updates the
  // record.
  EntityRecord second = n - cut == 1 ? PunchPiece(pattern, Shifted(at, !s0, dx, dy))
                                     : LinePiece(pattern, Shifted(at, !s0, dx, dy), n - cut, pitch, direction);
  core::CopyAttachedFunction(pattern, second);
  Write(second, out);
}

enum class GridCut { Columns, Rows, Oblique };

void SplitGrid(const EntityRecord& grid, const Side& side, float dx, float dy, std::vector<EntityRecord>& out) {
  const Point first = Of(grid.Points[1]);
  const double pitch = grid.Params[2];
  const double rowPitch = grid.Params[4];
  const double rowAngle = grid.Params[10];
  const double rowDirection = core::NormaliseAngle(rowAngle + 90.0);
  const int h = grid.IntParams[1];
  const int m = grid.IntParams[2];
  const bool s0 = side(first);
  if (h < 1 || m < 1) {
    // Nothing to walk: the stored record stays whole.
    ShiftAndWriteEntity(grid, s0 ? dx : 0.0f, s0 ? dy : 0.0f, out);
    return;
  }
  // The angle is compared exactly, and by its absolute value, so -90 counts as 90. A grid at 89.9
  // degrees is treated as oblique.
  const float a = std::fabs(grid.Params[10]);
  const bool along = a == 0.0f || a == 180.0f;
  const bool across = a == 90.0f || a == 270.0f;
  GridCut kind = GridCut::Oblique;
  // A row at 0 degrees runs along X, so a vertical bend separates its columns and every row is cut
  // at the same hit. At 90 degrees the same bend runs along the rows and separates whole rows
  // instead. For a horizontal bend the two cases swap.
  if (side.axis == kVerticalBend) {
    if (along) kind = GridCut::Columns;
    if (across) kind = GridCut::Rows;
  } else {
    if (across) kind = GridCut::Columns;
    if (along) kind = GridCut::Rows;
  }

  if (kind == GridCut::Columns || kind == GridCut::Rows) {
    const bool columns = kind == GridCut::Columns;
    const int count = columns ? h : m;
    // Counted from 1, unlike in SplitLine: cut is the number of the first column or row across the
    // bend. With 5 columns and cut = 4 the sizes below are 3 and 2.
    int cut = 0;
    Point at = first;
    for (int k = 2; k <= count; ++k) {
      at = Step(at, columns ? pitch : rowPitch, columns ? rowAngle : rowDirection);
      if (side(at) != s0) {
        cut = k;
        break;
      }
    }
    if (cut == 0) {
      ShiftAndWriteEntity(grid, s0 ? dx : 0.0f, s0 ? dy : 0.0f, out);
      return;
    }
    const Point starts[2] = {Shifted(first, s0, dx, dy), Shifted(at, !s0, dx, dy)};
    const int sizes[2] = {cut - 1, count - cut + 1};
    for (int p = 0; p < 2; ++p) {
      if (sizes[p] == 1)
        // One column runs across the rows; one row along them.
        Write(columns ? LinePiece(grid, starts[p], m, rowPitch, rowDirection)
                      : LinePiece(grid, starts[p], h, pitch, rowAngle),
              out);
      else
        Write(columns ? GridPiece(grid, starts[p], sizes[p], m) : GridPiece(grid, starts[p], h, sizes[p]), out);
    }
    GiveFunction(grid, out);
    return;
  }

  // Oblique: row by row in a serpentine, each row cut where it crosses.
  double direction = rowAngle;
  Point rowFirst = first;
  for (int row = 1; row <= m; ++row) {
    const bool rowSide = side(rowFirst);
    int cut = 0;
    Point at = rowFirst, cutAt;
    for (int k = 2; k <= h; ++k) {
      at = Step(at, pitch, direction);
      // Only the first change of side is noted, and the walk goes on to the end of the row because
      // the next row starts from its last hit.
      if (cut == 0 && side(at) != rowSide) {
        cut = k;
        cutAt = at;
      }
    }
    // `at` is the row's last hit now.
    if (cut == 0) {
      Write(LinePiece(grid, Shifted(rowFirst, rowSide, dx, dy), h, pitch, direction), out);
    } else {
      const Point a1 = Shifted(rowFirst, rowSide, dx, dy);
      const Point a2 = Shifted(cutAt, !rowSide, dx, dy);
      const int n1 = cut - 1, n2 = h - cut + 1;
      // In a cut row the piece on the side of the grid's very first hit is written first. When the
      // row starts on the other side, that is its second piece, hence the swapped order.
      if (rowSide == s0) {
        WriteRun(grid, a1, n1, pitch, direction, out);
        WriteRun(grid, a2, n2, pitch, direction, out);
      } else {
        WriteRun(grid, a2, n2, pitch, direction, out);
        WriteRun(grid, a1, n1, pitch, direction, out);
      }
    }
    // The next row begins one row pitch away from this row's last hit and runs back. The unshifted
    // hit is used, so a shift never carries over into later rows.
    rowFirst = Step(at, rowPitch, rowDirection);
    direction = core::NormaliseAngle(direction + 180.0);
  }
  GiveFunction(grid, out);
}

}  // namespace

// Turns the offset from the bend line into a direction and compares it with the reverse of the
// adjust angle. With a vertical bend at X = 100 and an adjust angle of 0, a point at X = 80 has
// direction 180 and moves, while one at X = 120 has direction 0 and stays.
bool IsOnMovingSide(double coordinate, double reference, double adjustAngle, int axis) {
  const double d = coordinate - reference;
  double length = 0.0, direction = 0.0;
  if (axis == kVerticalBend)
    core::XYToPolar(d, 0.0, length, direction);
  else
    core::XYToPolar(0.0, d, length, direction);
  if (length == 0.0) return false;
  // Both directions are narrowed to float before the exact comparison, so that differences in the
  // last digits of the double arithmetic do not decide the side.
  const float dir = static_cast<float>(direction);
  return dir == static_cast<float>(core::NormaliseAngle(adjustAngle + 180.0)) ||
         dir == static_cast<float>(core::NormaliseAngle(adjustAngle - 180.0));
}

// Works on its own copy, so the caller's record keeps its place. With no shift the record is
// appended exactly as it came, without an update.
void ShiftAndWriteEntity(EntityRecord record, float dx, float dy, std::vector<EntityRecord>& out) {
  if (dx != 0.0f || dy != 0.0f) {
    auto move = [dx, dy](PointXY& p) {
      p.X += dx;
      p.Y += dy;
    };
    for (PointXY& p : record.Points) move(p);
    for (PointXY& p : record.Extents) move(p);
    for (PointXY& p : record.ToolExtents) move(p);
    core::UpdateEntity(record);
  }
  out.push_back(record);
}

void SplitLinePatternAtVerticalBend(const EntityRecord& pattern, PointXY reference, double adjustAngle, float dx,
                                    float dy, std::vector<EntityRecord>& out) {
  SplitLine(pattern, Side{reference, adjustAngle, kVerticalBend}, dx, dy, out);
}

void SplitLinePatternAtHorizontalBend(const EntityRecord& pattern, PointXY reference, double adjustAngle, float dx,
                                      float dy, std::vector<EntityRecord>& out) {
  SplitLine(pattern, Side{reference, adjustAngle, kHorizontalBend}, dx, dy, out);
}

void SplitGridPatternAtVerticalBend(const EntityRecord& pattern, PointXY reference, double adjustAngle, float dx,
                                    float dy, std::vector<EntityRecord>& out) {
  SplitGrid(pattern, Side{reference, adjustAngle, kVerticalBend}, dx, dy, out);
}

void SplitGridPatternAtHorizontalBend(const EntityRecord& pattern, PointXY reference, double adjustAngle, float dx,
                                      float dy, std::vector<EntityRecord>& out) {
  SplitGrid(pattern, Side{reference, adjustAngle, kHorizontalBend}, dx, dy, out);
}
