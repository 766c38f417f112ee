// Decimal rounding: to n places, an exact half going to the even neighbour.
// Ties are decided on the exact binary value as held, not on a rounded
// product: 2.675 held as a double lies just below the half, so it rounds to
// 2.67 at 2 places, while 0.125 is exact and rounds to 0.12.
#pragma once

#include <cstdint>

namespace core {

// The value rounded to decimals places (0 to 15); a negative count is
// taken as 0. The result is the double nearest to the rounded decimal.
double RoundTo(double value, int decimals);
// A float keeps its width: ties are decided on the float's own value and the
// result is the float nearest to the rounded decimal.
float RoundTo(float value, int decimals);

// Nearest integer, an exact half to the even one (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double value);

// A number turned into a 16-bit count: truncated toward zero and kept within
// lo to hi; NaN gives lo. Used wherever a computed count is stored.
std::int16_t ClampToInt16(double value, std::int16_t lo = 1, std::int16_t hi = 32767);

}  // namespace core
