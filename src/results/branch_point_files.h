// The files of the branch points a run finds, created with their headers at
// every run beside the four tables:
//   fTABL_Bpt.rsl      one record per branch point, in the switch-point
//                      record's layout ("  IBPT  = n", its QMOD and profile);
//   branch_points.csv  one row per node of every branch point, at full
//                      precision: number, QMOD, the second tangent's QMOD
//                      entry tQ, the current parameter (IIND, JIND) in which
//                      it was located, whether it was located, node, x,
//                      y1..yNDIM and the second tangent t1..tNDIM.
// Lines end with CR LF; every record is flushed when written; every failure
// is the file error text naming the file.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace bl {

struct RunState;

inline constexpr const char* kBranchPointTable = "fTABL_Bpt.rsl";
inline constexpr const char* kBranchPointCsv = "branch_points.csv";
inline constexpr const char* kBranchPointTitle = "  Solution in branch point on parameter Q";

class BranchPointFiles {
 public:
  BranchPointFiles() = default;
  ~BranchPointFiles();  // closes without reporting errors
  BranchPointFiles(const BranchPointFiles&) = delete;
  BranchPointFiles& operator=(const BranchPointFiles&) = delete;

  // Creates or truncates both files in model_dir: the table with
  // table_header (its lines, each ended by CR LF), the CSV file with its
  // header row for NDIM components.
  void Open(const std::string& model_dir, const std::string& table_header, int NDIM);
  bool is_open() const { return files_[0] != nullptr; }
  // The paths of the files opened by the last Open (none before it).
  std::vector<std::string> Paths() const;

  // Branch point IBPT: table_record into the table, and its rows from VP
  // rows 1..N5 (the profile), TP rows 1..N5 (the second tangent), QMODPP,
  // DQPP (tQ), IIND and JIND into the CSV file. Nothing when not open.
  void Write(const RunState& s, const std::string& table_record, bool located);

  // Closes both; returns the first close error text, or "".
  std::string Close();
  void CloseQuietly();

 private:
  std::array<std::FILE*, 2> files_{};
  std::array<std::string, 2> paths_{};
};

}  // namespace bl
