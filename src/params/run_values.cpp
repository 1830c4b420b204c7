#include "params/run_values.h"

#include "common/error.h"
#include "common/messages.h"
#include "params/graph_params.h"
#include "params/method_params.h"
#include "params/number_text.h"
#include "params/problem_params.h"

namespace bl {

namespace {

int IntCell(const StringGrid& g, int row) { return StrToInt(g.Cell(1, row)); }
double RealCell(const StringGrid& g, int row) { return StrToFloat(g.Cell(1, row)); }

std::string RangeText(int lo, int hi, const char* hi_name) {
  return std::to_string(lo) + ".." + std::to_string(hi) + " (" + hi_name + ")";
}

void CheckRange(const char* name, int value, int lo, int hi, const char* hi_name) {
  if (value < lo || value > hi)
    throw Error(msg::OutsideAllowedRange(name, std::to_string(value), RangeText(lo, hi, hi_name)));
}

void CheckComponent(const std::string& field, int value, int lo, int ndim) {
  if (value < lo || value > ndim)
    throw Error(
        msg::OutsideAllowedRange(field, std::to_string(value), RangeText(lo, ndim, "NDIM")));
}

}  // namespace

void ConvertMethodParams(const StringGrid& g, MethodValues& out) {
  out.NDEL = IntCell(g, kRowNDEL);
  out.QMOD = RealCell(g, kRowQMOD);
  out.QSTEP = RealCell(g, kRowQSTEP);
  out.DIREC = RealCell(g, kRowDIREC);
  out.IIND = IntCell(g, kRowIIND);
  out.JIND = IntCell(g, kRowJIND);
  out.IPAR = IntCell(g, kRowIPAR);
  out.EMIN = RealCell(g, kRowEMIN);
  out.ACCEL = RealCell(g, kRowACCEL);
  out.EMAX = RealCell(g, kRowEMAX);
  out.EXACT = RealCell(g, kRowEXACT);
  out.LIM0 = IntCell(g, kRowLIM0);
  out.LIM = IntCell(g, kRowLIM);
  out.NCOM = IntCell(g, kRowNCOM);
  out.DMAX = RealCell(g, kRowDMAX);
  out.NSTEP = IntCell(g, kRowNSTEP);
  out.EX0 = RealCell(g, kRowEX0);
  out.NEND = IntCell(g, kRowNEND);
  out.HDIF = RealCell(g, kRowHDIF);
  out.EXD = RealCell(g, kRowEXD);
  out.HMIN = RealCell(g, kRowHMIN);
  out.ITABL = IntCell(g, kRowITABL);
  out.BON = IntCell(g, kRowBON);
  out.JAC = IntCell(g, kRowJAC);
  out.INAP = IntCell(g, kRowINAP);
  out.ADF = IntCell(g, kRowADF);
}

void ValidateMethodValues(const MethodValues& v, int ndim, int nmax) {
  CheckRange("NDEL", v.NDEL, 1, nmax, "NMAX");
  const bool node_value = v.IIND >= 1 && v.IIND <= v.NDEL + 1 && v.JIND >= 1 && v.JIND <= ndim;
  const bool qmod = v.IIND == v.NDEL + 2 && v.JIND == 0;
  if (!node_value && !qmod) throw Error(msg::NotACurrentParameter(v.IIND, v.JIND, v.NDEL, ndim));
  CheckRange("NCOM", v.NCOM, 1, ndim, "NDIM");
  if (!(v.DMAX > 0)) throw Error(msg::OutsideAllowedRange("DMAX", ExpText(v.DMAX), "DMAX > 0"));
  if (v.NSTEP < 1)
    throw Error(msg::OutsideAllowedRange("NSTEP", std::to_string(v.NSTEP), "NSTEP >= 1"));
  if (v.ITABL < 1)
    throw Error(msg::OutsideAllowedRange("ITABL", std::to_string(v.ITABL), "ITABL >= 1"));
}

void ConvertModelParams(const StringGrid& g, int npar, std::vector<double>& spar) {
  if (spar.size() < static_cast<std::size_t>(npar) + 1) spar.resize(npar + 1);
  for (int r = 1; r <= npar; ++r) spar[r] = RealCell(g, r);
}

void ConvertProblemParams(const StringGrid& g, int ndim, ProblemValues& out) {
  for (std::vector<double>* column : {&out.HV, &out.YS, &out.HL, &out.HR, &out.HY})
    column->resize(ndim + 1);
  auto column = [&](int col, std::vector<double>& values) {
    for (int j = 1; j <= ndim; ++j) values[j] = StrToFloat(g.Cell(col, j + 1));
  };
  column(kColHV, out.HV);
  out.HMOD = StrToFloat(g.Cell(kColHV, ndim + 2));
  column(kColYS, out.YS);
  out.QMODS = StrToFloat(g.Cell(kColYS, ndim + 2));
  column(kColHL, out.HL);
  column(kColHR, out.HR);
  column(kColHY, out.HY);
}

void ConvertGraphParams(const GraphFields& f, GraphValues& out) {
  auto real = [&f](int line) { return StrToFloat(f.line[line]); };
  out.XMin = real(kLineXMin);
  out.XMax = real(kLineXMax);
  out.QMin = real(kLineQMin);
  out.QMax = real(kLineQMax);
  out.QSolv = real(kLineQSolv);
  for (int k = 1; k <= 5; ++k) {
    const int line = kCurveLine[k];
    out.CurveComponent[k] = StrToInt(f.line[line]);
    // Curves 2..5 whose number field reads exactly "0" keep their range unread.
    if (k > 1 && f.line[line] == "0") continue;
    out.CurveMin[k] = real(line + 1);
    out.CurveMax[k] = real(line + 2);
  }
  out.NKC1 = StrToInt(f.line[kBFLine[1]]);
  out.BFMin[1] = real(kBFLine[1] + 1);
  out.BFMax[1] = real(kBFLine[1] + 2);
  out.NKC2 = StrToInt(f.line[kBFLine[2]]);
  if (f.line[kBFLine[2]] != "0") {
    out.BFMin[2] = real(kBFLine[2] + 1);
    out.BFMax[2] = real(kBFLine[2] + 2);
  }
}

void ValidateGraphValues(const GraphValues& v, int ndim) {
  for (int k = 1; k <= 5; ++k)
    CheckComponent("NuCo_L" + std::to_string(k), v.CurveComponent[k], k == 1 ? 1 : 0, ndim);
  CheckComponent("NuCo_P1", v.NKC1, 0, ndim);
  CheckComponent("NuCo_P2", v.NKC2, 0, ndim);
}

}  // namespace bl
