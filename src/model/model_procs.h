// The eight model procedures as the model compiler produces them for the
// template's declarations (System V calling convention on x86_64):
// Integer = int32 by value, Double by value, a TD/TV value argument is the
// array value (data pointer), a var argument the address of the variable
// holding it, a TArr3I value argument a pointer to its four ints.
#pragma once

#include <cstdint>

namespace bl {

extern "C" {
// RENAM(SPar: TD)
using RenamProc = void (*)(double* SPar);
// BOND(NDIM, N2, N5: Integer; V: TV; var G: TV)
using BondProc = void (*)(std::int32_t NDIM, std::int32_t N2, std::int32_t N5, double** V,
                          double*** G);
// LISTB(LN_: Integer; Z: TD; var GG: Double)
using ListbProc = void (*)(std::int32_t LN_, double* Z, double* GG);
// JACOB(NDIM: Integer; DD, QMOD: Double; Q: TD; var O, R: TD; var U: TV)
using JacobProc = void (*)(std::int32_t NDIM, double DD, double QMOD, double* Q, double** O,
                           double** R, double*** U);
// LISTJ(LN_: Integer; DD, QMOD: Double; Z: TD; var FF: Double)
using ListjProc = void (*)(std::int32_t LN_, double DD, double QMOD, double* Z, double* FF);
// BIFC(IStep, N5: Integer; QMOD: Double; V: TV; NKC: TArr3I; var BFX, BF1, BF2: TD)
using BifcProc = void (*)(std::int32_t IStep, std::int32_t N5, double QMOD, double** V,
                          const std::int32_t* NKC, double** BFX, double** BF1, double** BF2);
// INAPP(N5, NDIM, INAP: Integer; var D: TD; var V: TV)
using InappProc = void (*)(std::int32_t N5, std::int32_t NDIM, std::int32_t INAP, double** D,
                           double*** V);
// ADFUN(N5: Integer; QMOD: Double; V: TV; var WD: TV)
using AdfunProc = void (*)(std::int32_t N5, double QMOD, double** V, double*** WD);
}

}  // namespace bl
