#include "core/ToolSizes.h"

namespace core {

float SecondToolSize(std::string_view letter, const OneBased<float, 4>& sizes) {
  if ((letter == "A" || letter == "B") && sizes[2] == 0) return sizes[1];
  return sizes[2];
}

}  // namespace core
