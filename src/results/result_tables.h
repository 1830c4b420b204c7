// The four result tables a run writes into the model directory:
//   fTABL_Sol.rsl  one solution record per accepted point,
//   fTABL_Qsl.rsl  one record per solution at the given value QSolv,
//   fTABL_Bif.rsl  one record per switch point (and a closing record),
//   fTABL_Mul.rsl  one row per point of the multiplicity diagram.
// The tables stay open for the run. Every record is flushed when written, so
// a run that dies leaves everything recorded so far on disk. Every create,
// write, flush and close is checked; a failure throws Error with the file
// error text ("Invalid filename", "Disk full", ...). Lines end with CR LF.
//
// Numbers: E(x, p) = FormatE, S(x) = FormatS (params/number_text.h);
// integers plain decimal except the "%6d" step of the multiplicity rows.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "results/branch_point_files.h"
#include "results/csv_tables.h"

namespace bl {

struct RunState;

class ResultTables {
 public:
  ResultTables() = default;
  ~ResultTables();  // closes without reporting errors
  ResultTables(const ResultTables&) = delete;
  ResultTables& operator=(const ResultTables&) = delete;

  // Creates or truncates the four files in model_dir and writes their headers
  // (" --- date --- time --- ", the model name, the title; the multiplicity
  // table also its column head). The date and time follow the locale's short
  // date and long time forms. Tables still open from before are closed first.
  // On failure every table opened so far is closed again and Error is thrown.
  void Open(const std::string& model_name, const std::string& model_dir);
  // Also writes the full-precision CSV files beside the tables (branch.csv,
  // solutions.csv, special_points.csv) for NDIM components: the records below
  // add their rows to them. Call after Open.
  // With in_background, their rows are written by a thread of their own
  // (CsvTables::Open).
  void OpenCsv(const std::string& model_dir, int NDIM, bool with_estimate = false,
               bool in_background = false);

  // Creates fTABL_Bpt.rsl (with the tables' header and its own title) and
  // branch_points.csv for NDIM components (BranchPointFiles). Call after Open.
  void OpenBranchPoints(const std::string& model_dir, int NDIM);

  // fTABL_Sol.rsl: ISTEP, IIND, JIND, QMOD and the rows of D and V selected by
  // ITABL (nodes 1, 1+ITABL, ... up to N5, and node N5 once more when N5 is a
  // multiple of ITABL; ITABL < 1 counts as 1). The caller redraws the
  // component diagram first.
  void WriteSolutionRecord(const RunState& s);
  // fTABL_Qsl.rsl: ISOLV, QSolv as QMOD, and every node's D (6 digits) with
  // the columns CurveComponent[1..3] of PreviousPointRow(1..N5), the
  // interpolated profile (columns 2 and 3 only when not 0). The caller shows the " Solution # N"
  // notice first.
  void WriteGivenValueRecord(const RunState& s);
  // fTABL_Bif.rsl: IBIF, the switch point's parameter QMODPP, and every node's
  // D (3 digits) with the profile columns as in the given-value record.
  void WriteSwitchPointRecord(const RunState& s);
  // fTABL_Bif.rsl, when the run stops at the restrictions: the switch-point
  // record's lines without the closing empty line and NDEL line, with the
  // present IBIF and QMOD.
  void WriteClosingSwitchPointRecord(const RunState& s);
  // fTABL_Bpt.rsl: IBPT, the branch point's parameter QMODPP and every
  // node's D (3 digits) with the VP columns as in the switch-point record;
  // its rows in branch_points.csv (with the second tangent in TP rows
  // 1..N5 and DQPP) and special_points.csv (kind "branch"). Nothing goes
  // into the four tables.
  void WriteBranchPointRecord(const RunState& s, bool located);
  // fTABL_Mul.rsl: "%6d" ISTEP, then E(x, 6) of BFX, BF1, BF2 at index ISTEP.
  // The caller writes it only for ISTEP >= 1.
  void WriteMultiplicityRow(const RunState& s);
  // branch.csv (when open): the accepted point's row, after BIFC and the
  // restart decision; nothing goes into the four tables.
  void FinishBranchRow(const RunState& s, bool restart);
  // Every Write... to tables that are not open throws Error("I/O error 103").

  // Closes all four tables (nothing happens for tables not open). Throws the
  // first close error after every table has been closed.
  void Close();
  bool is_open() const;
  bool csv_open() const { return csv_.is_open(); }
  // Every file the tables and the CSV files were opened as in this run (the
  // paths stay known after Close): the history of runs keeps each of them.
  std::vector<std::string> WrittenFiles() const;

 private:
  enum Table { kSol, kQsl, kBif, kMul, kTableCount };
  // Writes the lines, each with CR LF, and flushes; throws on failure.
  void Write(Table t, const std::string& text);
  void CloseQuietly();  // closes without reporting errors
  void WriteVpRecord(Table t, const RunState& s, const std::string& count_line, double qmod,
                     int d_digits, bool closing);

  std::array<std::FILE*, kTableCount> files_{};
  std::array<std::string, kTableCount> paths_{};  // for the error texts
  CsvTables csv_;
  BranchPointFiles branch_points_;
  std::string branch_point_header_;  // the header of fTABL_Bpt.rsl, from Open
};

// fTABL_Sol.rsl ... fTABL_Mul.rsl
extern const char* const kResultTableNames[4];

// The text of a record in the layout of the given-value and switch-point
// records: count_line, QMOD = qmod, and every node's D (d_digits digits) with
// the VP columns CurveComponent[1..3] of rows 1..N5; without the closing
// empty line and NDEL line when `closing`.
std::string VpRecordText(const RunState& s, const std::string& count_line, double qmod,
                         int d_digits, bool closing);

}  // namespace bl
