#include "state/run_state.h"

#include <cstddef>

namespace bl {

void AllocateRunArrays(RunState& s, int NDIM, int NPAR, int NMAX, int NBIF) {
  s.NDIM = NDIM;
  s.NPAR = NPAR;
  s.NMAX = NMAX;
  s.NBIF = NBIF;
  s.N1 = NDIM + 1;
  auto z = [](int n) { return static_cast<std::size_t>(n < 0 ? 0 : n); };
  const int N1 = s.N1;
  s.D.Resize(z(2 * NMAX + 3));
  s.V.Resize(z(NMAX + 2), z(N1));
  s.WD.Resize(z(NMAX + 2), z(N1));
  s.VP.Resize(z(2 * NMAX + 3), z(N1));
  s.TP.Resize(z(2 * NMAX + 3), z(N1));
  s.RS.Resize(z(3 * NMAX + 4), z(N1));
  s.BJ.Resize(z(NMAX + 2), z(2 * NDIM * NDIM + 1));
  s.EF.Resize(z(NMAX), z(NDIM * NDIM + 1));
  s.G.Resize(z(N1), z(2 * N1 + 1));
  s.U.Resize(z(N1), z(N1 + 1));
  s.Q.Resize(z(3 * N1 + 1));
  s.Z.Resize(z(2 * N1));
  s.O.Resize(z(N1));
  s.R.Resize(z(N1));
  s.HV.Resize(z(N1));
  s.YS.Resize(z(N1));
  s.HL.Resize(z(N1));
  s.HR.Resize(z(N1));
  s.HY.Resize(z(N1));
  s.FE.Resize(z(N1), 5);
  s.JE.Resize(z(N1), z(2 * NDIM + 1));
  s.AW.Resize(z(2 * N1), z(3 * N1 + 1));
  s.BFX.Resize(z(NBIF + 1));
  s.BF1.Resize(z(NBIF + 1));
  s.BF2.Resize(z(NBIF + 1));
  s.SPar.Resize(z(NPAR + 1));
}

}  // namespace bl
