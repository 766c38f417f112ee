// Decimal rounding: to n places, an exact half going to the even neighbour.
// Ties are decided on the exact binary value as held, not on a rounded
// product: 2.675 held as a double lies just below the half, so it rounds to
// 2.67 at 2 places, while 0.125 is exact and rounds to 0.12.
#pragma once

#include <cmath>
#include <cstdint>

namespace core {

namespace detail {

inline constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Decides whether value x 10^decimals may lie at or near a half, where the
// rounded product could give the wrong neighbour; returns the rounded integer
// when the decision is safe from the product alone.
[[gnu::always_inline]] inline bool FastRound(double value, double scale, double& rounded) {
  const double y = value * scale;
  const double ay = std::fabs(y);
  if (!(ay < 4503599627370496.0)) return false;  // 2^52: no fraction left in the product
  const double whole = std::floor(ay), frac = ay - whole;
  // The product carries at most half an ulp of error; keep a wide margin.
  const double margin = ay * 1e-14 + 1e-300;
  if (std::fabs(frac - 0.5) <= margin) return false;
  // Not near a half: the nearest integer is the whole part or the one
  // above it, with the product's sign (a zero keeps it), the very number
  // the library's nearest-integer call gives, without the call.
  rounded = std::copysign(whole + static_cast<double>(frac > 0.5), y);
  return true;
}

// RoundTo for what the quick path below leaves: no finite value, a count
// of places out of 1 to 15, a product at or near a half.
double RoundToOther(double value, int decimals);

}  // namespace detail

// The value rounded to decimals places (0 to 15); a negative count is
// taken as 0. The result is the double nearest to the rounded decimal.
// Its usual case is worked out where it is called (most calls give the
// places as a constant): a product of the value and the power of ten far
// from a half.
inline double RoundTo(double value, int decimals) {
  if (decimals >= 1 && decimals <= 15) {
    const double scale = detail::kPow10[decimals];
    double k;
    // k and 10^n are exact, so the quotient is the nearest double. A value
    // that is not finite fails the quick path.
    if (detail::FastRound(value, scale, k)) return k / scale;
  }
  return detail::RoundToOther(value, decimals);
}
// A float keeps its width: ties are decided on the float's own value and the
// result is the float nearest to the rounded decimal.
float RoundTo(float value, int decimals);

// Nearest integer, an exact half to the even one (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double value);

// A number turned into a 16-bit count: truncated toward zero and kept within
// lo to hi; NaN gives lo. Used wherever a computed count is stored.
std::int16_t ClampToInt16(double value, std::int16_t lo = 1, std::int16_t hi = 32767);

}  // namespace core
