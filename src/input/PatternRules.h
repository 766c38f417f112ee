#pragma once
// The rules of the punch pattern dialogs that do not depend on a dialog:
// the hit counts, the edit-order list, and the recomputation that keeps a
// pattern's length (or sweep), pitch and number of hits consistent when a
// changed box is left. The dialogs (PatternForms.cpp) read their boxes,
// call these and write back what was assigned.
//
// The hit counts differ between the patterns on purpose; each rule is one
// helper here. A count is returned unbounded (a 64-bit integer): whoever
// stores one refuses a count above kMaxHits with its dialog's message
// instead of wrapping it.

#include <array>
#include <cstdint>

constexpr long long kMaxHits = 32767;

// 1 + |ratio| rounded to a whole number, a half going up (2.5 gives 4): the
// cartesian line patterns and the main window's polar line pattern.
long long HitsRoundedHalfUp(double ratio);
// The tooling window's polar line pattern when it refits: Fix(ratio) + 1,
// plus 1 more when |ratio - Int(ratio)| >= 0.5 (Fix truncates toward zero,
// Int rounds toward minus infinity; a negative ratio stays negative).
long long HitsRefitted(double ratio);
// 1 + Fix(|ratio|): the grid patterns, and the arc patterns short of a full
// circle. A full circle has no extra hit: Fix(|ratio|).
long long HitsTruncated(double ratio);
long long HitsFullCircle(double ratio);
// The patterns made from picked punches: ratio rounded half to even, plus 1.
long long HitsRoundedHalfEven(double ratio);

// The last 24 box changes of a dialog, the most recent first (0 no box).
// One box may stand at several places.
struct EditOrderList {
  std::array<std::int16_t, 24> Slots{};

  // Whether box a was changed more recently than box b (strictly: two boxes
  // absent from the list are equally old).
  bool Newer(int a, int b) const;
  void Reset() { Slots.fill(0); }
};

// Puts the box at the front (the oldest entry drops out).
void PushEditOrder(EditOrderList& list, int box);
// The first place (1 to 24) of the box, 25 when it is not in the list.
int FindEditOrder(const EditOrderList& list, int box);

// The three dependent values of a pattern axis as the recomputation sees
// them (display units, degrees for the arc) and what it assigned.
struct PatternValues {
  double Length = 0.0;  // the length, or the arc's sweep
  double Pitch = 0.0;
  long long Hits = 0;   // |value| truncated toward zero
  bool LengthSet = false;
  bool PitchSet = false;
  bool HitsSet = false;

  void SetLength(double v) { Length = v; LengthSet = true; }
  void SetPitch(double v) { Pitch = v; PitchSet = true; }
  void SetHits(long long v) { Hits = v; HitsSet = true; }
  // An assigned count beyond kMaxHits: the dialog refuses it.
  bool HitsOverflow() const { return HitsSet && (Hits > kMaxHits || Hits < -kMaxHits); }
};

// Which of the pattern's values the box left is.
enum class PatternBox { Other, Length, Pitch, Hits };

// The cartesian line pattern (both windows). The length follows from the
// start and finish boxes (Other); the pitch is box 5, the hits box 6 of the
// list. The closing rule leaves at least 2 hits and a pitch in (0, length]
// whenever the length is not 0, pitch and hits 0 when it is.
void RecomputeCartesianLine(PatternBox left, PatternValues& v, const EditOrderList& order);
// The polar line pattern: length box 3, pitch 4, hits 5. `refit` is the
// tooling window's count rule (HitsRefitted), else HitsRoundedHalfUp.
void RecomputePolarLine(PatternBox left, PatternValues& v, const EditOrderList& order, bool refit);
// One axis of a grid pattern, with the list numbers of its three boxes.
void RecomputeGridAxis(PatternBox left, PatternValues& v, const EditOrderList& order, int lengthBox,
                       int pitchBox, int hitsBox);
// The arc pattern: sweep box 5 (Length), angular pitch 6, hits 7. A sweep
// beyond 360 degrees left is limited first; a full circle (|sweep| 360)
// divides the circle into as many gaps as hits.
void RecomputeArc(PatternBox left, PatternValues& v, const EditOrderList& order);
