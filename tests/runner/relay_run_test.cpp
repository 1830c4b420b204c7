// A run in the runner's process, shown through its frames, is the run in
// this process: the same diagrams pixel for pixel at every point, the same
// read-outs, boxes and special points in the same order, and the same four
// tables.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/run_command.h"
#include "core/run_host.h"
#include "model/model_library.h"
#include "params/parameter_sets.h"
#include "params/text_file.h"
#include "relay/relay_client.h"
#include "relay/run_messages.h"
#include "results/axes_plot.h"
#include "results/draw/diagram_images.h"
#include "results/run_readouts.h"
#include "state/run_state.h"
#include "support/test_support.h"

namespace bl::test {
namespace {

// Hashes the image's raw bytes, row padding included, so each log line can stand for a whole
// drawing; equal logs then mean equal diagrams at every step, and the final images are also
// compared directly in the test.
std::size_t Hash(const QImage& img) {
  return std::hash<std::string_view>{}(std::string_view(
      reinterpret_cast<const char*>(img.constBits()), static_cast<std::size_t>(img.sizeInBytes())));
}

// Draws as the working window does and writes down everything it is shown;
// its boxes are recorded in the same log.
class DrawingHost : public RunDisplay {
 public:
  // Logs "clear" in call order, so a clear that comes at a different moment in one run shows up as
  // a difference between the logs.
  void ClearMultiplicityDiagram() override {
    images.ClearMultiplicity();
    log.push_back("clear");
  }
  void DrawComponentDiagram(const RunState& s) override {
    images.DrawComponent(s);
    log.push_back("component " + std::to_string(Hash(images.component())));
  }
  // Logs the hash taken after each extension, which records the multiplicity diagram as it stood
  // at every point and not only at the end.
  void ExtendMultiplicityDiagram(const RunState& s) override {
    images.ExtendMultiplicity(s);
    log.push_back("multiplicity " + std::to_string(Hash(images.multiplicity())));
  }
  void UpdateRunReadouts(const RunState& s) override {
    const RunReadouts r = MakeRunReadouts(s);
    log.push_back("readouts " + r.qmod + " " + r.step + " " + r.index + " " + r.inacc);
  }
  void SpecialPointRecorded(const SpecialMark& m) override {
    log.push_back("mark " + m.kind + " " + std::to_string(m.number) + " " +
                  std::to_string(m.step_after));
  }

  DiagramImages images;
  RecordingHost rec;
  // Refers to rec.log, so the boxes that rec records and the lines pushed here fall into one
  // vector in the order they happen. A copied DrawingHost would still write into the original's
  // log.
  std::vector<std::string>& log = rec.log;
};

struct Model {
  fs::path dir;
  int NDIM = 0, NPAR = 0, NMAX = 0, NBIF = 0;
  ParameterSets sets;
};

Model Prepare(const std::string& name, const fs::path& dir) {
  const fs::path source = SourceDir() / "examples" / "project" / name;
  fs::create_directories(dir);
  for (const auto& f : fs::directory_iterator(source))
    if (f.path().extension() == ".ish") fs::copy_file(f.path(), dir / f.path().filename());
  std::string report;
  EXPECT_TRUE(CompileModel(dir, ReadFile(source / "Special.dpr"), &report)) << report;
  Model m;
  m.dir = dir;
  const std::vector<std::string> dims = ReadLines((dir / "Dimens.ish").string());
  m.NDIM = std::stoi(dims[0]);
  m.NPAR = std::stoi(dims[1]);
  m.NMAX = std::stoi(dims[2]);
  m.NBIF = std::stoi(dims[3]);
  LoadParameterSets(m.sets, dir.string(), m.NDIM, m.NPAR, std::vector<std::string>(m.NPAR + 1));
  return m;
}

// The start table is fTABL.rsl in the model directory's parent. The "here" and "there" models each
// have their own parent, so the two runs never share input or output files.
void RunInProcess(const Model& m, DrawingHost& host) {
  auto state = std::make_unique<RunState>();
  AllocateRunArrays(*state, m.NDIM, m.NPAR, m.NMAX, m.NBIF);
  ModelLibrary lib;
  RunInputs in;
  in.model_name = m.dir.filename().string();
  in.model_dir = m.dir.string();
  in.sets = &m.sets;
  in.initial_table_path = (m.dir.parent_path() / "fTABL.rsl").string();
  EXPECT_EQ(RunCommand(*state, lib, host.rec, host, in), RunEnd::kPlanned);
}

// Starts branchline-run --relay with pipes on its standard input and output.
struct RelayProcess {
  pid_t pid = -1;
  int to_run = -1, from_run = -1;

  // If either pipe fails, pid and both descriptors stay -1. The child keeps only its dup2 copies
  // as stdin and stdout. The parent closes the ends it does not use, so each side sees end of file
  // when the other closes; 127 marks a failed exec.
  RelayProcess() {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid = fork();
    if (pid == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
      execl(BL_RUNNER, BL_RUNNER, "--relay", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_run = in[1];
    from_run = out[0];
  }
  void Send(const relay::Frame& f) {
    const std::string bytes = relay::EncodeFrame(f);
    ASSERT_EQ(write(to_run, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // The next frame, or false at the end of the output.
  bool Next(std::string& buffer, relay::Frame& f) {
    char chunk[65536];
    while (!relay::TakeFrame(buffer, f)) {
      const ssize_t n = read(from_run, chunk, sizeof chunk);
      if (n <= 0) return false;
      buffer.append(chunk, static_cast<std::size_t>(n));
    }
    return true;
  }
  int Wait() {
    // Closing the runner's stdin gives it end of file, which ends its wait for a next run; only
    // then can waitpid return.
    close(to_run);
    close(from_run);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

relay::RunOutcome RunRelayed(const Model& m, DrawingHost& host) {
  relay::RunRequest request;
  request.model_name = m.dir.filename().string();
  request.model_dir = m.dir.string();
  request.NDIM = m.NDIM;
  request.NPAR = m.NPAR;
  request.NMAX = m.NMAX;
  request.NBIF = m.NBIF;
  request.sets = m.sets;
  request.initial_table_path = (m.dir.parent_path() / "fTABL.rsl").string();
  auto mirror = std::make_unique<RunState>();
  AllocateRunArrays(*mirror, m.NDIM, m.NPAR, m.NMAX, m.NBIF);
  RelayProcess run;
  // The client writes its own frames back to the runner through run.Send. The mirror is allocated
  // with the same dimensions, so relayed states fill the same arrays as in-process ones.
  relay::RelayClient client(*mirror, host.rec, host, [&](const relay::Frame& f) { run.Send(f); });
  run.Send(relay::EncodeRunRequest(request));
  std::string buffer;
  relay::Frame f;
  // The run's process waits for the next run after its end frame.
  while (!client.outcome().ended && run.Next(buffer, f)) client.Handle(f);
  EXPECT_EQ(run.Wait(), 0);
  return client.outcome();
}

// The table's lines without the date line (the first).
std::vector<std::string> TableWithoutDate(const fs::path& file) {
  std::vector<std::string> lines = ReadLines(file.string());
  // The first line holds the date, which differs between the two runs.
  if (!lines.empty()) lines.erase(lines.begin());
  return lines;
}

class RelayRun : public ::testing::TestWithParam<std::string> {};

TEST_P(RelayRun, ShowsWhatTheRunInThisProcessShowsAndWritesTheSameTables) {
  TempDir project;
  const Model here = Prepare(GetParam(), project.path() / "here" / GetParam());
  const Model there = Prepare(GetParam(), project.path() / "there" / GetParam());
  DrawingHost in_process, relayed;
  RunInProcess(here, in_process);
  const relay::RunOutcome outcome = RunRelayed(there, relayed);

  EXPECT_TRUE(outcome.ended);
  EXPECT_EQ(outcome.how, relay::FrameKind::kEnd);
  EXPECT_EQ(outcome.end, RunEnd::kPlanned);
  // More than 20 entries guarantees the equality below compares real output and not two empty
  // logs.
  EXPECT_GT(in_process.log.size(), 20u);
  EXPECT_EQ(relayed.log, in_process.log);
  EXPECT_EQ(relayed.rec.notice_placed, in_process.rec.notice_placed);
  EXPECT_EQ(relayed.images.component(), in_process.images.component());
  EXPECT_EQ(relayed.images.multiplicity(), in_process.images.multiplicity());
  for (const char* t : {"fTABL_Sol.rsl", "fTABL_Qsl.rsl", "fTABL_Bif.rsl", "fTABL_Mul.rsl"})
    EXPECT_EQ(TableWithoutDate(there.dir / t), TableWithoutDate(here.dir / t)) << t;
}

INSTANTIATE_TEST_SUITE_P(Examples, RelayRun,
                         ::testing::Values("Bratu", "BratuNumerical", "Exothermic", "CoupledBratu",
                                           "Troesch"));

}  // namespace
}  // namespace bl::test
