// The pieces of the history of runs: the library's hash, run.json written
// and read back, the bounds from Branchline.ini, the cut (oldest first, by
// count and by size), and the texts that name points and start pairs.
#include <gtest/gtest.h>

#include "results/json_text.h"
#include "results/kept_runs.h"
#include "results/run_history.h"
#include "results/run_start.h"
#include "results/sha256.h"
#include "support/test_support.h"

namespace bl::test {
namespace {

// Sha256Hex is checked against fixed digests: an empty input, which hashes the padding alone, a
// three-byte input inside one block, and longer inputs below.
TEST(RunHistoryParts, Sha256OfKnownTexts) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // 56 bytes: the length no longer fits the first block's tail.
  EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  // 1,000,000 bytes are 15,625 full 64-byte blocks, so the hash carries its state across all of
  // them and the padding takes a block of its own.
  EXPECT_EQ(Sha256Hex(std::string(1000000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// The written text must read back and be written again unchanged, so the number format must keep
// each double exactly (the 17-digit QMOD is compared with ==), and quotes, a backslash, a tab, a
// control byte and multi-byte text must survive escaping.
TEST(RunHistoryParts, JsonReadsBackWhatItWrites) {
  JsonValue o = JsonValue::Object();
  o.Set("run", 7);
  o.Set("text", "Qmod < Qmin \"or\"\\ \t\x01 \xd0\x96");
  o.Set("QMOD", 3.5138300103950317);
  o.Set("tiny", -1e-300);
  o.Set("none", nullptr);
  o.Set("on", true);
  JsonValue list = JsonValue::Array();
  list.Add(JsonValue::Object());
  list.Add(JsonValue::Array());
  list.Add(2);
  o.Set("list", list);
  const JsonValue back = ParseJson(o.Text(), "test");
  EXPECT_EQ(back.Text(), o.Text());
  EXPECT_EQ(back["run"].Int(), 7);
  EXPECT_EQ(back["QMOD"].Number(), 3.5138300103950317);
  EXPECT_EQ(back["text"].String(), "Qmod < Qmin \"or\"\\ \t\x01 \xd0\x96");
  EXPECT_TRUE(back["none"].is_null());
  // A key the object does not hold reads as null instead of throwing.
  EXPECT_TRUE(back["missing"].is_null());
  EXPECT_EQ(ParseJson(R"({"a": "\u00e9\u4e2d"})", "t")["a"].String(), "\xc3\xa9\xe4\xb8\xad");
  // Each malformed text must throw an error whose message names the file given as the second
  // argument.
  for (const char* bad : {"", "{", "[1,]", "{\"a\" 1}", "\"open", "1 2", "nul"})
    EXPECT_NE(ErrorText([&] { ParseJson(bad, "x.json"); }).find("Invalid JSON in x.json"),
              std::string::npos)
        << bad;
}

// With no Branchline.ini the bounds default to 20 runs and 1 GiB.
TEST(RunHistoryParts, BoundsFromTheModelsSettings) {
  TempDir model;
  EXPECT_EQ(ReadHistoryBounds(model.path()).runs, 20);
  EXPECT_EQ(ReadHistoryBounds(model.path()).bytes, std::uintmax_t(1) << 30);
  WriteFile(model.path() / "Branchline.ini",
            "[General]\r\nWriteCSV=1\r\nHistoryRuns=5\r\nHistoryMegabytes=3\r\n"
            "[Other]\r\nHistoryRuns=9\r\n");
  // Only the [General] keys count: the later HistoryRuns=9 under [Other] is ignored, and 3
  // megabytes become 3 << 20 = 3145728 bytes.
  EXPECT_EQ(ReadHistoryBounds(model.path()).runs, 5);
  EXPECT_EQ(ReadHistoryBounds(model.path()).bytes, std::uintmax_t(3) << 20);
  WriteFile(model.path() / "Branchline.ini", "HistoryRuns=-1\nHistoryMegabytes=lots\n");
  EXPECT_EQ(ReadHistoryBounds(model.path()).runs, 20);
  EXPECT_EQ(ReadHistoryBounds(model.path()).bytes, std::uintmax_t(1) << 30);
}

// Each run holds a single solutions.csv, so its size is that file's byte count; CutHistory takes
// the bounds as {runs, bytes} and the run to keep.
TEST(RunHistoryParts, CutDropsTheOldestByCountAndBySizeButNeverTheRunKept) {
  TempDir model;
  auto make = [&](int run, std::size_t bytes) {
    fs::create_directories(RunDir(model.path(), run));
    WriteFile(RunDir(model.path(), run) / "solutions.csv", std::string(bytes, 'x'));
  };
  for (int run = 1; run <= 6; ++run) make(run, 1000);
  // Six runs with a bound of 4 lose the two oldest, runs 1 and 2.
  CutHistory(model.path(), {4, 1 << 20}, 6);
  EXPECT_EQ(KeptRuns(model.path()), (std::vector<int>{3, 4, 5, 6}));
  make(7, 2500);
  CutHistory(model.path(), {20, 4000}, 7);  // 3000 + 2500 > 4000: 3, 4 and 5 go
  EXPECT_EQ(KeptRuns(model.path()), (std::vector<int>{6, 7}));
  make(8, 9000);
  // Run 8 alone is 9000 bytes, over the 4000 bound, yet it is the run kept, so runs 6 and 7 go and
  // run 8 stays.
  CutHistory(model.path(), {20, 4000}, 8);
  EXPECT_EQ(KeptRuns(model.path()), std::vector<int>{8});
}

// A point is a non-negative step number or a lowercase switch, given or closing with its number,
// with or without a colon; a negative, capitalised, nameless or numberless text gives no point.
TEST(RunHistoryParts, PointsStartPairsAndStartTableTitles) {
  const struct {
    const char* text;
    std::optional<std::string> ref;
  } points[] = {{"37", "step 37"},     {"0", "step 0"}, {"switch:1", "switch 1"},
                {"given2", "given 2"}, {"-3", {}},      {"closing:0", "closing 0"},
                {"Switch:1", {}},      {":1", {}},      {"switch", {}}};
  for (const auto& p : points) {
    const auto ref = ParsePointRef(p.text);
    EXPECT_EQ(ref ? std::optional<std::string>(ref->Text()) : std::nullopt, p.ref) << p.text;
  }
  // Q alone asks for the start at QMOD; otherwise the text must be two integers joined by a comma,
  // read as IIND then JIND.
  EXPECT_TRUE(ParseStartPair("Q")->qmod);
  const auto node = ParseStartPair("12,2");
  ASSERT_TRUE(node);
  EXPECT_FALSE(node->qmod);
  EXPECT_EQ(node->IIND, 12);
  EXPECT_EQ(node->JIND, 2);
  EXPECT_FALSE(ParseStartPair("12"));
  EXPECT_FALSE(ParseStartPair("a,b"));
  const std::string title = StartTableTitle(3, {"switch", 1});
  EXPECT_EQ(title, "Start from run 3, switch 1");
  // The title parser inverts StartTableTitle, giving back the run number and the point.
  const auto back = ParseStartTableTitle(title);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->first, 3);
  EXPECT_EQ(back->second.Text(), "switch 1");
  EXPECT_FALSE(ParseStartTableTitle(" --- a user's table --- "));

  // A missing fTABL.rsl, or one whose first line is a start title, may be replaced; any other
  // first line marks the user's own table.
  TempDir dir;
  EXPECT_TRUE(IsStartTableOrMissing(dir.path() / "fTABL.rsl"));
  WriteFile(dir.path() / "fTABL.rsl", title + "\r\n0 1\r\n");
  EXPECT_TRUE(IsStartTableOrMissing(dir.path() / "fTABL.rsl"));
  WriteFile(dir.path() / "fTABL.rsl", "my own start\r\n0 1\r\n");
  EXPECT_FALSE(IsStartTableOrMissing(dir.path() / "fTABL.rsl"));
}

}  // namespace
}  // namespace bl::test
