/*
 * Checks the Pascal-style model template that GenerateTemplate builds from an equation count, a
 * parameter count and a 1-based names table. It also checks the two-step action that feeds it.
 * BeginTemplate parses four text fields into dims and offers default names. AcceptTemplateNames
 * takes the user's names, puts an empty slot 0 in front of them and generates the lines. The tests
 * check the layout line by line and find lines by exact text. Two tests also compile the result
 * and load it as a model library.
 */
#include "authoring/template.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/error.h"
#include "model/model_library.h"
#include "support/test_support.h"

namespace bl {
namespace {

// Slot 0 stays empty so that names[i] is parameter i. For example, npar = 3 gives {"", "SP1",
// "SP2", "SP3"}.
std::vector<std::string> DefaultNames(int npar) {
  std::vector<std::string> names(npar + 1);
  for (int i = 1; i <= npar; ++i) names[i] = "SP" + std::to_string(i);
  return names;
}

// The lines between "var" and the first empty line after it.
std::vector<std::string> VarBlock(const std::vector<std::string>& lines) {
  // A missing "var" is recorded as a failure, but the test goes on.
  auto it = std::find(lines.begin(), lines.end(), "var");
  EXPECT_NE(it, lines.end());
  std::vector<std::string> block;
  // The block leaves out the "var" line itself and stops at the first empty line or at the end.
  for (++it; it != lines.end() && !it->empty(); ++it) block.push_back(*it);
  return block;
}

int IndexOf(const std::vector<std::string>& lines, const std::string& line) {
  // Returns lines.size() when the line is absent. The tests use this as their "not found" value
  // and guard indexing with ASSERT_LT against it.
  return static_cast<int>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

TEST(GenerateTemplate, LineCountsGrowWithParametersAndEquations) {
  // Going from 3 to 12 parameters adds 10 lines. Nine of them are extra RENAM assignments, and one
  // is a second variable line, because 12 names wrap after the tenth.
  EXPECT_EQ(GenerateTemplate(3, 3, DefaultNames(3)).size(), 168u);
  EXPECT_EQ(GenerateTemplate(3, 12, DefaultNames(12)).size(), 178u);
  // One RENAM line per parameter, one LISTB and one LISTJ line per equation.
  EXPECT_EQ(GenerateTemplate(5, 3, DefaultNames(3)).size(), 172u);
}

TEST(GenerateTemplate, VariableBlockHoldsTenNamesToALine) {
  struct Case {
    int npar;
    std::vector<std::string> block;
  };
  // Every full line of ten names ends with ", " and a trailing space. The last names line has no
  // comma, and ": Double;" always follows on its own line.
  const Case cases[] = {
      {1, {"  SP1", "  : Double;"}},
      {3, {"  SP1, SP2, SP3", "  : Double;"}},
      {10, {"  SP1, SP2, SP3, SP4, SP5, SP6, SP7, SP8, SP9, SP10", "  : Double;"}},
      {11, {"  SP1, SP2, SP3, SP4, SP5, SP6, SP7, SP8, SP9, SP10, ", "  SP11", "  : Double;"}},
      {12,
       {"  SP1, SP2, SP3, SP4, SP5, SP6, SP7, SP8, SP9, SP10, ", "  SP11, SP12", "  : Double;"}},
      {20,
       {"  SP1, SP2, SP3, SP4, SP5, SP6, SP7, SP8, SP9, SP10, ",
        "  SP11, SP12, SP13, SP14, SP15, SP16, SP17, SP18, SP19, SP20", "  : Double;"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("NPAR = " + std::to_string(c.npar));
    // The equation count is held at 3, so only the parameter count changes the block.
    EXPECT_EQ(VarBlock(GenerateTemplate(3, c.npar, DefaultNames(c.npar))), c.block);
  }
}

TEST(GenerateTemplate, GeneratedBlocksFollowTheirProcedures) {
  // The call uses two equations and one parameter, so each case statement has two branches and
  // RENAM has one assignment.
  const auto lines = GenerateTemplate(2, 1, DefaultNames(1));
  const int renam = IndexOf(
      lines,
      "//============================================================================= RENAM");
  // If the header is missing, renam equals lines.size(), and this check stops the test before it
  // reads past the end.
  ASSERT_LT(renam + 6, static_cast<int>(lines.size()));
  EXPECT_EQ(lines[renam + 1], "procedure RENAM(SPar: TD);   Export;");
  EXPECT_EQ(lines[renam + 4], "  SP1 := SPar[1];");
  EXPECT_EQ(lines[renam + 5],
            "  //--------------------------------------------------------------- Spec_end");

  // The LISTB case (GG) and the LISTJ case (FF) differ only in the capitals of their headers,
  // which lets IndexOf tell them apart.
  const int listb = IndexOf(lines, "  case LN_ of");
  ASSERT_LT(listb + 3, static_cast<int>(lines.size()));
  EXPECT_EQ(lines[listb + 1], "    1:   GG := 0;");
  EXPECT_EQ(lines[listb + 2], "    2:   GG := 0;");
  EXPECT_EQ(lines[listb + 3], "  end;");
  const int listj = IndexOf(lines, "  Case LN_ Of");
  ASSERT_LT(listj + 3, static_cast<int>(lines.size()));
  EXPECT_EQ(lines[listj + 2], "    2:   FF := 0;");
  EXPECT_EQ(lines[listj + 3], "  end;");
}

TEST(GenerateTemplate, NoEquationsLeavesBothCaseStatementsEmpty) {
  const auto lines = GenerateTemplate(0, 3, DefaultNames(3));
  for (const char* head : {"  case LN_ of", "  Case LN_ Of"}) {
    const int at = IndexOf(lines, head);
    ASSERT_LT(at + 1, static_cast<int>(lines.size())) << head;
    EXPECT_EQ(lines[at + 1], "  end;") << head;
  }
}

TEST(GenerateTemplate, RulesAndCommentLinesHaveTheirFixedWidths) {
  const auto lines = GenerateTemplate(3, 3, DefaultNames(3));
  EXPECT_EQ(lines[0], "//" + std::string(78, '+'));
  EXPECT_EQ(lines[12], lines[0]);
  EXPECT_EQ(lines[1], "//" + std::string(78, ' '));
  EXPECT_EQ(lines[3], lines[1]);
  int begins = 0, ends = 0, separators = 0;
  for (const std::string& l : lines) {
    const auto ends_with = [&](const std::string& tail) {
      return l.size() >= tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0;
    };
    if (ends_with(" Spec_begin")) {
      ++begins;
      EXPECT_EQ(l.size(), 78u) << l;
    } else if (ends_with(" Spec_end")) {
      ++ends;
      EXPECT_EQ(l.size(), 76u) << l;
    } else if (l.rfind("//" + std::string(77, '=') + " ", 0) == 0) {
      ++separators;
    }
  }
  EXPECT_EQ(begins, ends);
  // Every Spec_begin marker needs a matching Spec_end, and the template has exactly eight
  // separator lines.
  EXPECT_EQ(separators, 8);
}

TEST(GenerateTemplate, FirstNameIsTheContinuationParameterEverywhere) {
  auto names = DefaultNames(3);
  // names[1] is the continuation parameter. Renaming it must replace SP1 everywhere, with no trace
  // of SP1 left.
  names[1] = "Lambda";
  const auto lines = GenerateTemplate(3, 3, names);
  EXPECT_EQ(IndexOf(lines, "//         Lambda - parameter of the continuation"), 10);
  EXPECT_EQ(VarBlock(lines).front(), "  Lambda, SP2, SP3");
  EXPECT_LT(IndexOf(lines, "  Lambda := SPar[1];"), static_cast<int>(lines.size()));
  EXPECT_LT(IndexOf(lines, "  Lambda := QMOD;"), static_cast<int>(lines.size()));
  for (const std::string& l : lines) EXPECT_EQ(l.find("SP1"), std::string::npos) << l;
}

TEST(GenerateTemplate, CompilesIntoALibraryWithTheEightProcedures) {
  test::TempDir dir;
  std::string source;
  // Lines are joined with CRLF endings before compiling. The library is loaded under the name
  // "Special" from the temporary directory.
  for (const std::string& l : GenerateTemplate(3, 3, DefaultNames(3))) source += l + "\r\n";
  std::string report;
  ASSERT_TRUE(test::CompileModel(dir.path(), source, &report)) << report;
  ModelLibrary lib;
  const LoadStatus st = lib.Load("Special", dir.str());
  ASSERT_TRUE(st.ok) << st.message << " " << st.detail;
  EXPECT_TRUE(lib.RENAM && lib.BOND && lib.LISTB && lib.JACOB && lib.LISTJ && lib.BIFC &&
              lib.INAPP && lib.ADFUN);
}

TEST(TemplateAction, ConvertsTheFieldsAndOffersDefaultNames) {
  // The fields are NDIM, NPAR, NMAX and NBIF, in that order. A leading space (" 4") is still
  // accepted as a number.
  const TemplateRequest request = BeginTemplate({"2", " 4", "50", "700"});
  EXPECT_EQ(request.default_names, (std::vector<std::string>{"SP1", "SP2", "SP3", "SP4"}));
  EXPECT_EQ(request.dims.NDIM, 2);
  EXPECT_EQ(request.dims.NPAR, 4);
  EXPECT_EQ(request.dims.NMAX, 50);
  EXPECT_EQ(request.dims.NBIF, 700);

  // Names are taken as given, with no trimming. The leading space in " b", the duplicate "a" and
  // the empty name all pass through unchanged.
  const TemplateText t = AcceptTemplateNames(request.dims, {"a", " b", "a", ""});
  EXPECT_EQ(t.names, (std::vector<std::string>{"", "a", " b", "a", ""}));
  EXPECT_EQ(t.lines, GenerateTemplate(2, 4, t.names));
}

TEST(TemplateAction, RefusesBadFields) {
  // ErrorText returns the message the call throws.
  EXPECT_EQ(test::ErrorText([] {
              BeginTemplate({"7", "3x", "100", "1000"});
            }),
            "'3x' is not a valid integer value");
  EXPECT_EQ(test::ErrorText([] {
              // The range messages give the allowed bounds: NPAR 0..1000000 and NDIM 0..30000.
              BeginTemplate({"3", "-2", "100", "1000"});
            }),
            "NPAR = -2 is outside its allowed range 0..1000000");
  EXPECT_EQ(test::ErrorText([] {
              BeginTemplate({"-1", "2", "100", "1000"});
            }),
            "NDIM = -1 is outside its allowed range 0..30000");
}

// A model whose only parameter is QMOD: the names table has its header row
// only, and the template compiles into a library with the eight procedures;
// it declares no variables and names QMOD as the parameter of the
// continuation. Without equations as well, both case statements are empty
// (as written, for the user to fill in: an empty case does not compile).
TEST(TemplateAction, NoParametersAndNoEquations) {
  // With NPAR = 0 there are no default names, and the names table holds only slot 0.
  const TemplateRequest request = BeginTemplate({"2", "0", "100", "1000"});
  EXPECT_TRUE(request.default_names.empty());
  const TemplateText t = AcceptTemplateNames(request.dims, {});
  EXPECT_EQ(t.names, (std::vector<std::string>{""}));
  const std::vector<std::string>& lines = t.lines;
  EXPECT_EQ(lines[10], "//         QMOD - parameter of the continuation");
  // No ": Double;" line means no var block was written at all.
  EXPECT_EQ(IndexOf(lines, "  : Double;"), static_cast<int>(lines.size()));
  const std::string spec_end =
      "  //--------------------------------------------------------------- Spec_end";
  const int renam = IndexOf(lines, "procedure RENAM(SPar: TD);   Export;");
  EXPECT_EQ(lines[renam - 5], "  PI = 3.14159265358979;");  // no "var" after the constant
  EXPECT_EQ(lines[renam + 3], spec_end);
  // Two lines after the loop's "end" comes the RENAM Spec_end. Nothing is assigned from QMOD in
  // between.
  EXPECT_EQ(lines[IndexOf(lines, "  end;   //   I") + 2], spec_end);  // nothing from QMOD
  std::vector<std::string> names;
  // Reading names back from the lines with zero parameters gives only the empty slot 0.
  Par_Nam_Save(lines, 0, names);
  EXPECT_EQ(names, (std::vector<std::string>{""}));

  test::TempDir dir;
  std::string source;
  for (const std::string& l : lines) source += l + "\r\n";
  std::string report;
  ASSERT_TRUE(test::CompileModel(dir.path(), source, &report)) << report;
  ModelLibrary lib;
  const LoadStatus st = lib.Load("Special", dir.str());
  ASSERT_TRUE(st.ok) << st.message << " " << st.detail;
  EXPECT_TRUE(lib.RENAM && lib.ADFUN);

  // With NDIM = 0 as well as NPAR = 0, both case statements are generated as a header directly
  // followed by "end;".
  const TemplateText none = AcceptTemplateNames(BeginTemplate({"0", "0", "10", "10"}).dims, {});
  for (const char* head : {"  case LN_ of", "  Case LN_ Of"})
    EXPECT_EQ(none.lines[IndexOf(none.lines, head) + 1], "  end;") << head;
}

}  // namespace
}  // namespace bl
