#include "core/Expression.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"

namespace core {

namespace {

constexpr std::size_t kMaxTextLength = 32767;

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void SetCancel() { HelperFlags.CancelFlag = -1; }

// The longest leading part of the buffer that reads as a decimal number:
// "1.2.3" is 1.2, "-.5" is -0.5, "-" and "." are 0.
double BufferValue(const std::string& b) {
  std::size_t i = 0;
  std::string t;
  if (i < b.size() && b[i] == '-') t += b[i++];
  bool digits = false;
  while (i < b.size() && IsDigit(b[i])) { t += b[i++]; digits = true; }
  if (i < b.size() && b[i] == '.') {
    t += b[i++];
    while (i < b.size() && IsDigit(b[i])) { t += b[i++]; digits = true; }
  }
  if (!digits) return 0;
  return std::strtod(t.c_str(), nullptr);
}

double ApplyFunction(const std::string& name, double x) {
  if (name == "SIN") return std::sin(DegreesToRadians(x));
  if (name == "COS") return std::cos(DegreesToRadians(x));
  if (name == "TAN") return std::tan(DegreesToRadians(x));
  if (name == "ASN") return ArcSine(x);
  if (name == "ACS") return ArcCosine(x);
  if (name == "ATN") return std::atan(x);
  if (name == "RND") return RoundHalfEven(x);
  if (name == "INT") return std::trunc(x);
  if (name == "ABS") return std::fabs(x);
  if (name == "SQR") return std::sqrt(std::fabs(x));
  return x;
}

// Stage 1: functions replaced by their value texts, everything that is not
// a digit, point, operator or parenthesis dropped.
std::string ReplaceFunctions(std::string_view in) {
  std::string work;
  const std::size_t n = in.size();
  std::size_t i = 0;
  while (i < n) {
    const char c = Upper(in[i]);
    if (IsDigit(c) || std::string_view(".+-*/()^").find(c) != std::string_view::npos) {
      work += c;
      ++i;
      continue;
    }
    if (std::string_view("SCTARI").find(c) == std::string_view::npos) {
      ++i;
      continue;
    }
    std::string name;
    for (std::size_t k = i; k < i + 3 && k < n; ++k) name += Upper(in[k]);
    // Argument scan: an unparenthesised argument runs over digits and
    // operators; a parenthesised one ends at its matching ")".
    std::string arg;
    int opens = 0, closes = 0;
    std::size_t j = i + 3;
    while (j < n) {
      const char d = Upper(in[j]);
      if (IsDigit(d) || std::string_view(".+-*/^").find(d) != std::string_view::npos) {
        arg += d;
        ++j;
      } else if (d == '(') {
        if (!arg.empty() && opens == closes) break;
        arg += d;
        ++opens;
        ++j;
      } else if (d == ')') {
        arg += d;
        ++closes;
        ++j;
        if (closes == opens) break;
      } else {
        if (opens == closes) break;
        ++j;  // letters and blanks inside the parentheses are skipped
      }
    }
    const double x = EvaluateExpression(arg).value_or(0.0);
    const double value = RoundTo(ApplyFunction(name, x), 5);
    work += FormatValue(value, -1);
    i = j < n ? j : n;  // reading goes on with the first character after the argument
  }
  return work;
}

struct Slots {
  std::optional<double> operand[3];  // [1] and [2]
  char op[3] = {0, 0, 0};            // [1] and [2]; 0 = empty
};

// One group, from start, worked left to right. Returns false when the
// evaluation ends in failure (division by zero or no finite result).
bool EvaluateGroup(const std::string& work, std::size_t start, Slots& s) {
  int m = 0;
  std::string buffer;
  bool inNumber = false, numberLast = false, stop = false;
  for (std::size_t idx = start; idx < work.size(); ++idx) {
    const char c = work[idx];
    if (IsDigit(c) || c == '.') {
      buffer += c;
      inNumber = numberLast = true;
    } else if (c == '-' && !numberLast) {
      buffer += c;  // a sign of the number that follows
      inNumber = numberLast = true;
    } else if (c == '+' || c == '*' || c == '/' || c == '^' || c == '-') {
      inNumber = false;
      s.op[m + 1] = c;
      numberLast = false;
    } else {
      inNumber = false;
      stop = true;
    }
    if (idx + 1 == work.size()) inNumber = false;
    if (!buffer.empty() && !inNumber) {
      ++m;
      s.operand[m] = BufferValue(buffer);
      buffer.clear();
    }
    if (m == 2) {
      const double a = s.operand[1].value_or(0.0), b = s.operand[2].value_or(0.0);
      double r = a;
      switch (s.op[1]) {
        case '*': r = a * b; break;
        case '/':
          if (b == 0) return false;
          r = a / b;
          break;
        case '+': r = a + b; break;
        case '-': r = a - b; break;
        case '^': r = std::pow(a, b); break;
        default: break;  // an empty slot leaves operand 1 as it is
      }
      // A negative base to a fractional power, 0 to a negative power or an
      // overflow fail like a division by zero.
      if (!std::isfinite(r)) return false;
      s.operand[1] = r;
      s.op[1] = s.op[2];
      s.op[2] = 0;
      m = 1;
    }
    if (stop) break;
  }
  return true;
}

}  // namespace

std::optional<double> EvaluateExpression(std::string_view text) {
  if (text.size() > kMaxTextLength) text = text.substr(0, kMaxTextLength);
  std::string work = ReplaceFunctions(text);
  Slots s;
  for (;;) {
    std::size_t opens = 0, closes = 0, p = std::string::npos;
    for (std::size_t k = 0; k < work.size(); ++k) {
      if (work[k] == '(') {
        ++opens;
        p = k;
      } else if (work[k] == ')') {
        ++closes;
      }
    }
    if (opens != closes) {
      SetCancel();
      return std::nullopt;
    }
    std::string head, tail;
    std::size_t start = 0;
    const bool group = p != std::string::npos;
    if (group) {
      head = work.substr(0, p);
      const auto q = work.find(')', p);
      tail = q == std::string::npos ? work : work.substr(q + 1);
      start = p + 1;
    }
    if (!EvaluateGroup(work, start, s)) {
      SetCancel();
      return std::nullopt;
    }
    if (!group) return s.operand[1];
    std::string t = FormatValue(s.operand[1], -1);
    if (t.find('E') != std::string::npos || t.find('D') != std::string::npos)
      t = FormatValue(RoundTo(s.operand[1].value_or(0.0), 5), -1);
    work = head + t + tail;
  }
}

}  // namespace core
