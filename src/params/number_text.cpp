/*
 * Formats reals and integers as fixed text forms and parses number text strictly, without any
 * locale. FormatE uses std::to_chars in scientific form with p - 1 fraction digits and upper-cases
 * the exponent marker. ParseInt and ParseReal check the whole text and return false rather than
 * throw. StrToInt and StrToFloat trim blanks and turn a false into an Error that names the text as
 * given.
 */
#include "params/number_text.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cstdio>
#include <system_error>

#include "common/error.h"
#include "common/messages.h"

namespace bl {

std::string FormatE(double x, int p) {
  // -0.0 compares equal to 0, so this assignment replaces it with positive zero.
  if (x == 0) x = 0;  // no negative zero
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, p - 1);
  std::string s(buf, r.ptr);
  for (char& c : s)
    if (c == 'e') c = 'E';
  return s;
}

std::string FormatS(double x) { return x >= 0 ? FormatE(x, 6) : FormatE(x, 5); }

std::string FormatInt(long long v, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%*lld", width, v);
  return buf;
}

bool ParseInt(std::string_view s, int& out) {
  if (s.empty()) return false;
  std::size_t i = 0;
  bool neg = false;
  if (s[0] == '+' || s[0] == '-') {
    neg = s[0] == '-';
    i = 1;
  }
  if (i >= s.size()) return false;
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    v = v * 10 + (s[i] - '0');
    // Stopping at INT_MAX + 1 keeps v bounded while still admitting "-2147483648", whose magnitude
    // is one more than INT_MAX.
    if (v > static_cast<long long>(INT_MAX) + 1) return false;
  }
  if (neg) v = -v;
  if (v > INT_MAX || v < INT_MIN) return false;
  out = static_cast<int>(v);
  return true;
}

bool ParseReal(std::string_view s, double& out) {
  // Check the shape first, so that from_chars sees only plain decimal numbers.
  std::size_t i = 0, n = s.size();
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  const std::size_t mant = i;
  std::size_t digits = 0;
  while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t ed = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++ed;
    if (ed == 0) return false;
  }
  if (i != n) return false;
  std::string_view body = s.substr(mant);
  double v = 0;
  auto r = std::from_chars(body.data(), body.data() + body.size(), v, std::chars_format::general);
  if (r.ptr != body.data() + body.size()) return false;
  // For "1e-400" from_chars reports out of range, and the '-' after the exponent marker shows it
  // is an underflow, so it reads as 0. "1e400" has no such '-' and is refused. The mantissa sign
  // was already cut off, so any '-' here belongs to the exponent.
  if (r.ec == std::errc::result_out_of_range) {
    // Too large is not a number we accept; too small reads as 0.
    const auto epos = body.find_first_of("eE");
    const bool tiny =
        epos != std::string_view::npos && body.find('-', epos) != std::string_view::npos;
    if (!tiny) return false;
    v = 0;
  } else if (r.ec != std::errc()) {
    return false;
  }
  // The sign was removed before from_chars and is put back here, so "-0" gives -0.0.
  out = (mant == 1 && s[0] == '-') ? -v : v;
  return true;
}

int StrToInt(const std::string& text) {
  std::string_view s(text);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  int v = 0;
  if (!ParseInt(s, v)) throw Error(msg::NotValidInteger(text));
  return v;
}

double StrToFloat(const std::string& text) {
  std::string_view s(text);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  double v = 0;
  if (!ParseReal(s, v)) throw Error(msg::NotValidFloat(text));
  return v;
}

}  // namespace bl
