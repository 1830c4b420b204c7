// The unknowns of a Newton pass and the column layout of its working matrix
// at each stage of the block elimination.
#pragma once

namespace bl {

// Which unknowns the pass solves for: the current parameter's column is
// taken out of the system.
struct Unknowns {
  int NDIM;
  int IIND;           // node of the fixed value, or 0 when QMOD is current
  int JIND;           // its component
  bool node_current;  // a node value is current, so QMOD is an unknown

  // Number of unknowns of node k.
  int Count(int k) const { return k == IIND ? NDIM - 1 : NDIM; }

  // Copies src[1..NDIM] of node k into dst[0..Count(k)-1], leaving out the
  // fixed value; returns the fixed value's coefficient (0 when node k does
  // not hold it).
  double Pack(const double* src, int k, double* dst) const {
    if (k != IIND) {
      for (int j = 1; j <= NDIM; ++j) dst[j - 1] = src[j];
      return 0.0;
    }
    int c = 0;
    for (int j = 1; j <= NDIM; ++j) {
      if (j != JIND) dst[c++] = src[j];
    }
    return src[JIND];
  }
};

// Column layout of the working matrix at stage k: node k's unknowns in
// columns 1..nk, node k+1's after them, node N5's after those, then the
// right sides. At the last stage node k+1 is node N5: one group.
struct StageLayout {
  int nk;     // unknowns of node k
  int nk1;    // unknowns of node k+1
  int nN5;    // unknowns of node N5
  int cK1;    // node k+1 group: columns cK1+1..cK1+nk1
  int cN5;    // node N5 group: columns cN5+1..cN5+nN5
  int cSide;  // right sides: columns cSide+1..cSide+NRHS
  bool last;  // k = NDEL

  StageLayout(const Unknowns& u, int k, int NDEL) {
    const int N5 = NDEL + 1;
    last = k == NDEL;
    nk = u.Count(k);
    nk1 = u.Count(k + 1);
    nN5 = u.Count(N5);
    cK1 = nk;
    cN5 = last ? nk : nk + nk1;
    cSide = cN5 + nN5;
  }
};

}  // namespace bl
