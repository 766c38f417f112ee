#pragma once
// A tool's second size: the width of a rectangle, obround or D-shape, and for
// a round ("A") or square ("B") tool its diameter or side once more. A
// library written elsewhere may hold 0 there for those two letters; their
// first size is then taken. Every reader of a tool's second size calls this,
// so a round or square tool behaves alike whichever way its library holds it.

#include <string_view>

#include "core/EntityRecord.h"
#include "core/ToolLibrary.h"

namespace core {

float SecondToolSize(std::string_view letter, const OneBased<float, 4>& sizes);
inline float SecondToolSize(const ToolingBlock& tool) { return SecondToolSize(tool.Letter.Trimmed(), tool.Sizes); }
inline float SecondToolSize(const ToolRecord& record) { return SecondToolSize(record.Letter.Trimmed(), record.Sizes); }

// The same four tool sizes, a round or square tool's second size taken as above.
bool SameToolSizes(std::string_view letter, const OneBased<float, 4>& a, const OneBased<float, 4>& b);

}  // namespace core
