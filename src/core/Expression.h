// The expression evaluator of the numeric boxes. Function calls are replaced
// by the text of their values, then parenthesised groups are worked innermost
// first and replaced by their value texts; each group is worked strictly left
// to right with no precedence ("2+3*4" is 20).
#pragma once

#include <optional>
#include <string_view>

namespace core {

// The value of text, or empty when it holds no number or the evaluation
// fails; callers use an empty result as 0 (value_or(0)). Unbalanced
// parentheses, a division by zero and an operation with no finite result set
// HelperFlags.CancelFlag to -1; the evaluator never clears it, so a caller that
// needs to know whether this evaluation failed clears it before the call.
std::optional<double> EvaluateExpression(std::string_view text);

}  // namespace core
