#include "results/csv_tables.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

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

void Append(std::string& out, double x) {
  char buf[32];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, x);
  out.append(buf, r.ptr);
}

void Append(std::string& out, long long v) {
  char buf[24];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

}  // namespace

// The texts "node,x" of the last grid written: the grid changes only when
// the mesh is adapted, so most records reuse them (a third of the numbers).
struct CsvTables::GridTexts {
  std::vector<double> x;
  std::vector<std::string> node_x;
};

namespace {

// A profile's values, copied: x and y1..yNDIM of nodes 1..N5 (of V or VP).
struct Profile {
  int N5 = 0, NDIM = 0;
  std::vector<double> x;  // nodes 1..N5
  std::vector<double> y;  // node-major, NDIM per node

  // row(i) gives node i's values y[1..NDIM].
  template <typename Row>
  Profile(const RunState& s, Row row) : N5(s.N5), NDIM(s.NDIM) {
    x.assign(s.D.data() + 1, s.D.data() + 1 + N5);
    y.resize(static_cast<std::size_t>(N5) * NDIM);
    double* out = y.data();
    for (int i = 1; i <= N5; ++i) {
      const double* v = row(i);
      out = std::copy(v + 1, v + 1 + NDIM, out);
    }
  }
  // One row per node: lead, the node number, x, y1..yNDIM.
  template <typename Texts>
  std::string Rows(const std::string& lead, Texts& grid) const {
    if (grid.x != x) {
      grid.x = x;
      grid.node_x.resize(x.size());
      for (int i = 1; i <= N5; ++i) {
        std::string& t = grid.node_x[i - 1];
        t.clear();
        Append(t, static_cast<long long>(i));
        t += ',';
        Append(t, x[i - 1]);
      }
    }
    std::string rows;
    rows.reserve(static_cast<std::size_t>(N5) * (lead.size() + 32 + 24 * NDIM));
    const double* v = y.data();
    for (int i = 1; i <= N5; ++i) {
      rows += lead;
      rows += grid.node_x[i - 1];
      for (int j = 0; j < NDIM; ++j) {
        rows += ',';
        Append(rows, *v++);
      }
      rows += "\r\n";
    }
    return rows;
  }
};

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

std::vector<std::string> CsvFields(const std::string& line) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = line.find(',', start);
    out.push_back(line.substr(start, comma - start));
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

// The thread that formats and writes the rows when they go in the
// background: texts are written in the order they were handed over; after a
// failed write the rest is dropped and the failure kept for Close.
class CsvTables::Writer {
 public:
  Writer() : thread_([this] { Loop(); }) {}
  ~Writer() { Stop(); }

  // Hands a text over. The thread is woken only for a batch of texts (or
  // after a while), so that handing one over costs the run no system call.
  void Post(std::function<void()> job) {
    bool wake = false;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      jobs_.push_back(std::move(job));
      wake = jobs_.size() == kBatch;
    }
    if (wake) wake_.notify_one();
  }
  // Waits for every text handed over; returns the first failure's text, or "".
  std::string Stop() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
    return error_;
  }

 private:
  static constexpr std::size_t kBatch = 2;  // a point: its solution rows and branch row
  static constexpr std::chrono::milliseconds kAWhile{20};

  void Loop() {
    for (;;) {
      std::deque<std::function<void()>> batch;
      bool done = false;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait_for(lock, kAWhile, [this] { return done_ || jobs_.size() >= kBatch; });
        batch.swap(jobs_);
        done = done_;
      }
      for (auto& job : batch) {
        if (!error_.empty()) break;
        try {
          job();
        } catch (const std::exception& e) {
          error_ = e.what();
        }
      }
      if (done) {
        // Texts handed over before Stop are all in this batch or an earlier one.
        const std::lock_guard<std::mutex> lock(mutex_);
        if (jobs_.empty()) return;
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool done_ = false;
  std::string error_;  // written and read only by the thread until it is joined
  std::thread thread_;
};

CsvTables::CsvTables() : grid_texts_(std::make_unique<GridTexts>()) {}
CsvTables::~CsvTables() { CloseQuietly(); }

void CsvTables::Emit(File f, std::function<std::string()> make) {
  if (writer_) {
    writer_->Post([this, f, make = std::move(make)] { Write(f, make()); });
  } else {
    Write(f, make());
  }
}

std::string CsvTables::StopWriterText() {
  if (!writer_) return "";
  const std::string error = writer_->Stop();
  writer_.reset();
  background_open_ = false;
  return error;
}

void CsvTables::Open(const std::string& model_dir, int NDIM, bool with_estimate,
                     bool in_background) {
  CloseQuietly();
  with_estimate_ = with_estimate;
  const std::string estimate = with_estimate ? ",QMOD_fine,QMOD_extrapolated,error_estimate" : "";
  const std::string heads[kFileCount] = {
      "step,QMOD,IIND,JIND,current,INACC,N5,restart,BF1,BF2,BFX\r\n",
      Header("step,node,x", NDIM),
      Header("kind,number,QMOD" + estimate + ",step_before,step_after,node,x", NDIM),
  };
  for (int f = 0; f < kFileCount; ++f)
    paths_[f] = (std::filesystem::path(model_dir) / kCsvFileNames[f]).string();
  pending_branch_ = nullptr;
  auto create = [this, heads] {
    try {
      for (int f = 0; f < kFileCount; ++f) {
        files_[f] = CreateReplacing(paths_[f]);
        if (!files_[f]) throw Error(FileErrorText(errno, true, paths_[f]));
        Write(static_cast<File>(f), heads[f]);
      }
    } catch (...) {
      CloseFilesQuietly(files_.data(), files_.size());
      throw;
    }
  };
  if (!in_background) return create();
  // The files are created on the writer's thread too; the run goes on.
  writer_ = std::make_unique<Writer>();
  background_open_ = true;
  writer_->Post(create);
}

void CsvTables::Write(File f, const std::string& text) { WriteFlushed(files_[f], text, paths_[f]); }

void CsvTables::WriteSolution(const RunState& s) {
  if (!is_open()) return;
  const long long step = s.ISTEP;
  Emit(kSolutions, [step, p = Profile(s, [&s](int i) -> const double* { return s.V[i]; }),
                    grid = grid_texts_.get()] {
    std::string lead;
    Append(lead, step);
    lead += ',';
    return p.Rows(lead, *grid);
  });
  pending_branch_ = [step, qmod = s.QMOD, iind = s.IIND, jind = s.JIND, current = CurrentValue(s),
                     inacc = s.INACC, n5 = s.N5](const std::string& end) {
    std::string row;
    Append(row, step);
    row += ',';
    Append(row, qmod);
    row += ',';
    Append(row, static_cast<long long>(iind));
    row += ',';
    Append(row, static_cast<long long>(jind));
    row += ',';
    Append(row, current);
    row += ',';
    Append(row, inacc);
    row += ',';
    Append(row, static_cast<long long>(n5));
    return row + end;
  };
}

void CsvTables::FinishBranchRow(const RunState& s, bool restart) {
  if (!is_open() || !pending_branch_) return;
  // BIFC keeps the point of step ISTEP at index ISTEP + 1.
  const int k = s.ISTEP + 1;
  const bool stored = k >= 0 && k < static_cast<int>(s.BF1.size());
  const std::string bf =
      stored ? CsvNumber(s.BF1[k]) + "," + CsvNumber(s.BF2[k]) + "," + CsvNumber(s.BFX[k])
             : std::string(",,");
  const std::string end = std::string(",") + (restart ? "1" : "0") + "," + bf + "\r\n";
  Emit(kBranch, [row = std::move(pending_branch_), end] { return row(end); });
  pending_branch_ = nullptr;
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
  Emit(kSpecial, [lead, p = Profile(s, [&s](int i) { return PreviousPointRow(s, i); }),
                  grid = grid_texts_.get()] { return p.Rows(lead, *grid); });
}

void CsvTables::Close() {
  const std::string written = StopWriterText();
  const std::string first = CloseFiles(files_.data(), paths_.data(), files_.size());
  if (!written.empty()) throw Error(written);
  if (!first.empty()) throw Error(first);
}

std::vector<std::string> CsvTables::Paths() const {
  std::vector<std::string> out;
  for (const std::string& p : paths_)
    if (!p.empty()) out.push_back(p);
  return out;
}

void CsvTables::CloseQuietly() {
  StopWriterText();
  CloseFilesQuietly(files_.data(), files_.size());
}

}  // namespace bl
