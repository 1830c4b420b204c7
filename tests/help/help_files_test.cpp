// The shipped help files: every context number the windows open has its
// anchor "context-N" in its file, and the files are self-contained (no
// scripts, nothing loaded from or linked to another host).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// Reads each listed help page from the source tree and checks its raw HTML with plain text
// searches and regular expressions: each listed context number has an element id "context-N", the
// page declares UTF-8 and pulls in no script, style or outside resource, and each "#" link names
// an id in the same page. A missing file fails its existence check and then reads as empty text.
std::string HelpText(const std::string& name) {
  const fs::path path = bl::test::SourceDir() / "help" / name;
  EXPECT_TRUE(fs::exists(path)) << path;
  return fs::exists(path) ? bl::test::ReadFile(path) : std::string();
}

// Each byte goes through unsigned char, so UTF-8 bytes above 127 reach tolower as valid
// non-negative values.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::set<std::string> Ids(const std::string& html) {
  std::set<std::string> ids;
  // Only double-quoted id values are collected.
  static const std::regex id_re("\\bid\\s*=\\s*\"([^\"]*)\"", std::regex::icase);
  for (std::sregex_iterator it(html.begin(), html.end(), id_re), end; it != end; ++it)
    ids.insert((*it)[1].str());
  return ids;
}

// The values of every src= and href= attribute.
std::vector<std::string> References(const std::string& html) {
  std::vector<std::string> refs;
  // A value ends at a quote, whitespace or '>', so both quoted and unquoted forms give the bare
  // value, e.g. href="#context-4" yields "#context-4".
  static const std::regex ref_re("\\b(?:src|href)\\s*=\\s*[\"']?([^\"'\\s>]*)", std::regex::icase);
  for (std::sregex_iterator it(html.begin(), html.end(), ref_re), end; it != end; ++it)
    refs.push_back((*it)[1].str());
  return refs;
}

struct HelpFile {
  const char* name;
  std::vector<int> contexts;
};

// The numbers are looked up in a set, so their order here does not matter.
const HelpFile kFiles[] = {
    {"ZELT_Help.html", {4, 20, 6, 7, 8, 11, 12}},
    {"Delphi.html", {1}},
    {"Probl.html", {1}},
};

TEST(HelpFiles, EveryContextNumberHasItsAnchor) {
  for (const HelpFile& file : kFiles) {
    const std::set<std::string> ids = Ids(HelpText(file.name));
    for (int context : file.contexts)
      EXPECT_TRUE(ids.count("context-" + std::to_string(context)))
          << file.name << " lacks the anchor context-" << context;
  }
}

TEST(HelpFiles, AreSelfContained) {
  for (const HelpFile& file : kFiles) {
    const std::string html = HelpText(file.name);
    const std::string lower = Lower(html);
    EXPECT_EQ(lower.find("<script"), std::string::npos) << file.name << " holds a script";
    EXPECT_EQ(lower.find("<link"), std::string::npos) << file.name << " links a resource";
    EXPECT_EQ(lower.find("@import"), std::string::npos) << file.name << " imports a style";
    EXPECT_EQ(lower.find("url("), std::string::npos) << file.name << " loads a style resource";
    // After lowering, only the exact quoted form charset="utf-8" passes.
    EXPECT_NE(lower.find("charset=\"utf-8\""), std::string::npos) << file.name << " is not UTF-8";
    for (const std::string& ref : References(html)) {
      const std::string r = Lower(ref);
      // rfind(x, 0) == 0 tests for a prefix; "http" also covers https, and "//" catches
      // scheme-relative links.
      EXPECT_TRUE(r.rfind("http", 0) != 0 && r.rfind("//", 0) != 0 && r.rfind("ftp", 0) != 0 &&
                  r.rfind("file:", 0) != 0)
          << file.name << " refers to another host: " << ref;
    }
  }
}

TEST(HelpFiles, InternalLinksLeadToAnchorsOfTheSameFile) {
  for (const HelpFile& file : kFiles) {
    const std::string html = HelpText(file.name);
    const std::set<std::string> ids = Ids(html);
    for (const std::string& ref : References(html)) {
      // "#context-4" is looked up as "context-4"; empty and non-fragment references are skipped.
      if (ref.empty() || ref[0] != '#') continue;
      EXPECT_TRUE(ids.count(ref.substr(1))) << file.name << ": broken link " << ref;
    }
  }
}

}  // namespace
