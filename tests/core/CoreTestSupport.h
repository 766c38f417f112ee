#pragma once
// Builders and checks shared by the entity update tests.

#include <gtest/gtest.h>

#include <cstdint>

#include "core/EntityRecord.h"

namespace coretest {

inline core::EntityRecord Record(std::int16_t type) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = type;
  return r;
}

// Puts a tool of the given letter and sizes on the record, on a station of
// the given type (10 or more is a punch station, 1 to 9 the profile head).
inline void SetTool(core::EntityRecord& r, const char* letter, float s1, float s2 = 0,
                    std::int16_t stationType = 10) {
  r.Tool.Tooled = -1;
  r.Tool.Letter = letter;
  r.Tool.Sizes[1] = s1;
  r.Tool.Sizes[2] = s2;
  r.Tool.StationNumber = 1;
  r.Tool.StationType = stationType;
  r.Tool.SettingsNumber = 1;
}

inline void ExpectPoint(const core::PointXY& p, double x, double y, double tol = 1e-4) {
  EXPECT_NEAR(p.X, x, tol);
  EXPECT_NEAR(p.Y, y, tol);
}

inline void ExpectBox(const core::OneBased<core::PointXY, 2>& b, double x1, double y1, double x2,
                      double y2, double tol = 1e-4) {
  ExpectPoint(b[1], x1, y1, tol);
  ExpectPoint(b[2], x2, y2, tol);
}

}  // namespace coretest
