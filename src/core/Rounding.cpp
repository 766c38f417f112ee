#include "core/Rounding.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace core {

namespace {

using detail::FastRound;
using detail::kPow10;

// The correctly rounded decimal text of the exact value: the C library's
// fixed-point conversion works on the exact binary value and, under the
// default rounding mode, sends an exact half to the even digit.
void ExactText(double value, int decimals, char* buf, int size) {
  std::snprintf(buf, static_cast<std::size_t>(size), "%.*f", decimals, value);
}

// The decimal rounding of a value FastRound could not decide, from its
// exact text (kept apart, so the frequent path needs no room for the
// text).
[[gnu::noinline]] double RoundedFromText(double value, int decimals) {
  char buf[400];
  ExactText(value, decimals, buf, sizeof buf);
  return std::strtod(buf, nullptr);
}

}  // namespace

double RoundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  const double r = std::nearbyint(value);  // default mode: ties to even
  return r;
}

double detail::RoundToOther(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  if (decimals < 0) decimals = 0;
  if (decimals > 15) decimals = 15;
  if (decimals == 0) return RoundHalfEven(value);
  const double scale = kPow10[decimals];
  double k;
  if (FastRound(value, scale, k)) {
    const double r = k / scale;  // k and 10^n are exact, so this is the nearest double
    return r;
  }
  return RoundedFromText(value, decimals);
}

float RoundTo(float value, int decimals) {
  const double v = value;  // exact
  if (!std::isfinite(v)) return value;
  if (decimals < 0) decimals = 0;
  if (decimals > 15) decimals = 15;
  const double scale = kPow10[decimals];
  double k;
  if (decimals == 0) {
    return static_cast<float>(RoundHalfEven(v));
  }
  if (FastRound(v, scale, k)) {
    const double d = k / scale;
    const float f = static_cast<float>(d);
    // Going through the double could round twice only when the double lies
    // exactly halfway between two floats; then convert the decimal directly.
    const float other = std::nextafter(f, static_cast<double>(f) < d ? INFINITY : -INFINITY);
    if (static_cast<double>(f) == d || std::fabs(static_cast<double>(f) - d) != std::fabs(static_cast<double>(other) - d))
      return f;
  }
  char buf[400];
  ExactText(v, decimals, buf, sizeof buf);
  return std::strtof(buf, nullptr);
}

std::int16_t ClampToInt16(double value, std::int16_t lo, std::int16_t hi) {
  if (std::isnan(value)) return lo;
  const double t = std::trunc(value);
  if (t <= lo) return lo;
  if (t >= hi) return hi;
  return static_cast<std::int16_t>(t);
}

}  // namespace core
