#pragma once
// Small text helpers of the settings readers: upper-casing, the leading
// number of a text, and the inch conversion of machine files. Trimming and
// the value of a "label : value" line are core::Trim and
// core::TextAfterColon (core/Helpers.h), included here for the readers.

#include <cstdint>
#include <string>
#include <string_view>

#include <string>
#include <vector>

#include "core/Helpers.h"

std::string UpperText(std::string_view text);
// The first `count` comma-separated items of one line, trimmed; missing
// items are empty.
std::vector<std::string> LineItems(const std::string& line, std::size_t count);
// The value of the leading numeric text (sign, digits, point, exponent),
// 0 when the text does not begin with a number. Leading blanks are skipped.
double LeadingNumber(std::string_view text);
// A number cut toward zero, or rounded with halves to the even neighbour,
// kept within the 16-bit range.
std::int16_t CutToInt16(double value);
std::int16_t RoundToInt16(double value);
std::int32_t CutToInt32(double value);
// A whole number read from a settings file: true, with `value` set to the
// number cut toward zero, when the number is finite and its cut value lies
// from `low` to `high`; false otherwise (the setting is then unreadable),
// `value` left as it was.
bool CheckedWholeNumber(double number, long long low, long long high, long long& value);
// Rounds to n decimals with an exact half going to the even digit, deciding
// on the exact binary value as held.
double RoundDecimalsHalfEven(double value, int decimals);
// A length read from a machine file: inches become millimetres (times 25.4,
// rounded to 3 decimals) when the machine is imperial.
float MachineLength(double value, bool imperial);
// Appends "\" when the text does not end in one (an empty text stays empty
// unless `evenWhenEmpty`).
std::string WithBackslash(std::string text, bool evenWhenEmpty = true);
// Equal after upper-casing both sides.
bool SameName(std::string_view a, std::string_view b);
// A whole number as digits without blanks ("12", "-3").
std::string DigitsOf(long long value);
// A number as a settings file writes it: one blank in place of a plus sign
// before it and one blank after it (" 5 ", "-1 ").
std::string NumberAsWritten(long long value);
