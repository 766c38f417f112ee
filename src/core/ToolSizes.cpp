/*
 * Compares tool sizes exactly, without a tolerance, reading a zero second size of "A" or "B" as
 * the first.
 */
#include "core/ToolSizes.h"

namespace core {

float SecondToolSize(std::string_view letter, const OneBased<float, 4>& sizes) {
  if ((letter == "A" || letter == "B") && sizes[2] == 0) return sizes[1];
  return sizes[2];
}

// For "A", 10 and 0 match 10 and 10; for other letters they differ.
bool SameToolSizes(std::string_view letter, const OneBased<float, 4>& a, const OneBased<float, 4>& b) {
  return a[1] == b[1] && SecondToolSize(letter, a) == SecondToolSize(letter, b) && a[3] == b[3] && a[4] == b[4];
}

}  // namespace core
