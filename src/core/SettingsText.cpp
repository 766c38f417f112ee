/*
 * Turns the text of settings files into numbers and names, and numbers back into text. Text is
 * first read as a double, which callers can then narrow to an integer or convert to millimetres.
 * The narrowing functions cut or round first and clamp afterwards, while CheckedWholeNumber
 * refuses a value outside its limits instead of clamping it.
 */
#include "core/SettingsText.h"

#include "core/Rounding.h"
#include "platform/Files.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

std::string UpperText(std::string_view text) {
  std::string out(text);
  // toupper is undefined for a negative char, so each goes through unsigned char.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Only characters that form a plain decimal number are gathered for strtod, so the other forms it
// accepts stay out: "12.5mm" gives 12.5, "0x1F" gives 0 and "inf" gives 0.
double LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string num;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) num += text[i++];
  bool digits = false;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    num += text[i++];
    digits = true;
  }
  if (i < text.size() && text[i] == '.') {
    num += text[i++];
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      num += text[i++];
      digits = true;
    }
  }
  // A sign or point alone is not a number; ".5" and "5." both are.
  if (!digits) return 0.0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    std::size_t j = i + 1;
    std::string exp = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exp += text[j++];
    bool expDigits = false;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
      exp += text[j++];
      expDigits = true;
    }
    // An exponent counts only with digits after it, so "3e+" reads as 3.
    if (expDigits) num += exp;
  }
  const double v = std::strtod(num.c_str(), nullptr);
  // Too large an exponent, as in "1e999", makes strtod return infinity, which becomes 0.
  return std::isfinite(v) ? v : 0.0;
}

namespace {
template <class T>
T Clamp(double v) {
  // NaN would pass both comparisons below and reach the cast. Infinity also gives 0 here, not a
  // limit.
  if (!std::isfinite(v)) return 0;
  if (v < static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (v > static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(v);
}
}  // namespace

std::int16_t CutToInt16(double value) { return Clamp<std::int16_t>(std::trunc(value)); }
std::int32_t CutToInt32(double value) { return Clamp<std::int32_t>(std::trunc(value)); }

bool CheckedWholeNumber(double number, long long low, long long high, long long& value) {
  if (!std::isfinite(number)) return false;
  const double cut = std::trunc(number);
  // Compared as reals first: a cut value beyond the range of long long has
  // no integer to be converted to.
  if (cut < static_cast<double>(low) || cut > static_cast<double>(high)) return false;
  const auto whole = static_cast<long long>(cut);
  if (whole < low || whole > high) return false;
  value = whole;
  return true;
}

std::int16_t RoundToInt16(double value) {
  if (!std::isfinite(value)) return 0;
  // 2.5 gives 2, and 40000 gives 32767.
  return Clamp<std::int16_t>(core::RoundHalfEven(value));  // halves to the even neighbour
}

double RoundDecimalsHalfEven(double value, int decimals) {
  if (!std::isfinite(value)) return 0.0;
  return core::RoundTo(value, decimals);
}

float MachineLength(double value, bool imperial) {
  if (!imperial) return static_cast<float>(value);
  return static_cast<float>(RoundDecimalsHalfEven(value * 25.4, 3));
}

std::string WithBackslash(std::string text, bool evenWhenEmpty) {
  if (text.empty() && !evenWhenEmpty) return text;
  // The empty test must come first, because back() needs at least one character.
  if (text.empty() || text.back() != '\\') text += '\\';
  return text;
}

bool SameName(std::string_view a, std::string_view b) { return UpperText(a) == UpperText(b); }

std::string DigitsOf(long long value) { return std::to_string(value); }

std::string NumberAsWritten(long long value) {
  return (value < 0 ? std::string() : std::string(" ")) + std::to_string(value) + " ";
}

std::vector<std::string> LineItems(const std::string& line, std::size_t count) {
  platform::TextReader reader;
  reader.OpenText(line);
  std::vector<std::string> items(count);
  for (std::string& item : items) {
    // The vector already has its full size, so stopping early still returns count items.
    if (!reader.ReadItem(item)) break;
    item = core::Trim(item);
  }
  return items;
}
