#pragma once
// Cutting a line or grid pattern that straddles a horizontal or vertical
// bend line into pieces that each lie on one side of it: the pieces on the
// moving side are shifted by the bend's shift vector, the others stay, and
// each piece becomes a record of its own (a Punch, a "Linear Pattern" or a
// "Grid Pattern") with the pattern's tool. The output is the adjusted
// drawing's list of records, to which every cut appends.

#include <vector>

#include "core/EntityRecord.h"

// Axis of the side test: a vertical bend line tests X, any other value Y.
constexpr int kVerticalBend = 1;
constexpr int kHorizontalBend = 2;

// True when a point whose tested coordinate is given lies strictly on the
// side of the bend line opposite to where the adjust angle points; an
// adjust angle not perpendicular to the bend line puts no point there.
bool IsOnMovingSide(double coordinate, double reference, double adjustAngle, int axis);

// Translates the record by (dx, dy) unless that is (0, 0), then appends it.
void ShiftAndWriteEntity(core::EntityRecord record, float dx, float dy, std::vector<core::EntityRecord>& out);

void SplitLinePatternAtVerticalBend(const core::EntityRecord& pattern, core::PointXY reference, double adjustAngle,
                                    float dx, float dy, std::vector<core::EntityRecord>& out);
void SplitLinePatternAtHorizontalBend(const core::EntityRecord& pattern, core::PointXY reference,
                                      double adjustAngle, float dx, float dy, std::vector<core::EntityRecord>& out);
void SplitGridPatternAtVerticalBend(const core::EntityRecord& pattern, core::PointXY reference, double adjustAngle,
                                    float dx, float dy, std::vector<core::EntityRecord>& out);
void SplitGridPatternAtHorizontalBend(const core::EntityRecord& pattern, core::PointXY reference,
                                      double adjustAngle, float dx, float dy, std::vector<core::EntityRecord>& out);
