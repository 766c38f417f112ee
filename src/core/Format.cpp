#include "core/Format.h"

#include <cstdio>

#include "core/Rounding.h"
#include "platform/Dialogs.h"

namespace core {

namespace {

std::string Printed(double value, int digits) {
  if (value == 0) return "0";  // also a negative zero
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*G", digits, value);
  return buf;
}

bool HasNegativeExponent(const std::string& t) {
  return t.find("E-") != std::string::npos || t.find("D-") != std::string::npos;
}

bool HasExponent(const std::string& t) {
  return t.find('E') != std::string::npos || t.find('D') != std::string::npos;
}

// Steps shared by every width once the value is rounded and written.
std::string Finish(std::string t, int decimals) {
  if (HasNegativeExponent(t)) t = "0";
  if (decimals == 0) {
    // A text in exponent form is kept whole: cutting "1.234568E+07" at its
    // point would show 1 for twelve million.
    if (!HasExponent(t)) {
      const auto p = t.find('.');
      if (p != std::string::npos) t.erase(p);
    }
  } else if (decimals > 0) {
    const auto p = t.find('.');
    if (p == std::string::npos || HasExponent(t)) {
      // No point, or the point of an exponent's mantissa: the decimals go
      // after the whole text ("1E+20.000"), never into the mantissa.
      t += ".000000";
    } else if (t[0] == '.') {
      t = "0" + t + "000000";
    } else {
      t += "000000";
    }
    const auto q = t.rfind('.');
    t.erase(q + 1 + static_cast<std::size_t>(decimals));
  }
  if (!t.empty() && t[0] == '.') t = "0" + t;
  if (t.size() >= 2 && t[0] == '-' && t[1] == '.') t = "-0" + t.substr(1);
  if (t == "-0") t = "0";
  return t;
}

int ClampDecimals(int decimals) { return decimals > 6 ? 6 : decimals; }

}  // namespace

std::string PlainNumberText(double value) { return Printed(value, 15); }
std::string PlainNumberText(float value) { return Printed(static_cast<double>(value), 7); }

std::string FormatValue(double value, int decimals) {
  decimals = ClampDecimals(decimals);
  if (decimals < 0) return Finish(PlainNumberText(value), -1);
  return Finish(PlainNumberText(RoundTo(value, decimals)), decimals);
}

std::string FormatValue(float value, int decimals) {
  decimals = ClampDecimals(decimals);
  if (decimals < 0) return Finish(PlainNumberText(value), -1);
  return Finish(PlainNumberText(RoundTo(value, decimals)), decimals);
}

std::string FormatValue(long long value, int decimals) {
  decimals = ClampDecimals(decimals);
  return Finish(std::to_string(value), decimals < 0 ? -1 : decimals);
}

std::string FormatValue(int value, int decimals) {
  return FormatValue(static_cast<long long>(value), decimals);
}

std::string FormatValue(std::optional<double> value, int decimals) {
  return FormatValue(value.value_or(0.0), decimals);
}

namespace {

bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsIn(int c, std::string_view set) {
  return c > 0 && c < 256 && set.find(static_cast<char>(c)) != std::string_view::npos;
}

// Keys of the name boxes: letters, digits, & ( ) + - . _ and a blank that
// does not begin the name.
bool NameKey(int c, std::string_view text) {
  if (c == ' ') return !text.empty();
  return IsLetter(c) || IsDigit(c) || IsIn(c, "&()+-._");
}

bool ExpressionKey(int c) { return IsDigit(c) || IsIn(c, "()*+-./^"); }

}  // namespace

std::int16_t FilterKey(std::int16_t keyCode, std::int16_t mode, std::string_view text,
                       int selectionLength) {
  const int c = keyCode;
  if (c == 8 || c == 13) return keyCode;
  bool pass = false;
  int limit = 0;  // 0: no length limit
  switch (mode) {
    case -1: pass = IsDigit(c); break;
    case -2: pass = IsDigit(c) || c == '-'; break;
    case -4: pass = IsDigit(c) || c == '.'; break;
    case -5: pass = IsDigit(c) || c == '-' || c == '.'; break;
    case -6: pass = ExpressionKey(c); break;
    case -7: pass = ExpressionKey(c) || c == 'P' || c == 'p'; break;
    case -8: pass = ExpressionKey(c) || IsLetter(c); break;
    case -32: pass = NameKey(c, text); limit = 32; break;
    case -321: pass = NameKey(c, text); limit = 36; break;
    case -322: pass = NameKey(c, text) || c == '*' || c == '?'; limit = 36; break;
    case -48: pass = NameKey(c, text); limit = 48; break;
    case -80: pass = IsLetter(c) || IsDigit(c) || c == '-' || c == '_'; limit = 8; break;
    case -83: pass = IsLetter(c) || IsDigit(c) || IsIn(c, "-._"); limit = 12; break;
    default:
      if (mode > 0) {
        pass = NameKey(c, text);
        limit = mode;
      } else {
        return keyCode;  // 0 and every other negative mode: every key
      }
  }
  if (pass && limit > 0 && static_cast<int>(text.size()) >= limit && selectionLength == 0) pass = false;
  if (pass) return keyCode;
  platform::Beep();
  return 0;
}

bool IsFileNameText(std::string_view name) {
  if (name.empty()) return false;
  bool dotsOnly = true;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (!NameKey(c, name.substr(0, i))) return false;
    if (c != '.') dotsOnly = false;
  }
  return !dotsOnly;
}

std::string NameKeysOnly(std::string_view text) {
  std::string kept;
  for (const char c : text)
    if (NameKey(static_cast<unsigned char>(c), kept)) kept += c;
  return kept;
}

}  // namespace core
