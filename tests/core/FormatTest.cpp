/*
 * Checks how values become text and which typed keys an input field accepts. FormatValue is
 * compared by exact strings for doubles, floats, integers and optionals, since the type of the
 * argument changes the digits kept. FilterKey is run over a table of key, mode and field contents,
 * and both its return value and the beep of a refusal are checked.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Format.h"
#include "platform/ScriptedDialogs.h"

using namespace core;

TEST(FormatValue, DoubleTable) {
  struct Case { double value; int decimals; const char* expected; };
  // Decimals of -1 ask for only the digits needed, and 9 is held to six. Exact ties go to the even
  // digit, so 0.125 gives 0.12 and 2.5 gives 2, while 2.675 is stored a little below itself and
  // gives 2.67. A result that rounds to zero loses its minus sign.
  const Case cases[] = {
      {0.5, -1, "0.5"},       {-0.5, -1, "-0.5"},     {12, -1, "12"},
      {12.5, -1, "12.5"},     {1.0 / 3, -1, "0.333333333333333"},
      {0.00005, -1, "0"},     {0.0001, -1, "0.0001"}, {1e15, -1, "1E+15"},
      {2.675, 2, "2.67"},     {0.125, 2, "0.12"},     {0.375, 2, "0.38"},
      {7, 0, "7"},            {-7.5, 0, "-8"},        {2.5, 0, "2"},
      {3.5, 0, "4"},          {-0.4, 0, "0"},         {99.9999, 3, "100.000"},
      {-0.25, 3, "-0.250"},   {5, 9, "5.000000"},     {2, 3, "2.000"},
      {0.5, 3, "0.500"},      {1.23456, 2, "1.23"},   {1e20, 3, "1E+20.000"},
      {-0.0004, 3, "0.000"},  {0.00005, 6, "0.000000"}, {-0.0, -1, "0"},
      {1234567.5, 3, "1234567.500"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(FormatValue(c.value, c.decimals), c.expected);
  }
}

TEST(FormatValue, FloatKeepsSevenDigits) {
  // A float holds 1234567.5 exactly, so the 1234568 comes from the limit of seven digits; the same
  // value as a double keeps its .500 in the table above.
  EXPECT_EQ(FormatValue(1234567.5f, 3), "1234568.000");
  EXPECT_EQ(FormatValue(0.1f, -1), "0.1");
  EXPECT_EQ(FormatValue(33.69f, -1), "33.69");
  EXPECT_EQ(FormatValue(12345678.0f, -1), "1.234568E+07");
  EXPECT_EQ(FormatValue(-0.5f, -1), "-0.5");
  EXPECT_EQ(FormatValue(2.675f, 2), "2.67");
}

TEST(FormatValue, IntegersAndEmpty) {
  // Eight digits stay plain for an integer, where the same number as a float turns to exponent
  // form.
  EXPECT_EQ(FormatValue(12345678, -1), "12345678");
  EXPECT_EQ(FormatValue(-5, 2), "-5.00");
  EXPECT_EQ(FormatValue(std::optional<double>{}, -1), "0");
  EXPECT_EQ(FormatValue(std::optional<double>{2.5}, 1), "2.5");
}

TEST(FormatValue, ExponentFormIsNeverCutIntoItsMantissa) {
  // Twelve million in a float is written in exponent form; cutting at its
  // point would show 1.
  EXPECT_EQ(FormatValue(12345678.0f, 0), "1.234568E+07");
  EXPECT_EQ(FormatValue(12345678.0f, 2), "1.234568E+07.00");
}

namespace {

// The text is what the field holds before the key arrives, and a selection above 0 means part of
// it is selected.
struct KeyCase {
  int key;
  int mode;
  const char* text;
  int selection;
  bool passes;
};

}  // namespace

TEST(FilterKey, Table) {
  const std::string full32(32, 'a');
  // The mode sets both the characters allowed and the length: -80 refuses a ninth letter, -83 a
  // thirteenth and 18 a nineteenth. Position counts too, as mode -32 refuses a blank in an empty
  // field but takes it after "ab".
  const KeyCase cases[] = {
      {'a', -6, "", 0, false},  {',', -6, "", 0, false},  {'^', -6, "", 0, true},
      {'(', -6, "", 0, true},   {'5', -6, "12", 0, true}, {'-', -4, "", 0, false},
      {'.', -4, "", 0, true},   {'-', -2, "", 0, true},   {'.', -2, "", 0, false},
      {'7', -1, "", 0, true},   {'-', -1, "", 0, false},  {'-', -5, "", 0, true},
      {'P', -7, "", 0, true},   {'p', -7, "", 0, true},   {'Q', -7, "", 0, false},
      {'Q', -8, "", 0, true},   {' ', -32, "", 0, false}, {' ', -32, "ab", 0, true},
      {'&', -32, "", 0, true},  {'*', -32, "", 0, false}, {'*', -322, "", 0, true},
      {'?', -322, "", 0, true}, {'?', -321, "", 0, false}, {'_', -80, "", 0, true},
      {'.', -80, "", 0, false}, {'.', -83, "", 0, true},  {'a', -80, "abcdefgh", 0, false},
      {'a', -83, "abcdefghijk", 0, true}, {'a', -83, "abcdefghijkl", 0, false},
      {'a', 18, "abcdefghijklmnopq", 0, true}, {'a', 18, "abcdefghijklmnopqr", 0, false},
      {' ', 18, "", 0, false},  {'x', 0, "", 0, true},    {',', -3, "", 0, true},
      {3, 0, "", 0, true},      {8, -6, "", 0, true},     {13, -32, "", 0, true},
      {3, -6, "", 0, false},    {22, -32, "", 0, false},  {24, -1, "", 0, false},
      {'a', -48, "", 0, true},
  };
  platform::ScriptedDialogs dialogs;
  // A reference, so that each read sees the current count; a copy would stay at its first value.
  const int& beeps = dialogs.beeps;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.key) + " mode " + std::to_string(c.mode) + " '" + c.text + "'");
    const int before = beeps;
    const auto got = FilterKey(static_cast<std::int16_t>(c.key), static_cast<std::int16_t>(c.mode),
                               c.text, c.selection);
    // A refused key comes back as 0 and beeps exactly once; an accepted one comes back unchanged
    // and silent.
    EXPECT_EQ(got, c.passes ? c.key : 0);
    EXPECT_EQ(beeps - before, c.passes ? 0 : 1);
  }
  // At the length limit a letter passes only over a selection; backspace
  // always passes.
  EXPECT_EQ(FilterKey('b', -32, full32, 0), 0);
  EXPECT_EQ(FilterKey('b', -32, full32, 3), 'b');
  EXPECT_EQ(FilterKey(8, -32, full32, 0), 8);
}
