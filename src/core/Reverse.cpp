#include "core/Reverse.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Rounding.h"

namespace core {

namespace {

// An arc lead keeps its side of the material, which is the other side of the
// reversed direction of travel; a straight lead has no side.
void TurnArcLeads(EntityRecord& r) {
  if (std::abs(r.LeadIn.Kind) > 1) r.LeadIn.Kind = static_cast<std::int16_t>(-r.LeadIn.Kind);
  if (std::abs(r.LeadOut.Kind) > 1) r.LeadOut.Kind = static_cast<std::int16_t>(-r.LeadOut.Kind);
}

bool ReversesOwnX(double angle, std::int16_t axis) {
  const bool nearVertical = IsNearVertical(angle);
  return (axis == 1 && !nearVertical) || (axis != 1 && nearVertical);
}

// A straight lead of a profile-cut rectangle meets the outline at the middle
// of the side at centre + polar(sx / 2, a); it points towards the centre
// (inside, never past it) or away from it (outside).
void SetRectangleLead(LeadBlock& lead, std::int16_t compSide, double sx, double a) {
  double angle;
  if (compSide <= 0) {
    if (lead.Length > std::fabs(sx / 2)) lead.Length = static_cast<float>(std::fabs(sx / 2));
    angle = sx > 0 ? a + 180 : a;
  } else {
    angle = sx > 0 ? a : a + 180;
  }
  lead.Angle = static_cast<float>(NormaliseAngle(angle));
}

}  // namespace

bool IsNearVertical(double angle) {
  const double r = RoundHalfEven(NormaliseAngle(angle));
  return (r >= 80 && r <= 100) || (r >= 260 && r <= 280);
}

void ReverseLineEntity(EntityRecord& r) {
  std::swap(r.Points[1], r.Points[3]);
  std::swap(r.Points[5], r.Points[6]);
  r.Params[10] = static_cast<float>(NormaliseAngle(static_cast<double>(r.Params[10]) + 180));
  std::swap(r.Params[3], r.Params[4]);
  // The compensation stays on the same side of the material.
  r.CompSide = static_cast<std::int16_t>(-r.CompSide);
  TurnArcLeads(r);
  SwapLeads(r);
  UpdateEntity(r);
}

void ReverseArcEntity(EntityRecord& r) {
  double rel = 0, rel2 = 0;
  if (r.Tool.Tooled != 0 && IsAutoIndexType(r.Tool.StationType)) {
    rel = static_cast<double>(r.Tool.IndexAngle) - r.Params[10];
    if (r.IntParams[2] != 0) rel2 = static_cast<double>(r.Params[15]) - r.Params[13];
  }
  std::swap(r.Points[1], r.Points[3]);
  std::swap(r.Points[5], r.Points[6]);
  r.Params[10] = static_cast<float>(NormaliseAngle(static_cast<double>(r.Params[10]) + r.Params[11]));
  r.Params[13] = static_cast<float>(NormaliseAngle(static_cast<double>(r.Params[13]) + r.Params[14]));
  r.Params[11] = -r.Params[11];
  r.Params[12] = -r.Params[12];
  r.Params[14] = -r.Params[14];
  if (r.Tool.Tooled != 0 && IsPunchType(r.Tool.StationType)) {
    // Not normalised here: UpdateEntity normalises the index angle.
    r.Params[15] = static_cast<float>(r.Params[13] + rel2);
    r.Tool.IndexAngle = static_cast<float>(r.Params[10] + rel);
  }
  std::swap(r.Params[8], r.Params[9]);
  // CompSide stays: an arc's stored side is turned by the sign of its sweep.
  TurnArcLeads(r);
  SwapLeads(r);
  UpdateEntity(r);
}

void ReverseGridPattern(EntityRecord& r, std::int16_t axis) {
  const double a = NormaliseAngle(r.Params[10]);
  double dx = 0, dy = 0;
  if (ReversesOwnX(r.Params[10], axis)) {
    PolarToXY(r.Params[1], a, dx, dy);
    r.Points[1].X = static_cast<float>(r.Points[1].X + dx);
    r.Points[1].Y = static_cast<float>(r.Points[1].Y + dy);
    r.Params[1] = -r.Params[1];
    r.Params[2] = -r.Params[2];
  } else {
    PolarToXY(r.Params[3], a + 90, dx, dy);
    r.Points[1].X = static_cast<float>(r.Points[1].X + dx);
    r.Points[1].Y = static_cast<float>(r.Points[1].Y + dy);
    r.Params[3] = -r.Params[3];
    r.Params[4] = -r.Params[4];
  }
  UpdateEntity(r);
}

void ReverseRectangle(EntityRecord& r, std::int16_t axis) {
  if (ReversesOwnX(r.Params[10], axis))
    r.Params[1] = -r.Params[1];
  else
    r.Params[2] = -r.Params[2];
  if (r.Tool.Letter == "P") {
    SetRectangleLead(r.LeadIn, r.CompSide, r.Params[1], r.Params[10]);
    SetRectangleLead(r.LeadOut, r.CompSide, r.Params[1], r.Params[10]);
  }
  UpdateEntity(r);
}

}  // namespace core
