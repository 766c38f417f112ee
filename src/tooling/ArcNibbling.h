#pragma once
// The row of hits of a nibbled arc: the nibble pitch (mm along the path of
// the tool), the number of hits and the angular pitch (degrees, with the
// sweep's sign). The value given last (the nibble mode) stays fixed and the
// other two are derived from it, after End Compensation and the
// micro-tags have been taken off the arc:
//
//   ArcNibbling n;                 // the arc, the tool and the given value
//   n.ArcRadius = 50; n.SweepAngle = 90; n.ArcSide = 1; n.Letter = "A";
//   n.SelectedSizes[1] = 10; n.AngleSource = 1;
//   ComputeArcNibbling(n);         // 2.5 mm, 36 hits, 2.571 degrees
//
// Windowless: the arc tooling dialog keeps one of these as its working
// state and shows the three values after each run.

#include <cstdint>
#include <functional>
#include <string>

#include "core/EntityRecord.h"

// Nibble modes: which value was given.
constexpr std::int16_t kNibbleNone = 0;
constexpr std::int16_t kNibbleByPitch = 1;
constexpr std::int16_t kNibbleByHits = 2;
constexpr std::int16_t kNibbleByAngle = 3;

// The most hits a record holds (a 16-bit count). A row worked out or typed
// with more is kept as it is, so that the dialog shows it and its Ok
// refuses it ("Invalid No.of Hits !") instead of changing the pitch.
constexpr std::int32_t kMostArcHits = 32767;

struct ArcNibbling {
  // The arc (mm, degrees) and the side the tool works on: -1 inside, 0 on
  // the line, 1 outside.
  double ArcRadius = 0;
  double StartAngle = 0;
  double SweepAngle = 0;
  std::int16_t ArcSide = 0;
  // The selected tool type ("" none), its four sizes and how it lies on
  // the arc: AngleSource 1 its first size along the arc, 2 its second, 0
  // not square to the arc.
  std::string Letter;
  core::OneBased<float, 4> SelectedSizes{};
  std::int16_t AngleSource = 0;
  double ToolLengthAlongArc = 0;
  double ToolWidthAcrossArc = 0;
  // The drawing's default nibble increment (0 or less: none).
  double DefaultNibbleIncrement = 0;

  // Read and written: End Compensation ticked, the micro-tags (mm), the
  // three values and the mode.
  bool EndComp = false;
  double StartTag = 0;
  double EndTag = 0;
  double NibblePitch = 0;
  std::int32_t HitCount = 0;
  double AngularPitch = 0;
  std::int16_t NibbleMode = kNibbleNone;

  // Written: the path the nibbling length is measured on, and the length
  // and sweep the row of hits spans after End Compensation and the tags.
  double EffectiveRadius = 0;
  double EffectiveArcLength = 0;
  double NibblingLength = 0;
  double NibblingSweep = 0;
};

// What a run changes besides the values: End Compensation unticked (it does
// not fit, or the arc is one hit) and a micro-tag dropped (1 start, 2 end)
// because it does not fit. EndComp and the tag are already cleared when
// these are called.
struct ArcNibblingEvents {
  std::function<void()> EndCompUnticked;
  std::function<void(int tag)> TagDropped;
};

// An outside arc of exactly 90 degrees starting on an axis (the start
// rounded to a whole degree, halves to even): a cruciform cuts it in one
// hit.
bool AlignedOutsideQuarter(std::int16_t side, double startAngle, double sweepAngle);

// The whole steps of a row that spans `span` at most `pitch` apart, rounded
// down (truncation). A pitch this row gave before, span / n rounded to
// `decimals` as a dialog shows and stores it, gives back its n steps, so
// that reopening a tooled entity and pressing Ok keeps its hits.
double RowStepsKeepingPitch(double span, double pitch, int decimals);

// Works the three values out. Every division is guarded: a row that cannot
// be divided is one hit. A count above kMostArcHits is left for Ok to
// refuse; it is held below a billion.
void ComputeArcNibbling(ArcNibbling& n, const ArcNibblingEvents& events = {});
