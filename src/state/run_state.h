// RunState: the one body of data a continuation run works on. Arrays are used
// 1-based (element 0 of every vector, row 0 and column 0 of every matrix exist
// and are never used); nodes run 1..N5, components 1..NDIM. The current
// parameter is the pair (IIND, JIND): the node value V[IIND][JIND], or QMOD
// when IIND = NDEL+2 and JIND = 0.
//
// The arrays shared with the model library are Free Pascal dynamic arrays, so
// the model works on them directly. They are sized once by AllocateRunArrays
// and nothing is allocated during a run.
#pragma once

#include "model/fpc_array.h"
#include "state/diagram_scales.h"

namespace bl {

// Accuracy settings of a run, off by default but branch points; off, the
// run keeps the method's own weight 0.1666667 and its search of special
// points on the step's cubic, digit for digit. Branch points only add: the
// four tables are the same with or without them.
struct AccuracySettings {
  bool exact_weights = false;  // the scheme's weight w = h/6 instead of h*0.1666667
  bool precise = false;        // special points located by converged solves
  bool estimate = false;       // switch points located again on the halved grid
                               // (used only with both settings above)
  bool branch_points = true;   // branch points detected, located and recorded
  bool EstimateOn() const { return estimate && precise && exact_weights; }
};

// A switch point's QMOD located again on the grid with every interval halved
// (error-estimate setting), for the record being written.
struct SwitchEstimate {
  bool valid = false;            // set for a switch point located on both grids
  double QMOD_fine = 0;          // its QMOD on the halved grid
  double QMOD_extrapolated = 0;  // (16*QMOD_fine - QMOD)/15
  double error_estimate = 0;     // 16*|QMOD_fine - QMOD|/15, the error of the run's own QMOD
};

// The determinant of the matrix J_k that a final Newton pass factors (the
// Jacobian of the equations without the current parameter's column):
// mantissa * 2^exponent, the mantissa in [0.5, 1) in magnitude, or 0.
struct PassDeterminant {
  double mantissa = 0;
  long exponent = 0;
};

struct RunState {
  // --- Dimensions (from the model's dimensions file) ---
  int NDIM = 0;  // number of first-order equations (components)
  int NPAR = 0;  // number of model parameters
  int NMAX = 0;  // largest number of grid intervals
  int NBIF = 0;  // capacity of the multiplicity-diagram arrays
  int N1 = 0;    // NDIM + 1

  // --- Method parameters (method table) ---
  int NDEL = 0;      // number of grid intervals; changed by mesh adaptation
  int N5 = 0;        // number of nodes, NDEL + 1
  double QMOD = 0;   // model parameter: start value, then current value of the branch
  double QSTEP = 0;  // first step when QMOD is the current parameter
  double DIREC = 0;  // wanted sign of the reference component's change per step
  int IIND = 0;      // current parameter: node index (NDEL+2 for QMOD)
  int JIND = 0;      // current parameter: component (0 for QMOD)
  int IPAR = 0;      // rule for choosing the current parameter
  double EMIN = 0;   // a step is given up when |H7| < EMIN*H5
  double ACCEL = 0;  // factor from the last step to the next one
  double EMAX = 0;   // |H7| is limited to EMAX*H5
  double EXACT = 0;  // Newton tolerance on INACC
  int LIM0 = 0;      // Newton iteration limit at a start point
  int LIM = 0;       // Newton iteration limit at later points
  int NCOM = 0;      // component on which the mesh is adapted
  double DMAX = 0;   // largest allowed node distance in mesh adaptation
  int NSTEP = 0;     // number of steps between mesh adaptations
  double EX0 = 0;    // threshold of the restart test
  int NEND = 0;      // step limit; raised by the user at the limit
  double HDIF = 0;   // first difference step of the numerical derivatives
  double EXD = 0;    // acceptance tolerance of the numerical derivatives
  double HMIN = 0;   // smallest difference step
  int ITABL = 0;     // stride of the printed solution table
  int BON = 0;       // 0: BOND; otherwise numerical boundary derivatives
  int JAC = 0;       // 0: JACOB; otherwise numerical Jacobian
  int INAP = 0;      // kind of initial approximation 0..3
  int ADF = 0;       // 1: call ADFUN at every accepted point

  // --- Accuracy settings of the run (the model's settings, runner flags) ---
  AccuracySettings accuracy;
  SwitchEstimate estimate;  // of the switch-point record being written; valid only then

  // --- Problem parameters (problem table), N1 elements each ---
  FpcVector HV;      // standard step of component j
  FpcVector YS;      // scale of component j
  FpcVector HL;      // lower restriction of component j
  FpcVector HR;      // upper restriction of component j
  FpcVector HY;      // initial value of component j
  double HMOD = 0;   // standard step of QMOD
  double QMODS = 0;  // scale of QMOD

  // --- Graph values used by the run (graph fields) ---
  double XMin = 0, XMax = 0;   // interval ends of the uniform start grid
  double QMin = 0, QMax = 0;   // allowed range of QMOD
  double QSolv = 0;            // QMOD value at which solutions are wanted
  int CurveComponent[6] = {};  // [1..3] columns of V, [4..5] columns of WD; 0 = off
  double CurveMin[6] = {};     // bottom of curve k's range
  double CurveMax[6] = {};     // top of curve k's range
  TArr3I NKC;                  // [1], [2]: component numbers handed to BIFC
  double BFMin[3] = {};        // bottom of BF1 / BF2 range
  double BFMax[3] = {};        // top of BF1 / BF2 range

  // --- Diagram scales (computed at run start from the graph values) ---
  int PlotWidth = kPlotWidth, PlotHeight = kPlotHeight;  // size of both diagram pictures
  int PlotMidX = kPlotMidX, PlotMidY = kPlotMidY;        // half of each, ties to even
  double XScale = 0;                                     // PlotWidth / (XMax - XMin)
  double CurveScale[6] = {};  // -PlotHeight / (CurveMax[k] - CurveMin[k])
  double QScale = 0;          // PlotWidth / (QMax - QMin)
  double BFScale[3] = {};     // -PlotHeight / (BFMax[m] - BFMin[m])

  // --- Model interface data ---
  FpcVector D;     // grid D[1..N5]; the upper part is mesh-adaptation scratch
  FpcMatrix V;     // solution V[i][j]
  FpcMatrix G;     // boundary data (BOND or numerical)
  double DD = 0;   // x at which JACOB is evaluated
  FpcVector Q;     // several roles in turn, see its views in state/run_views.h
  FpcVector Z;     // argument copy of the numerical derivatives
  FpcVector O;     // f at (DD, Q, QMOD)
  FpcVector R;     // df/dQMOD
  FpcMatrix U;     // df/dy; column NDIM+1 df/dx
  FpcVector SPar;  // model parameter values 1..NPAR
  FpcMatrix WD;    // additional functions from ADFUN, per node
  FpcVector BFX;   // multiplicity-diagram abscissae, index 0..NBIF
  FpcVector BF1;   // first ordinates
  FpcVector BF2;   // second ordinates

  // --- Newton system storage ---
  FpcMatrix FE;   // [j][FeColumn]: f and R at the interval ends (run_views.h)
  FpcMatrix JE;   // U at the left node (cols 1..NDIM) and right node
  FpcMatrix BJ;   // interval k's rows (a stage that is not regular), then stage k's pivot rows
  FpcMatrix EF;   // node-N5 coefficients of stage k's pivot rows
  FpcMatrix AW;   // working matrix of one elimination stage
  int NELIM = 0;  // GAUSS: number of pivot columns
  int NROW = 0;   // GAUSS: rows taking part
  int NCOL = 0;   // GAUSS: last column taking part
  FpcMatrix RS;   // three blocks of N5 rows: dF/dQMOD, residual/correction, tangent (run_views.h)
  double INACC = 0;  // inaccuracy of the last Newton pass

  // --- Branch history ---
  FpcMatrix VP;  // two halves: last accepted point, the one before (views in run_views.h)
  FpcMatrix TP;  // tangents, same layout
  double QMODP = 0, DQP = 0;    // QMOD and its tangent at the last accepted point
  double QMODPP = 0, DQPP = 0;  // the same at the point before (also interpolation output)
  double TINT = 0;              // interpolation parameter t in [0, 1]
  double DS = 0;                // change of the current parameter over the step

  // --- Step control and counters ---
  double H7 = 0;             // step of the current parameter for the next predictor
  double H5 = 0;             // standard step of the current parameter
  double HLAST = 0;          // change of the current parameter over the last step
  double THETA = 0;          // H7 / HLAST
  double TSCAL = 0;          // last tangent's entry at the new current parameter
  int IIND0 = 0, JIND0 = 0;  // reference component for DIREC
  int ISTEP = 0;             // number of recorded points
  int i1 = 0;                // points accepted since the run start or the last restart
  int ITER = 0;              // Newton passes made for the current point
  int KPASS = 1;             // 1: correction only; 2: correction and tangent
  int NRHS = 0;              // 3 when a node value is current, 2 when QMOD is
  int KTAB = 1;              // record kind for WriteTableRecord
  int KADAP = 0;             // equals NSTEP when the mesh is to be adapted before the next pass
  int IREG = 0;              // 1 when a value lies outside its restrictions
  int ISOLV = 0;             // number of solutions found at QSolv
  int IBIF = 0;              // number of switch points found
  int IBPT = 0;              // number of branch points found

  // --- Branch points ---
  PassDeterminant DETJ;  // of the last final pass (KPASS = 2, branch points on)
};

// Sets N1 and gives every array its size from the dimensions (new elements
// are 0; elements that existed keep their values). No other effect.
// Sizes are computed in 64 bits. Memory is taken as the arrays are used:
// the matrices' rows are prepared for grids of up to kPreparedIntervals
// intervals; a run on a finer grid prepares more with PrepareRunRows.
void AllocateRunArrays(RunState& s, int NDIM, int NPAR, int NMAX, int NBIF);

// Grids of up to this many intervals find their rows prepared.
inline constexpr int kPreparedIntervals = 10000;
// Prepares every matrix row that a grid of NDEL intervals (at most NMAX)
// uses: the sizes of AllocateRunArrays with NDEL in place of NMAX. The run
// calls it when it sets NDEL and before the mesh adaptation adds nodes.
void PrepareRunRows(RunState& s, int NDEL);

// The bytes the arrays of AllocateRunArrays take for these dimensions.
double RunArraysBytes(int NDIM, int NPAR, int NMAX, int NBIF);
// Refuses dimensions whose arrays would need more than a quarter of the
// machine's memory, with an Error saying how much they would need.
void CheckRunArraysFitMemory(int NDIM, int NPAR, int NMAX, int NBIF);

}  // namespace bl
