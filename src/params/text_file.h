// Pascal-style text files: the reading primitives the parameter files rely
// on, line reading and writing with CR LF, and the file error texts.
//
// Encoding: text is kept as UTF-8 inside the program. A file is read as UTF-8
// when it is valid UTF-8, otherwise as Windows-1251; WriteLines writes back
// in the encoding asked for.
#pragma once

#include <string>
#include <vector>

namespace bl {

enum class TextEncoding { kUtf8, kCp1251 };

// The file error text for an errno value ("File not found", "File access
// denied", ..., "I/O error N"); for_write selects the texts of creating a file.
std::string FileErrorText(int err, bool for_write);
// The same text followed by the file it is about: "File not found: PATH".
std::string FileErrorText(int err, bool for_write, const std::string& path);

// Reads a whole file. Throws Error("Not a regular file: PATH") for a FIFO, a
// device or a directory, and Error with the file error text when it cannot be
// opened.
std::string ReadFileBytes(const std::string& path);

// Sequential reader over one text file with Pascal Read semantics.
class TextReader {
 public:
  // Opens and reads the file; throws Error("File not found: PATH", ...) on failure.
  explicit TextReader(const std::string& path);
  // Reader over text already in memory (tests, fTABL.rsl, ...).
  static TextReader FromText(std::string text);

  // Skips every character with code <= 32 across line ends; at the end of
  // the file gives 0 without an error. Otherwise converts the characters up to
  // the next one with code <= 32; a token that does not convert throws
  // Error("Invalid numeric input: PATH (line N, NAME: 'TOKEN')") (no path
  // for a reader over text; no NAME when name is empty).
  int ReadInteger(const std::string& name = "");
  double ReadReal(const std::string& name = "");
  // Discards characters up to and including the next line end (LF or CR LF)
  // or to the end of the file.
  void SkipLine();
  bool AtEof() const { return pos_ >= text_.size(); }

 private:
  TextReader() = default;
  std::string NextToken();  // empty at end of file
  [[noreturn]] void ThrowInvalid(const std::string& token, const std::string& name) const;
  std::string path_;
  std::string text_;
  std::size_t pos_ = 0;
};

// Splits text into lines at LF or CR LF; a final line end does not start a new line.
std::vector<std::string> SplitLines(const std::string& text);
// Reads a text file's lines, decoding it (UTF-8 when valid, otherwise
// Windows-1251) and reporting which encoding it had. Throws Error with the
// file error text when it cannot be opened.
std::vector<std::string> ReadLines(const std::string& path, TextEncoding* found = nullptr);
// Writes lines, each ended by CR LF, as a new file renamed over path (a link
// there is replaced, not followed). Throws Error("Not a regular file: PATH")
// or Error with the file error text when it cannot be created or written.
void WriteLines(const std::string& path, const std::vector<std::string>& lines,
                TextEncoding enc = TextEncoding::kUtf8);

bool IsValidUtf8(const std::string& s);
std::string Cp1251ToUtf8(const std::string& s);
// Characters without a Windows-1251 code become '?'.
std::string Utf8ToCp1251(const std::string& s);

}  // namespace bl
