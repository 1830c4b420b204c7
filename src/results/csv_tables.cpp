#include "results/csv_tables.h"

#include <cerrno>
#include <charconv>
#include <filesystem>

#include "common/error.h"
#include "common/file_safety.h"
#include "params/text_file.h"
#include "results/table_files.h"
#include "state/run_state.h"
#include "state/run_views.h"

namespace bl {

namespace {

// Component columns y1..yNDIM after the given leading columns.
std::string Header(const std::string& leading, int NDIM) {
  std::string h = leading;
  for (int j = 1; j <= NDIM; ++j) h += ",y" + std::to_string(j);
  return h + "\r\n";
}

// "x,y1,...,yNDIM" of node i with the values y of that node's row.
std::string NodeColumns(const RunState& s, int i, const double* y) {
  std::string row = CsvNumber(s.D[i]);
  for (int j = 1; j <= s.NDIM; ++j) row += "," + CsvNumber(y[j]);
  return row;
}

// The value of the current parameter: a node value, or QMOD.
double CurrentValue(const RunState& s) {
  const bool node = s.IIND >= 1 && s.IIND <= s.N5 && s.JIND >= 1 && s.JIND <= s.NDIM;
  return node ? s.V[s.IIND][s.JIND] : s.QMOD;
}

}  // namespace

std::string CsvNumber(double x) {
  char buf[64];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, x);
  return std::string(buf, r.ptr);
}

CsvTables::~CsvTables() { CloseQuietly(); }

void CsvTables::Open(const std::string& model_dir, int NDIM, bool with_estimate) {
  CloseQuietly();
  with_estimate_ = with_estimate;
  const std::string estimate = with_estimate ? ",QMOD_fine,QMOD_extrapolated,error_estimate" : "";
  const std::string heads[kFileCount] = {
      "step,QMOD,IIND,JIND,current,INACC,N5,restart,BF1,BF2,BFX\r\n",
      Header("step,node,x", NDIM),
      Header("kind,number,QMOD" + estimate + ",step_before,step_after,node,x", NDIM),
  };
  try {
    for (int f = 0; f < kFileCount; ++f) {
      const std::filesystem::path path = std::filesystem::path(model_dir) / kCsvFileNames[f];
      paths_[f] = path.string();
      files_[f] = CreateReplacing(paths_[f]);
      if (!files_[f]) throw Error(FileErrorText(errno, true, paths_[f]));
      Write(static_cast<File>(f), heads[f]);
    }
  } catch (...) {
    CloseQuietly();
    throw;
  }
  pending_branch_.clear();
}

void CsvTables::Write(File f, const std::string& text) { WriteFlushed(files_[f], text, paths_[f]); }

void CsvTables::WriteSolution(const RunState& s) {
  if (!is_open()) return;
  std::string rows;
  const std::string step = std::to_string(s.ISTEP);
  for (int i = 1; i <= s.N5; ++i) {
    rows += step + "," + std::to_string(i) + "," + NodeColumns(s, i, s.V[i]) + "\r\n";
  }
  Write(kSolutions, rows);
  pending_branch_ = step + "," + CsvNumber(s.QMOD) + "," + std::to_string(s.IIND) + "," +
                    std::to_string(s.JIND) + "," + CsvNumber(CurrentValue(s)) + "," +
                    CsvNumber(s.INACC) + "," + std::to_string(s.N5);
}

void CsvTables::FinishBranchRow(const RunState& s, bool restart) {
  if (!is_open() || pending_branch_.empty()) return;
  // BIFC keeps the point of step ISTEP at index ISTEP + 1.
  const int k = s.ISTEP + 1;
  const bool stored = k >= 0 && k < static_cast<int>(s.BF1.size());
  const std::string bf =
      stored ? CsvNumber(s.BF1[k]) + "," + CsvNumber(s.BF2[k]) + "," + CsvNumber(s.BFX[k])
             : std::string(",,");
  Write(kBranch, pending_branch_ + "," + (restart ? "1" : "0") + "," + bf + "\r\n");
  pending_branch_.clear();
}

void CsvTables::WriteSpecialPoint(const RunState& s, const char* kind, int number, double qmod) {
  if (!is_open()) return;
  // The point lies between the last recorded point (ISTEP - 1) and the
  // point being recorded now (ISTEP).
  std::string estimate;
  if (with_estimate_) {
    const SwitchEstimate& e = s.estimate;
    const bool valid = e.valid && std::string(kind) == "switch";
    estimate = valid ? "," + CsvNumber(e.QMOD_fine) + "," + CsvNumber(e.QMOD_extrapolated) + "," +
                           CsvNumber(e.error_estimate)
                     : ",,,";
  }
  const std::string lead = std::string(kind) + "," + std::to_string(number) + "," +
                           CsvNumber(qmod) + estimate + "," + std::to_string(s.ISTEP - 1) + "," +
                           std::to_string(s.ISTEP) + ",";
  std::string rows;
  for (int i = 1; i <= s.N5; ++i) {
    rows += lead + std::to_string(i) + "," + NodeColumns(s, i, PreviousPointRow(s, i)) + "\r\n";
  }
  Write(kSpecial, rows);
}

void CsvTables::Close() {
  const std::string first = CloseFiles(files_.data(), paths_.data(), files_.size());
  if (!first.empty()) throw Error(first);
}

std::vector<std::string> CsvTables::Paths() const {
  std::vector<std::string> out;
  for (const std::string& p : paths_)
    if (!p.empty()) out.push_back(p);
  return out;
}

void CsvTables::CloseQuietly() { CloseFilesQuietly(files_.data(), files_.size()); }

}  // namespace bl
