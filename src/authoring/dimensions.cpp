#include "authoring/dimensions.h"

#include <algorithm>
#include <string>

#include "common/host.h"
#include "common/messages.h"
#include "params/text_file.h"

namespace bl {

std::array<std::string, 4> DimensionTexts(const Session& s) {
  return {s.ed_NDIM, s.ed_NPAR, s.ed_NMAX, s.ed_NBIF};
}

void LoadDimensions(Session& s, const std::filesystem::path& path, Host& host) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    host.ShowMessage(msg::FileDoesNotExist(path.string()));
    return;
  }
  TextReader in(path.string());
  struct Target {
    int* value;
    std::string* field;
  };
  const Target targets[] = {
      {&s.NDIM, &s.ed_NDIM}, {&s.NPAR, &s.ed_NPAR}, {&s.NMAX, &s.ed_NMAX}, {&s.NBIF, &s.ed_NBIF}};
  for (const Target& t : targets) {
    const int v = in.ReadInteger();
    in.SkipLine();
    *t.value = v;
    *t.field = std::to_string(v);
  }
}

void WriteDimensions(const std::filesystem::path& path, const std::array<std::string, 4>& texts) {
  WriteLines(path.string(), std::vector<std::string>(texts.begin(), texts.end()));
}

std::vector<std::string> SplitString(const std::string& line) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = line.find(',', start);
    if (comma == std::string::npos) {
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

// Reads up to `count` names from one line into ParamNames[first..].
void ReadNamesLine(Session& s, const std::string& line, int first, int count) {
  const std::vector<std::string> parts = SplitString(line);
  const int present = std::min<int>(count, static_cast<int>(parts.size()));
  for (int j = 0; j < present; ++j) s.ParamNames[first + j] = TrimBlanks(parts[j]);
}

}  // namespace

void Par_Nam_Save(Session& s) {
  const int npar = std::max(s.NPAR, 0);
  s.ParamNames.resize(npar + 1);
  const int q = npar / 10;
  const int r = npar % 10;

  const auto& text = s.Memo_Equa;
  const int nlines = static_cast<int>(text.size());
  int v = 0;  // index of the "var" line
  while (v < nlines && text[v] != "var") ++v;
  if (v == nlines) return;  // no declaration block: the names stay as they were

  for (int k = 1; k <= q; ++k) {
    if (v + k >= nlines) return;
    ReadNamesLine(s, text[v + k], 10 * (k - 1) + 1, 10);
  }
  if (r > 0 && v + q + 1 < nlines) ReadNamesLine(s, text[v + q + 1], 10 * q + 1, r);
}

}  // namespace bl
