/*
 * Checks EvaluateExpression by whole texts, each giving an optional number and, on failure, -1 in
 * the shared HelperFlags.CancelFlag. The evaluator leaves an earlier -1 standing, so each test
 * sets the flag before it evaluates. Tests that end with a failure in the flag put it back to 0
 * for those that follow.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "core/Settings.h"
#include "core/Expression.h"

using namespace core;

namespace {

// An empty result and a cancel are separate outcomes: "xyz" is empty with the flag at 0, while
// "5/0" is empty with the flag at -1.
struct Case {
  const char* text;
  std::optional<double> expected;  // nullopt: the empty result
  bool cancels;
  double tolerance;
};

}  // namespace

TEST(EvaluateExpression, TableOfExpressions) {
  const std::optional<double> empty;
  // "2^3^2" is 8^2 = 64. In "5SIN30" the function's 0.5 is joined to the 5 as text, giving 50.5,
  // while the -0.5 of "5SIN-30" reads as 5-0.5 = 4.5. Without brackets a function takes the rest
  // of the text, so "SIN30+5" is the sine of 35.
  const Case cases[] = {
      // No precedence, strictly left to right.
      {"2+3*4", 20, false, 0},
      {"2+(3*4)", 14, false, 0},
      {"2^3^2", 64, false, 0},
      {"8/2/2", 2, false, 0},
      // Signs belong to the number they precede.
      {"-5^2", 25, false, 0},
      {"5--3", 8, false, 0},
      {"5*-3", -15, false, 0},
      {"2^-1", 0.5, false, 0},
      {"-(2+3)", -5, false, 0},
      {"2-(-5)", 7, false, 0},
      // Texts are joined without operators.
      {"2(3)", 23, false, 0},
      {"5SIN30", 50.5, false, 0},
      {"5SIN-30", 4.5, false, 0},
      // Stray and trailing operators.
      {"5+*2", 7, false, 0},
      {"*5+2", 7, false, 0},
      {"3+", 3, false, 0},
      {"()", 0, false, 0},
      // Intermediate values travel as text of 15 digits.
      {"(1/3)*3", 0.999999999999999, false, 0},
      {"1/3*3", 1, false, 0},
      {"(0.00005)*100000", 0, false, 0},
      {"SIN0.005", 0, false, 0},
      {"(10^15)+1", 1, false, 0},
      // Empty and odd texts.
      {"", empty, false, 0},
      {"  ", empty, false, 0},
      {"xyz", empty, false, 0},
      {"abc", 0, false, 0},
      {"-", 0, false, 0},
      {"+", empty, false, 0},
      {"1E3", 13, false, 0},
      {"1,5", 15, false, 0},
      {"12 . 5", 12.5, false, 0},
      // Functions.
      {"sin(30)", 0.5, false, 0},
      {"SIN30", 0.5, false, 0},
      {"SIN30+5", 0.57358, false, 0},
      {"SIN(30)+5", 5.5, false, 0},
      {"SIN(COS(0))", 0, false, 0},
      {"COS30", 0.86603, false, 0},
      {"100*COS30", 86.603, false, 1e-9},
      {"TAN45", 1, false, 0},
      {"ASN0.5", 0.5236, false, 0},
      {"ATN1", 0.7854, false, 0},
      {"RND2.5", 2, false, 0},
      {"RND3.5", 4, false, 0},
      {"INT-2.7", -2, false, 0},
      {"ABS(-3)", 3, false, 0},
      {"SQR-16", 4, false, 0},
      {"SIN( 30)", 0.5, false, 0},
      {"5A", 50, false, 0},
      {"5SIN", 50, false, 0},
      {"SIN", 0, false, 0},
      // Failures.
      {"(1+2", empty, true, 0},
      {"1+2)", empty, true, 0},
      {"5/0", empty, true, 0},
      {"5/(2-2)", empty, true, 0},
      {"5/0.001", 5000, false, 1e-9},
      // Nested groups.
      {"((2+3)*2)", 10, false, 0},
      {"(1+2)*(3+4)", 21, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    HelperFlags.CancelFlag = 0;
    const auto got = EvaluateExpression(c.text);
    EXPECT_EQ(got.has_value(), c.expected.has_value());
    // EXPECT_EQ does not stop the test, so both sides are checked again before either is
    // dereferenced.
    if (got && c.expected) {
      if (c.tolerance > 0)
        EXPECT_NEAR(*got, *c.expected, c.tolerance);
      else
        EXPECT_DOUBLE_EQ(*got, *c.expected);
    }
    EXPECT_EQ(HelperFlags.CancelFlag, c.cancels ? -1 : 0);
  }
}

TEST(EvaluateExpression, TangentOfNinetyIsLargeNotAnError) {
  HelperFlags.CancelFlag = 0;
  const auto got = EvaluateExpression("TAN90");
  ASSERT_TRUE(got.has_value());
  // Dividing first makes the 0.01 a tolerance of 1e12 on the tangent itself.
  EXPECT_NEAR(*got / 1e14, 6.19, 0.01);
  EXPECT_EQ(HelperFlags.CancelFlag, 0);
}

// A flag already at -1 does not stop the evaluation either: 2+2 still gives 4.
TEST(EvaluateExpression, NeverClearsTheCancelFlag) {
  HelperFlags.CancelFlag = -1;
  EXPECT_EQ(EvaluateExpression("2+2").value_or(0), 4);
  EXPECT_EQ(HelperFlags.CancelFlag, -1);
  HelperFlags.CancelFlag = 0;
}

// The failed argument counts as nothing, leaving 2+0, so a caller that looks only at has_value()
// misses the failure.
TEST(EvaluateExpression, FailureInAFunctionArgumentGoesOn) {
  HelperFlags.CancelFlag = 0;
  const auto got = EvaluateExpression("2+SIN(5/0)");
  ASSERT_TRUE(got.has_value());
  EXPECT_DOUBLE_EQ(*got, 2);
  EXPECT_EQ(HelperFlags.CancelFlag, -1);
  HelperFlags.CancelFlag = 0;
}

TEST(EvaluateExpression, NoFiniteResultFailsLikeDivisionByZero) {
  // These give no number, an infinity, and a value beyond the range of a double.
  for (const char* t : {"(0-8)^0.5", "0^-1", "10^400"}) {
    SCOPED_TRACE(t);
    HelperFlags.CancelFlag = 0;
    EXPECT_FALSE(EvaluateExpression(t).has_value());
    EXPECT_EQ(HelperFlags.CancelFlag, -1);
  }
  HelperFlags.CancelFlag = 0;
}
