// Record builders and a clean shared state for the tests of the derived data
// of lines, arcs, leads, shapes and rectangles.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/EntityRecord.h"
#include "core/Settings.h"
#include "workfiles/SessionState.h"

namespace derived_test {

using core::EntityRecord;
using core::PointXY;

// Shared state as a fresh session leaves it, with the defaults the cases of
// these families assume (quadrant code 1, tolerance 0.1, no nibble default).
class DerivedDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Machine.Reset();
    Material.Reset();
    Drawing.Reset();
    View.Reset();
    Machine.Quadrant = 1;
    Drawing.MatchTolerance = 0.1;
  }
  void TearDown() override {
    Machine.Reset();
    Material.Reset();
    Drawing.Reset();
    View.Reset();
  }
};

inline EntityRecord Cleared(std::int16_t type) {
  EntityRecord r;
  core::ClearEntity(r);
  r.Type = type;
  return r;
}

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

// A punch tool in station type stationType (10 to 19 fixed, 20 to 39 auto-index).
inline void SetTool(core::ToolingBlock& t, const char* letter, float s1, float s2 = 0, float s3 = 0,
                    float s4 = 0, std::int16_t stationType = 10, float toolAngle = 0,
                    float indexAngle = 0) {
  t.Tooled = -1;
  t.Letter = letter;
  t.Sizes[1] = s1;
  t.Sizes[2] = s2;
  t.Sizes[3] = s3;
  t.Sizes[4] = s4;
  t.StationNumber = 1;
  t.StationType = stationType;
  t.ToolAngle = toolAngle;
  t.IndexAngle = indexAngle;
  t.SettingsNumber = 1;
}

inline void ExpectPoint(const PointXY& p, double x, double y, double tol, const std::string& what) {
  EXPECT_NEAR(p.X, x, tol) << what << " X";
  EXPECT_NEAR(p.Y, y, tol) << what << " Y";
}

inline void ExpectBox(const core::OneBased<PointXY, 2>& box, double x1, double y1, double x2, double y2,
                      double tol, const std::string& what) {
  ExpectPoint(box[1], x1, y1, tol, what + " min");
  ExpectPoint(box[2], x2, y2, tol, what + " max");
}

}  // namespace derived_test
