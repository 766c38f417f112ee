// Imported arcs end where the file puts their ends: polyline segments at
// their vertices, however flat, and ARC entities at their angles; a
// segment too flat to be told from a line within the match tolerance is a
// line.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "DxfFixtures.h"
#include "core/EntityRecord.h"
#include "core/Settings.h"
#include "files/DxfReader.h"

using core::EntityRecord;
using namespace dxftest;

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Vertex {
  double X, Y, Bulge;
};

std::string Text(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

// A closed R12 POLYLINE of VERTEX entities.
std::vector<std::string> Polyline(const std::vector<Vertex>& vertices) {
  std::vector<std::string> body = {"  0", "POLYLINE", "  8", "0", " 66", "1", " 10", "0", " 20", "0", " 70", "1"};
  for (const Vertex& v : vertices)
    body = body + std::vector<std::string>{"  0", "VERTEX", "  8", "0", " 10", Text(v.X), " 20", Text(v.Y),
                                           " 42", Text(v.Bulge)};
  return body + std::vector<std::string>{"  0", "SEQEND", "  8", "0"};
}

// A closed R2000 LWPOLYLINE.
std::vector<std::string> LwPolyline(const std::vector<Vertex>& vertices) {
  std::vector<std::string> body = {"  0", "LWPOLYLINE", "100", "AcDbEntity", "  8", "0", "100", "AcDbPolyline",
                                   " 90", std::to_string(vertices.size()), " 70", "1"};
  for (const Vertex& v : vertices)
    body = body + std::vector<std::string>{" 10", Text(v.X), " 20", Text(v.Y), " 42", Text(v.Bulge)};
  return body;
}

struct Box {
  double MinX = 1e300, MinY = 1e300, MaxX = -1e300, MaxY = -1e300;
  void Take(double x, double y) {
    MinX = std::min(MinX, x);
    MinY = std::min(MinY, y);
    MaxX = std::max(MaxX, x);
    MaxY = std::max(MaxY, y);
  }
};

// The box of the closed chain as the file draws it: each segment's arc
// (bulge = tan of a quarter of its included angle) walked finely in
// doubles, straight where the bulge is 0.
Box FileBox(const std::vector<Vertex>& vertices) {
  Box box;
  for (std::size_t k = 0; k < vertices.size(); ++k) {
    const Vertex& a = vertices[k];
    const Vertex& b = vertices[(k + 1) % vertices.size()];
    box.Take(a.X, a.Y);
    if (a.Bulge == 0.0) continue;
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double chord = std::hypot(dx, dy);
    // The point of the arc above the chord's point at t: its height over
    // the chord is that of a circle through both ends and the sagitta.
    const double theta = 4.0 * std::atan(a.Bulge);
    const double radius = chord / (2.0 * std::sin(theta / 2.0));
    const double mx = (a.X + b.X) / 2, my = (a.Y + b.Y) / 2;
    // The centre lies to the left of the chord for an anticlockwise arc.
    const double offset = radius * std::cos(theta / 2.0);
    const double cx = mx - dy / chord * offset, cy = my + dx / chord * offset;
    const double start = std::atan2(a.Y - cy, a.X - cx);
    for (int i = 0; i <= 100000; ++i) {
      const double angle = start + theta * i / 100000.0;
      box.Take(cx + std::fabs(radius) * std::cos(angle), cy + std::fabs(radius) * std::sin(angle));
    }
  }
  return box;
}

Box DrawingBox(const std::vector<EntityRecord>& records) {
  Box box;
  for (const EntityRecord& r : records) {
    box.Take(r.Extents[1].X, r.Extents[1].Y);
    box.Take(r.Extents[2].X, r.Extents[2].Y);
  }
  return box;
}

double Distance(const core::PointXY& p, double x, double y) { return std::hypot(p.X - x, p.Y - y); }

// How near its ends a record can come to a point, its numbers being 32-bit
// floats: a line's ends are its points; an arc's come from its centre and
// radius, each held to one part in 2^24 of its size.
double Held(const EntityRecord& r) {
  if (r.Type != core::TypeArcProfile) return 0.002;
  const double size = std::fabs(r.Points[4].X) + std::fabs(r.Points[4].Y) + r.Params[1];
  return 0.002 + size * 6e-8;
}

struct Shape {
  const char* what;
  std::vector<Vertex> vertices;  // bulges of 1 stand for the case's bulge
};

}  // namespace

// The ends of each record lie on the file's vertices, each record running
// from one vertex to the next, and the drawing's box is the file's; a
// segment whose sagitta is below the match tolerance (0.1) is a line.
TEST(DxfArcEnds, FlatPolylineSegmentsEndAtTheirVertices) {
  Tolerances.MatchTolerance = 0.1;
  const Shape shapes[] = {
      {"400 x 300, the top edge bulged", {{0, 0, 0}, {400, 0, 0}, {400, 300, 1}, {0, 300, 0}}},
      {"400 x 300, every edge bulged", {{0, 0, 1}, {400, 0, 1}, {400, 300, 1}, {0, 300, 1}}},
      {"a square turned by 10.4 degrees", {{20, 30, 1}, {413.57, 102.21, 1}, {341.36, 495.78, -1}, {-52.21, 423.57, 1}}},
      {"placed far out", {{2000, 1000, 1}, {2400, 1000, -1}, {2400, 1300, 1}, {2000, 1300, -1}}},
  };
  const double bulges[] = {7e-6, 3e-5, 1e-4, 1e-3, -1e-3, 0.05};
  for (const bool lw : {false, true}) {
    for (const Shape& shape : shapes) {
      for (const double bulge : bulges) {
        SCOPED_TRACE(std::string(lw ? "LWPOLYLINE " : "POLYLINE ") + shape.what + ", bulge " + Text(bulge));
        std::vector<Vertex> vertices = shape.vertices;
        for (Vertex& v : vertices) v.Bulge *= bulge;
        std::vector<EntityRecord> records;
        ASSERT_EQ(ReadDxfText(EntitiesFile(lw ? LwPolyline(vertices) : Polyline(vertices)), 1.0, records),
                  DxfReadResult::Complete);
        ASSERT_EQ(records.size(), vertices.size());
        // A line stands off the file's arc by the sagitta at most, an arc
        // by what its numbers hold.
        double offBy = 0.002;
        for (std::size_t k = 0; k < records.size(); ++k) {
          SCOPED_TRACE("segment " + std::to_string(k + 1));
          const EntityRecord& r = records[k];
          const Vertex& a = vertices[k];
          const Vertex& b = vertices[(k + 1) % vertices.size()];
          const double sagitta = std::fabs(a.Bulge) * std::hypot(b.X - a.X, b.Y - a.Y) / 2;
          const bool line = sagitta < 0.1;
          EXPECT_EQ(r.Type, line ? core::TypeLineProfile : core::TypeArcProfile);
          const double within = Held(r);
          offBy = std::max(offBy, line ? 0.002 + sagitta : within);
          EXPECT_LT(Distance(r.Points[1], a.X, a.Y), within);
          EXPECT_LT(Distance(r.Points[3], b.X, b.Y), within);
        }
        const Box file = FileBox(vertices), drawn = DrawingBox(records);
        EXPECT_NEAR(drawn.MinX, file.MinX, offBy);
        EXPECT_NEAR(drawn.MinY, file.MinY, offBy);
        EXPECT_NEAR(drawn.MaxX, file.MaxX, offBy);
        EXPECT_NEAR(drawn.MaxY, file.MaxY, offBy);
      }
    }
  }
}

// An ARC ends where its start and end angles put its ends, not where
// angles rounded to a thousandth of a degree would.
TEST(DxfArcEnds, ArcEntitiesEndAtTheFilesAngles) {
  struct ArcCase {
    double cx, cy, radius, start, end;
  };
  const ArcCase cases[] = {
      {0, 0, 10000, 10.12345678, 12.98765432},  {500, -200, 3000, 269.99951, 270.00049},
      {-100, 50, 750.5, 123.4567891, 10.0004999}, {0, 0, 50, 0.00049, 89.99951},
      {1200, 800, 9876.5, 181.0002, 183.0004},
  };
  for (const ArcCase& c : cases) {
    SCOPED_TRACE("radius " + Text(c.radius) + " from " + Text(c.start) + " to " + Text(c.end));
    std::vector<EntityRecord> records;
    ASSERT_EQ(ReadDxfText(EntitiesFile({"  0", "ARC", "  8", "0", " 10", Text(c.cx), " 20", Text(c.cy), " 40",
                                        Text(c.radius), " 50", Text(c.start), " 51", Text(c.end)}),
                          1.0, records),
              DxfReadResult::Complete);
    ASSERT_EQ(records.size(), 1u);
    const EntityRecord& r = records[0];
    ASSERT_EQ(r.Type, core::TypeArcProfile);
    const double a = c.start * kPi / 180, e = c.end * kPi / 180;
    EXPECT_LT(Distance(r.Points[1], c.cx + c.radius * std::cos(a), c.cy + c.radius * std::sin(a)), Held(r));
    EXPECT_LT(Distance(r.Points[3], c.cx + c.radius * std::cos(e), c.cy + c.radius * std::sin(e)), Held(r));
  }
}
