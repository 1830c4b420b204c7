// Loading model libraries and calling the eight procedures on the run's own
// arrays: the binary contract between the system and Free Pascal models.
#include "model/model_library.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>

#include "common/error.h"
#include "common/fp_check.h"
#include "common/messages.h"
#include "state/run_state.h"
#include "support/test_support.h"

namespace bl {
namespace {

using test::RecordingHost;
using test::TempDir;

std::string ProbeWith(const std::string& from, const std::string& to) {
  std::string src = test::FixtureModel("probe");
  const auto pos = src.find(from);
  EXPECT_NE(pos, std::string::npos) << from;
  src.replace(pos, from.size(), to);
  return src;
}

class ProbeModel : public ::testing::Test {
 protected:
  void SetUp() override {
    test::InstallFixtureModel("probe", dir.path() / "probe");
    AllocateRunArrays(s, /*NDIM=*/2, /*NPAR=*/3, /*NMAX=*/10, /*NBIF=*/20);
    ASSERT_TRUE(LoadModelLibrary(lib, "probe", (dir.path() / "probe").string(), host));
  }
  TempDir dir;
  RunState s;
  ModelLibrary lib;
  RecordingHost host;
};

TEST_F(ProbeModel, AllEightProceduresWorkOnTheRunArrays) {
  const int NDIM = 2, N5 = 4;
  s.SPar[1] = 2.5;
  lib.RENAM(s.SPar.data());

  s.V[N5][2] = -3.25;
  lib.BOND(NDIM, 2 * NDIM, N5, s.V.data(), s.G.ref());
  EXPECT_EQ(s.G[1][1], 2.5);                 // RENAM kept SPar[1]
  EXPECT_EQ(s.G[2][1], 4 + 7);               // Length(SPar) = NPAR+1, plus the mark
  EXPECT_EQ(s.G[1][2], 10 + 2);              // Length(V) = NMAX+2
  EXPECT_EQ(s.G[1][3], NDIM + 1);            // Length(G) = N1
  EXPECT_EQ(s.G[1][4], 2 * (NDIM + 1) + 1);  // Length(G[1]) = 2*N1+1
  EXPECT_EQ(s.G[1][5], -3.25);               // V[N5][2] read in place
  EXPECT_EQ(s.G[1][6], 4 * 100 + N5);

  s.Z[1] = 0.5;
  double gg = 0;
  lib.LISTB(3, s.Z.data(), &gg);
  EXPECT_EQ(gg, 3 + 1.0 + 1000.0 * (2 * (NDIM + 1)));

  s.Q[NDIM] = 6.5;
  lib.JACOB(NDIM, 0.25, 1.5, s.Q.data(), s.O.ref(), s.R.ref(), s.U.ref());
  EXPECT_EQ(s.O[1], 1.75);
  EXPECT_EQ(s.O[2], 6.5);
  EXPECT_EQ(s.R[1], 3 * (NDIM + 1) + 1);  // Length(Q)
  EXPECT_EQ(s.U[1][1], NDIM + 1);         // Length(U)
  EXPECT_EQ(s.U[2][NDIM + 1], NDIM + 2);  // Length(U[2])

  s.Z[3] = 0.125;
  double ff = 0;
  lib.LISTJ(2, 0.5, 0.25, s.Z.data(), &ff);
  EXPECT_EQ(ff, 2 + 5 + 25 + 125);

  s.NKC[1] = 3;
  s.NKC[2] = 4;
  lib.BIFC(5, N5, 0.75, s.V.data(), s.NKC.v, s.BFX.ref(), s.BF1.ref(), s.BF2.ref());
  EXPECT_EQ(s.BFX[6], 0.75);
  EXPECT_EQ(s.BF1[6], 34);          // NKC[1] and NKC[2] as typed
  EXPECT_EQ(s.BF2[6], 0 + 0 + 21);  // NKC[0] = NKC[3] = 0; Length(BFX) = NBIF+1

  s.D[1] = 0;
  lib.INAPP(N5, NDIM, 3, s.D.ref(), s.V.ref());
  EXPECT_EQ(s.D[1], -1);
  EXPECT_EQ(s.V[4][2], 43);

  s.V[2][1] = 1;
  lib.ADFUN(N5, 0.5, s.V.data(), s.WD.ref());
  EXPECT_EQ(s.WD[2][1], 1.5);

  // A value argument's callee adds and drops a reference; the arrays stay ours.
  EXPECT_EQ(fpc::RefCount(s.V.data()), 1);
  EXPECT_EQ(fpc::RefCount(s.SPar.data()), 1);
  EXPECT_TRUE(host.log.empty());
}

TEST_F(ProbeModel, ModelFloatingPointErrorsBecomeTheStandardMessages) {
  struct Case {
    int line;
    const char* text;
  } cases[] = {{99, msg::kFpDivByZero}, {98, msg::kFpInvalid}};
  for (const Case& c : cases) {
    s.Z[1] = 1;
    double gg = 0;
    ClearFpFlags();
    lib.LISTB(c.line, s.Z.data(), &gg);
    try {
      CheckFpFlags();
      ADD_FAILURE() << "no error for line " << c.line;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), c.text);
    }
  }
  // The flags are cleared by the check: the next group starts clean.
  EXPECT_NO_THROW(CheckFpFlags());
}

TEST(ModelLoading, FailuresGiveTheirMessages) {
  TempDir dir;
  RecordingHost host;
  ModelLibrary lib;

  EXPECT_FALSE(LoadModelLibrary(lib, "", dir.str(), host));
  EXPECT_FALSE(lib.loaded());

  EXPECT_FALSE(LoadModelLibrary(lib, "absent", (dir.path() / "absent").string(), host));
  EXPECT_FALSE(lib.loaded());

  // A file that is not a library.
  std::filesystem::create_directories(dir.path() / "junk");
  test::WriteFile(dir.path() / "junk" / "Special.dll", "not a library");
  EXPECT_FALSE(LoadModelLibrary(lib, "junk", (dir.path() / "junk").string(), host));

  ASSERT_TRUE(
      test::CompileModel(dir.path() / "noinapp", ProbeWith("BIFC, INAPP, ADFUN;", "BIFC, ADFUN;")));
  EXPECT_FALSE(LoadModelLibrary(lib, "noinapp", (dir.path() / "noinapp").string(), host));
  EXPECT_TRUE(lib.loaded());
  EXPECT_TRUE(lib.RENAM);
  EXPECT_TRUE(lib.BIFC);
  EXPECT_FALSE(lib.INAPP);
  EXPECT_FALSE(lib.ADFUN);

  ASSERT_TRUE(test::CompileModel(
      dir.path() / "lower",
      ProbeWith("RENAM, BOND, LISTB, JACOB, LISTJ, BIFC, INAPP, ADFUN;",
                "RENAM name 'renam', BOND name 'bond', LISTB name 'listb', JACOB name 'jacob',"
                " LISTJ name 'listj', BIFC name 'bifc', INAPP name 'inapp', ADFUN name 'adfun';")));
  EXPECT_FALSE(LoadModelLibrary(lib, "lower", (dir.path() / "lower").string(), host));

  // A FIFO in the library's place is refused without being opened (an open
  // would wait for a writer for ever).
  std::filesystem::create_directories(dir.path() / "fifo");
  const std::string fifo = (dir.path() / "fifo" / "Special.dll").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(LoadModelLibrary(lib, "fifo", (dir.path() / "fifo").string(), host));
  EXPECT_FALSE(lib.loaded());

  // A library that does not load is named, with the loader's reason after it
  // (without the path a second time).
  const std::string absent = (dir.path() / "absent" / "Special.dll").string();
  const std::string junk = (dir.path() / "junk" / "Special.dll").string();
  ASSERT_EQ(host.log.size(), 6u);
  EXPECT_EQ(host.log[0], std::string("message: ") + msg::kChooseModel);
  EXPECT_EQ(
      host.log[1].rfind(std::string("message: ") + msg::kDllNotLoaded + ": " + absent + " (", 0),
      0u)
      << host.log[1];
  EXPECT_NE(host.log[1].find("No such file"), std::string::npos) << host.log[1];
  EXPECT_EQ(host.log[1].find(absent), host.log[1].rfind(absent)) << host.log[1];
  EXPECT_EQ(
      host.log[2].rfind(std::string("message: ") + msg::kDllNotLoaded + ": " + junk + " (", 0), 0u)
      << host.log[2];
  EXPECT_EQ(host.log[2].back(), ')') << host.log[2];
  EXPECT_EQ(host.log[3], std::string("message: ") + msg::kInappNotFound);
  // Without RENAM the library is most likely not a model at all.
  const std::string lower = (dir.path() / "lower" / "Special.dll").string();
  EXPECT_EQ(host.log[4], std::string("message: ") + msg::kRenamNotFound + " (" + lower +
                             " does not export RENAM: not a model compiled from the template?)");
  EXPECT_EQ(host.log[5],
            std::string("message: ") + msg::kDllNotLoaded + ": " + fifo + " (not a regular file)");
}

TEST(ModelLoading, RepeatedRunsAndARecompiledLibrary) {
  TempDir dir;
  RecordingHost host;
  ModelLibrary lib;
  RunState s;
  AllocateRunArrays(s, 2, 1, 4, 4);
  const auto mdir = dir.path() / "m";
  auto mark_seen = [&] {
    lib.RENAM(s.SPar.data());
    lib.BOND(2, 4, 2, s.V.data(), s.G.ref());
    return s.G[2][1] - 2;  // P2 = Length(SPar) = 2, plus MARK
  };

  ASSERT_TRUE(test::CompileModel(mdir, test::FixtureModel("probe")));
  ASSERT_TRUE(LoadModelLibrary(lib, "m", mdir.string(), host));
  EXPECT_EQ(mark_seen(), 7);
  ASSERT_TRUE(LoadModelLibrary(lib, "m", mdir.string(), host));  // a second Run of the same model
  EXPECT_EQ(mark_seen(), 7);

  ASSERT_TRUE(test::CompileModel(mdir, ProbeWith("MARK = 7;", "MARK = 9;")));
  ASSERT_TRUE(LoadModelLibrary(lib, "m", mdir.string(), host));
  EXPECT_EQ(mark_seen(), 9);
  lib.Release();
  lib.Release();  // releasing twice is harmless
  EXPECT_FALSE(lib.loaded());
  EXPECT_TRUE(host.log.empty());
}

}  // namespace
}  // namespace bl
