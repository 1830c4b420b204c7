/*
 * Builds the Object Pascal source of a model library from a fixed text. GenerateTemplate walks
 * that text line by line and turns each placeholder line into rule lines, the variable
 * declarations, RENAM's assignments or the case branches, replacing "{P1}" with the name of the
 * parameter of the continuation. BeginTemplate converts the dimension texts and offers the default
 * names SP1..SPn for the names table. AcceptTemplateNames turns the table's rows into a names
 * vector indexed from 1 (entry 0 empty) and generates the lines with it.
 */
#include "authoring/template.h"

#include <cassert>
#include <string_view>

#include "params/number_text.h"

namespace bl {

namespace {

// The fixed text. A line that is a braced phrase alone stands for generated
// lines; "{P1}" inside a line stands for the name of the parameter of the
// continuation.
constexpr std::string_view kTemplateText = R"(
{plus rule}
{blank rule}
//        MODEL of ...
{blank rule}
//              Wording of the boundary problem
//
//    System of the equations:
//
//    Boundary conditions:
//
//         {P1} - parameter of the continuation
//
{plus rule}

library Special;

uses Math;

type
  TD = array of Double;
  TV = array of array of Double;
  TArr3I = array [0..3] of Integer;

const
  PI = 3.14159265358979;

var
{var block}


//============================================================================= RENAM
procedure RENAM(SPar: TD);   Export;
begin
  //--------------------------------------------------------------- Spec_begin
{RENAM lines}
  //--------------------------------------------------------------- Spec_end
end;


//============================================================================= BOND
procedure BOND(NDIM, N2, N5: Integer;   V: TV;   var G: TV);   Export;
var
  I, J: Integer;
begin
  for I := 1 to NDIM do
    for J := 1 to N2 + 1 do
      G[I, J] := 0.;
  //--------------------------------------------------------------- Spec_begin
  //--------------------------------------------------------------- Spec_end
end;


//============================================================================= LISTB
procedure LISTB(LN_: Integer;   Z: TD;   var GG: Double);   Export;
//----------------------------------------------------------------- Spec_begin
//----------------------------------------------------------------- Spec_end
begin
  //--------------------------------------------------------------- Spec_begin
  case LN_ of
{LISTB lines}
  end;
  //--------------------------------------------------------------- Spec_end
end;


//============================================================================= JACOB
procedure JACOB(NDIM: Integer;   DD, QMOD: Double;   Q: TD;
                var O,R: TD;   var U: TV);   Export;
var
  I, J: Integer;
  //--------------------------------------------------------------- Spec_begin
  //--------------------------------------------------------------- Spec_end
begin
  for I := 1 to NDIM do
  begin
    for J := 1 to NDIM + 1 do
      U[I, J] := 0.;
    R[I] := 0.;
  end;   //   I
  //--------------------------------------------------------------- Spec_begin
  {P1} := QMOD;
  //--------------------------------------------------------------- Spec_end
end;


//============================================================================= LISTJ
procedure LISTJ(LN_: Integer;   DD, QMOD: Double;   Z: TD;   var FF: Double);   Export;
//----------------------------------------------------------------- Spec_begin
//----------------------------------------------------------------- Spec_end
begin
  //--------------------------------------------------------------- Spec_begin
  Case LN_ Of
{LISTJ lines}
  end;
  //--------------------------------------------------------------- Spec_end
end;


//============================================================================= BIFC
procedure BIFC(IStep, N5: Integer;   QMOD: Double;   V: TV;   NKC: TArr3I;
               var BFX, BF1, BF2: TD);   Export;
//----------------------------------------------------------------- Spec_begin
//----------------------------------------------------------------- Spec_end
begin
  //--------------------------------------------------------------- Spec_begin
  BFX[ISTEP + 1] := QMOD;
  BF1[ISTEP + 1] := 0;
  BF2[ISTEP + 1] := 0;
  //--------------------------------------------------------------- Spec_end
end;


//============================================================================= INAPP
procedure INAPP(N5, NDIM, INAP: Integer;   var D : TD;   var V: TV);   Export;
var
  I : Integer;
  //--------------------------------------------------------------- Spec_begin
  //--------------------------------------------------------------- Spec_end
begin
    if INAP = 3 then     //Non-standard setting of a grid D[I]:
    begin
      //----------------------------------------------------------- Spec_begin
      D[1]  := 0;
      // ...
      D[N5] := 1;
      //----------------------------------------------------------- Spec_end
    end;

  for I := 1 to N5 do    //Non-standard setting of a components V[I,J]:
  begin
    //------------------------------------------------------------- Spec_begin
    V[I, 1]    := 0;
    // ...
    V[I, NDIM] := 0;
    //------------------------------------------------------------- Spec_end
  end;
end;


//============================================================================= ADFUN
procedure ADFUN(N5: Integer;   QMOD: Double;   V: TV;   var WD: TV);   Export;
var
  I: Integer;
  //--------------------------------------------------------------- Spec_begin
  //--------------------------------------------------------------- Spec_end
begin
  for I := 1 to N5 do
  begin
    //------------------------------------------------------------- Spec_begin
    WD[I, 1] := 2 * V[I, 1];
    //------------------------------------------------------------- Spec_end
  end;
end;


Exports
  RENAM, BOND, LISTB, JACOB, LISTJ, BIFC, INAPP, ADFUN;


begin
end.
)";

// Declares names[1..npar] as a comma-separated list, ten names to a line, followed by the type
// line; for example npar = 12 gives SP1..SP10 ending with ", ", then "  SP11, SP12", then "  :
// Double;". The caller handles npar = 0 on its own, so here npar is at least 1.
void AppendVarBlock(std::vector<std::string>& out, int npar,
                    const std::vector<std::string>& names) {
  std::string line = "  ";
  for (int i = 1; i <= npar; ++i) {
    line += names[i];
    // The last name ends the loop before a separator is added, so the type line follows it with no
    // trailing comma.
    if (i == npar) break;
    line += ", ";
    // After every tenth name and its comma, the line is flushed and a new indented line begins.
    if (i % 10 == 0) {
      out.push_back(line);
      line = "  ";
    }
  }
  out.push_back(line);
  out.push_back("  : Double;");
}

// Only the first "{P1}" is replaced, and each template line holds at most one.
std::string ReplaceP1(std::string line, const std::string& p1) {
  static constexpr std::string_view kP1 = "{P1}";
  const std::size_t at = line.find(kP1);
  if (at != std::string::npos) line.replace(at, kP1.size(), p1);
  return line;
}

}  // namespace

std::vector<std::string> GenerateTemplate(int ndim, int npar,
                                          const std::vector<std::string>& names) {
  // names is indexed 1..npar, so it needs at least npar + 1 entries.
  assert(npar >= 0 && static_cast<int>(names.size()) > npar);
  std::vector<std::string> out;
  // The raw string opens with a line end right after its delimiter, which would otherwise become
  // an empty first line.
  std::string_view rest = kTemplateText.substr(1);  // after the opening line end
  while (!rest.empty()) {
    const std::size_t nl = rest.find('\n');
    const std::string line(rest.substr(0, nl));
    // The text ends with "end." and a line end, so the last find leaves rest empty and no empty
    // line follows "end.".
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);

    // Each rule is "//" plus 78 characters, 80 in all.
    if (line == "{plus rule}") {
      out.push_back("//" + std::string(78, '+'));
    } else if (line == "{blank rule}") {
      out.push_back("//" + std::string(78, ' '));
    } else if (line == "{var block}") {
      // Without parameters there is nothing to declare, and a "var" with no
      // declaration after it would not compile.
      if (npar == 0)
        out.pop_back();
      else
        AppendVarBlock(out, npar, names);
    } else if (line == "{RENAM lines}") {
      // Each declared name takes the element of SPar with the same index, e.g. "  SP2 :=
      // SPar[2];".
      for (int i = 1; i <= npar; ++i)
        out.push_back("  " + names[i] + " := SPar[" + std::to_string(i) + "];");
    } else if (line == "{LISTB lines}") {
      // The branch labels are the equation numbers; ndim = 2 gives the branches "    1:   GG :=
      // 0;" and "    2:   GG := 0;".
      for (int i = 1; i <= ndim; ++i) out.push_back("    " + std::to_string(i) + ":   GG := 0;");
    } else if (line == "{LISTJ lines}") {
      // These are LISTJ's branches, built the same way as LISTB's but setting FF.
      for (int i = 1; i <= ndim; ++i) out.push_back("    " + std::to_string(i) + ":   FF := 0;");
    } else if (npar == 0 && line.find("{P1} := QMOD;") != std::string::npos) {
      // QMOD itself is the parameter of the continuation: nothing to assign.
    } else {
      // With npar = 0 only the header comment still holds "{P1}" by this point, since JACOB's
      // assignment line was dropped above.
      out.push_back(ReplaceP1(line, npar == 0 ? std::string("QMOD") : names[1]));
    }
  }
  return out;
}

TemplateRequest BeginTemplate(const DimensionTexts& fields) {
  TemplateRequest request;
  // The kTemplate use sets which checks apply, and NPAR from the result fixes how many default
  // names are offered.
  request.dims = ConvertDimensionTexts(fields, DimensionUse::kTemplate);
  // default_names is indexed from 0: element 0 is "SP1" and stands for row 1.
  for (int i = 1; i <= request.dims.NPAR; ++i)
    request.default_names.push_back("SP" + std::to_string(i));
  return request;
}

TemplateText AcceptTemplateNames(const Dimensions& dims,
                                 const std::vector<std::string>& row_names) {
  TemplateText t;
  // Every name starts empty, so a row missing from row_names gives an empty name instead of an
  // out-of-range read.
  t.names.assign(dims.NPAR + 1, std::string());
  // Rows beyond NPAR are ignored; e.g. NPAR = 3 with two rows a and b gives names {"", a, b, ""}.
  for (int i = 1; i <= dims.NPAR && i <= static_cast<int>(row_names.size()); ++i)
    t.names[i] = row_names[i - 1];
  // names has exactly NPAR + 1 entries, which meets GenerateTemplate's assert.
  t.lines = GenerateTemplate(dims.NDIM, dims.NPAR, t.names);
  return t;
}

}  // namespace bl
