#include "tooling/ArcNibbling.h"

#include <algorithm>
#include <cmath>

#include "core/Rounding.h"
#include "core/ToolSizes.h"

namespace {

constexpr double kTwoPi = 6.28318530717958;
constexpr double kPi = 3.14159265358979;
// Counts beyond this are shown as this: far past what Ok takes.
constexpr double kCountCeiling = 999999999;

int Sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

void Untick(ArcNibbling& n, const ArcNibblingEvents& events) {
  if (!n.EndComp) return;
  n.EndComp = false;
  if (events.EndCompUnticked) events.EndCompUnticked();
}

// A row that cannot be divided (no length, no pitch, nothing left of the
// sweep) is one hit, which End Compensation cannot shorten.
void OneHit(ArcNibbling& n, const ArcNibblingEvents& events) {
  n.HitCount = 1;
  n.NibblePitch = 0;
  n.AngularPitch = 0;
  Untick(n, events);
}

// The micro-tag at one end taken off the row, or dropped when it is longer
// than what is left.
void TakeTag(double& tag, int which, double r, double& s, double& length,
             const ArcNibblingEvents& events) {
  if (tag == 0) return;
  double t = std::abs(360.0 * tag / (2.0 * kPi * r)) * Sign(tag);
  if (s < 0) t = -t;
  if (!std::isfinite(t) || (std::abs(tag) > std::abs(length) && Sign(t) == Sign(s))) {
    tag = 0;
    if (events.TagDropped) events.TagDropped(which);
    return;
  }
  s -= t;
  length -= tag;
}

// The derived count of a mode, or false when it leaves fewer than two hits
// or cannot be worked out.
bool Count(double hits, ArcNibbling& n) {
  if (!std::isfinite(hits) || hits - 1 == 0) return false;
  n.HitCount = static_cast<std::int32_t>(std::clamp(hits, -kCountCeiling, kCountCeiling));
  return true;
}

}  // namespace

double RowStepsKeepingPitch(double span, double pitch, int decimals) {
  const double q = span / pitch;
  if (!std::isfinite(q)) return q;
  const double n = std::round(q);
  if (n >= 1 && core::RoundTo(span / n, decimals) == core::RoundTo(pitch, decimals)) return n;
  return std::floor(q);
}

bool AlignedOutsideQuarter(std::int16_t side, double startAngle, double sweepAngle) {
  return side == 1 && std::abs(sweepAngle) == 90.0 && std::fmod(core::RoundHalfEven(startAngle), 90.0) == 0.0;
}

void ComputeArcNibbling(ArcNibbling& n, const ArcNibblingEvents& events) {
  const float s1 = n.SelectedSizes[1];
  const float s2 = core::SecondToolSize(n.Letter, n.SelectedSizes);
  // A round tool lies alike on every station and at every angle: its row
  // follows the path of its centre as soon as its size is chosen, so the
  // row shown before the station is the one the station leaves.
  if (n.Letter == "A" && s1 > 0 && n.AngleSource == 0) {
    n.AngleSource = 1;
    n.ToolLengthAlongArc = s1;
    n.ToolWidthAcrossArc = s2;
  }
  const float h = n.AngleSource == 1 ? s1 / 2.0f : n.AngleSource == 2 ? s2 / 2.0f : 0.0f;
  n.EffectiveRadius = n.ArcSide == -1 ? n.ArcRadius - h : n.ArcSide == 1 ? n.ArcRadius + h : n.ArcRadius;
  n.EffectiveArcLength = std::abs(n.SweepAngle) * (n.EffectiveRadius * kTwoPi / 360.0);
  double length = n.EffectiveArcLength;
  double s = n.SweepAngle;

  // A tool without a row of hits yet gets its default pitch.
  if (n.HitCount <= 0 && n.NibblePitch <= 0 && n.AngularPitch == 0) {
    n.HitCount = 0;
    n.AngularPitch = 0;
    n.NibbleMode = kNibbleNone;
    const std::string& l = n.Letter;
    if (l == "A") {
      n.NibblePitch = n.DefaultNibbleIncrement > 0 ? n.DefaultNibbleIncrement : s1 / 4.0;
      if (n.NibblePitch < 0.1) n.NibblePitch = 0.1;
      if (n.NibblePitch > 6) n.NibblePitch = 6;
      if (n.NibblePitch > s1 / 1.5) n.NibblePitch = s1 / 1.5;
      n.NibbleMode = kNibbleByPitch;
      // A round tool that fills an inside arc punches it in one hit.
      if (n.ArcSide == -1 && static_cast<float>(n.ArcRadius) == s1 / 2.0f) {
        n.NibbleMode = kNibbleByHits;
        OneHit(n, events);
      }
    } else if (l == "B" || l == "C" || l == "D" || l == "E") {
      if (n.AngleSource == 1 || n.AngleSource == 2) {
        n.NibblePitch = std::max((n.AngleSource == 1 ? s1 : s2) / 4.0, 0.1);
        n.NibbleMode = kNibbleByPitch;
      }
    } else if (l == "F") {
      if (n.AngleSource == 1) {
        n.NibblePitch = std::max(s1 / 4.0, 0.1);
        n.NibbleMode = kNibbleByPitch;
      }
    }
    if (n.NibblePitch == 0) n.NibbleMode = kNibbleNone;
  }

  // The one value given sets the mode.
  if (n.HitCount <= 0 && n.NibblePitch != 0 && n.AngularPitch == 0) n.NibbleMode = kNibbleByPitch;
  else if (n.HitCount > 0 && n.NibblePitch == 0 && n.AngularPitch == 0) n.NibbleMode = kNibbleByHits;
  else if (n.HitCount <= 0 && n.NibblePitch == 0 && n.AngularPitch != 0) n.NibbleMode = kNibbleByAngle;

  // The radius of the tool's centre turns lengths along the arc into angles.
  const double r = n.ArcSide < 0   ? n.ArcRadius - n.ToolWidthAcrossArc / 2.0
                   : n.ArcSide > 0 ? n.ArcRadius + n.ToolWidthAcrossArc / 2.0
                                   : n.ArcRadius;
  if (n.EndComp) {
    double e = std::abs(360.0 * n.ToolLengthAlongArc / (2.0 * kPi * r));
    const double taken = 2.0 * kPi * r * e / 360.0;
    if (n.SweepAngle < 0) e = -e;
    if (!std::isfinite(e) || !std::isfinite(taken) || std::abs(e) > std::abs(n.SweepAngle) ||
        std::abs(taken) > std::abs(length)) {
      Untick(n, events);
    } else {
      s -= e;
      length -= taken;
    }
  }
  TakeTag(n.StartTag, 1, r, s, length, events);
  TakeTag(n.EndTag, 2, r, s, length, events);
  n.NibblingLength = length;
  n.NibblingSweep = s;

  switch (n.NibbleMode) {
    case kNibbleByPitch: {
      if (n.NibblePitch > length) n.NibblePitch = length;
      const double hits = core::RoundHalfEven(length / n.NibblePitch) + 1;
      if (!Count(hits, n)) {
        OneHit(n, events);
      } else {
        n.AngularPitch = core::RoundTo(s / (n.HitCount - 1), 3);
      }
      break;
    }
    case kNibbleByHits:
      if (n.ArcSide >= 0 && n.HitCount < 2) n.HitCount = 2;
      if (n.HitCount >= 2) {
        n.AngularPitch = core::RoundTo(s / (n.HitCount - 1), 3);
        n.NibblePitch = core::RoundTo(length / (n.HitCount - 1), 4);
      } else {
        OneHit(n, events);
      }
      break;
    case kNibbleByAngle: {
      const double hits = RowStepsKeepingPitch(std::abs(s), std::abs(n.AngularPitch), 3) + 1;
      if (!Count(hits, n)) {
        OneHit(n, events);
      } else {
        n.NibblePitch = core::RoundTo(length / (n.HitCount - 1), 4);
        n.AngularPitch = core::RoundTo(s / (n.HitCount - 1), 3);
      }
      break;
    }
    default:
      n.NibblePitch = 0;
      n.HitCount = 0;
      n.AngularPitch = 0;
      break;
  }

  if (n.Letter == "M" && AlignedOutsideQuarter(n.ArcSide, n.StartAngle, n.SweepAngle)) {
    n.HitCount = 1;
    n.AngularPitch = 0;
  }
}
