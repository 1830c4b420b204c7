/*
 * Reads whole files into memory, turns their bytes into numbers or lines, and writes lines back.
 * ReadFileBytes feeds two readers. TextReader walks the buffer with a single cursor, pos_, taking
 * tokens separated by whitespace. ReadLines decodes the bytes as UTF-8 when they validate,
 * otherwise from Windows-1251, then cuts them with SplitLines. WriteLines goes the other way: it
 * converts each line back when asked and ends it with CR LF. Failures are reported through
 * FileErrorText, which maps an errno value to a message and can append the path.
 */
#include "params/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "common/error.h"
#include "common/file_safety.h"
#include "common/messages.h"
#include "params/number_text.h"

namespace bl {

// When creating a file, ENOENT is reported as an invalid filename rather than a missing file; any
// errno not listed gets the numbered I/O error text.
std::string FileErrorText(int err, bool for_write) {
  switch (err) {
    case ENOENT:
      return for_write ? msg::kInvalidFilename : msg::kFileNotFound;
    case ENOTDIR:
    case EISDIR:
    case ENAMETOOLONG:
    case EINVAL:
      return msg::kInvalidFilename;
    case EACCES:
    case EPERM:
    case EROFS:
      return msg::kFileAccessDenied;
    case EMFILE:
    case ENFILE:
      return msg::kTooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
      return msg::kDiskFull;
    default:
      return msg::IoError(err);
  }
}

std::string FileErrorText(int err, bool for_write, const std::string& path) {
  return msg::AboutFile(FileErrorText(err, for_write), path);
}

std::string ReadFileBytes(const std::string& path) {
  CheckRegularFileToRead(path);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw Error(FileErrorText(errno, false, path));
  std::string data;
  // The loop stops at end of file or on a read error alike; ferror below tells the two apart.
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
  const bool bad = std::ferror(f);
  // errno is saved before fclose, which may change it; a failed read that left errno at 0 is
  // reported as EIO.
  const int err = errno;
  std::fclose(f);
  // Reading a directory fails here rather than at open.
  if (bad) throw Error(FileErrorText(err == 0 ? EIO : err, false, path));
  return data;
}

// The whole file is read here, so later reads never touch the file again and pos_ starts at 0.
TextReader::TextReader(const std::string& path) : path_(path), text_(ReadFileBytes(path)) {}

// path_ stays empty, so an invalid-number message from this reader names no file.
TextReader TextReader::FromText(std::string text) {
  TextReader r;
  r.text_ = std::move(text);
  return r;
}

// Every byte up to 32 separates tokens, including CR and LF; bytes 0x80 and above count as token
// bytes because of the unsigned cast. "  12\r\n3" gives "12", then "3", then an empty token at the
// end.
std::string TextReader::NextToken() {
  while (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) <= 32) ++pos_;
  const std::size_t start = pos_;
  while (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) > 32) ++pos_;
  return text_.substr(start, pos_ - start);
}

void TextReader::ThrowInvalid(const std::string& token, const std::string& name) const {
  const std::size_t start = pos_ - token.size();
  const int line = 1 + static_cast<int>(std::count(text_.begin(), text_.begin() + start, '\n'));
  throw Error(msg::InvalidNumericInputAt(path_, line, name, token));
}

int TextReader::ReadInteger(const std::string& name) {
  const std::string tok = NextToken();
  // An empty token means end of text and yields 0 without an error, as a Pascal Read does.
  if (tok.empty()) return 0;
  int v = 0;
  if (!ParseInt(tok, v)) ThrowInvalid(tok, name);
  return v;
}

double TextReader::ReadReal(const std::string& name) {
  const std::string tok = NextToken();
  if (tok.empty()) return 0;
  double v = 0;
  if (!ParseReal(tok, v)) ThrowInvalid(tok, name);
  return v;
}

void TextReader::SkipLine() {
  const std::size_t lf = text_.find('\n', pos_);
  pos_ = lf == std::string::npos ? text_.size() : lf + 1;
}

// "a\r\nb\n" gives "a" and "b"; "a\n\n" gives "a" and "". A CR is stripped only when an LF follows
// it, and empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t lf = text.find('\n', pos);
    std::size_t end = lf == std::string::npos ? text.size() : lf;
    std::size_t stop = end;
    if (lf != std::string::npos && stop > pos && text[stop - 1] == '\r') --stop;
    lines.push_back(text.substr(pos, stop - pos));
    pos = lf == std::string::npos ? text.size() : lf + 1;
  }
  return lines;
}

std::vector<std::string> ReadLines(const std::string& path, TextEncoding* found) {
  std::string bytes = ReadFileBytes(path);
  // Any valid UTF-8, plain ASCII included, is taken as UTF-8. found lets a caller write the lines
  // back in the encoding they came in.
  TextEncoding enc = IsValidUtf8(bytes) ? TextEncoding::kUtf8 : TextEncoding::kCp1251;
  if (found) *found = enc;
  if (enc == TextEncoding::kCp1251) bytes = Cp1251ToUtf8(bytes);
  return SplitLines(bytes);
}

void WriteLines(const std::string& path, const std::vector<std::string>& lines, TextEncoding enc) {
  std::FILE* f = CreateReplacing(path);
  if (!f) throw Error(FileErrorText(errno, true, path));
  // The first failed write stops the loop and its errno is kept. fclose still runs; its failure is
  // reported only when every write succeeded.
  bool ok = true;
  for (const std::string& line : lines) {
    const std::string out = enc == TextEncoding::kCp1251 ? Utf8ToCp1251(line) : line;
    if (std::fwrite(out.data(), 1, out.size(), f) != out.size() ||
        std::fwrite("\r\n", 1, 2, f) != 2) {
      ok = false;
      break;
    }
  }
  int err = ok ? 0 : errno;
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) throw Error(FileErrorText(err == 0 ? EIO : err, true, path));
}

// Only the lead byte's range and the 10xxxxxx pattern of each following byte are tested; C0, C1
// and F5..FF are refused as lead bytes.
bool IsValidUtf8(const std::string& s) {
  std::size_t i = 0, n = s.size();
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int extra;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
    } else {
      return false;
    }
    // A sequence needs bytes i+1..i+extra, so "\xC3" alone (i 0, extra 1, n 1) is refused as cut
    // off.
    if (i + extra >= n) return false;
    for (int k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

namespace {
// Windows-1251 bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F.
const char16_t kCp1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// 0xE0 gives 0x0410 + 0x20 = U+0430; only 0x80..0xBF need the table.
char32_t Cp1251Code(unsigned char c) {
  if (c < 0x80) return c;
  if (c >= 0xC0) return 0x0410 + (c - 0xC0);
  return kCp1251High[c - 0x80];
}

// For U+0410, which is below 0x800: 0xC0|0x10 = 0xD0, then 0x80|0x10 = 0x90.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}
}  // namespace

std::string Cp1251ToUtf8(const std::string& s) {
  std::string out;
  out.reserve(s.size() * 2);
  for (char ch : s) AppendUtf8(out, Cp1251Code(static_cast<unsigned char>(ch)));
  return out;
}

// The lead byte alone picks the length; following bytes are not checked. A lead byte whose
// sequence would run past the end, or a byte fitting no pattern, becomes one '?', and decoding
// resumes at the next byte. D0 90 decodes to 0x410 and maps to 0xC0.
std::string Utf8ToCp1251(const std::string& s) {
  std::string out;
  std::size_t i = 0, n = s.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp;
    int len;
    if (c < 0x80) {
      cp = c, len = 1;
    } else if ((c & 0xE0) == 0xC0 && i + 1 < n) {
      cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F), len = 2;
    } else if ((c & 0xF0) == 0xE0 && i + 2 < n) {
      cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F), len = 3;
    } else if ((c & 0xF8) == 0xF0 && i + 3 < n) {
      cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) |
           (s[i + 3] & 0x3F);
      len = 4;
    } else {
      out += '?';
      ++i;
      continue;
    }
    i += len;
    if (cp < 0x80) {
      out += static_cast<char>(cp);
      continue;
    }
    char mapped = '?';
    if (cp >= 0x0410 && cp <= 0x044F) {
      mapped = static_cast<char>(0xC0 + (cp - 0x0410));
    } else {
      // Outside the Cyrillic block, the code point is looked up in the table; its index k gives
      // byte 0x80 + k.
      for (int k = 0; k < 64; ++k)
        if (kCp1251High[k] == cp) {
          mapped = static_cast<char>(0x80 + k);
          break;
        }
    }
    out += mapped;
  }
  return out;
}

}  // namespace bl
