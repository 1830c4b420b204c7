/*
 * Converts the four dimensions between Dimens.ish, the field texts and Dimensions, and reads
 * parameter names back from the model source. Values and FromValues put the struct in file order,
 * so index i lines up with kDimensionRanges[i] and the field texts. ReadDimensionsFile throws at
 * the first bad value. LoadDimensions shows that value's error and takes the rest from the fields.
 * Both check the ranges last.
 */
#include "authoring/dimensions.h"

#include <algorithm>
#include <string>

#include "common/error.h"
#include "common/host.h"
#include "common/messages.h"
#include "params/number_text.h"
#include "params/text_file.h"

namespace bl {

namespace {

std::array<int, 4> Values(const Dimensions& d) { return {d.NDIM, d.NPAR, d.NMAX, d.NBIF}; }

Dimensions FromValues(const std::array<int, 4>& v) { return {v[0], v[1], v[2], v[3]}; }

}  // namespace

void CheckDimensions(const Dimensions& d, const std::string& where, DimensionUse use) {
  const std::array<int, 4> v = Values(d);
  for (int i = 0; i < 4; ++i) {
    const DimensionRange& r = kDimensionRanges[i];
    // Only NDIM's lower bound drops, to 0, and only for the template: NDIM = 0 passes with
    // kTemplate but throws with kRun.
    const int min = (i == 0 && use == DimensionUse::kTemplate) ? 0 : r.min;
    if (v[i] >= min && v[i] <= r.max) continue;
    std::string text = msg::OutsideAllowedRange(r.name, std::to_string(v[i]),
                                                std::to_string(min) + ".." + std::to_string(r.max));
    if (!where.empty()) text += " in " + where;
    // The check stops at the first bad dimension, so a later one is reported only once this one is
    // in range.
    throw Error(text);
  }
}

Dimensions ConvertDimensionTexts(const DimensionTexts& texts, DimensionUse use) {
  std::array<int, 4> v{};
  // StrToInt throws at the first text that is not a whole number, before any range is checked.
  for (int i = 0; i < 4; ++i) v[i] = StrToInt(texts[i]);
  const Dimensions d = FromValues(v);
  CheckDimensions(d, "", use);
  return d;
}

DimensionTexts TextsOf(const Dimensions& d) {
  const std::array<int, 4> v = Values(d);
  return {std::to_string(v[0]), std::to_string(v[1]), std::to_string(v[2]), std::to_string(v[3])};
}

Dimensions ReadDimensionsFile(const std::filesystem::path& path) {
  TextReader in(path.string());
  std::array<int, 4> v{};
  for (int i = 0; i < 4; ++i) {
    v[i] = in.ReadInteger(kDimensionRanges[i].name);
    in.SkipLine();
  }
  const Dimensions d = FromValues(v);
  CheckDimensions(d, path.string());
  return d;
}

std::optional<Dimensions> LoadDimensions(const std::filesystem::path& path,
                                         const DimensionTexts& fields, Host& host) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    host.ShowMessage(msg::FileDoesNotExist(path.string()));
    return std::nullopt;
  }
  // The reader is opened outside the try, so a file that exists but cannot be opened throws to the
  // caller instead of falling back to the fields.
  TextReader in(path.string());
  std::array<int, 4> v{};
  // i is declared outside the loop so that the handler knows where reading stopped: a fault at
  // NMAX (i = 2) keeps NDIM and NPAR from the file and takes fields[2] and fields[3].
  int i = 0;
  try {
    for (; i < 4; ++i) {
      v[i] = in.ReadInteger(kDimensionRanges[i].name);
      in.SkipLine();
    }
  } catch (const Error& e) {
    host.ShowError(e.what());
    // The dimensions not read keep the values their fields show.
    for (; i < 4; ++i) v[i] = StrToInt(fields[i]);
  }
  const Dimensions d = FromValues(v);
  // Values taken from the fields are checked as well, and the message still names the file.
  CheckDimensions(d, path.string());
  return d;
}

void WriteDimensions(const std::filesystem::path& path, const DimensionTexts& texts) {
  // The texts are written unconverted, exactly as the fields hold them.
  WriteLines(path.string(), std::vector<std::string>(texts.begin(), texts.end()));
}

std::vector<std::string> SplitString(const std::string& line) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = line.find(',', start);
    if (comma == std::string::npos) {
      // The part after the last comma is always added: "a,b," gives "a", "b" and an empty part.
      parts.push_back(line.substr(start));
      return parts;
    }
    parts.push_back(line.substr(start, comma - start));
    start = comma + 1;
  }
}

namespace {

// Removes leading and trailing characters with codes up to the blank.
std::string TrimBlanks(const std::string& t) {
  std::size_t b = 0;
  std::size_t e = t.size();
  while (b < e && static_cast<unsigned char>(t[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(t[e - 1]) <= ' ') --e;
  return t.substr(b, e - b);
}

// Reads up to `count` names from one line into names[first..].
void ReadNamesLine(const std::string& line, int first, int count, std::vector<std::string>& names) {
  const std::vector<std::string> parts = SplitString(line);
  // A short line fills only the parts it has; the other entries keep their old text.
  const int present = std::min<int>(count, static_cast<int>(parts.size()));
  for (int j = 0; j < present; ++j) names[first + j] = TrimBlanks(parts[j]);
}

}  // namespace

void Par_Nam_Save(const std::vector<std::string>& text, int npar_in,
                  std::vector<std::string>& names) {
  // A negative npar acts as 0, which leaves only the unused entry 0.
  const int npar = std::max(npar_in, 0);
  names.resize(npar + 1);
  // Names run ten to a line: npar = 23 gives q = 2 full lines (names 1..10 and 11..20) and r = 3
  // names (21..23) on the third line after "var".
  const int q = npar / 10;
  const int r = npar % 10;

  const int nlines = static_cast<int>(text.size());
  int v = 0;  // index of the "var" line
  while (v < nlines && text[v] != "var") ++v;
  if (v == nlines) return;  // no declaration block: the names stay as they were

  for (int k = 1; k <= q; ++k) {
    // A text that ends before a full names line stops the reading; the names after it keep their
    // texts.
    if (v + k >= nlines) return;
    ReadNamesLine(text[v + k], 10 * (k - 1) + 1, 10, names);
  }
  if (r > 0 && v + q + 1 < nlines) ReadNamesLine(text[v + q + 1], 10 * q + 1, r, names);
}

}  // namespace bl
