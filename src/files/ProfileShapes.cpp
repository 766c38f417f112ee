// The profile export of the six standard shapes: an optional straight
// lead-in, the body traced from the shape's sizes, an optional lead-out.
// With positive sizes every outline runs anticlockwise.

#include <cmath>

#include "core/Helpers.h"
#include "core/LeadGeometry.h"
#include "core/Rounding.h"
#include "files/ProfileExport.h"
#include "files/ProfileLines.h"

namespace {

struct P {
  double X = 0, Y = 0;
};

double R6(double v) { return core::RoundTo(v, 6); }

// p + polar(length, angle), each coordinate rounded to 6 decimals.
P Add(P p, double length, double angle) {
  double dx = 0, dy = 0;
  core::PolarToXY(length, angle, dx, dy);
  return {R6(p.X + dx), R6(p.Y + dy)};
}

// The shape's frame: centre C and angle; turn() and angle() about C.
struct ShapeFrame {
  P C;
  double Theta = 0;
  explicit ShapeFrame(const core::EntityRecord& s) : C{s.Points[4].X, s.Points[4].Y}, Theta(s.Params[10]) {}
  P Turn(P p) const {
    core::RotatePoint(C.X, C.Y, p.X, p.Y, Theta);
    return {R6(p.X), R6(p.Y)};
  }
  double AngleOf(P p) const {
    double length = 0, angle = 0;
    core::XYToPolar(p.X - C.X, p.Y - C.Y, length, angle);
    return angle;
  }
};

// A square root that gives 0 for sizes that cannot meet (a flat beyond the
// circle): the outline then degenerates instead of failing.
double Root(double v) { return v > 0 ? std::sqrt(v) : 0.0; }

// The shape's start point T, where its leads meet the outline.
P StartOf(const core::EntityRecord& shape) {
  double x1, y1, x2, y2, length, angle;
  core::ShapeLeadLine(1, shape, x1, y1, x2, y2, length, angle);
  return {x2, y2};
}

// The straight lead-in (which 1) or lead-out (2) when it is long enough;
// both meet the outline at the start point.
void Lead(std::int16_t which, const core::EntityRecord& shape, platform::TextWriter& f) {
  double x1, y1, x2, y2, length, angle;
  core::ShapeLeadLine(which, shape, x1, y1, x2, y2, length, angle);
  if (!(length > profile::kShortestLead)) return;
  profile::Open(f, which == 1 ? "LEADIN" : "LEADOUT");
  profile::StartPoint(f, x1, y1);
  profile::Line(f, x2, y2);
  profile::CloseLead(f);
}

// Lead-in, the body the tracer writes between STARTPOINT and ENDENTITIES,
// lead-out.
template <class Body>
void WriteShape(const core::EntityRecord& shape, platform::TextWriter& f, Body body) {
  Lead(1, shape, f);
  profile::Open(f, "BODYCOVER");
  body();
  profile::CloseBody(f, shape.CompSide);
  Lead(2, shape, f);
}

// An anticlockwise sweep from angle a to angle b, 0 < sweep <= 360.
double Sweep(double to, double from) {
  double w = to - from;
  if (!(w > 0)) w += 360.0;
  return R6(w);
}

}  // namespace

void ExportCircleProfile(const core::EntityRecord& s, platform::TextWriter& f) {
  WriteShape(s, f, [&] {
    profile::StartPoint(f, s.Points[1].X, s.Points[1].Y);
    profile::Circle(f, s.Points[4].X, s.Points[4].Y, s.Params[1]);
  });
}

void ExportSingleDProfile(const core::EntityRecord& s, platform::TextWriter& f) {
  const ShapeFrame fr(s);
  const double s1 = s.Params[1], s2 = s.Params[2];
  const double d = s2 - s1, h = Root(s1 * s1 - d * d);
  P f1{fr.C.X + h, fr.C.Y + d}, f2{fr.C.X - h, fr.C.Y + d};
  // The sweep is taken before turning: the arc runs from F2 round the
  // circular side back to F1.
  const double w = Sweep(fr.AngleOf(f1), fr.AngleOf(f2));
  f1 = fr.Turn(f1);
  f2 = fr.Turn(f2);
  WriteShape(s, f, [&] {
    profile::StartPoint(f, f1.X, f1.Y);
    profile::Line(f, f2.X, f2.Y);
    profile::Arc(f, s.Points[4].X, s.Points[4].Y, w);
  });
}

void ExportDoubleDProfile(const core::EntityRecord& s, platform::TextWriter& f) {
  const ShapeFrame fr(s);
  const double s1 = s.Params[1], b = s.Params[2] / 2.0;
  const double h = Root(s1 * s1 - b * b);
  P lr{fr.C.X + h, fr.C.Y - b}, ur{fr.C.X + h, fr.C.Y + b}, ul{fr.C.X - h, fr.C.Y + b}, ll{fr.C.X - h, fr.C.Y - b};
  const double w1 = Sweep(fr.AngleOf(ur), fr.AngleOf(lr));
  const double w2 = Sweep(fr.AngleOf(ll), fr.AngleOf(ul));
  lr = fr.Turn(lr);
  ur = fr.Turn(ur);
  ul = fr.Turn(ul);
  ll = fr.Turn(ll);
  // The body begins at the upper left corner, while the leads meet the
  // outline at the lower right one.
  WriteShape(s, f, [&] {
    profile::StartPoint(f, ul.X, ul.Y);
    profile::Arc(f, s.Points[4].X, s.Points[4].Y, w1);
    profile::Line(f, lr.X, lr.Y);
    profile::Arc(f, s.Points[4].X, s.Points[4].Y, w2);
    profile::Line(f, ul.X, ul.Y);
  });
}

namespace {
int SignClass(double v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }
}  // namespace

void ExportObroundProfile(const core::EntityRecord& s, platform::TextWriter& f) {
  const ShapeFrame fr(s);
  const double s1 = s.Params[1], s2 = s.Params[2], th = fr.Theta;
  const double m = R6(SignClass(s1) == SignClass(s2) ? s1 - s2 : s1 + s2);
  double rho = 0, alpha = 0;
  core::XYToPolar(m / 2.0, s2 / 2.0, rho, alpha);
  const P q1 = Add(fr.C, rho, alpha + th);
  const P q2 = Add(q1, m, th + 180.0);
  const P q3 = Add(q2, s2, th - 90.0);
  const P q4 = Add(q3, m, th);
  const P r{R6((q4.X + q1.X) / 2.0), R6((q4.Y + q1.Y) / 2.0)};
  const P l{R6((q3.X + q2.X) / 2.0), R6((q3.Y + q2.Y) / 2.0)};
  const double k = (m > 0) == (s2 > 0) ? 1.0 : -1.0;
  const P t = StartOf(s);
  WriteShape(s, f, [&] {
    profile::StartPoint(f, t.X, t.Y);
    profile::Arc(f, r.X, r.Y, 90.0 * k);
    profile::Line(f, q2.X, q2.Y);
    profile::Arc(f, l.X, l.Y, 180.0 * k);
    profile::Line(f, q4.X, q4.Y);
    profile::Arc(f, r.X, r.Y, 90.0 * k);
  });
}

void ExportRadRectProfile(const core::EntityRecord& s, platform::TextWriter& f) {
  const ShapeFrame fr(s);
  const double s1 = s.Params[1], s2 = s.Params[2], s3 = s.Params[3];
  const double rx = s1 < 0 ? -s3 : s3, ry = s2 < 0 ? -s3 : s3, a = s1 / 2.0, b = s2 / 2.0;
  const double cx = fr.C.X, cy = fr.C.Y;
  const P q0 = fr.Turn({cx + a, cy});
  const P e[4] = {fr.Turn({cx + a, cy + b - ry}), fr.Turn({cx - a + rx, cy + b}), fr.Turn({cx - a, cy - b + ry}),
                  fr.Turn({cx + a - rx, cy - b})};
  const P k[4] = {fr.Turn({cx + a - rx, cy + b - ry}), fr.Turn({cx - a + rx, cy + b - ry}),
                  fr.Turn({cx - a + rx, cy - b + ry}), fr.Turn({cx + a - rx, cy - b + ry})};
  const double sweep = (s1 > 0) == (s2 > 0) ? 90.0 : -90.0;
  WriteShape(s, f, [&] {
    profile::StartPoint(f, q0.X, q0.Y);
    for (int i = 0; i < 4; ++i) {
      profile::Line(f, e[i].X, e[i].Y);
      profile::Arc(f, k[i].X, k[i].Y, sweep);
    }
    profile::Line(f, q0.X, q0.Y);
  });
}

void ExportRectangleProfile(const core::EntityRecord& s, platform::TextWriter& f) {
  const double s1 = s.Params[1], s2 = s.Params[2], th = s.Params[10];
  const P q0 = StartOf(s);
  const P q1 = Add(q0, s2 / 2.0, th + 90.0);
  const P q2 = Add(q1, s1, th + 180.0);
  const P q3 = Add(q2, s2, th + 270.0);
  const P q4 = Add(q3, s1, th);
  WriteShape(s, f, [&] {
    profile::StartPoint(f, q0.X, q0.Y);
    for (const P& q : {q1, q2, q3, q4, q0}) profile::Line(f, q.X, q.Y);
  });
}

void ExportStandardShapeProfile(const core::EntityRecord& s, platform::TextWriter& f) {
  switch (s.Type) {
    case core::TypeCircle: ExportCircleProfile(s, f); break;
    case core::TypeSingleD: ExportSingleDProfile(s, f); break;
    case core::TypeDoubleD: ExportDoubleDProfile(s, f); break;
    case core::TypeObround: ExportObroundProfile(s, f); break;
    case core::TypeRadRect: ExportRadRectProfile(s, f); break;
    case core::TypeRectangle: ExportRectangleProfile(s, f); break;
    default: break;
  }
}
