#pragma once
// Records to split and what their pieces must be: builders of the source
// records, a run of SplitEntity that collects the pieces, and one row type
// for the expected geometry of a piece.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/EntityRecord.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "edit/EditCommands.h"
#include "workfiles/EditSession.h"

namespace splittest {

inline core::ToolingBlock Tool(const char* letter, float size1, float size2 = 0, std::int16_t stationType = 10) {
  core::ToolingBlock t;
  t.Tooled = -1;
  t.Letter = letter;
  t.Description = "T";
  t.Sizes[1] = size1;
  t.Sizes[2] = size2;
  t.StationNumber = 3;
  t.StationType = stationType;
  return t;
}

// The profile head (a station type below 10).
inline core::ToolingBlock ProfileHead() { return Tool("P", 0, 0, 1); }

inline core::EntityRecord Blank(std::int16_t type, const char* name) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = type;
  r.Name = name;
  return r;
}

inline core::EntityRecord LineProfile(float x1, float y1, float x2, float y2) {
  core::EntityRecord r = Blank(core::TypeLineProfile, "Line Profile");
  r.Points[1] = {x1, y1};
  r.Points[3] = {x2, y2};
  // Length and angle as the line dialog stores them.
  double length, angle;
  core::XYToPolar(static_cast<double>(x2) - x1, static_cast<double>(y2) - y1, length, angle);
  r.Params[1] = static_cast<float>(length);
  r.Params[10] = static_cast<float>(angle);
  core::UpdateEntity(r);
  return r;
}

inline core::EntityRecord ArcProfile(float cx, float cy, float radius, float start, float sweep) {
  core::EntityRecord r = Blank(core::TypeArcProfile, "Arc Profile");
  r.Points[4] = {cx, cy};
  r.Params[1] = radius;
  r.Params[10] = start;
  r.Params[11] = sweep;
  core::UpdateEntity(r);
  return r;
}

// A shape at (x, y): Params(1) to Params(3) and the angle, recomputed.
inline core::EntityRecord Shape(std::int16_t type, const char* name, float x, float y, float p1, float p2, float p3,
                                float angle, std::int16_t side, const core::ToolingBlock& tool = {}) {
  core::EntityRecord r = Blank(type, name);
  r.Points[4] = {x, y};
  r.Params[1] = p1;
  r.Params[2] = p2;
  r.Params[3] = p3;
  r.Params[10] = angle;
  r.CompSide = side;
  r.Tool = tool;
  core::UpdateEntity(r);
  return r;
}

// The pieces SplitEntity writes for one record, numbered from `first`.
struct SplitRun {
  std::vector<core::EntityRecord> pieces;
  std::vector<std::int32_t> numbers;  // the count each was written under
  std::int32_t counter = 0;
};

inline SplitRun RunSplit(const core::EntityRecord& record, EditSession& s = MainSession, std::int32_t first = 1) {
  SplitRun run;
  run.counter = first;
  SplitEntity(s, run.counter, record, [&](const core::EntityRecord& piece) {
    run.pieces.push_back(piece);
    run.numbers.push_back(run.counter);
  });
  return run;
}

inline SplitRun RunSegment(const core::EntityRecord& record, std::int16_t n, EditSession& s = MainSession) {
  SplitRun run;
  run.counter = 1;
  SegmentProfile(s, run.counter, record, n, [&](const core::EntityRecord& piece) {
    run.pieces.push_back(piece);
    run.numbers.push_back(run.counter);
  });
  return run;
}

// The geometry of one piece as written: a line from (X1, Y1) to (X2, Y2) at
// Angle; an arc from (X1, Y1) to (X2, Y2) starting at Angle over Sweep; a
// punch at (X1, Y1).
struct Want {
  std::int16_t Type;
  double X1, Y1, X2, Y2;
  double Angle;
  double Sweep;
  std::int16_t Side;
};

constexpr double kNear = 2e-3;

inline void ExpectPiece(const core::EntityRecord& piece, const Want& w) {
  ASSERT_EQ(piece.Type, w.Type);
  if (w.Type == core::TypePunch) {
    EXPECT_NEAR(piece.Points[4].X, w.X1, kNear);
    EXPECT_NEAR(piece.Points[4].Y, w.Y1, kNear);
    return;
  }
  EXPECT_NEAR(piece.Points[1].X, w.X1, kNear);
  EXPECT_NEAR(piece.Points[1].Y, w.Y1, kNear);
  EXPECT_NEAR(piece.Points[3].X, w.X2, kNear);
  EXPECT_NEAR(piece.Points[3].Y, w.Y2, kNear);
  EXPECT_NEAR(piece.Params[10], w.Angle, kNear);
  if (w.Type == core::TypeArcProfile) EXPECT_NEAR(piece.Params[11], w.Sweep, kNear);
  EXPECT_EQ(piece.CompSide, w.Side);
}

inline void ExpectPieces(const std::vector<core::EntityRecord>& pieces, const std::vector<Want>& wants) {
  ASSERT_EQ(pieces.size(), wants.size());
  for (std::size_t i = 0; i < wants.size(); ++i) {
    SCOPED_TRACE("piece " + std::to_string(i + 1));
    ExpectPiece(pieces[i], wants[i]);
  }
}

}  // namespace splittest
