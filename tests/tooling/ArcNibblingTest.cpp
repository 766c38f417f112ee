// The row of hits of a nibbled arc, windowless: the worked cases, the
// invariants over random arcs, and the rows that cannot be divided.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/Rounding.h"
#include "tooling/ArcNibbling.h"

namespace {

// An arc of radius 50 sweeping 90 degrees from 0, nibbled by a 10 mm round
// tool on the given side.
ArcNibbling RoundToolArc(std::int16_t side) {
  ArcNibbling n;
  n.ArcRadius = 50;
  n.SweepAngle = 90;
  n.ArcSide = side;
  n.Letter = "A";
  n.SelectedSizes[1] = 10;
  n.AngleSource = 1;
  n.ToolLengthAlongArc = 10;
  return n;
}

TEST(ArcNibbling, DefaultPitchOfARoundToolOnEachSide) {
  struct Case {
    std::int16_t Side;
    double EffectiveRadius;
    std::int16_t Hits;
    double AngularPitch;
  } cases[] = {{1, 55, 36, 2.571}, {-1, 45, 29, 3.214}, {0, 50, 32, 2.903}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Side);
    ArcNibbling n = RoundToolArc(c.Side);
    ComputeArcNibbling(n);
    EXPECT_EQ(n.EffectiveRadius, c.EffectiveRadius);
    EXPECT_EQ(n.NibblePitch, 2.5);
    EXPECT_EQ(n.NibbleMode, kNibbleByPitch);
    EXPECT_EQ(n.HitCount, c.Hits);
    EXPECT_EQ(n.AngularPitch, c.AngularPitch);
  }
}

// A round tool not yet placed on a station (nothing said of how it lies)
// is worked out on the path of its centre all the same.
TEST(ArcNibbling, ARoundToolFollowsItsPathBeforeItsStation) {
  for (const std::int16_t side : {1, -1, 0}) {
    SCOPED_TRACE(side);
    ArcNibbling placed = RoundToolArc(side);
    ArcNibbling unplaced = placed;
    unplaced.AngleSource = 0;
    unplaced.ToolLengthAlongArc = unplaced.ToolWidthAcrossArc = 0;
    placed.ToolWidthAcrossArc = 10;
    placed.StartTag = unplaced.StartTag = 3;
    ComputeArcNibbling(placed);
    ComputeArcNibbling(unplaced);
    EXPECT_EQ(unplaced.EffectiveRadius, placed.EffectiveRadius);
    EXPECT_EQ(unplaced.NibblePitch, placed.NibblePitch);
    EXPECT_EQ(unplaced.HitCount, placed.HitCount);
    EXPECT_EQ(unplaced.AngularPitch, placed.AngularPitch);
    EXPECT_EQ(unplaced.AngleSource, 1);
  }
}

TEST(ArcNibbling, TheValueGivenLastDecidesTheOtherTwo) {
  ArcNibbling n = RoundToolArc(1);
  n.HitCount = 10;
  n.NibbleMode = kNibbleByHits;
  n.NibblePitch = 2.5;
  ComputeArcNibbling(n);
  EXPECT_EQ(n.AngularPitch, 10);
  EXPECT_EQ(n.NibblePitch, 9.5993);

  // An angular pitch of 7 is replaced by the one that divides the sweep.
  n.AngularPitch = 7;
  n.NibbleMode = kNibbleByAngle;
  ComputeArcNibbling(n);
  EXPECT_EQ(n.HitCount, 13);
  EXPECT_EQ(n.AngularPitch, 7.5);
  EXPECT_EQ(n.NibblePitch, 7.1995);
}

TEST(ArcNibbling, DefaultPitchLimitsOfRoundTools) {
  struct Case {
    float Diameter;
    double Increment;
    double Pitch;
  } cases[] = {
      {30, 0, 6},        // 7.5 limited to 6
      {0.3f, 0, 0.1},    // 0.075 raised to 0.1
      {0.12f, 0, 0.08},  // raised to 0.1, then lowered to a diameter / 1.5
      {4.5f, 3, 3},      // the drawing's increment
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Diameter);
    ArcNibbling n = RoundToolArc(0);
    n.SelectedSizes[1] = c.Diameter;
    n.DefaultNibbleIncrement = c.Increment;
    ComputeArcNibbling(n);
    EXPECT_NEAR(n.NibblePitch, c.Pitch, 1e-7);
  }
}

TEST(ArcNibbling, HalfQuotientsGoToTheEvenCount) {
  for (const auto& [quotient, hits] : {std::pair{2.5, 3}, {3.5, 5}}) {
    ArcNibbling n = RoundToolArc(0);
    n.SweepAngle = 360;
    n.ArcRadius = 10;
    ComputeArcNibbling(n);
    const double length = n.NibblingLength;
    n.NibblePitch = length / quotient;
    ASSERT_EQ(length / n.NibblePitch, quotient);
    n.NibbleMode = kNibbleByPitch;
    ComputeArcNibbling(n);
    EXPECT_EQ(n.HitCount, hits) << quotient;
  }
}

TEST(ArcNibbling, EndCompensationAndTagsComeOffTheRow) {
  ArcNibbling n = RoundToolArc(1);
  n.SelectedSizes[1] = 0;  // 10 along the arc, nothing across
  n.EndComp = true;
  n.NibblePitch = 1;
  n.NibbleMode = kNibbleByPitch;
  ComputeArcNibbling(n);
  EXPECT_NEAR(n.SweepAngle - n.NibblingSweep, 11.4592, 1e-4);
  EXPECT_NEAR(n.EffectiveArcLength - n.NibblingLength, 10, 1e-9);

  // A tag longer than the row is dropped; a negative tag lengthens it.
  n = RoundToolArc(1);
  n.StartTag = 100;
  n.EndTag = -5;
  int dropped = 0;
  ArcNibblingEvents events;
  events.TagDropped = [&](int k) { dropped = k; };
  ComputeArcNibbling(n, events);
  EXPECT_EQ(dropped, 1);
  EXPECT_EQ(n.StartTag, 0);
  EXPECT_NEAR(n.NibblingLength, n.EffectiveArcLength + 5, 1e-9);
}

TEST(ArcNibbling, OneHitRows) {
  // A round tool that fills an inside arc.
  ArcNibbling n = RoundToolArc(-1);
  n.SelectedSizes[1] = 100;
  n.EndComp = true;
  bool unticked = false;
  ComputeArcNibbling(n, {[&] { unticked = true; }, {}});
  EXPECT_EQ(n.HitCount, 1);
  EXPECT_EQ(n.NibblePitch, 0);
  EXPECT_EQ(n.AngularPitch, 0);
  EXPECT_FALSE(n.EndComp);
  EXPECT_TRUE(unticked);

  // A cruciform on an aligned outside quarter arc, whatever the mode; the
  // same tool on an arc from 45 degrees is nibbled.
  for (const auto& [start, sweep, hits] : {std::tuple{90.0, -90.0, 1}, {270.4, 90.0, 1}, {45.0, 90.0, 4}}) {
    ArcNibbling c;
    c.ArcRadius = 10;
    c.StartAngle = start;
    c.SweepAngle = sweep;
    c.ArcSide = 1;
    c.Letter = "M";
    c.HitCount = 4;
    c.NibbleMode = kNibbleByHits;
    ComputeArcNibbling(c);
    EXPECT_EQ(c.HitCount, hits) << start;
  }
}

// Rows that would divide by zero stay finite; a row that counts past 16
// bits keeps its count (and its pitch) for Ok to refuse.
TEST(ArcNibbling, RowsThatCannotBeDividedStayFinite) {
  struct Case {
    const char* Why;
    double Radius;
    std::int16_t Side;
    double Pitch;
    std::int16_t Hits;
    double Angle;
    std::int16_t Mode;
    bool EndComp;
    bool Over;  // more hits than a record holds
  } cases[] = {
      {"pitch 0 given", 50, 1, 0, 36, 2.5, kNibbleByPitch, false, false},
      {"no length", 0, 0, 2, 0, 0, kNibbleByPitch, false, false},
      {"angular pitch 0 given", 50, 0, 0, 5, 0, kNibbleByAngle, false, false},
      {"angular pitch beyond the sweep", 50, 0, 0, 0, 200, kNibbleByAngle, false, false},
      {"tool centre on the centre", 5, -1, 1, 0, 0, kNibbleByPitch, true, false},
      {"tiny pitch on a long arc", 100000, 0, 0.0001, 0, 0, kNibbleByPitch, false, true},
      {"tiny angular pitch", 50, 0, 0, 0, 0.0001, kNibbleByAngle, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    ArcNibbling n = RoundToolArc(c.Side);
    n.ArcRadius = c.Radius;
    n.ToolWidthAcrossArc = 10;
    n.NibblePitch = c.Pitch;
    n.HitCount = c.Hits;
    n.AngularPitch = c.Angle;
    n.NibbleMode = c.Mode;
    n.EndComp = c.EndComp;
    ComputeArcNibbling(n);
    EXPECT_TRUE(std::isfinite(n.NibblePitch));
    EXPECT_TRUE(std::isfinite(n.AngularPitch));
    EXPECT_TRUE(std::isfinite(n.NibblingSweep));
    EXPECT_GE(n.HitCount, 1);
    EXPECT_EQ(n.HitCount > kMostArcHits, c.Over);
    if (c.Over && c.Mode == kNibbleByPitch) EXPECT_EQ(n.NibblePitch, c.Pitch);
    if (n.HitCount >= 2) EXPECT_NEAR((n.HitCount - 1) * n.AngularPitch, n.NibblingSweep, 0.0005 * n.HitCount);
  }
}

// Over random arcs, tools, sides and given values: the three values agree
// and the last hit lands on the end of the row.
TEST(ArcNibbling, HitsPitchAndAngularPitchAgreeOverRandomArcs) {
  std::mt19937 random(20240611);
  std::uniform_real_distribution<double> radius(1, 400), sweep(1, 359), tool(1, 40), unit(0, 1);
  for (int trial = 0; trial < 3000; ++trial) {
    ArcNibbling n;
    n.ArcRadius = core::RoundTo(radius(random), 3);
    n.SweepAngle = core::RoundTo(sweep(random), 3) * (unit(random) < 0.5 ? -1 : 1);
    n.StartAngle = core::RoundTo(360 * unit(random), 3);
    n.ArcSide = static_cast<std::int16_t>(static_cast<int>(unit(random) * 3) - 1);
    n.Letter = "A";
    n.SelectedSizes[1] = static_cast<float>(std::min(tool(random), n.ArcRadius * 2));
    n.AngleSource = 1;
    n.ToolLengthAlongArc = n.SelectedSizes[1];
    n.EndComp = unit(random) < 0.3;
    n.StartTag = unit(random) < 0.3 ? core::RoundTo(5 * unit(random), 2) : 0;
    const int mode = static_cast<int>(unit(random) * 4);
    if (mode == 1) n.NibblePitch = 0.1 + 10 * unit(random);
    if (mode == 2) n.HitCount = static_cast<std::int16_t>(1 + 200 * unit(random));
    if (mode == 3) n.AngularPitch = std::copysign(0.5 + 30 * unit(random), n.SweepAngle);
    n.NibbleMode = static_cast<std::int16_t>(mode);
    ComputeArcNibbling(n);
    SCOPED_TRACE(::testing::Message() << "trial " << trial << " radius " << n.ArcRadius << " sweep "
                                      << n.SweepAngle << " side " << n.ArcSide << " mode " << n.NibbleMode);
    ASSERT_GE(n.HitCount, 1);
    if (n.HitCount == 1) {
      EXPECT_EQ(n.NibblePitch, 0);
      EXPECT_EQ(n.AngularPitch, 0);
      continue;
    }
    const double s = n.NibblingSweep, length = n.NibblingLength;
    const int gaps = n.HitCount - 1;
    EXPECT_EQ(n.AngularPitch, core::RoundTo(s / gaps, 3));
    EXPECT_NEAR(gaps * n.AngularPitch, s, 0.0005 * gaps + 1e-9);  // the last hit on the end
    if (n.NibbleMode == kNibbleByPitch) {
      EXPECT_LE(n.NibblePitch, length);
      EXPECT_EQ(n.HitCount, core::RoundHalfEven(length / n.NibblePitch) + 1);
    } else {
      EXPECT_EQ(n.NibblePitch, core::RoundTo(length / gaps, 4));
    }
  }
}

}  // namespace
