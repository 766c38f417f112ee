#include "input/PatternRules.h"

#include <cmath>
#include <functional>

namespace {

long long Fix(double v) { return static_cast<long long>(std::trunc(v)); }

// Assigns a count unless it is already that value (the rows that set a
// value "only if it differs").
void HitsIfDiffers(PatternValues& v, long long n) {
  if (v.Hits != n) v.SetHits(n);
}

double Gaps(long long hits, bool fullCircle) { return static_cast<double>(fullCircle ? hits : hits - 1); }

// The rows shared by the length (or sweep), pitch and hits of a pattern.
// `gaps` is the number of pitches in the length for a count (one less than
// the count, or the count itself around a full circle); `hitsFromLength`
// works the count out of length and pitch.

void LengthLeft(PatternValues& v, bool pitchNewerThanHits, bool fullCircle,
                const std::function<void()>& hitsFromLength) {
  const double l = v.Length, p = v.Pitch;
  const long long n = v.Hits;
  if (l == 0.0) {
    HitsIfDiffers(v, 1);
    if (p != 0.0) v.SetPitch(0.0);
  } else if (n >= 2) {
    if (p != 0.0 && pitchNewerThanHits)
      hitsFromLength();
    else
      v.SetPitch(l / Gaps(n, fullCircle));
  } else if (p != 0.0) {
    hitsFromLength();
  }
}

void PitchLeft(PatternValues& v, bool lengthNewerThanHits, const std::function<void()>& hitsFromLength) {
  const double l = v.Length, p = v.Pitch;
  const long long n = v.Hits;
  if (p == 0.0) {
    HitsIfDiffers(v, 1);
    if (l != 0.0) v.SetLength(0.0);
  } else if (n >= 2) {
    if (l != 0.0 && lengthNewerThanHits)
      hitsFromLength();
    else
      v.SetLength(p * static_cast<double>(n - 1));
  } else if (l != 0.0) {
    hitsFromLength();
  }
}

// With one hit the length and the pitch are made equal; with more, the
// one changed less recently follows from the other.
void HitsLeft(PatternValues& v, bool lengthNewerThanPitch, bool fullCircle) {
  const double l = v.Length, p = v.Pitch;
  if (v.Hits == 0) v.SetHits(1);
  const long long n = v.Hits;
  if (n <= 1) {
    if (l != 0.0 && p != 0.0) {
      if (lengthNewerThanPitch)
        v.SetPitch(l);
      else
        v.SetLength(p);
    }
  } else if (l != 0.0 && p != 0.0) {
    if (lengthNewerThanPitch)
      v.SetPitch(l / Gaps(n, fullCircle));
    else
      v.SetLength(p * static_cast<double>(n - 1));
  } else if (p != 0.0) {
    v.SetLength(p * static_cast<double>(n - 1));
  } else if (l != 0.0) {
    v.SetPitch(l / Gaps(n, fullCircle));
  }
}

}  // namespace

long long HitsRoundedHalfUp(double ratio) {
  const double r = std::fabs(ratio);
  const double whole = std::floor(r);
  return static_cast<long long>(whole) + (r - whole >= 0.5 ? 2 : 1);
}

// On the ratio's size: a negative length runs the same hits the other way.
long long HitsRefitted(double ratio) {
  const double r = std::fabs(ratio);
  long long n = Fix(r) + 1;
  if (r - std::floor(r) >= 0.5) ++n;
  return n;
}

long long HitsTruncated(double ratio) { return Fix(std::fabs(ratio)) + 1; }

long long HitsFullCircle(double ratio) { return Fix(std::fabs(ratio)); }

long long HitsRoundedHalfEven(double ratio) { return static_cast<long long>(std::nearbyint(ratio)) + 1; }

bool EditOrderList::Newer(int a, int b) const { return FindEditOrder(*this, a) < FindEditOrder(*this, b); }

void PushEditOrder(EditOrderList& list, int box) {
  for (std::size_t k = list.Slots.size() - 1; k > 0; --k) list.Slots[k] = list.Slots[k - 1];
  list.Slots[0] = static_cast<std::int16_t>(box);
}

int FindEditOrder(const EditOrderList& list, int box) {
  for (std::size_t k = 0; k < list.Slots.size(); ++k)
    if (list.Slots[k] == box) return static_cast<int>(k) + 1;
  return 25;
}

void RecomputeCartesianLine(PatternBox left, PatternValues& v, const EditOrderList& order) {
  const double l = v.Length;
  auto count = [&] {
    v.SetHits(HitsRoundedHalfUp(l / v.Pitch));
    if (v.Hits >= 2) v.SetPitch(l / static_cast<double>(v.Hits - 1));
  };
  switch (left) {
    case PatternBox::Other:
      if (l == 0.0) break;
      if (v.Hits >= 2) {
        // On a tie (neither in the list) the count wins.
        if (v.Pitch != 0.0 && order.Newer(5, 6))
          count();
        else
          v.SetPitch(l / static_cast<double>(v.Hits - 1));
      } else if (v.Pitch != 0.0) {
        count();
      }
      break;
    case PatternBox::Pitch:
      if (l != 0.0 && v.Pitch != 0.0) {
        count();
        if (v.Hits < 2) {
          v.SetPitch(0.0);
          v.SetHits(0);
        }
      }
      break;
    case PatternBox::Hits:
      if (v.Hits >= 2 && l != 0.0) {
        v.SetPitch(l / static_cast<double>(v.Hits - 1));
      } else {
        v.SetPitch(0.0);
        v.SetHits(0);
      }
      break;
    case PatternBox::Length:
      break;
  }
  if (v.HitsOverflow()) return;
  // Closing rule: two ends at least, a pitch within the length.
  if (l == 0.0) {
    v.SetPitch(0.0);
    v.SetHits(0);
  } else if (v.Pitch > l || v.Pitch <= 0.0 || v.Hits < 2) {
    v.SetPitch(l);
    v.SetHits(2);
  }
}

void RecomputePolarLine(PatternBox left, PatternValues& v, const EditOrderList& order, bool refit) {
  auto hitsFromLengthAndPitch = [&] {
    v.SetHits(refit ? HitsRefitted(v.Length / v.Pitch) : HitsRoundedHalfUp(v.Length / v.Pitch));
    if (v.Hits > 1) v.SetPitch(v.Length / static_cast<double>(v.Hits - 1));
  };
  if (left == PatternBox::Length) LengthLeft(v, order.Newer(4, 5), false, hitsFromLengthAndPitch);
  if (left == PatternBox::Pitch) PitchLeft(v, order.Newer(3, 5), hitsFromLengthAndPitch);
  if (left == PatternBox::Hits) HitsLeft(v, order.Newer(3, 4), false);
}

void RecomputeGridAxis(PatternBox left, PatternValues& v, const EditOrderList& order, int lengthBox,
                       int pitchBox, int hitsBox) {
  auto derive = [&] { v.SetHits(HitsTruncated(v.Length / v.Pitch)); };
  if (left == PatternBox::Length) LengthLeft(v, order.Newer(pitchBox, hitsBox), false, derive);
  if (left == PatternBox::Pitch) PitchLeft(v, order.Newer(lengthBox, hitsBox), derive);
  if (left == PatternBox::Hits) HitsLeft(v, order.Newer(lengthBox, pitchBox), false);
}

void RecomputeArc(PatternBox left, PatternValues& v, const EditOrderList& order) {
  if (left == PatternBox::Length && std::fabs(v.Length) > 360.0) v.SetLength(std::copysign(360.0, v.Length));
  const bool full = std::fabs(v.Length) == 360.0;
  auto hitsFromSweep = [&] {
    v.SetHits(full ? HitsFullCircle(v.Length / v.Pitch) : HitsTruncated(v.Length / v.Pitch));
  };
  if (left == PatternBox::Length) LengthLeft(v, order.Newer(6, 7), full, hitsFromSweep);
  if (left == PatternBox::Pitch) PitchLeft(v, order.Newer(5, 7), hitsFromSweep);
  if (left == PatternBox::Hits) HitsLeft(v, order.Newer(5, 6), full);
}
