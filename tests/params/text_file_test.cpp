// Pascal-style reading primitives, line files and file error texts.
#include "params/text_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "common/error.h"
#include "common/messages.h"
#include "support/test_support.h"

namespace bl {
namespace {

TEST(TextReader, NumbersSkipBlanksAndLineEndsAndGiveZeroAtTheEnd) {
  auto r = TextReader::FromText("  12 trailing words\r\n\r\n\t-2.5e1\n7");
  EXPECT_EQ(r.ReadInteger(), 12);
  r.SkipLine();                    // the rest of the line is ignored
  EXPECT_EQ(r.ReadReal(), -25.0);  // passes over the empty line
  r.SkipLine();
  EXPECT_EQ(r.ReadReal(), 7.0);  // an integer token is a real too
  EXPECT_TRUE(r.AtEof());
  EXPECT_EQ(r.ReadInteger(), 0);  // the end of the file reads as 0
  EXPECT_EQ(r.ReadReal(), 0.0);
  r.SkipLine();  // harmless at the end
}

TEST(TextReader, SkipLineTakesLfAndCrLfButNotALoneCr) {
  auto r = TextReader::FromText("1\r2\n3\r\n4");
  r.SkipLine();
  EXPECT_EQ(r.ReadInteger(), 3);
  r.SkipLine();
  EXPECT_EQ(r.ReadInteger(), 4);
}

TEST(TextReader, BadTokensAreInvalidNumericInput) {
  for (const char* text : {"10.5", "x", "1,5", "--1"}) {
    auto r = TextReader::FromText(text);
    try {
      r.ReadInteger();
      ADD_FAILURE() << text;
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), std::string(msg::kInvalidNumericInput) + " (line 1: '" + text + "')");
    }
  }
  auto r = TextReader::FromText("1.0.0");
  EXPECT_THROW(r.ReadReal(), Error);
}

TEST(TextFiles, LinesAreWrittenWithCrLfAndReadInTheirEncoding) {
  test::TempDir dir;
  const std::string p = (dir.path() / "a.txt").string();
  WriteLines(p, {"first", "", "Сomment"});
  EXPECT_EQ(test::ReadFile(p), "first\r\n\r\n\xD0\xA1omment\r\n");
  TextEncoding enc;
  EXPECT_EQ(ReadLines(p, &enc), (std::vector<std::string>{"first", "", "Сomment"}));
  EXPECT_EQ(enc, TextEncoding::kUtf8);

  WriteLines(p, {"Не найдена"}, TextEncoding::kCp1251);
  EXPECT_EQ(test::ReadFile(p), "\xCD\xE5 \xED\xE0\xE9\xE4\xE5\xED\xE0\r\n");
  EXPECT_EQ(ReadLines(p, &enc), std::vector<std::string>{"Не найдена"});
  EXPECT_EQ(enc, TextEncoding::kCp1251);

  test::WriteFile(p, "a\nb\r\nc");
  EXPECT_EQ(ReadLines(p), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(TextFiles, ErrorTexts) {
  test::TempDir dir;
  try {
    TextReader r((dir.path() / "missing.ish").string());
    ADD_FAILURE();
  } catch (const Error& e) {
    // The system's text, then the file it is about.
    EXPECT_EQ(std::string(e.what()),
              std::string(msg::kFileNotFound) + ": " + (dir.path() / "missing.ish").string());
  }
  try {
    WriteLines((dir.path() / "no" / "dir.rsl").string(), {"x"});
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()),
              std::string(msg::kInvalidFilename) + ": " + (dir.path() / "no" / "dir.rsl").string());
  }
  // A bad number names its file; a reader over text has no file to name.
  test::WriteFile(dir.path() / "bad.ish", "1 x");
  TextReader bad((dir.path() / "bad.ish").string());
  EXPECT_EQ(bad.ReadInteger(), 1);
  EXPECT_EQ(test::ErrorText([&] { bad.ReadInteger("IIND"); }),
            std::string(msg::kInvalidNumericInput) + ": " + (dir.path() / "bad.ish").string() +
                " (line 1, IIND: 'x')");
  // The line of the token, counted across the line ends skipped before it.
  TextReader text = TextReader::FromText("1\r\n\r\n  y 2");
  EXPECT_EQ(text.ReadReal(), 1);
  EXPECT_EQ(test::ErrorText([&] { text.ReadReal(); }),
            std::string(msg::kInvalidNumericInput) + " (line 3: 'y')");
  EXPECT_EQ(FileErrorText(EACCES, false), msg::kFileAccessDenied);
  EXPECT_EQ(FileErrorText(ENOSPC, true), msg::kDiskFull);
  EXPECT_EQ(FileErrorText(EMFILE, false), msg::kTooManyOpenFiles);
  EXPECT_EQ(FileErrorText(EIO, false), "I/O error " + std::to_string(EIO));
}

}  // namespace
}  // namespace bl
