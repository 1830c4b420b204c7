/*
 * Creates the branch-point table and its CSV file, then appends one table record and one CSV row
 * per node for each branch point Write is given. Index 0 of files_ and paths_ is always the table
 * and index 1 the CSV file. Open must come before Write, because Write does nothing while the
 * table is not open. Close reports the first close error, while CloseQuietly and the destructor
 * close without reporting.
 */
#include "results/branch_point_files.h"

#include <cerrno>
#include <filesystem>

#include "common/error.h"
#include "common/file_safety.h"
#include "params/text_file.h"
#include "results/csv_tables.h"
#include "results/table_files.h"
#include "state/run_state.h"

namespace bl {

BranchPointFiles::~BranchPointFiles() { CloseQuietly(); }

void BranchPointFiles::Open(const std::string& model_dir, const std::string& table_header,
                            int NDIM) {
  // Files left open by an earlier Open are closed before both are replaced.
  CloseQuietly();
  std::string csv_head = "number,QMOD,tQ,IIND,JIND,located,node,x";
  // The y columns come first and then the t columns; with NDIM 2 the header ends ",x,y1,y2,t1,t2".
  for (int j = 1; j <= NDIM; ++j) csv_head += ",y" + std::to_string(j);
  for (int j = 1; j <= NDIM; ++j) csv_head += ",t" + std::to_string(j);
  const std::string heads[2] = {table_header, csv_head + "\r\n"};
  const char* names[2] = {kBranchPointTable, kBranchPointCsv};
  try {
    for (int f = 0; f < 2; ++f) {
      paths_[f] = (std::filesystem::path(model_dir) / names[f]).string();
      files_[f] = CreateReplacing(paths_[f]);
      if (!files_[f]) throw Error(FileErrorText(errno, true, paths_[f]));
      WriteFlushed(files_[f], heads[f], paths_[f]);
    }
  } catch (...) {
    // On a failure, any file already created is closed so that a half-opened pair never stays
    // open; the error is then passed on.
    CloseQuietly();
    throw;
  }
}

void BranchPointFiles::Write(const RunState& s, const std::string& table_record, bool located) {
  if (!is_open()) return;
  WriteFlushed(files_[0], table_record, paths_[0]);
  // Every row of this point begins with this same text, in which located becomes 1 or 0.
  const std::string lead = std::to_string(s.IBPT) + "," + CsvNumber(s.QMODPP) + "," +
                           CsvNumber(s.DQPP) + "," + std::to_string(s.IIND) + "," +
                           std::to_string(s.JIND) + "," + (located ? "1" : "0") + ",";
  std::string rows;
  for (int i = 1; i <= s.N5; ++i) {
    std::string row = lead + std::to_string(i) + "," + CsvNumber(s.D[i]);
    for (int j = 1; j <= s.NDIM; ++j) row += "," + CsvNumber(s.VP[i][j]);
    for (int j = 1; j <= s.NDIM; ++j) row += "," + CsvNumber(s.TP[i][j]);
    rows += row + "\r\n";
  }
  WriteFlushed(files_[1], rows, paths_[1]);
}

std::vector<std::string> BranchPointFiles::Paths() const {
  std::vector<std::string> out;
  for (const std::string& p : paths_)
    if (!p.empty()) out.push_back(p);
  return out;
}

std::string BranchPointFiles::Close() {
  return CloseFiles(files_.data(), paths_.data(), files_.size());
}

void BranchPointFiles::CloseQuietly() { CloseFilesQuietly(files_.data(), files_.size()); }

}  // namespace bl
