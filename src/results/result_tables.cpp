#include "results/result_tables.h"

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <vector>

#include "common/error.h"
#include "common/file_safety.h"
#include "common/messages.h"
#include "params/number_text.h"
#include "params/text_file.h"
#include "results/table_files.h"
#include "state/run_state.h"
#include "state/run_views.h"

namespace bl {

const char* const kResultTableNames[4] = {"fTABL_Sol.rsl", "fTABL_Qsl.rsl", "fTABL_Bif.rsl",
                                          "fTABL_Mul.rsl"};

namespace {

constexpr int kFileNotOpen = 103;  // I/O error code of a text file that is not open

const char* const kTitles[4] = {
    "  Solution dependency from parameter Q", "  Solution under given value of parameter Q",
    "  Solution in switchpoint on parameter Q", "  Presentation to multiplicity of solutions"};

// Accumulates lines, each ended by CR LF.
class Lines {
 public:
  Lines& operator<<(const std::string& line) {
    text_ += line;
    text_ += "\r\n";
    return *this;
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// The header line's date and time: one reading of the clock and one
// conversion to local time (one look-up of the time zone) for both.
struct DateAndTime {
  std::string date, time;
};

DateAndTime LocalDateAndTime() {
  const std::time_t now = std::time(nullptr);
  const std::tm* tm = std::localtime(&now);
  auto text = [tm](const char* format) {
    char buf[128];
    const std::size_t n = tm ? std::strftime(buf, sizeof buf, format, tm) : 0;
    return std::string(buf, n);
  };
  return {text("%x"), text("%X")};
}

// The profile columns of the given-value and switch-point records: CurveComponent[1]
// always, [2] and [3] when not 0. A number outside 0..NDIM would address a
// column that does not exist; such a column is left out.
std::vector<int> VpColumns(const RunState& s) {
  std::vector<int> cols;
  for (int k = 1; k <= 3; ++k) {
    const int c = s.CurveComponent[k];
    if (k > 1 && c == 0) continue;
    if (c < 0 || c > s.NDIM) continue;
    cols.push_back(c);
  }
  return cols;
}

std::string Ruler(int columns) {
  std::string r = " +---------+";
  for (int j = 0; j < columns; ++j) r += "------------+";
  return r;
}

}  // namespace

ResultTables::~ResultTables() { CloseQuietly(); }

void ResultTables::CloseQuietly() {
  CloseFilesQuietly(files_.data(), files_.size());
  csv_.CloseQuietly();
  branch_points_.CloseQuietly();
}

bool ResultTables::is_open() const {
  for (std::FILE* f : files_)
    if (!f) return false;
  return true;
}

void ResultTables::Open(const std::string& model_name, const std::string& model_dir) {
  Close();
  const auto [date, time] = LocalDateAndTime();
  Lines bpt;
  bpt << " --- " + date + " --- " + time + " --- "
      << ""
      << " --- " + model_name + " --- "
      << "" << kBranchPointTitle;
  branch_point_header_ = bpt.text();
  try {
    for (int t = 0; t < kTableCount; ++t) {
      const std::filesystem::path path = std::filesystem::path(model_dir) / kResultTableNames[t];
      paths_[t] = path.string();
      files_[t] = CreateReplacing(paths_[t]);
      if (!files_[t]) throw Error(FileErrorText(errno, true, paths_[t]));
      // Every record goes out with one write of its own (WriteFlushed), so
      // a table needs no buffer of its own.
      std::setvbuf(files_[t], nullptr, _IONBF, 0);
      Lines h;
      h << " --- " + date + " --- " + time + " --- "
        << ""
        << " --- " + model_name + " --- "
        << "" << kTitles[t];
      if (t == kMul)
        h << ""
          << "     i       Q           BF1          BF2"
          << "  +----+------------+------------+------------+";
      Write(static_cast<Table>(t), h.text());
    }
  } catch (...) {
    CloseQuietly();
    throw;
  }
}

void ResultTables::OpenCsv(const std::string& model_dir, int NDIM, bool with_estimate,
                           bool in_background) {
  try {
    csv_.Open(model_dir, NDIM, with_estimate, in_background);
  } catch (...) {
    CloseQuietly();
    throw;
  }
}

void ResultTables::OpenBranchPoints(const std::string& model_dir, int NDIM) {
  try {
    branch_points_.Open(model_dir, branch_point_header_, NDIM);
  } catch (...) {
    CloseQuietly();
    throw;
  }
}

void ResultTables::FinishBranchRow(const RunState& s, bool restart) {
  csv_.FinishBranchRow(s, restart);
}

std::vector<std::string> ResultTables::WrittenFiles() const {
  std::vector<std::string> out;
  for (const std::string& p : paths_)
    if (!p.empty()) out.push_back(p);
  for (const std::string& p : csv_.Paths()) out.push_back(p);
  for (const std::string& p : branch_points_.Paths()) out.push_back(p);
  return out;
}

void ResultTables::Close() {
  std::string first = CloseFiles(files_.data(), paths_.data(), files_.size());
  const std::string branch_points = branch_points_.Close();
  if (first.empty()) first = branch_points;
  try {
    csv_.Close();
  } catch (const Error&) {
    if (first.empty()) throw;
  }
  if (!first.empty()) throw Error(first);
}

void ResultTables::Write(Table t, const std::string& text) {
  std::FILE* f = files_[t];
  // Writing to a table that is not open is the text file error "file not open".
  if (!f) throw Error(msg::IoError(kFileNotOpen));
  WriteFlushed(f, text, paths_[t]);
}

void ResultTables::WriteSolutionRecord(const RunState& s) {
  Lines r;
  r << ""
    << "  ISTEP = " + std::to_string(s.ISTEP) << "  IIND  = " + std::to_string(s.IIND)
    << "  JIND  = " + std::to_string(s.JIND) << ""
    << "  QMOD  = " + FormatE(s.QMOD, 6) << "";
  std::string head = "    D(I)       V(I,1)";
  for (int j = 2; j <= s.NDIM; ++j) head += "       V(I," + std::to_string(j) + ")";
  r << head << Ruler(s.NDIM);
  auto row = [&](int i) {
    std::string line = "  " + FormatE(s.D[i], 3);
    for (int j = 1; j <= s.NDIM; ++j) line += "  " + FormatS(s.V[i][j]);
    r << line;
  };
  // A stride below 1 would never advance; it prints every node. The node
  // index runs in 64 bits: a stride near the largest int must not wrap.
  const std::int64_t stride = s.ITABL < 1 ? 1 : s.ITABL;
  for (std::int64_t i = 1; i <= s.N5; i += stride) row(static_cast<int>(i));
  if (s.N5 % stride == 0) row(s.N5);
  r << ""
    << "  NDEL  = " + std::to_string(s.NDEL);
  Write(kSol, r.text());
  csv_.WriteSolution(s);
}

void ResultTables::WriteVpRecord(Table t, const RunState& s, const std::string& count_line,
                                 double qmod, int d_digits, bool closing) {
  Write(t, VpRecordText(s, count_line, qmod, d_digits, closing));
}

void ResultTables::WriteBranchPointRecord(const RunState& s, bool located) {
  const std::string record =
      VpRecordText(s, "  IBPT  = " + std::to_string(s.IBPT), s.QMODPP, 3, false);
  branch_points_.Write(s, record, located);
  csv_.WriteSpecialPoint(s, "branch", s.IBPT, s.QMODPP);
}

std::string VpRecordText(const RunState& s, const std::string& count_line, double qmod,
                         int d_digits, bool closing) {
  const std::vector<int> cols = VpColumns(s);
  Lines r;
  r << "" << count_line << ""
    << "  QMOD  = " + FormatE(qmod, 6) << "";
  std::string head = "    D(I)";
  for (int c : cols) head += "       Y(I," + std::to_string(c) + ")";
  r << head << Ruler(static_cast<int>(cols.size()));
  for (int i = 1; i <= s.N5; ++i) {
    std::string line = "  " + FormatE(s.D[i], d_digits);
    for (int c : cols) line += "  " + FormatS(PreviousPointRow(s, i)[c]);
    r << line;
  }
  if (!closing)
    r << ""
      << "  NDEL  = " + std::to_string(s.NDEL);
  return r.text();
}

void ResultTables::WriteGivenValueRecord(const RunState& s) {
  // The record of the given value shows QSolv, not the current QMOD.
  WriteVpRecord(kQsl, s, "  ISOLV = " + std::to_string(s.ISOLV), s.QSolv, 6, false);
  csv_.WriteSpecialPoint(s, "given", s.ISOLV, s.QSolv);
}

void ResultTables::WriteSwitchPointRecord(const RunState& s) {
  // QMODPP is the switch point's own parameter value, interpolated together
  // with the profile in PreviousPointRow(1..N5); the current QMOD belongs to the point
  // accepted after the turn.
  WriteVpRecord(kBif, s, "  IBIF  = " + std::to_string(s.IBIF), s.QMODPP, 3, false);
  csv_.WriteSpecialPoint(s, "switch", s.IBIF, s.QMODPP);
}

void ResultTables::WriteClosingSwitchPointRecord(const RunState& s) {
  WriteVpRecord(kBif, s, "  IBIF  = " + std::to_string(s.IBIF), s.QMOD, 3, true);
  csv_.WriteSpecialPoint(s, "closing", s.IBIF, s.QMOD);
}

void ResultTables::WriteMultiplicityRow(const RunState& s) {
  const int i = s.ISTEP;
  Lines r;
  r << Int6(i) + "  " + FormatE(s.BFX[i], 6) + "  " + FormatE(s.BF1[i], 6) + "  " +
           FormatE(s.BF2[i], 6);
  Write(kMul, r.text());
}

}  // namespace bl
