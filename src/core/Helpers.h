// General helpers used everywhere: angle normalisation and conversion, polar
// and cartesian conversion, rotation about a centre, exchanges, Shell sorts,
// and small text helpers for numbers, file names and "label : value" lines.
// Angles are degrees anticlockwise from +X; lengths millimetres; the work is
// done in doubles. Each helper is a pure function of its arguments.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/EntityRecord.h"

struct ActiveTurretState {
  std::int16_t Number = 0;  // 0 = no active turret layout
  std::string Description;
};

namespace core {

// Pi as every conversion of the program takes it (the double nearest to this
// decimal, about 3.1E-15 below the true value).
constexpr double kPi = 3.14159265358979;

// Brought into 0 <= a < 360 (180, 90) by adding or subtracting the period;
// an angle in range comes back untouched. Huge magnitudes, where adding the
// period would no longer change the value, are reduced by a remainder first
// so the call always ends; below about 1E16 the result equals the plain loop.
double NormaliseAngle(double angle);
double NormaliseAngle180(double angle);
double NormaliseAngle90(double angle);

// NormaliseAngle(angle) times pi / 180: 0 <= r < 2 pi.
double DegreesToRadians(double degrees);
// Times 180 / pi, not normalised.
double RadiansToDegrees(double radians);
// atan(x / sqrt(1 - x * x)) and atan(-x / sqrt(1 - x * x)) + 2 atan(1), in
// radians. At |x| >= 1 the ends of the range are given (ArcSine +-pi/2,
// ArcCosine 0 or pi) instead of a division by zero or a NaN.
double ArcSine(double x);
double ArcCosine(double x);

// Offsets of a length along an angle, each rounded to 6 decimals so that
// the noise of the pi constant goes: (10, 90) gives exactly (0, 10).
void PolarToXY(double length, double angle, double& x, double& y);
// The cosine and sine of an angle (degrees) as PolarToXY takes them, for
// offsets of several lengths along one angle.
struct PolarTurn {
  double Cos = 1, Sin = 0;
};
PolarTurn PolarTurnOf(double angle);
// PolarToXY(length, angle) from the turn of the angle: the same numbers.
void PolarToXY(double length, const PolarTurn& turn, double& x, double& y);
// PolarToXY along a run of angles a step apart (the chords of an arc): the
// very numbers PolarToXY gives, each sine and cosine worked out from the
// one before by turning it through the step, where the offset so found
// lies far enough from a rounding boundary of the 6 decimals that the
// small error of the turns cannot change it; elsewhere PolarToXY itself.
class PolarWalk {
 public:
  // A walk from `start` by `step` for `length`.
  PolarWalk(double length, double start, double step);
  // PolarToXY(length, angle), `angle` being the caller's angle one step
  // after the last one given (or after `start` first).
  void Next(double angle, double& x, double& y);
  // The same step without the rounding: the turned offset (x, y) and a
  // bound `error` on how far each of PolarToXY's unrounded numbers lies
  // from it; false, with nothing set, when the walk cannot bound it (then
  // PolarToXY alone gives the offset). A caller takes either Next or this
  // for each step, `angle` being the angle before with the step added.
  bool NextNear(double angle, double& x, double& y, double& error);
  // A bound on every error NextNear gives over the next `steps` steps
  // from here, for a caller that takes one margin for all of them.
  double NearBound(int steps) const;

 private:
  // NextNear's error after `steps` steps, the angles reaching `reach`.
  double NearError(int steps, double reach) const {
    return std::fabs(length_) * ((steps + 16) * 1e-13 + (steps + 2) * 1e-17 * reach);
  }
  // One step's turn: the cosine and sine turned on by the step, false
  // where the walk cannot bound them.
  bool Rotate(double& c, double& s);
  // One step's turn of Next: its cosine and sine and their error bound.
  bool Turn(double angle, double& c, double& s, double& error);
  double length_ = 0, start_ = 0, turn_ = 0;
  double step_ = 0, reach_ = 0;  // the step in degrees; above the largest angle walked to
  double cos_ = 1, sin_ = 0, turnCos_ = 1, turnSin_ = 0;
  int steps_ = 0;
  bool plain_ = true;
};
inline bool PolarWalk::Rotate(double& c, double& s) {
  ++steps_;
  if (plain_ || steps_ > 256) return false;
  c = cos_ * turnCos_ - sin_ * turnSin_;
  s = sin_ * turnCos_ + cos_ * turnSin_;
  cos_ = c;
  sin_ = s;
  return true;
}

inline bool PolarWalk::NextNear(double angle, double& x, double& y, double& error) {
  (void)angle;
  double c = 0, s = 0;
  if (!Rotate(c, s)) return false;
  // The caller's angle is the start with the step added once a step: each
  // addition is off by at most half a unit in the last place of the
  // largest angle so far, which the turn into radians (and into one turn
  // of the circle, exactly) keeps within a few units. A bound well above
  // the angle found that far from the one turned to, and the turns' own
  // error as Next takes it.
  reach_ += std::fabs(step_);
  error = NearError(steps_, reach_);
  x = length_ * c;
  y = length_ * s;
  return true;
}

inline double PolarWalk::NearBound(int steps) const {
  // The error grows with the steps and the reach; the reach summed a step
  // at a time rounds a little apart from the product, which the last
  // factor covers many times over.
  return NearError(steps_ + steps, reach_ + steps * std::fabs(step_)) * (1 + 1e-9);
}

// Length (not rounded) and angle 0 to below 360 of an offset; (0, 0) gives
// 0 and 0. Callers rely on the angle being normalised.
void XYToPolar(double dx, double dy, double& length, double& angle);
// NormaliseAngle(a + b) as a float.
float AddAngles(double a, double b);
// Turns (x, y) about (cx, cy) by angle, anticlockwise for positive angles;
// the offsets from the centre come out rounded to 6 decimals.
void RotatePoint(double cx, double cy, double& x, double& y, double angle);
// The same on float coordinates (record points).
void RotatePoint(double cx, double cy, float& x, float& y, double angle);

void SwapStrings(std::string& a, std::string& b);
template <class T>
void SwapVariants(T& a, T& b) {
  T t = std::move(a);
  a = std::move(b);
  b = std::move(t);
}
void SwapIntegers(std::int16_t& a, std::int16_t& b);
void SwapLongs(std::int32_t& a, std::int32_t& b);

// The gap sequence of the Shell sorts: n / 2 rounded half to even (5 -> 2,
// 7 -> 4, 3 -> 2, 2 -> 1, 1 -> 0).
int ShellGap(int n);
// The gap of a Shell sort's next pass: ShellGap, and always below the gap
// before it, so a sort ends whatever becomes of the half in 1 / 2.
inline int NextShellGap(int gap) { return std::min(ShellGap(gap), gap - 1); }

// Shell sort of items[1] to items[count] ascending (items[0] unused), texts
// by character code. Not stable.
void SortStrings(std::vector<std::string>& items, int count);
template <class T>
void SortVariants(std::vector<T>& items, int count) {
  for (int gap = ShellGap(count); gap > 0; gap = NextShellGap(gap)) {
    for (int i = gap; i <= count - 1; ++i) {
      for (int j = i - gap + 1; j >= 1; j -= gap) {
        if (items[static_cast<std::size_t>(j)] > items[static_cast<std::size_t>(j + gap)])
          SwapVariants(items[static_cast<std::size_t>(j)], items[static_cast<std::size_t>(j + gap)]);
        else
          break;
      }
    }
  }
}

std::string IntegerToText(std::int32_t n);
// IntegerToText(n) padded on the left with "0" to width ("0-5" for -5, 3).
std::string ZeroPad(std::int32_t n, int width);
// Leading and trailing blanks removed (blanks only).
std::string Trim(std::string_view text);
std::string TextAfterColon(std::string_view text);
std::string StripExtension(std::string_view name);
std::string FileExtension(std::string_view name);
std::string FileNameOfPath(std::string_view path);
// True when a name read from a file can stand as one file or folder name in
// its folder: not empty, not "." or "..", and without "\", "/" or a drive
// colon, so that joining it to its folder never leads out of that folder.
bool IsSinglePathComponent(std::string_view name);
std::int16_t IsNonZero(std::int32_t n);
// "yyyymmdd.hhmmss".
std::string DateTimeStamp(const std::tm& moment);
std::string DateTimeStamp(int year, int month, int day, int hour, int minute, int second);

void ClearPoint(PointXY& point);
void CopyPoint(const PointXY& source, PointXY& target);
void ClearTurretSelection(ActiveTurretState& record);
void CopyTurretSelection(const ActiveTurretState& source, ActiveTurretState& target);

}  // namespace core
