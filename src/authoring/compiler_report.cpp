/*
 * Turns compiler report lines into places in the model source. ParseReportLine reads a line from
 * left to right and gives nullopt at the first part that does not fit: the file up to the first
 * '(', the row, an optional ',' and column, the ')', blanks, then a word of letters ending in a
 * colon. InModelSource compares only the last path part with Special.dpr. FirstSourceError uses
 * both to scan the lines in order.
 */
#include "authoring/compiler_report.h"

#include <cctype>
#include <charconv>

namespace bl {

namespace {

// Reads the decimal number at text[*pos] (at least one digit) and moves past it.
std::optional<int> TakeNumber(const std::string& text, std::size_t* pos) {
  int value = 0;
  const char* first = text.data() + *pos;
  const char* last = text.data() + text.size();
  // from_chars stops at the first non-digit and fails on overflow; a leading minus does read, but
  // value < 1 then refuses it along with zero.
  const auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end == first || value < 1) return std::nullopt;
  *pos += static_cast<std::size_t>(end - first);
  return value;
}

bool StartsWith(const std::string& text, std::size_t pos, const char* word) {
  return text.compare(pos, std::char_traits<char>::length(word), word) == 0;
}

}  // namespace

std::optional<SourcePlace> ParseReportLine(const std::string& line) {
  const std::size_t open = line.find('(');
  // open == 0 refuses a line that starts with '(', which would give an empty file name.
  if (open == std::string::npos || open == 0) return std::nullopt;
  SourcePlace place;
  place.file = line.substr(0, open);
  std::size_t pos = open + 1;
  const std::optional<int> row = TakeNumber(line, &pos);
  if (!row) return std::nullopt;
  place.line = *row;
  if (pos < line.size() && line[pos] == ',') {
    ++pos;
    const std::optional<int> col = TakeNumber(line, &pos);
    if (!col) return std::nullopt;
    place.column = *col;
  }
  if (pos >= line.size() || line[pos] != ')') return std::nullopt;
  ++pos;
  while (pos < line.size() && line[pos] == ' ') ++pos;
  // "Kind:" follows: one word of letters and a colon.
  const std::size_t kind_start = pos;
  while (pos < line.size() && std::isalpha(static_cast<unsigned char>(line[pos]))) ++pos;
  // Example: "Special.dpr(12,5) Error: x" gives row 12 and column 5, with "Error" ending at the
  // colon; "Special.dpr(12) Hint x" fails here because it has no ':'.
  if (pos == kind_start || pos >= line.size() || line[pos] != ':') return std::nullopt;
  place.error = StartsWith(line, kind_start, "Error:") || StartsWith(line, kind_start, "Fatal:");
  return place;
}

bool InModelSource(const SourcePlace& place) {
  const std::size_t slash = place.file.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? place.file : place.file.substr(slash + 1);
  return name == "Special.dpr";
}

int FirstSourceError(const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::optional<SourcePlace> p = ParseReportLine(lines[i]);
    // A Warning in Special.dpr, or an Error in another file, is passed over.
    if (p && p->error && InModelSource(*p)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace bl
