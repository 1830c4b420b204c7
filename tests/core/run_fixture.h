// A run of a compiled fixture model through RunCommand, with the four
// parameter sets at their defaults unless a test changes a cell, and readers
// for the result tables it leaves in the model directory.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/driver_test_host.h"
#include "core/run_command.h"
#include "model/model_library.h"
#include "params/graph_params.h"
#include "params/method_params.h"
#include "params/model_params.h"
#include "params/number_text.h"
#include "params/problem_params.h"
#include "params/text_file.h"
#include "state/run_state.h"
#include "support/test_support.h"

namespace bl::test {

// Lines of a header: five in every table, eight in fTABL_Mul.rsl.
inline constexpr int kHeaderLines = 5;
inline constexpr int kMulHeaderLines = 8;

class ModelRun {
 public:
  ModelRun(const std::string& fixture, int ndim, int npar, int nmax, int nbif)
      : state_(std::make_unique<RunState>()) {
    dir_ = tmp_.path() / fixture;
    InstallFixtureModel(fixture, dir_);
    AllocateRunArrays(*state_, ndim, npar, nmax, nbif);
    SetupMethodGrid(sets.method);
    ReadMethodParams(sets.method, "Dflt");
    std::vector<std::string> names(npar + 1, "P");
    SetupModelGrid(sets.model, npar, names);
    ReadModelParams(sets.model, npar, "Dflt");
    SetupProblemGrid(sets.problem, ndim);
    ReadProblemParams(sets.problem, ndim, "Dflt");
    ReadGraphParams(sets.graph, "Dflt");
  }

  void Method(int row, const std::string& text) { sets.method.Cell(1, row) = text; }
  // Column kColHV.. of component j (grid row j + 1); j = NDIM + 1 is the QMOD row.
  void Problem(int col, int j, const std::string& text) { sets.problem.Cell(col, j + 1) = text; }
  void Graph(int line, const std::string& text) { sets.graph.line[line] = text; }

  RunEnd Run() {
    RunInputs in;
    in.model_name = dir_.filename().string();
    in.model_dir = dir_.string();
    in.sets = &sets;
    in.initial_table_path = initial_table_path;
    in.accuracy = accuracy;
    in.write_csv = write_csv;
    return RunCommand(*state_, lib_, host.rec, host, in);
  }

  std::vector<std::string> Table(const std::string& name) const {
    return ReadLines((dir_ / name).string());
  }
  // The numbers that follow `prefix` on the lines that start with it.
  std::vector<double> Values(const std::string& name, const std::string& prefix) const {
    std::vector<double> out;
    for (const std::string& line : Table(name)) {
      if (line.rfind(prefix, 0) != 0) continue;
      out.push_back(StrToFloat(line.substr(prefix.size())));
    }
    return out;
  }
  int Records(const std::string& name, const std::string& prefix) const {
    return static_cast<int>(Values(name, prefix).size());
  }
  int MulRows() const { return static_cast<int>(Table("fTABL_Mul.rsl").size()) - kMulHeaderLines; }
  bool HeadersOnly() const {
    return Table("fTABL_Sol.rsl").size() == kHeaderLines &&
           Table("fTABL_Qsl.rsl").size() == kHeaderLines &&
           Table("fTABL_Bif.rsl").size() == kHeaderLines && MulRows() == 0;
  }

  RunState& state() { return *state_; }
  const fs::path& dir() const { return dir_; }

  ParameterSets sets;
  std::string initial_table_path = "fTABL.rsl";
  AccuracySettings accuracy;
  bool write_csv = false;
  DriverTestHost host;

 private:
  TempDir tmp_;
  fs::path dir_;
  std::unique_ptr<RunState> state_;
  ModelLibrary lib_;
};

// The node rows of every record of a table: the lines between a record's
// rule and the empty line (or the end of the file) after it.
inline std::vector<std::vector<std::string>> NodeRows(const std::vector<std::string>& lines) {
  std::vector<std::vector<std::string>> records;
  bool in_rows = false;
  for (const std::string& line : lines) {
    if (line.rfind(" +---", 0) == 0) {
      records.emplace_back();
      in_rows = true;
    } else if (line.empty()) {
      in_rows = false;
    } else if (in_rows) {
      records.back().push_back(line);
    }
  }
  return records;
}

// The numbers of a node row.
inline std::vector<double> Columns(const std::string& row) {
  std::vector<double> out;
  std::size_t pos = 0;
  while ((pos = row.find_first_not_of(' ', pos)) != std::string::npos) {
    const std::size_t end = row.find(' ', pos);
    out.push_back(StrToFloat(row.substr(pos, end - pos)));
    pos = end;
  }
  return out;
}

// The fold y' = y*y + Q, y(0) = y(1), on 4 intervals: the constant branch
// y = sqrt(-Q) from Q = -1 upwards, through the turn at Q = 0 to y < 0, and
// back down to QMin = -2. QSolv = -0.5 is passed on both sides of the turn.
inline void SetUpFold(ModelRun& r) {
  r.Method(kRowNDEL, "4");
  r.Method(kRowQMOD, "-1");
  r.Method(kRowQSTEP, "0.05");
  r.Method(kRowIIND, "6");
  r.Method(kRowJIND, "0");
  r.Method(kRowEXACT, "1e-9");
  r.Method(kRowNSTEP, "1000");
  r.Method(kRowNEND, "100");
  r.Method(kRowITABL, "1");
  r.Method(kRowADF, "1");
  r.sets.model.Cell(1, 1) = "-1";
  for (int col : {kColHV, kColHY}) r.Problem(col, 1, col == kColHV ? "0.05" : "1");
  r.Problem(kColHV, 2, "0.05");
  r.Graph(kLineQMin, "-2");
  r.Graph(kLineQMax, "1");
  r.Graph(kLineQSolv, "-0.5");
  r.Graph(kCurveLine[2], "0");
  r.Graph(kCurveLine[3], "0");
  r.Graph(kBFLine[2], "0");
  r.Graph(kBFLine[1] + 1, "-1");
}

}  // namespace bl::test
