// Record builders and a clean shared state for the tests of the derived data
// of lines, arcs, leads, shapes and rectangles.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "CoreTestSupport.h"
#include "core/EntityRecord.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "core/Settings.h"

namespace derived_test {

using core::EntityRecord;
using core::PointXY;

// Shared state as a fresh session leaves it, with the defaults the cases of
// these families assume (quadrant code 1, tolerance 0.1, no nibble default).
class DerivedDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    Machine.Quadrant = 1;
    Tolerances.MatchTolerance = 0.1;
  }
  void TearDown() override { ResetProgramState(); }
};

inline EntityRecord Cleared(std::int16_t type) { return coretest::Record(type); }

// A line entity from (x1, y1) to (x2, y2) with its length and direction as
// the line dialog writes them.
inline EntityRecord Line(std::int16_t type, float x1, float y1, float x2, float y2, float length,
                         float direction) {
  EntityRecord r = Cleared(type);
  r.Points[1] = {x1, y1};
  r.Points[3] = {x2, y2};
  r.Params[1] = length;
  r.Params[10] = direction;
  return r;
}

// An arc of centre (cx, cy), radius, start angle and sweep.
inline EntityRecord Arc(std::int16_t type, float cx, float cy, float radius, float start, float sweep) {
  EntityRecord r = Cleared(type);
  r.Points[4] = {cx, cy};
  r.Params[1] = radius;
  r.Params[10] = start;
  r.Params[11] = sweep;
  return r;
}

using coretest::ExpectBox;
using coretest::ExpectPoint;
using coretest::SetTool;

}  // namespace derived_test
