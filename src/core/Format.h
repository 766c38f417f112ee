// FormatValue writes a number as the boxes, labels, lists and captions show
// it (and as the expression evaluator writes intermediate values back into
// its text); FilterKey judges a key typed into a numeric or name box.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// The plain number text: a double with at most 15 significant digits, a
// float with at most 7, correctly rounded; no trailing zeros or point;
// exponent form ("1E+15", "5E-05") below 1E-4 or from 10^digits on; a
// negative zero is "0". Values between -1 and 1 come back as "0.5" here:
// every caller goes through FormatValue, which puts that zero in anyway.
std::string PlainNumberText(double value);
std::string PlainNumberText(float value);

// decimals negative: the plain text, with anything below 1E-4 written 0.
// decimals 0 to 6 (more taken as 6): rounded half to even on the value as
// held to that many places and written with exactly that many decimals.
// A float is rounded and written as a float (7 significant digits).
std::string FormatValue(double value, int decimals);
std::string FormatValue(float value, int decimals);
std::string FormatValue(int value, int decimals);
std::string FormatValue(long long value, int decimals);
// An empty value (the evaluator's no-result) is written as 0.
std::string FormatValue(std::optional<double> value, int decimals);

// Returns keyCode when the key may go into the box, else sounds the beep and
// returns 0. text is the box's trimmed text, selectionLength the number of
// characters selected (a key then replaces the selection).
std::int16_t FilterKey(std::int16_t keyCode, std::int16_t mode, std::string_view text,
                       int selectionLength);

// True when a name that becomes a file or folder name holds only what the
// name boxes' key filter lets in (letters, digits, & ( ) + - . _ and blanks
// that do not begin it), however it was entered, and is not made of dots
// alone, so that it names one entry of the folder it is put in.
bool IsFileNameText(std::string_view name);

// What of a text the name boxes' key filter lets in, in order: letters,
// digits, & ( ) + - . _ and the blanks that do not begin it. Any other
// letter (one of UTF-8, a degree sign) is left out.
std::string NameKeysOnly(std::string_view text);

}  // namespace core
