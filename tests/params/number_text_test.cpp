// Number texts and conversions, independent of the locale.
#include "params/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "common/error.h"

namespace bl {
namespace {

// FormatE(x, p) prints p significant digits: one digit before the point, then an exponent with its
// sign and at least two digits. For example -0.001 with p = 5 gives "-1.0000E-03", and 1e100 needs
// three exponent digits. Negative zero prints with no sign.
TEST(NumberText, ExponentForms) {
  struct Case {
    double x;
    int p;
    const char* text;
  } cases[] = {
      {123.456, 6, "1.23456E+02"}, {-0.001, 5, "-1.0000E-03"}, {0.5, 3, "5.00E-01"},
      {0.0, 6, "0.00000E+00"},     {-0.0, 6, "0.00000E+00"},   {0.025, 6, "2.50000E-02"},
      {-1e6, 6, "-1.00000E+06"},   {1e100, 6, "1.00000E+100"}, {1e-300, 3, "1.00E-300"},
      {0.125, 2, "1.2E-01"},  // a tie on the exact binary value goes to even
      {0.375, 2, "3.8E-01"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatE(c.x, c.p), c.text) << c.x;
}

TEST(NumberText, SignedWidthAndIntegers) {
  // FormatS gives a positive number six significant digits but a negative one only five, so that
  // both texts come out 11 characters long.
  EXPECT_EQ(FormatS(123.457), "1.23457E+02");
  EXPECT_EQ(FormatS(-123.456), "-1.2346E+02");
  EXPECT_EQ(FormatS(-123.456).size(), FormatS(123.457).size());
  // Int11 right-aligns in 11 characters and Int6 in 6 characters. A longer number is printed in
  // full rather than cut.
  EXPECT_EQ(Int11(10), "         10");
  EXPECT_EQ(Int11(-5), "         -5");
  EXPECT_EQ(Int6(1), "     1");
  EXPECT_EQ(Int6(12345678), "12345678");  // never cut
}

TEST(NumberText, DecimalPointWhateverTheLocale) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  const std::string saved = old ? old : "C";
  // A locale with a decimal comma, when the machine has one.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "ru_RU.UTF-8")) {
    EXPECT_EQ(FormatE(2.5, 3), "2.50E+00");
    EXPECT_EQ(StrToFloat("2.5"), 2.5);
  }
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(NumberText, Conversions) {
  // Integers may have leading blanks but not trailing ones, as the "10 " entry in the list of bad
  // texts shows.
  EXPECT_EQ(StrToInt("         10"), 10);
  EXPECT_EQ(StrToInt("-3"), -3);
  // Reals, unlike integers, accept blanks on both sides.
  EXPECT_EQ(StrToFloat(" 2.50000E-02 "), 0.025);
  EXPECT_EQ(StrToFloat("1"), 1.0);
  EXPECT_EQ(StrToFloat("-.5"), -0.5);
  // Underflow is accepted and becomes 0, while overflow such as "1e400" is refused.
  EXPECT_EQ(StrToFloat("1e-400"), 0.0);

  struct Bad {
    const char* text;
    bool integer;
    const char* message;
  } bad[] = {
      {"10 ", true, "'10 ' is not a valid integer value"},
      {"1.5", true, "'1.5' is not a valid integer value"},
      {"", true, "'' is not a valid integer value"},
      {"99999999999", true, "'99999999999' is not a valid integer value"},
      {"abc", false, "'abc' is not a valid floating point value"},
      {"1,5", false, "'1,5' is not a valid floating point value"},
      {"inf", false, "'inf' is not a valid floating point value"},
      {"1e", false, "'1e' is not a valid floating point value"},
      {"1e400", false, "'1e400' is not a valid floating point value"},
      {"", false, "'' is not a valid floating point value"},
  };
  for (const Bad& b : bad) {
    // Each bad text must throw Error with exactly the listed message. Returning normally counts as
    // a failure.
    try {
      if (b.integer)
        StrToInt(b.text);
      else
        StrToFloat(b.text);
      ADD_FAILURE() << "accepted " << b.text;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), b.message);
    }
  }
}

}  // namespace
}  // namespace bl
