// Number texts and text-to-number conversions. The decimal separator is
// always a point, whatever the locale: nothing here uses the C locale.
#pragma once

#include <string>
#include <string_view>

namespace bl {

// E(x, p): x in scientific notation with p significant digits, e.g.
// E(123.456, 6) = "1.23456E+02", E(-0.001, 5) = "-1.0000E-03". At least two
// exponent digits; correctly rounded (ties to even on the exact binary value).
// A negative zero prints as zero.
std::string FormatE(double x, int p);
// The exponent text form of real parameter values: E(x, 6), "2.50000E-02".
inline std::string ExpText(double x) { return FormatE(x, 6); }
// S(x): E(x, 6) for x >= 0, otherwise E(x, 5); 11 characters while the
// exponent has two digits.
std::string FormatS(double x);
// "%11d" and "%6d": right-aligned, blank-padded, never cut.
std::string FormatInt(long long v, int width);
inline std::string Int11(long long v) { return FormatInt(v, 11); }
inline std::string Int6(long long v) { return FormatInt(v, 6); }

// Parses a decimal integer: optional sign and digits, nothing else, within
// 32 bits. Returns false when the text is not such a number.
bool ParseInt(std::string_view s, int& out);
// Parses a real: optional sign, digits with an optional point and fraction,
// optional exponent (E or e, optional sign, digits). No blanks, no inf/nan.
bool ParseReal(std::string_view s, double& out);

// StrToInt: leading blanks allowed. Throws Error("'%s' is not a valid integer value").
int StrToInt(const std::string& text);
// StrToFloat: leading and trailing blanks allowed. Throws Error("'%s' is not a
// valid floating point value").
double StrToFloat(const std::string& text);

}  // namespace bl
