#include "core/Helpers.h"

#include <algorithm>
#include <cmath>

#include "core/Rounding.h"
#include "core/Settings.h"

namespace core {

namespace {

const double kDegToRad = kPi / 180;
const double kRadToDeg = 180 / kPi;

double Normalise(double a, double period) {
  // The remainder is exact, and below about 1E16 equal to what the loops
  // give; above that the loops would no longer end.
  // Adding 0.0 turns the -0 of a negative multiple into the +0 the loop gives.
  if (std::fabs(a) >= period) a = std::fmod(a, period) + 0.0;
  while (a < 0) a += period;
  while (a >= period) a -= period;
  return a;
}

}  // namespace

double NormaliseAngle(double angle) { return Normalise(angle, 360); }
double NormaliseAngle180(double angle) { return Normalise(angle, 180); }
double NormaliseAngle90(double angle) { return Normalise(angle, 90); }

double DegreesToRadians(double degrees) { return NormaliseAngle(degrees) * kDegToRad; }
double RadiansToDegrees(double radians) { return radians * kRadToDeg; }

double ArcSine(double x) {
  if (x >= 1) return 2 * std::atan(1.0);
  if (x <= -1) return -2 * std::atan(1.0);
  return std::atan(x / std::sqrt(1 - x * x));
}

double ArcCosine(double x) {
  if (x >= 1) return 0;
  if (x <= -1) return 4 * std::atan(1.0);
  return std::atan(-x / std::sqrt(1 - x * x)) + 2 * std::atan(1.0);
}

namespace {

PolarTurn TurnOfNormalised(double a) {
  const double r = kPi * (a / 180);
  return {std::cos(r), std::sin(r)};
}

// The turns of the whole degrees 0 to 359, worked out once as those of any
// other angle are: a circle's points and most arcs' ends lie at whole
// degrees.
struct WholeDegreeTurns {
  PolarTurn Turn[360];
  WholeDegreeTurns() {
    for (int d = 0; d < 360; ++d) Turn[d] = TurnOfNormalised(d);
  }
};

}  // namespace

PolarTurn PolarTurnOf(double angle) {
  const double a = NormaliseAngle(angle);
  // A -0 keeps its own sign in the sine: it is worked out.
  if (a == std::floor(a) && !std::signbit(a)) {
    static const WholeDegreeTurns whole;
    return whole.Turn[static_cast<int>(a)];
  }
  return TurnOfNormalised(a);
}

void PolarToXY(double length, const PolarTurn& turn, double& x, double& y) {
  x = RoundTo(length * turn.Cos, 6);
  y = RoundTo(length * turn.Sin, 6);
}

void PolarToXY(double length, double angle, double& x, double& y) { PolarToXY(length, PolarTurnOf(angle), x, y); }

namespace {

// The radians PolarToXY turns an angle into.
double PolarRadians(double angle) { return kPi * (NormaliseAngle(angle) / 180); }

// RoundTo(v, 6) of an offset v known only as `near`, to within `error`:
// true, with the rounded value, when every number within `error` of
// `near` rounds to that same value (and RoundTo gives it the same way,
// sign of a zero included). Worked out within each step of a walk (twice
// a corner of every arc drawn as chords) rather than called.
[[gnu::always_inline]] inline bool RoundedSurely(double near, double error, double& rounded) {
  const double y = near * 1e6;
  const double ay = std::fabs(y);
  // The margin holds the error in millionths, the product's own rounding
  // and RoundTo's own margin about a half.
  const double margin = error * 1e6 + ay * 1e-13;
  if (!(ay < 1e15) || !(margin < 0.25)) return false;
  const double whole = std::floor(ay), frac = ay - whole;
  if (std::fabs(frac - 0.5) <= margin) return false;
  // A zero takes its sign from the offset's, which must then be sure too.
  if (frac < 0.5 && whole == 0 && ay <= margin) return false;
  rounded = std::copysign(frac < 0.5 ? whole : whole + 1, y) / 1e6;
  return true;
}

}  // namespace

PolarWalk::PolarWalk(double length, double start, double step)
    : length_(length), start_(PolarRadians(start)), turn_(kPi * (step / 180)), step_(step),
      reach_(std::fabs(start) + 720) {
  // Lengths and angles of every day: the error bound below holds for them.
  plain_ = !(std::isfinite(length) && std::isfinite(start) && std::isfinite(step) && std::fabs(length) < 1e9 &&
             std::fabs(step) <= 360);
  if (plain_) return;
  // The start's turn is PolarToXY's own (of the very radians above).
  const PolarTurn at = PolarTurnOf(start);
  cos_ = at.Cos;
  sin_ = at.Sin;
  turnCos_ = std::cos(turn_);
  turnSin_ = std::sin(turn_);
}

[[gnu::always_inline]] inline bool PolarWalk::Turn(double angle, double& c, double& s, double& error) {
  if (!Rotate(c, s)) return false;
  // How far the angle PolarToXY takes lies from the one turned to (both
  // brought into one turn of the circle).
  double off = (PolarRadians(angle) - start_) - steps_ * turn_;
  for (int k = 0; k < 4 && off > kPi; ++k) off -= 2 * kPi;
  for (int k = 0; k < 4 && off < -kPi; ++k) off += 2 * kPi;
  // Each turn adds at most a few units in the last place of the sine and
  // cosine (about 1E-16 each), the library's own sine and cosine are
  // within one, the offset just found is within a few of 2 pi: a bound
  // several hundred times the worst of these.
  error = std::fabs(length_) * (std::fabs(off) + (steps_ + 16) * 1e-13);
  return true;
}

void PolarWalk::Next(double angle, double& x, double& y) {
  double c = 0, s = 0, error = 0;
  if (Turn(angle, c, s, error) && RoundedSurely(length_ * c, error, x) && RoundedSurely(length_ * s, error, y))
    return;
  PolarToXY(length_, angle, x, y);
}

void XYToPolar(double dx, double dy, double& length, double& angle) {
  const int sx = dx < 0 ? -1 : (dx > 0 ? 1 : 0);
  const int sy = dy < 0 ? -1 : (dy > 0 ? 1 : 0);
  const double ax = std::fabs(dx), ay = std::fabs(dy);
  double a = 0;
  if (sx != 0 && sy != 0) {
    const double t = RadiansToDegrees(std::atan(ay / ax));
    if (sx > 0 && sy > 0) a = t;
    else if (sx < 0 && sy > 0) a = 180 - t;
    else if (sx < 0 && sy < 0) a = 180 + t;
    else a = 360 - t;
  } else if (sx > 0) {
    a = 0;
  } else if (sy > 0) {
    a = 90;
  } else if (sx < 0) {
    a = 180;
  } else if (sy < 0) {
    a = 270;
  }
  length = std::sqrt(ax * ax + ay * ay);
  angle = NormaliseAngle(a);
}

float AddAngles(double a, double b) { return static_cast<float>(NormaliseAngle(a + b)); }

void RotatePoint(double cx, double cy, double& x, double& y, double angle) {
  double length, a, ox, oy;
  XYToPolar(x - cx, y - cy, length, a);
  PolarToXY(length, a + angle, ox, oy);
  x = cx + ox;
  y = cy + oy;
}

void RotatePoint(double cx, double cy, float& x, float& y, double angle) {
  double dx = x, dy = y;
  RotatePoint(cx, cy, dx, dy, angle);
  x = static_cast<float>(dx);
  y = static_cast<float>(dy);
}

void SwapStrings(std::string& a, std::string& b) { a.swap(b); }
void SwapIntegers(std::int16_t& a, std::int16_t& b) { std::swap(a, b); }
void SwapLongs(std::int32_t& a, std::int32_t& b) { std::swap(a, b); }

int ShellGap(int n) { return static_cast<int>(RoundHalfEven(n / 2.0)); }

void SortStrings(std::vector<std::string>& items, int count) { SortVariants(items, count); }

std::string IntegerToText(std::int32_t n) { return std::to_string(n); }

std::string ZeroPad(std::int32_t n, int width) {
  std::string t = IntegerToText(n);
  if (static_cast<int>(t.size()) < width) t.insert(0, static_cast<std::size_t>(width) - t.size(), '0');
  return t;
}

std::string Trim(std::string_view text) {
  std::size_t a = 0, b = text.size();
  while (a < b && text[a] == ' ') ++a;
  while (b > a && text[b - 1] == ' ') --b;
  return std::string(text.substr(a, b - a));
}

std::string TextAfterColon(std::string_view text) {
  const auto p = text.find(':');
  if (p == std::string_view::npos) return Trim(text);
  return Trim(text.substr(p + 1));
}

std::string StripExtension(std::string_view name) {
  const std::string t = Trim(name);
  const auto p = t.rfind('.');
  if (p == std::string::npos) return t;
  return Trim(std::string_view(t).substr(0, p));
}

std::string FileExtension(std::string_view name) {
  const std::string t = Trim(name);
  const int len = static_cast<int>(t.size());
  if (len < 2 || t.find('.') == std::string::npos) return "";
  const int lowest = std::max(2, len - 3);
  for (int pos = len; pos >= lowest; --pos) {  // positions counted from 1
    if (t[static_cast<std::size_t>(pos - 1)] == '.') return t.substr(static_cast<std::size_t>(pos));
  }
  return "";
}

std::string FileNameOfPath(std::string_view path) {
  const std::string t = Trim(path);
  const auto p = t.find_last_of("\\/:");
  if (p == std::string::npos) return t;
  return t.substr(p + 1);
}

bool IsSinglePathComponent(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("\\/:") == std::string_view::npos;
}

std::int16_t IsNonZero(std::int32_t n) { return n != 0 ? std::int16_t{-1} : std::int16_t{0}; }

std::string DateTimeStamp(int year, int month, int day, int hour, int minute, int second) {
  return ZeroPad(year, 4) + ZeroPad(month, 2) + ZeroPad(day, 2) + "." + ZeroPad(hour, 2) +
         ZeroPad(minute, 2) + ZeroPad(second, 2);
}

std::string DateTimeStamp(const std::tm& m) {
  return DateTimeStamp(m.tm_year + 1900, m.tm_mon + 1, m.tm_mday, m.tm_hour, m.tm_min, m.tm_sec);
}

void ClearPoint(PointXY& point) { point = PointXY{}; }
void CopyPoint(const PointXY& source, PointXY& target) { target = source; }

void ClearTurretSelection(ActiveTurretState& record) {
  record.Number = 0;
  record.Description.clear();
}

void CopyTurretSelection(const ActiveTurretState& source, ActiveTurretState& target) {
  target.Number = source.Number;
  target.Description = source.Description;
}

}  // namespace core
