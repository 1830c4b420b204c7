/*
 * Loads a whole text file for viewing, decodes it to UTF-8 unless it already is valid UTF-8, and
 * splits it into lines. The status-panel text is the path with the model directory's length,
 * counted in characters, cut off its front.
 */
#include "results/table_viewer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/error.h"
#include "common/messages.h"
#include "params/text_file.h"

namespace bl {

namespace {

// Number of characters (code points) in UTF-8 text.
std::size_t CharCount(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// s without its first `count` characters, cut at character boundaries.
std::string DropChars(const std::string& s, std::size_t count) {
  std::size_t pos = 0;
  while (pos < s.size() && count > 0) {
    // Steps past one lead byte and then its continuation bytes; dropping 2 characters from "éa/b"
    // skips the two bytes of é and then 'a', leaving "/b".
    ++pos;
    while (pos < s.size() && (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80) ++pos;
    --count;
  }
  return s.substr(pos);
}

[[noreturn]] void ThrowCannotOpen(const std::string& path, int err) {
  throw Error(msg::CannotOpenFile(path, std::strerror(err)));
}

}  // namespace

TableView ReadTableForViewer(const std::string& path, const std::string& model_dir) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) ThrowCannotOpen(path, errno);
  std::string bytes;
  char buf[65536];
  std::size_t n;
  errno = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  const bool bad = std::ferror(f) != 0;
  const int err = errno;
  std::fclose(f);
  // A directory opens but does not read.
  if (bad) ThrowCannotOpen(path, err == 0 ? EIO : err);

  TableView view;
  if (!IsValidUtf8(bytes)) bytes = Cp1251ToUtf8(bytes);
  view.lines = SplitLines(bytes);
  view.panel_text = DropChars(path, CharCount(model_dir) + 1);
  return view;
}

}  // namespace bl
