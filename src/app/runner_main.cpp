// branchline-run: a run of one model directory without windows. It does what
// selecting the model and pressing Run does: reads Dimens.ish, sizes the run
// arrays, fills the four parameter sets from their .ish files (defaults where
// a file is missing), loads MODEL_DIR/Special.dll, runs and writes the four
// result tables into MODEL_DIR.
#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/runner_host.h"
#include "authoring/dimensions.h"
#include "common/error.h"
#include "core/run_command.h"
#include "model/model_library.h"
#include "params/graph_params.h"
#include "params/method_params.h"
#include "params/model_params.h"
#include "params/number_text.h"
#include "params/param_grid.h"
#include "params/parameter_sets.h"
#include "params/problem_params.h"
#include "params/run_values.h"
#include "params/text_file.h"
#include "results/draw/diagram_images.h"
#include "state/run_state.h"

namespace fs = std::filesystem;

namespace {

constexpr int kExitPlanned = 0;
constexpr int kExitError = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "usage: branchline-run [options] MODEL_DIR\n"
    "\n"
    "Runs the continuation of the model in MODEL_DIR as the Run button does,\n"
    "without windows. The model name is the directory's name. Reads Dimens.ish,\n"
    "Meth_Param.ish, Modl_Param.ish, Prob_Param.ish and Grap_Param.ish from\n"
    "MODEL_DIR (defaults for a missing parameter file), loads MODEL_DIR/Special.dll\n"
    "and writes fTABL_Sol.rsl, fTABL_Qsl.rsl, fTABL_Bif.rsl and fTABL_Mul.rsl into\n"
    "MODEL_DIR. With INAP = 1 the initial approximation fTABL.rsl is read from the\n"
    "current directory. Message boxes, notices and errors are printed to standard\n"
    "error, one line each (\"message: \", \"notice: \", \"error: \"), and confirmed at once.\n"
    "\n"
    "options:\n"
    "  --extend N     answer N to the step-limit prompt \"Input dNEND\" (default 0:\n"
    "                 the run ends when it reaches NEND)\n"
    "  --png PREFIX   write the diagrams at the end as PREFIX-components.png and\n"
    "                 PREFIX-multiplicity.png\n"
    "  --progress     print one line per recorded point to standard error: step,\n"
    "                 QMOD, current parameter (IIND, JIND) and inaccuracy\n"
    "  --dry-run      load everything as a run would, print the four parameter sets\n"
    "                 as the windows show them and the run values they convert to,\n"
    "                 and stop without running\n"
    "  --help         show this text\n"
    "\n"
    "exit status: 0 for a planned end of the run (or a dry run), 1 for an error,\n"
    "2 for bad usage.\n";

struct Options {
  std::string model_dir;
  std::string extend = "0";
  std::string png_prefix;
  bool progress = false;
  bool dry_run = false;
  bool help = false;
};

// The model a run works on: its name, its directory and its four parameter sets.
struct LoadedModel {
  std::string ModelName;
  std::string ModelDir;
  bl::ParameterSets Params;
};

// Returns an empty text on success, otherwise what is wrong with the arguments.
std::string ParseOptions(int argc, char** argv, Options& o) {
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--progress") {
      o.progress = true;
    } else if (a == "--dry-run") {
      o.dry_run = true;
    } else if (a == "--extend") {
      int n = 0;
      if (!value(o.extend) || !bl::ParseInt(o.extend, n)) return "--extend needs an integer";
    } else if (a == "--png") {
      if (!value(o.png_prefix) || o.png_prefix.empty()) return "--png needs a file prefix";
    } else if (a.size() > 1 && a[0] == '-') {
      return "unknown option " + a;
    } else {
      positional.push_back(a);
    }
  }
  if (o.help) return "";
  if (positional.size() != 1) return "exactly one MODEL_DIR is needed";
  o.model_dir = positional[0];
  return "";
}

std::string Shortest(double x) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, x);
  return std::string(buf, r.ptr);
}

void PrintGrid(const char* title, const bl::StringGrid& g) {
  std::printf("%s\n", title);
  for (int r = 0; r < g.rows(); ++r) {
    std::string line;
    for (int c = 0; c < g.cols(); ++c) line += (c ? " | " : "  ") + g.Cell(c, r);
    std::printf("%s\n", line.c_str());
  }
  std::printf("\n");
}

const char* GraphFieldName(int line) {
  static const char* const kNames[31] = {
      "",        "eXMin",   "eXMax",   "eQMin",   "eQMax",   "eQSolv",  "",        "NuCo_L1",
      "eMin_L1", "eMax_L1", "NuCo_L2", "eMin_L2", "eMax_L2", "NuCo_L3", "eMin_L3", "eMax_L3",
      "",        "NuCo_L4", "eMin_L4", "eMax_L4", "NuCo_L5", "eMin_L5", "eMax_L5", "",
      "NuCo_P1", "eMin_P1", "eMax_P1", "NuCo_P2", "eMin_P2", "eMax_P2", ""};
  return kNames[line];
}

// Prints the four parameter sets and their run values; throws Error when a
// value does not convert or is refused.
void DryRun(const LoadedModel& ses, const bl::RunState& s) {
  std::printf("model %s in %s: NDIM = %d, NPAR = %d, NMAX = %d, NBIF = %d\n\n",
              ses.ModelName.c_str(), ses.ModelDir.c_str(), s.NDIM, s.NPAR, s.NMAX, s.NBIF);
  PrintGrid("Method Parameters", ses.Params.method);
  PrintGrid("Model Parameters", ses.Params.model);
  PrintGrid("Problem Parameters", ses.Params.problem);
  std::printf("Graph Parameters\n");
  for (int line = 1; line <= 30; ++line) {
    if (!bl::IsGraphFieldLine(line)) continue;
    std::printf("  %-8s %s\n", GraphFieldName(line), ses.Params.graph.line[line].c_str());
  }
  std::printf("\nRun values\n");

  bl::MethodValues m;
  bl::ConvertMethodParams(ses.Params.method, m);
  std::printf(
      "  NDEL = %d  QMOD = %s  QSTEP = %s  DIREC = %s  IIND = %d  JIND = %d  IPAR = %d\n"
      "  EMIN = %s  ACCEL = %s  EMAX = %s  EXACT = %s  LIM0 = %d  LIM = %d  NCOM = %d\n"
      "  DMAX = %s  NSTEP = %d  EX0 = %s  NEND = %d  HDIF = %s  EXD = %s  HMIN = %s\n"
      "  ITABL = %d  BON = %d  JAC = %d  INAP = %d  ADF = %d\n",
      m.NDEL, Shortest(m.QMOD).c_str(), Shortest(m.QSTEP).c_str(), Shortest(m.DIREC).c_str(),
      m.IIND, m.JIND, m.IPAR, Shortest(m.EMIN).c_str(), Shortest(m.ACCEL).c_str(),
      Shortest(m.EMAX).c_str(), Shortest(m.EXACT).c_str(), m.LIM0, m.LIM, m.NCOM,
      Shortest(m.DMAX).c_str(), m.NSTEP, Shortest(m.EX0).c_str(), m.NEND, Shortest(m.HDIF).c_str(),
      Shortest(m.EXD).c_str(), Shortest(m.HMIN).c_str(), m.ITABL, m.BON, m.JAC, m.INAP, m.ADF);
  bl::ValidateMethodValues(m, s.NDIM, s.NMAX);

  std::vector<double> spar;
  bl::ConvertModelParams(ses.Params.model, s.NPAR, spar);
  for (int r = 1; r <= s.NPAR; ++r) std::printf("  SPar[%d] = %s\n", r, Shortest(spar[r]).c_str());

  bl::ProblemValues p;
  bl::ConvertProblemParams(ses.Params.problem, s.NDIM, p);
  for (int j = 1; j <= s.NDIM; ++j) {
    std::printf("  J = %d: HV = %s  YS = %s  HL = %s  HR = %s  HY = %s\n", j,
                Shortest(p.HV[j]).c_str(), Shortest(p.YS[j]).c_str(), Shortest(p.HL[j]).c_str(),
                Shortest(p.HR[j]).c_str(), Shortest(p.HY[j]).c_str());
  }
  std::printf("  HMOD = %s  QMODS = %s\n", Shortest(p.HMOD).c_str(), Shortest(p.QMODS).c_str());

  bl::GraphValues g;
  bl::ConvertGraphParams(ses.Params.graph, g);
  std::printf("  XMin = %s  XMax = %s  QMin = %s  QMax = %s  QSolv = %s\n",
              Shortest(g.XMin).c_str(), Shortest(g.XMax).c_str(), Shortest(g.QMin).c_str(),
              Shortest(g.QMax).c_str(), Shortest(g.QSolv).c_str());
  for (int k = 1; k <= 5; ++k) {
    std::printf("  curve %d: component %d  range %s .. %s\n", k, g.CurveComponent[k],
                Shortest(g.CurveMin[k]).c_str(), Shortest(g.CurveMax[k]).c_str());
  }
  std::printf("  NKC[1] = %d  BF1 range %s .. %s\n", g.NKC1, Shortest(g.BFMin[1]).c_str(),
              Shortest(g.BFMax[1]).c_str());
  std::printf("  NKC[2] = %d  BF2 range %s .. %s\n", g.NKC2, Shortest(g.BFMin[2]).c_str(),
              Shortest(g.BFMax[2]).c_str());
  bl::ValidateGraphValues(g, s.NDIM);
  std::fflush(stdout);
}

// The model's dimensions, read and checked as a selection in the windows
// reads them, then the run arrays sized for them.
void ReadDimensions(const fs::path& path, bl::RunState& s) {
  const bl::Dimensions d = bl::ReadDimensionsFile(path);
  bl::CheckRunArraysFitMemory(d.NDIM, d.NPAR, d.NMAX, d.NBIF);
  bl::AllocateRunArrays(s, d.NDIM, d.NPAR, d.NMAX, d.NBIF);
}

// The four parameter sets, with the parameter names from the model source
// when it is there.
void LoadParameterSets(LoadedModel& ses, const bl::RunState& s) {
  std::vector<std::string> names(s.NPAR + 1);
  const fs::path source = fs::path(ses.ModelDir) / "Special.dpr";
  if (fs::exists(source)) bl::Par_Nam_Save(bl::ReadLines(source.string()), s.NPAR, names);
  bl::LoadParameterSets(ses.Params, ses.ModelDir, s.NDIM, s.NPAR, names);
}

bool SavePng(const QImage& image, const std::string& path) {
  if (image.save(QString::fromStdString(path), "PNG")) return true;
  std::fprintf(stderr, "error: cannot write %s\n", path.c_str());
  return false;
}

int Run(const Options& o) {
  std::error_code ec;
  fs::path dir = fs::absolute(fs::path(o.model_dir), ec);
  if (ec || !fs::is_directory(dir)) {
    std::fprintf(stderr, "error: %s is not a directory\n", o.model_dir.c_str());
    return kExitError;
  }
  dir = dir.lexically_normal();
  if (!dir.has_filename()) dir = dir.parent_path();

  LoadedModel ses;
  ses.ModelName = dir.filename().string();
  ses.ModelDir = dir.string();
  auto state = std::make_unique<bl::RunState>();
  bl::RunState& s = *state;
  try {
    ReadDimensions(dir / "Dimens.ish", s);
    LoadParameterSets(ses, s);
    if (o.dry_run) {
      DryRun(ses, s);
      return kExitPlanned;
    }
  } catch (const bl::Error& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return kExitError;
  }

  std::unique_ptr<bl::DiagramImages> images;
  if (!o.png_prefix.empty()) {
    images = std::make_unique<bl::DiagramImages>();
    images->ClearComponent();
    images->ClearMultiplicity();
  }
  bl::RunnerHost host(stderr, o.extend, images.get(), o.progress);
  bl::ModelLibrary lib;
  bl::RunInputs in;
  in.model_name = ses.ModelName;
  in.model_dir = ses.ModelDir;
  in.sets = &ses.Params;
  const bl::RunEnd end = bl::RunCommand(s, lib, host, in);

  bool pictures_ok = true;
  if (images) {
    pictures_ok = SavePng(images->component(), o.png_prefix + "-components.png") &&
                  SavePng(images->multiplicity(), o.png_prefix + "-multiplicity.png");
  }
  if (end != bl::RunEnd::kPlanned || !pictures_ok) return kExitError;
  return kExitPlanned;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  const std::string problem = ParseOptions(argc, argv, o);
  if (!problem.empty()) {
    std::fprintf(stderr, "branchline-run: %s\n\n%s", problem.c_str(), kUsage);
    return kExitUsage;
  }
  if (o.help) {
    std::printf("%s", kUsage);
    return kExitPlanned;
  }
  try {
    return Run(o);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return kExitError;
  }
}
