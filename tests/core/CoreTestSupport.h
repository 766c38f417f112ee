#pragma once
// Builders and checks shared by the entity update tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/EntityRecord.h"

namespace coretest {

// A cleared record of the given type.
inline core::EntityRecord Record(std::int16_t type) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = type;
  return r;
}

// Puts a tool of the given letter and sizes into a tooling block, on a
// station of the given type (1 to 9 the profile head, 10 to 19 fixed punch
// stations, 20 to 39 auto-index).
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

// The same on the record's main tool, at tool and index angle 0.
inline void SetTool(core::EntityRecord& r, const char* letter, float s1, float s2 = 0,
                    std::int16_t stationType = 10) {
  SetTool(r.Tool, letter, s1, s2, 0, 0, stationType);
}

inline void ExpectPoint(const core::PointXY& p, double x, double y, double tol = 1e-4,
                        const std::string& what = "") {
  EXPECT_NEAR(p.X, x, tol) << what << " X";
  EXPECT_NEAR(p.Y, y, tol) << what << " Y";
}

inline void ExpectBox(const core::OneBased<core::PointXY, 2>& b, double x1, double y1, double x2,
                      double y2, double tol = 1e-4, const std::string& what = "") {
  ExpectPoint(b[1], x1, y1, tol, what + " min");
  ExpectPoint(b[2], x2, y2, tol, what + " max");
}

}  // namespace coretest
