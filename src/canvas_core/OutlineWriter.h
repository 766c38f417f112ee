#pragma once
// Writes the segments of one outline in order: turns points and arc centres
// by the outline angle, adds it to arc angles and applies the mirror rule.
// Shared by the outline builders only.

#include "canvas_core/Outline.h"

class OutlineWriter {
 public:
  // angle: the outline angle T in degrees. The mirror rule is taken from
  // `Quadrant` and `DxfExportActive` as they stand now.
  OutlineWriter(ToolOutline& outline, double angle);

  // A line laid out for an angle of 0; both ends are turned by T.
  void Line(double x1, double y1, double x2, double y2);
  // A line whose ends are already turned.
  void TurnedLine(double x1, double y1, double x2, double y2);
  // An arc laid out for an angle of 0: the centre is turned by T, T is added
  // to both angles, then the mirror rule applies.
  void Arc(double cx, double cy, double radius, double start, double end);
  // An arc stored as given: no turning, no mirroring.
  void PlainArc(double cx, double cy, double radius, double start, double end);
  // Writes the end mark after the last segment (none when the table is full).
  void End();

  int Count() const { return count_; }
  bool Full() const { return count_ >= ToolOutlineSize; }
  bool Mirrored() const { return mirror_; }

 private:
  void Turn(double& x, double& y) const;

  ToolOutline& outline_;
  double angle_;
  bool mirror_;
  int count_ = 0;
};
