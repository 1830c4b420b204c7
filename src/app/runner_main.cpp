// branchline-run: a run of one model directory without windows. It does what
// selecting the model and pressing Run does: reads Dimens.ish, sizes the run
// arrays, fills the four parameter sets from their .ish files (defaults where
// a file is missing), loads MODEL_DIR/Special.dll, runs and writes the four
// result tables into MODEL_DIR.
#include <charconv>
#include <clocale>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/diagram_pictures.h"
#include "app/runner_host.h"
#include "authoring/dimensions.h"
#include "authoring/session.h"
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
    "  --svg PREFIX   also write both diagrams with real axes (ticks, titles,\n"
    "                 legend, the QSolv line, marks at the special points) as\n"
    "                 PREFIX-components.svg, PREFIX-multiplicity.svg and PNG files at\n"
    "                 twice the window's size, PREFIX-components@2x.png and\n"
    "                 PREFIX-multiplicity@2x.png\n"
    "  --csv          also write branch.csv, solutions.csv and special_points.csv\n"
    "                 into MODEL_DIR: every recorded value at full precision\n"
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
  const char* argv0 = "";
  std::string model_dir;
  std::string extend = "0";
  std::string png_prefix;
  std::string svg_prefix;
  bool csv = false;
  bool progress = false;
  bool dry_run = false;
  bool help = false;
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
    } else if (a == "--csv") {
      o.csv = true;
    } else if (a == "--svg") {
      if (!value(o.svg_prefix) || o.svg_prefix.empty()) return "--svg needs a file prefix";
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
void DryRun(const bl::Session& ses) {
  std::printf("model %s in %s: NDIM = %d, NPAR = %d, NMAX = %d, NBIF = %d\n\n",
              ses.ModelName.c_str(), ses.ModelDir.c_str(), ses.NDIM, ses.NPAR, ses.NMAX, ses.NBIF);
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
  bl::ValidateMethodValues(m, ses.NDIM, ses.NMAX);

  std::vector<double> spar;
  bl::ConvertModelParams(ses.Params.model, ses.NPAR, spar);
  for (int r = 1; r <= ses.NPAR; ++r)
    std::printf("  SPar[%d] = %s\n", r, Shortest(spar[r]).c_str());

  bl::ProblemValues p;
  bl::ConvertProblemParams(ses.Params.problem, ses.NDIM, p);
  for (int j = 1; j <= ses.NDIM; ++j) {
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
  bl::ValidateGraphValues(g, ses.NDIM);
  std::fflush(stdout);
}

// The model's dimensions into the session: NDIM, NPAR, NMAX, NBIF, one per
// line. The run arrays are sized from them only for a run (a dry run needs
// none).
void ReadDimensions(const fs::path& path, bl::Session& ses) {
  bl::TextReader r(path.string());
  int d[4];
  for (int& v : d) {
    v = r.ReadInteger();
    r.SkipLine();
  }
  if (d[0] < 1 || d[1] < 1 || d[2] < 1 || d[3] < 1) {
    throw bl::Error("Dimens.ish: NDIM, NPAR, NMAX and NBIF must be at least 1");
  }
  ses.NDIM = d[0];
  ses.NPAR = d[1];
  ses.NMAX = d[2];
  ses.NBIF = d[3];
}

void LoadParameterSets(bl::Session& ses) {
  const std::string dir = ses.ModelDir;
  // Parameter names from the model source, when it is there.
  const fs::path source = fs::path(dir) / "Special.dpr";
  ses.ParamNames.assign(ses.NPAR + 1, "");
  if (fs::exists(source)) {
    ses.Memo_Equa = bl::ReadLines(source.string());
    bl::Par_Nam_Save(ses);
  }
  bl::LoadParameterSets(ses.Params, dir, ses.NDIM, ses.NPAR, ses.ParamNames);
}

// The directory of this program, where its drawing module lies.
fs::path ProgramDir(const char* argv0) {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);  // Linux
  if (!ec) return self.parent_path();
  return fs::absolute(fs::path(argv0), ec).parent_path();
}

// Loads the drawing module next to the program and clears both pictures;
// false (with the error printed) when it cannot be loaded.
bool LoadPictures(const Options& o, bl::LoadedPictures& pictures) {
  const fs::path module = ProgramDir(o.argv0) / BL_DRAW_MODULE;
  std::string error;
  if (!pictures.Load(module.string(), &error)) {
    std::fprintf(stderr, "error: cannot load the drawing module: %s\n", error.c_str());
    return false;
  }
  pictures.get()->ClearComponent();
  pictures.get()->ClearMultiplicity();
  return true;
}

bool SavePictures(bl::DiagramPictures& pictures, const std::string& prefix) {
  const std::string components = prefix + "-components.png";
  const std::string multiplicity = prefix + "-multiplicity.png";
  const char* failed = !pictures.SaveComponentPng(components.c_str())        ? components.c_str()
                       : !pictures.SaveMultiplicityPng(multiplicity.c_str()) ? multiplicity.c_str()
                                                                             : nullptr;
  if (!failed) return true;
  std::fprintf(stderr, "error: cannot write %s\n", failed);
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

  bl::Session ses;
  ses.ModelName = dir.filename().string();
  ses.ModelDir = dir.string();
  auto state = std::make_unique<bl::RunState>();  // sized for a run below
  bl::RunState& s = *state;
  try {
    ReadDimensions(dir / "Dimens.ish", ses);
    LoadParameterSets(ses);
    if (o.dry_run) {
      DryRun(ses);
      return kExitPlanned;
    }
    bl::AllocateRunArrays(s, ses.NDIM, ses.NPAR, ses.NMAX, ses.NBIF);
  } catch (const bl::Error& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return kExitError;
  }

  bl::LoadedPictures pictures;
  const bool draw = !o.png_prefix.empty() || !o.svg_prefix.empty();
  if (draw && !LoadPictures(o, pictures)) return kExitError;
  bl::RunnerHost host(stderr, o.extend, pictures.get(), o.progress);
  bl::ModelLibrary lib;
  bl::RunInputs in;
  in.model_name = ses.ModelName;
  in.model_dir = ses.ModelDir;
  in.sets = &ses.Params;
  in.write_csv = o.csv;
  const bl::RunEnd end = bl::RunCommand(s, lib, host, in);

  bool pictures_ok = o.png_prefix.empty() || SavePictures(*pictures.get(), o.png_prefix);
  if (!o.svg_prefix.empty() && end != bl::RunEnd::kNotStarted) {
    const std::string marks = bl::MarksText(host.special_marks());
    if (!pictures.get()->SaveAxesPictures(s, marks.c_str(), o.svg_prefix.c_str())) {
      std::fprintf(stderr, "error: cannot write the pictures %s-*\n", o.svg_prefix.c_str());
      pictures_ok = false;
    }
  }
  if (end != bl::RunEnd::kPlanned || !pictures_ok) return kExitError;
  return kExitPlanned;
}

}  // namespace

int main(int argc, char** argv) {
  // Dates and times in the table headers follow the user's locale, as in the
  // windows; numbers never depend on it (they are written with to_chars).
  std::setlocale(LC_TIME, "");
  Options o;
  o.argv0 = argv[0];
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
