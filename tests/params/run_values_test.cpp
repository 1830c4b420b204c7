// Converting the parameter grids into run values at run start, and the
// checks that refuse values a run cannot use.
#include "params/run_values.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/error.h"
#include "params/graph_params.h"
#include "params/method_params.h"
#include "params/model_params.h"
#include "params/problem_params.h"
#include "support/test_support.h"

namespace bl {
namespace {

using test::ErrorText;

// Builds the method grid and fills it with the default values. Each test converts or edits a fresh
// copy.
StringGrid DefaultMethodGrid() {
  StringGrid g;
  SetupMethodGrid(g);
  ReadMethodParams(g, "Dflt");
  return g;
}

TEST(MethodValues, DefaultsConvertToTheirNumbers) {
  RunState v;
  // Among the defaults, IIND = 12 with JIND = 0 names QMOD because NDEL = 10 makes NDEL+2 = 12.
  // That is why validation with ndim 1 and nmax 10 accepts them.
  ConvertMethodParams(DefaultMethodGrid(), v);
  EXPECT_EQ(v.NDEL, 10);
  EXPECT_EQ(v.QMOD, 0.0);
  EXPECT_EQ(v.QSTEP, 0.025);
  EXPECT_EQ(v.DIREC, 1.0);
  EXPECT_EQ(v.IIND, 12);
  EXPECT_EQ(v.JIND, 0);
  EXPECT_EQ(v.EMIN, 1e-5);
  EXPECT_EQ(v.ACCEL, 1.2);
  EXPECT_EQ(v.LIM0, 7);
  EXPECT_EQ(v.LIM, 3);
  EXPECT_EQ(v.DMAX, 0.05);
  EXPECT_EQ(v.NEND, 800);
  EXPECT_EQ(v.HDIF, 0.1);
  EXPECT_EQ(v.HMIN, 1e-3);
  EXPECT_EQ(v.ITABL, 2);
  EXPECT_EQ(v.ADF, 0);
  EXPECT_NO_THROW(ValidateMethodValues(v, 1, 10));
}

TEST(MethodValues, CellTextsAndConversionErrors) {
  struct Case {
    int row;
    const char* text;
    const char* error;
  } cases[] = {
      {kRowNDEL, "   20", nullptr},   // leading blanks allowed in integers
      {kRowQSTEP, " 0.5 ", nullptr},  // and around reals
      // The conversion's text, then the grid, the row's name and the cell's text.
      {kRowNDEL, "20 ", "'20 ' is not a valid integer value (Method Parameters, NDEL: '20 ')"},
      {kRowNDEL, "", "'' is not a valid integer value (Method Parameters, NDEL: '')"},
      {kRowQSTEP, "abc",
       "'abc' is not a valid floating point value (Method Parameters, QSTEP: 'abc')"},
      {kRowLIM, "3.0", "'3.0' is not a valid integer value (Method Parameters, LIM: '3.0')"},
      {kRowADF, "1,5", "'1,5' is not a valid integer value (Method Parameters, ADF: '1,5')"},
      {kRowHMIN, "1,5e-3",
       "'1,5e-3' is not a valid floating point value (Method Parameters, HMIN: '1,5e-3')"},
  };
  for (const Case& c : cases) {
    StringGrid g = DefaultMethodGrid();
    g.Cell(1, c.row) = c.text;
    // QMOD is converted right after NDEL. So when NDEL fails, v.QMOD never receives the 7, and for
    // a failure in any later row it already holds 7.
    g.Cell(1, kRowQMOD) = "7";  // converted before every row but NDEL's
    RunState v;
    // ADF is converted last, so a 99 that survives shows the conversion stopped at the error. A
    // successful conversion sets ADF to its cell value of 0.
    v.ADF = 99;  // converted last
    // The message is the conversion's own text followed by " (Method Parameters, <row name>:
    // '<cell text>')".
    EXPECT_EQ(ErrorText([&] { ConvertMethodParams(g, v); }), c.error ? c.error : "(no error)")
        << c.text;
    if (c.row != kRowNDEL) {
      EXPECT_EQ(v.QMOD, 7.0) << c.text;
    }
    EXPECT_EQ(v.ADF, c.error ? 99 : 0) << c.text;
  }
}

TEST(MethodValues, RefusalsNameTheParameterAndItsRange) {
  const int ndim = 2, nmax = 100;
  // Each case changes some converted defaults before validation. Validation uses NDEL+1 nodes with
  // components 1..ndim, or IIND = NDEL+2 with JIND = 0. So with NDEL raised to 100, IIND = 102 is
  // accepted, while IIND = 11 with JIND = 0 is refused because NDEL stays 10.
  struct Case {
    std::function<void(RunState&)> change;
    const char* error;  // nullptr: accepted
  } cases[] = {
      {[](RunState&) {}, nullptr},
      {[](RunState& v) { v.NDEL = 101; }, "NDEL = 101 is outside its allowed range 1..100 (NMAX)"},
      {[](RunState& v) { v.NDEL = 0; }, "NDEL = 0 is outside its allowed range 1..100 (NMAX)"},
      {[](RunState& v) { v.NDEL = 100, v.IIND = 102; }, nullptr},
      {[](RunState& v) { v.IIND = 11, v.JIND = 2; }, nullptr},  // last node, last component
      {[](RunState& v) { v.IIND = 1, v.JIND = 1; }, nullptr},
      {[](RunState& v) { v.IIND = 11, v.JIND = 0; }, "IIND = 11, JIND = 0"},
      {[](RunState& v) { v.IIND = 12, v.JIND = 1; }, "IIND = 12, JIND = 1"},
      {[](RunState& v) { v.IIND = 0, v.JIND = 1; }, "IIND = 0, JIND = 1"},
      {[](RunState& v) { v.IIND = 5, v.JIND = 3; }, "IIND = 5, JIND = 3"},
      {[](RunState& v) { v.IIND = 13; }, "IIND = 13, JIND = 0"},
      {[](RunState& v) { v.NCOM = 0; }, "NCOM = 0 is outside its allowed range 1..2 (NDIM)"},
      {[](RunState& v) { v.NCOM = 3; }, "NCOM = 3 is outside its allowed range 1..2 (NDIM)"},
      {[](RunState& v) { v.NCOM = 2; }, nullptr},
      {[](RunState& v) { v.DMAX = 0; }, "DMAX = 0.00000E+00 is outside its allowed range DMAX > 0"},
      {[](RunState& v) { v.DMAX = -1; }, "DMAX = -1.00000E+00"},
      {[](RunState& v) { v.NSTEP = 0; }, "NSTEP = 0 is outside its allowed range NSTEP >= 1"},
      {[](RunState& v) { v.ITABL = 0; }, "ITABL = 0 is outside its allowed range ITABL >= 1"},
      {[](RunState& v) { v.ITABL = 1, v.NSTEP = 1; }, nullptr},
      // Values that cannot run: a zero step, a zero step factor or limit, a
      // tolerance that is never met, numerical derivatives without a step or
      // without a tolerance.
      {[](RunState& v) { v.QSTEP = 0; },
       "QSTEP = 0.00000E+00 is outside its allowed range |QSTEP| > 0"},
      {[](RunState& v) { v.QSTEP = -0.1; }, nullptr},  // the direction comes from DIREC
      {[](RunState& v) { v.ACCEL = 0; },
       "ACCEL = 0.00000E+00 is outside its allowed range |ACCEL| > 0"},
      {[](RunState& v) { v.ACCEL = -1.2; }, nullptr},
      {[](RunState& v) { v.EMAX = 0; },
       "EMAX = 0.00000E+00 is outside its allowed range |EMAX| > 0"},
      {[](RunState& v) { v.EXACT = 0; },
       "EXACT = 0.00000E+00 is outside its allowed range EXACT > 0"},
      {[](RunState& v) { v.EXACT = -1e-4; }, "EXACT = -1.00000E-04"},
      {[](RunState& v) { v.HDIF = 0, v.EXD = 0, v.HMIN = -1; }, nullptr},  // analytical
      {[](RunState& v) { v.HDIF = 0, v.JAC = 1; },
       "HDIF = 0.00000E+00 is outside its allowed range HDIF > 0 when BON or JAC is not 0"},
      {[](RunState& v) { v.HDIF = -0.1, v.BON = 1; }, "HDIF = -1.00000E-01"},
      {[](RunState& v) { v.EXD = 0, v.BON = 1; },
       "EXD = 0.00000E+00 is outside its allowed range EXD > 0 when BON or JAC is not 0"},
      {[](RunState& v) { v.EXD = -0.2, v.JAC = -1; }, "EXD = -2.00000E-01"},
      {[](RunState& v) { v.HMIN = 0, v.BON = 1, v.JAC = 1; }, nullptr},
      {[](RunState& v) { v.HDIF = 1e-4, v.BON = 1, v.JAC = 1; }, nullptr},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    RunState v;
    ConvertMethodParams(DefaultMethodGrid(), v);
    cases[i].change(v);
    const std::string err = ErrorText([&] { ValidateMethodValues(v, ndim, nmax); });
    if (!cases[i].error) {
      EXPECT_EQ(err, "(no error)") << "case " << i;
    } else {
      // rfind(prefix, 0) returns 0 only when the message starts with the prefix. That lets short
      // expectations such as "DMAX = -1.00000E+00" check just the leading part.
      EXPECT_EQ(err.rfind(cases[i].error, 0), 0u) << "case " << i << ": " << err;
    }
  }
  RunState v;
  ConvertMethodParams(DefaultMethodGrid(), v);
  // The defaults pair IIND = 12 with JIND = 0, so setting JIND = 1 breaks the pair. The full
  // message spells out both allowed forms with the numbers used here.
  v.JIND = 1;
  EXPECT_EQ(
      ErrorText([&] { ValidateMethodValues(v, ndim, nmax); }),
      "IIND = 12, JIND = 1 do not name a current parameter: allowed are IIND = 1..11 (NDEL+1) "
      "with JIND = 1..2 (NDIM), or IIND = 12 (NDEL+2) with JIND = 0 for QMOD");
}

TEST(MethodValues, RefusalsComeInRowOrder) {
  RunState v;
  ConvertMethodParams(DefaultMethodGrid(), v);
  // Validation checks in grid row order, so the reported refusal is the lowest of the failing
  // rows. Fixing each one in turn reveals the next.
  v.ITABL = 0;  // row 27
  v.EXACT = 0;  // row 16
  v.QSTEP = 0;  // row 3
  auto first_refused = [&] {
    const std::string err = ErrorText([&] { ValidateMethodValues(v, 1, 10); });
    // The parameter's name is the text before the first space of the message.
    return err.substr(0, err.find(' '));
  };
  EXPECT_EQ(first_refused(), "QSTEP");
  v.QSTEP = 0.1;
  EXPECT_EQ(first_refused(), "EXACT");
  v.EXACT = 1e-6;
  EXPECT_EQ(first_refused(), "ITABL");
}

// Every parameter row converts into its own run value: row r holds r (an
// integer row) or r + 0.5 (a real row).
TEST(MethodValues, EachRowSetsItsOwnRunValueAndCopyTakesThemAll) {
  StringGrid g = DefaultMethodGrid();
  // Every named row gets its own row number as its value. Rows with an empty name cell are left
  // alone.
  for (int row = 1; row < kMethodGridRows; ++row)
    if (!g.Cell(0, row).empty()) g.Cell(1, row) = std::to_string(row);
  // These are the real-valued rows, and each gets r.5. Integer rows then parse to r, which shows
  // the field each row feeds: row 5 sets IIND = 5, and row 2 sets QMOD = 2.5.
  for (int row : {2, 3, 4, 13, 14, 15, 16, 20, 22, 24, 25, 26})
    g.Cell(1, row) = std::to_string(row) + ".5";
  RunState from;
  ConvertMethodParams(g, from);
  from.N5 = 7;  // not a method parameter
  RunState v;
  CopyMethodValues(from, v);
  // CopyMethodValues copies only the method fields. N5 in the target keeps the 0 it starts with,
  // not the 7 set in the source.
  EXPECT_EQ(v.N5, 0);
  // The fourteen integer fields and twelve real fields are listed in row order. Each must equal
  // its row's number, or its row's number plus .5.
  const int ints[] = {v.NDEL,  v.IIND, v.JIND,  v.IPAR, v.LIM0, v.LIM,  v.NCOM,
                      v.NSTEP, v.NEND, v.ITABL, v.BON,  v.JAC,  v.INAP, v.ADF};
  EXPECT_EQ(std::vector<int>(std::begin(ints), std::end(ints)),
            (std::vector<int>{1, 5, 6, 9, 17, 18, 19, 21, 23, 27, 28, 29, 30, 32}));
  const double reals[] = {v.QMOD,  v.QSTEP, v.DIREC, v.EMIN, v.ACCEL, v.EMAX,
                          v.EXACT, v.DMAX,  v.EX0,   v.HDIF, v.EXD,   v.HMIN};
  EXPECT_EQ(
      std::vector<double>(std::begin(reals), std::end(reals)),
      (std::vector<double>{2.5, 3.5, 4.5, 13.5, 14.5, 15.5, 16.5, 20.5, 22.5, 24.5, 25.5, 26.5}));
}

TEST(ModelValues, RowsInOrderAndTheFailingCellNamed) {
  StringGrid g;
  SetupModelGrid(g, 3, {});
  // Blanks before or after a real number are accepted.
  g.Cell(1, 1) = " 2.5";
  g.Cell(1, 2) = "1E-3 ";
  g.Cell(1, 3) = "3";
  std::vector<double> spar;
  ConvertModelParams(g, 3, spar);
  // The result has NPAR+1 entries and SPar[n] sits at index n. Index 0 of the empty vector came
  // out as 0.
  EXPECT_EQ(spar, (std::vector<double>{0, 2.5, 1e-3, 3}));

  g.Cell(1, 2) = "1 2";
  // Filling with -1 shows two things. Conversion stops at the failing row, so index 1 is updated
  // but indexes 2 and 3 are not. Index 0 is never written when the vector already has NPAR+1
  // entries.
  spar.assign(4, -1);
  EXPECT_EQ(ErrorText([&] { ConvertModelParams(g, 3, spar); }),
            "'1 2' is not a valid floating point value (Model Parameters, SPar[2]: '1 2')");
  EXPECT_EQ(spar, (std::vector<double>{-1, 2.5, -1, -1}));
  // A named row is named by its name.
  g.Cell(0, 2) = "LAMBDA";
  g.Cell(1, 2) = "1,5e-3";
  EXPECT_EQ(ErrorText([&] { ConvertModelParams(g, 3, spar); }),
            "'1,5e-3' is not a valid floating point value (Model Parameters, LAMBDA: '1,5e-3')");
  // No model parameters: nothing to convert.
  SetupModelGrid(g, 0, {});
  spar.clear();
  ConvertModelParams(g, 0, spar);
  // With no parameters the result still holds index 0.
  EXPECT_EQ(spar, (std::vector<double>{0}));
}

// Copies the FpcVector's elements 0..size-1 into a std::vector so they can be compared.
std::vector<double> Column(const FpcVector& v) {
  std::vector<double> out;
  for (std::size_t i = 0; i < v.size(); ++i) out.push_back(v[i]);
  return out;
}

TEST(ProblemValues, ColumnsInOrderAndTheQmodRow) {
  StringGrid g;
  SetupProblemGrid(g, 2);
  ReadProblemParams(g, 2, "Dflt");
  // For NDIM = 2 the QMOD row is row 4. Its columns 3..5 hold text that is not a number, yet
  // conversion succeeds, so those cells are never converted.
  for (int c = 3; c <= 5; ++c) g.Cell(c, 4) = "never read";
  g.Cell(5, 3) = "0.5";
  RunState p;
  ConvertProblemParams(g, 2, p);
  // Grid rows 2 and 3 become components 1 and 2 at the same indexes, and index 0 holds 0. The 0.5
  // in cell (5, 3) becomes HY[2].
  EXPECT_EQ(Column(p.HV), (std::vector<double>{0, 0.1, 0.1}));
  EXPECT_EQ(p.HMOD, 0.01);
  EXPECT_EQ(Column(p.YS), (std::vector<double>{0, 1, 1}));
  EXPECT_EQ(p.QMODS, 1.0);
  EXPECT_EQ(Column(p.HL), (std::vector<double>{0, -1e6, -1e6}));
  EXPECT_EQ(Column(p.HR), (std::vector<double>{0, 1e6, 1e6}));
  EXPECT_EQ(Column(p.HY), (std::vector<double>{0, 0, 0.5}));

  // All of column 1 and HMOD come before column 2: an error in YS[1] leaves
  // HMOD converted and QMODS, HL not.
  g.Cell(1, 2) = "2";
  g.Cell(1, 4) = "3";
  g.Cell(2, 2) = "x";
  g.Cell(2, 4) = "4";
  g.Cell(3, 2) = "5";
  EXPECT_EQ(ErrorText([&] { ConvertProblemParams(g, 2, p); }),
            "'x' is not a valid floating point value (Problem Parameters, YS[1]: 'x')");
  EXPECT_EQ(p.HV[1], 2.0);
  EXPECT_EQ(p.HMOD, 3.0);
  EXPECT_EQ(p.QMODS, 1.0);
  EXPECT_EQ(p.HL[1], -1e6);

  RunState copy;
  copy.HV.Resize(3), copy.YS.Resize(3), copy.HL.Resize(3), copy.HR.Resize(3), copy.HY.Resize(3);
  CopyProblemValues(p, copy, 2);
  // The copy takes components 1..ndim plus HMOD and QMODS from p. That includes the values p got
  // from the failed conversion, HV[1] = 2 and HMOD = 3. The target vectors are sized NDIM+1
  // beforehand.
  EXPECT_EQ(Column(copy.HV), (std::vector<double>{0, 2, 0.1}));
  EXPECT_EQ(Column(copy.HY), (std::vector<double>{0, 0, 0.5}));
  EXPECT_EQ(copy.HMOD, 3.0);
  EXPECT_EQ(copy.QMODS, 1.0);
}

// Reads the default graph fields, which are indexed by line.
GraphFields DefaultGraphFields() {
  GraphFields f;
  ReadGraphParams(f, "Dflt");
  return f;
}

TEST(GraphValues, DefaultsConvert) {
  RunState v;
  ConvertGraphParams(DefaultGraphFields(), v);
  EXPECT_EQ(v.XMin, 0.0);
  EXPECT_EQ(v.XMax, 1.0);
  EXPECT_EQ(v.QMax, 1.0);
  EXPECT_EQ(v.QSolv, 0.5);
  // By default curves 1..3 show components 1..3, and curves 4 and 5 have component 0.
  const int components[6] = {0, 1, 2, 3, 0, 0};
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(v.CurveComponent[k], components[k]);
  EXPECT_EQ(v.CurveMax[3], 1.0);
  EXPECT_EQ(v.NKC[1], 1);
  EXPECT_EQ(v.NKC[2], 2);
  EXPECT_EQ(v.BFMax[2], 1.0);
  EXPECT_NO_THROW(ValidateGraphValues(v, 3));
}

TEST(GraphValues, ANumberTextOfExactlyZeroLeavesTheRangeUnread) {
  struct Case {
    int number_line;  // a curve's or BF's number field; Min is on the next line
    const char* number;
    const char* error;  // nullptr: the range stays unread
  } cases[] = {
      {17, "0", nullptr},
      {10, "0", nullptr},
      {27, "0", nullptr},
      {17, "     0",
       "'bad' is not a valid floating point value (Graph Parameters, eMin_L4: 'bad')"},
      {17, " 0", "'bad' is not a valid floating point value (Graph Parameters, eMin_L4: 'bad')"},
      {27, "00", "'bad' is not a valid floating point value (Graph Parameters, eMin_P2: 'bad')"},
      // curve 1 and BF1: always read
      {7, "0", "'bad' is not a valid floating point value (Graph Parameters, eMin_L1: 'bad')"},
      {24, "0", "'bad' is not a valid floating point value (Graph Parameters, eMin_P1: 'bad')"},
  };
  // The Min and Max lines after each number field are made unconvertible. If the number text is
  // exactly "0", the range is skipped and no error occurs. Any other text, even one that converts
  // to 0 such as " 0" or "00", leads on to reading Min and fails. Curve 1 and BF1 always read
  // their range.
  for (const Case& c : cases) {
    GraphFields f = DefaultGraphFields();
    f.line[c.number_line] = c.number;
    f.line[c.number_line + 1] = "bad";
    f.line[c.number_line + 2] = "also bad";
    RunState v;
    // Presetting 42 shows that a skipped range leaves the old Min in place.
    v.CurveMin[4] = v.CurveMin[2] = v.BFMin[2] = 42;
    const std::string err = ErrorText([&] { ConvertGraphParams(f, v); });
    EXPECT_EQ(err, c.error ? c.error : "(no error)") << c.number_line << " '" << c.number << "'";
    if (!c.error) {
      const double kept = c.number_line == 10   ? v.CurveMin[2]
                          : c.number_line == 17 ? v.CurveMin[4]
                                                : v.BFMin[2];
      EXPECT_EQ(kept, 42.0) << c.number_line;
      EXPECT_EQ(v.NKC[2], c.number_line == 27 ? 0 : 2);
      EXPECT_EQ(v.BFMax[1], 1.0);  // conversion went on past the field
    }
  }
  GraphFields f = DefaultGraphFields();
  f.line[7] = "x";
  EXPECT_EQ(ErrorText([&] {
              RunState v;
              ConvertGraphParams(f, v);
            }),
            "'x' is not a valid integer value (Graph Parameters, NuCo_L1: 'x')");
  f = DefaultGraphFields();
  f.line[kLineQMax] = "1,5";
  EXPECT_EQ(ErrorText([&] {
              RunState v;
              ConvertGraphParams(f, v);
            }),
            "'1,5' is not a valid floating point value (Graph Parameters, QMax: '1,5')");
}

TEST(GraphValues, ComponentNumbersOutsideTheirRangesAreRefused) {
  const int ndim = 3;
  struct Case {
    std::function<void(RunState&)> change;
    const char* error;
  } cases[] = {
      {[](RunState& v) { v.CurveComponent[1] = 0; },
       "NuCo_L1 = 0 is outside its allowed range 1..3 (NDIM)"},
      {[](RunState& v) { v.CurveComponent[1] = 3; }, nullptr},
      {[](RunState& v) { v.CurveComponent[2] = 4; },
       "NuCo_L2 = 4 is outside its allowed range 0..3 (NDIM)"},
      {[](RunState& v) { v.CurveComponent[3] = -1; },
       "NuCo_L3 = -1 is outside its allowed range 0..3 (NDIM)"},
      {[](RunState& v) { v.CurveComponent[5] = 4; },
       "NuCo_L5 = 4 is outside its allowed range 0..3 (NDIM)"},
      {[](RunState& v) { v.CurveComponent[4] = 3; }, nullptr},
      {[](RunState& v) { v.NKC[1] = 4; }, "NuCo_P1 = 4 is outside its allowed range 0..3 (NDIM)"},
      {[](RunState& v) { v.NKC[2] = -2; }, "NuCo_P2 = -2 is outside its allowed range 0..3 (NDIM)"},
      {[](RunState& v) { v.NKC[1] = 0, v.NKC[2] = 0; }, nullptr},
  };
  // Curve 1's component must be 1..NDIM, while the other curves and both BF numbers also allow 0.
  // Each case changes one converted default.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    RunState v;
    ConvertGraphParams(DefaultGraphFields(), v);
    cases[i].change(v);
    EXPECT_EQ(ErrorText([&] { ValidateGraphValues(v, ndim); }),
              cases[i].error ? cases[i].error : "(no error)")
        << "case " << i;
  }
}

}  // namespace
}  // namespace bl
