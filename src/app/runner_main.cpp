// branchline-run: a run of one model directory without windows. It does what
// selecting the model and pressing Run does: reads Dimens.ish, sizes the run
// arrays, fills the four parameter sets from their .ish files (defaults where
// a file is missing), loads MODEL_DIR/Special.dll, runs and writes the four
// result tables into MODEL_DIR.
//
// The texts this file keeps are the runner's own command line: its usage and
// option errors, the dry run's listing, the runs list, and the "error:" and
// "note:" prefixes of its lines; the run's messages are in common/messages.h.
#include <array>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/diagram_pictures.h"
#include "app/pipe_channel.h"
#include "app/run_supervisor.h"
#include "app/runner_host.h"
#include "authoring/dimensions.h"
#include "common/error.h"
#include "common/messages.h"
#include "core/run_command.h"
#include "model/model_library.h"
#include "params/graph_params.h"
#include "params/method_params.h"
#include "params/model_params.h"
#include "params/named_parameters.h"
#include "params/number_text.h"
#include "params/param_grid.h"
#include "params/parameter_sets.h"
#include "params/problem_params.h"
#include "params/run_values.h"
#include "params/text_file.h"
#include "relay/relay_client.h"
#include "relay/relay_host.h"
#include "relay/run_messages.h"
#include "results/branch_point_files.h"
#include "results/branch_switch.h"
#include "results/kept_branch.h"
#include "results/kept_runs.h"
#include "results/run_history.h"
#include "results/run_start.h"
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
    "                 the run ends when it reaches NEND; a negative N is added like\n"
    "                 any answer; N must keep NEND within 2147483647)\n"
    "  --png PREFIX   write the diagrams at the end as PREFIX-components.png and\n"
    "                 PREFIX-multiplicity.png\n"
    "  --svg PREFIX   also write both diagrams with real axes (ticks, titles,\n"
    "                 legend, the QSolv line, marks at the special points) as\n"
    "                 PREFIX-components.svg, PREFIX-multiplicity.svg and PNG files at\n"
    "                 twice the window's size, PREFIX-components@2x.png and\n"
    "                 PREFIX-multiplicity@2x.png\n"
    "  --overlay RUN,RUN,...  draw these kept runs of MODEL_DIR/runs beside this\n"
    "                 run in the multiplicity pictures of --svg and --png, each in\n"
    "                 its own colour, lighter than this run's, with its special\n"
    "                 points marked\n"
    "  --csv          also write branch.csv, solutions.csv and special_points.csv\n"
    "                 into MODEL_DIR: every recorded value at full precision\n"
    "  --set NAME=VALUE  set one parameter after the parameter files are read, as if\n"
    "                 typed into its cell (repeatable): a method parameter (NDEL),\n"
    "                 a problem value (HV[1] or HV1, HMOD), a graph field (eQSolv\n"
    "                 or QSolv, NuCo_L2) or a model parameter by its name or as\n"
    "                 P1..PNPAR; names in any case\n"
    "  --exact-weights  use the weight h/6 itself in the difference scheme\n"
    "                 instead of h*0.1666667 (closer to the exact problem)\n"
    "  --precise      locate every switch point by converged solves (regula falsi\n"
    "                 on dQMOD/ds) and converge every given-value solution at\n"
    "                 QMOD = QSolv; the branch itself is unchanged\n"
    "  --estimate     (with --exact-weights and --precise) locate every switch\n"
    "                 point again on the grid with every interval halved and write\n"
    "                 QMOD_fine, QMOD_extrapolated and error_estimate into\n"
    "                 special_points.csv\n"
    "  --no-branch-points  do not look for branch points (where another branch\n"
    "                 crosses the one followed); fTABL_Bpt.rsl and\n"
    "                 branch_points.csv then hold their headers only\n"
    "  --no-history   keep no entry of this run in MODEL_DIR/runs (by default\n"
    "                 every run that starts computing keeps its tables, CSV\n"
    "                 files, inputs and run.json in MODEL_DIR/runs/NNNN; the last\n"
    "                 HistoryRuns = 20 runs and HistoryMegabytes = 1024 in\n"
    "                 MODEL_DIR/Branchline.ini)\n"
    "  --start-from RUN:POINT  start from a recorded point of kept run RUN: POINT\n"
    "                 is a step number (37) or a special point (switch:1,\n"
    "                 given:2); its grid and solution become the start table\n"
    "                 (INAP = 1, written in MODEL_DIR/runs), and NDEL, QMOD, IIND\n"
    "                 and JIND are set to the point's (--set may change them)\n"
    "  --switch-at [RUN:]N  start on the branch that crosses the followed one at\n"
    "                 branch point N of the latest run (or of kept run RUN): from\n"
    "                 the point one standard step along its second tangent, with\n"
    "                 the point's grid, the start pair chosen by IPAR on DIREC\n"
    "                 times that tangent and moving away from the point\n"
    "  --current Q|IIND,JIND  with --start-from: the start pair (default: the\n"
    "                 parameter current at the point)\n"
    "  --direction 1|-1  with --start-from: DIREC (default: Meth_Param.ish's)\n"
    "  --list-runs    print the kept runs of MODEL_DIR as a table (with --json:\n"
    "                 their run.json records as one JSON array) and stop\n"
    "  --progress     print one line per recorded point to standard error: step,\n"
    "                 QMOD, current parameter (IIND, JIND) and inaccuracy\n"
    "  --dry-run      load everything as a run would, print the four parameter sets\n"
    "                 as the windows show them and the run values they convert to,\n"
    "                 and stop without running\n"
    "  --relay        (used by the windows) take the run's inputs as a frame on\n"
    "                 standard input and report the run as frames on standard\n"
    "                 output; no MODEL_DIR\n"
    "  --help         show this text\n"
    "\n"
    "The run goes in a process of its own: a fault of the model (a crash, Halt,\n"
    "an exception nobody handled) ends it with an error line naming the signal or\n"
    "exit code and the model procedure, and the tables keep every record written\n"
    "before. Ctrl+C or SIGTERM stops the run after its current Newton pass (or\n"
    "after a second's grace) with the tables closed.\n"
    "\n"
    "The same line given several times in a row is printed once, with\n"
    "\"(repeated N times)\"; a missing parameter file is noted (\"note: \").\n"
    "\n"
    "exit status: 0 for a planned end of the run (or a dry run), 1 for an error,\n"
    "a model fault, a stop or a run refused at its start (NEND > NBIF), 2 for bad\n"
    "usage.\n";

struct Options {
  const char* argv0 = "";
  std::string model_dir;
  std::string extend = "0";
  std::string png_prefix;
  std::string svg_prefix;
  std::vector<int> overlay;  // kept runs drawn beside this one
  bool csv = false;
  bl::AccuracySettings accuracy;
  std::vector<std::string> assignments;  // --set NAME=VALUE, in order
  bool progress = false;
  bool dry_run = false;
  bool relay = false;
  bool help = false;
  bool no_history = false;
  bool list_runs = false;
  bool json = false;
  std::string start_from;  // RUN:POINT
  std::string switch_at;   // [RUN:]N
  std::string current;     // Q or IIND,JIND
  std::string direction;   // 1 or -1
};

// The model a run works on: its name, its directory and its four parameter sets.
struct LoadedModel {
  std::string ModelName;
  std::string ModelDir;
  bl::Dimensions dims;
  bl::ParameterSets Params;
  std::string start_table;  // written for --start-from, removed after the run
};

// [RUN:]N of --switch-at: the kept run (0: the model directory's files, the
// latest run's) and the branch point's number.
std::optional<std::pair<int, int>> ParseSwitchAt(const std::string& text) {
  const std::size_t colon = text.find(':');
  int run = 0, number = 0;
  if (colon != std::string::npos) {
    if (!bl::ParseInt(text.substr(0, colon), run) || run < 1) return std::nullopt;
  }
  const std::string n = colon == std::string::npos ? text : text.substr(colon + 1);
  if (!bl::ParseInt(n, number) || number < 1) return std::nullopt;
  return std::make_pair(run, number);
}

// RUN:POINT of --start-from: the run's number and the point.
std::optional<std::pair<int, bl::PointRef>> ParseStartFrom(const std::string& text) {
  const std::size_t colon = text.find(':');
  int run = 0;
  if (colon == std::string::npos || !bl::ParseInt(text.substr(0, colon), run) || run < 1)
    return std::nullopt;
  const auto point = bl::ParsePointRef(text.substr(colon + 1));
  if (!point) return std::nullopt;
  return std::make_pair(run, *point);
}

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
    } else if (a == "--relay") {
      o.relay = true;
    } else if (a == "--no-history") {
      o.no_history = true;
    } else if (a == "--list-runs") {
      o.list_runs = true;
    } else if (a == "--json") {
      o.json = true;
    } else if (a == "--start-from") {
      if (!value(o.start_from) || !ParseStartFrom(o.start_from))
        return "--start-from needs RUN:STEP or RUN:KIND:N (1:37, 1:switch:1)";
    } else if (a == "--switch-at") {
      if (!value(o.switch_at) || !ParseSwitchAt(o.switch_at))
        return "--switch-at needs N or RUN:N (3, 1:2)";
    } else if (a == "--current") {
      if (!value(o.current) || !bl::ParseStartPair(o.current))
        return "--current needs Q or IIND,JIND";
    } else if (a == "--direction") {
      if (!value(o.direction) || (o.direction != "1" && o.direction != "-1"))
        return "--direction needs 1 or -1";
    } else if (a == "--extend") {
      int n = 0;
      if (!value(o.extend) || !bl::ParseInt(o.extend, n)) return "--extend needs an integer";
    } else if (a == "--csv") {
      o.csv = true;
    } else if (a == "--set") {
      std::string assignment;
      if (!value(assignment)) return "--set needs NAME=VALUE";
      o.assignments.push_back(assignment);
    } else if (a == "--exact-weights") {
      o.accuracy.exact_weights = true;
    } else if (a == "--precise") {
      o.accuracy.precise = true;
    } else if (a == "--estimate") {
      o.accuracy.estimate = true;
    } else if (a == "--no-branch-points") {
      o.accuracy.branch_points = false;
    } else if (a == "--svg") {
      if (!value(o.svg_prefix) || o.svg_prefix.empty()) return "--svg needs a file prefix";
    } else if (a == "--png") {
      if (!value(o.png_prefix) || o.png_prefix.empty()) return "--png needs a file prefix";
    } else if (a == "--overlay") {
      std::string runs;
      const auto list = value(runs) ? bl::ParseRunList(runs) : std::nullopt;
      if (!list) return "--overlay needs run numbers separated by commas, e.g. 1,3";
      o.overlay = *list;
    } else if (a.size() > 1 && a[0] == '-') {
      return "unknown option " + a;
    } else {
      positional.push_back(a);
    }
  }
  if (o.help) return "";
  if (o.start_from.empty() && (!o.current.empty() || !o.direction.empty()))
    return "--current and --direction go with --start-from";
  if (o.json && !o.list_runs) return "--json goes with --list-runs";
  if (!o.switch_at.empty() && !o.start_from.empty())
    return "--switch-at and --start-from are two starts: give one";
  if (o.accuracy.estimate && !o.accuracy.EstimateOn())
    return "--estimate needs --exact-weights and --precise";
  if (!o.overlay.empty() && o.svg_prefix.empty() && o.png_prefix.empty())
    return "--overlay needs --svg or --png";
  if (o.relay) return positional.empty() ? "" : "--relay takes no MODEL_DIR";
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

// The method parameters' run values, seven to a line.
void PrintMethodValues(const bl::RunState& v) {
  std::string line;
  int on_line = 0;
  for (int row = 1; row < bl::kMethodGridRows; ++row) {
    const bl::MethodGridRow& r = bl::MethodRowAt(row);
    if (!r.IsParameter()) continue;
    const std::string value = r.IsInteger()
                                  ? std::to_string(v.*std::get<int bl::RunState::*>(r.member))
                                  : Shortest(v.*std::get<double bl::RunState::*>(r.member));
    line += "  " + std::string(r.name) + " = " + value;
    if (++on_line == 7) {
      std::printf("%s\n", line.c_str());
      line.clear();
      on_line = 0;
    }
  }
  if (!line.empty()) std::printf("%s\n", line.c_str());
}

void PrintProblemValues(const bl::RunState& v, int ndim) {
  for (int j = 1; j <= ndim; ++j) {
    std::string line = "  J = " + std::to_string(j) + ":";
    for (int col = 1; col <= 5; ++col) {
      const bl::ProblemColumnText& c = bl::kProblemColumns[col];
      line += std::string(col == 1 ? " " : "  ") + c.name + " = " + Shortest((v.*c.values)[j]);
    }
    std::printf("%s\n", line.c_str());
  }
  std::string qmod_row;
  for (const bl::ProblemColumnText& c : bl::kProblemColumns) {
    if (!c.HasQmodRow()) continue;
    qmod_row += "  " + std::string(c.qmod_name) + " = " + Shortest(v.*c.qmod_value);
  }
  std::printf("%s\n", qmod_row.c_str());
}

void PrintGraphValues(const bl::RunState& v) {
  std::string singles;
  for (const bl::GraphField& f : bl::kGraphFields) {
    if (f.value) singles += "  " + std::string(f.value_name) + " = " + Shortest(v.*f.value);
  }
  std::printf("%s\n", singles.c_str());
  for (const bl::GraphGroup& g : bl::kGraphGroups) {
    const bl::ConstGraphGroupValues c = bl::ValuesOf(g, v);
    if (g.diagram == bl::GraphDiagram::kComponents) {
      std::printf("  curve %d: component %d  range %s .. %s\n", g.index, c.number,
                  Shortest(c.min).c_str(), Shortest(c.max).c_str());
    } else {
      std::printf("  NKC[%d] = %d  BF%d range %s .. %s\n", g.index, c.number, g.index,
                  Shortest(c.min).c_str(), Shortest(c.max).c_str());
    }
  }
}

const char* OnOff(bool on) { return on ? "on" : "off"; }

void PrintSettings(const bl::AccuracySettings& a) {
  std::printf("\nSettings\n  exact weights: %s  precise special points: %s  error estimate: %s\n",
              OnOff(a.exact_weights), OnOff(a.precise), OnOff(a.EstimateOn()));
}

// Prints the four parameter sets and their run values; throws Error when a
// value does not convert or is refused.
void DryRun(const LoadedModel& ses, const bl::AccuracySettings& accuracy) {
  std::printf("model %s in %s: NDIM = %d, NPAR = %d, NMAX = %d, NBIF = %d\n\n",
              ses.ModelName.c_str(), ses.ModelDir.c_str(), ses.dims.NDIM, ses.dims.NPAR,
              ses.dims.NMAX, ses.dims.NBIF);
  PrintGrid("Method Parameters", ses.Params.method);
  PrintGrid("Model Parameters", ses.Params.model);
  PrintGrid("Problem Parameters", ses.Params.problem);
  std::printf("Graph Parameters\n");
  for (const bl::GraphField& f : bl::kGraphFields)
    std::printf("  %-8s %s\n", f.name, ses.Params.graph.line[f.line].c_str());
  std::printf("\nRun values\n");

  bl::RunState v;  // the run values, converted as a run converts them
  bl::ConvertMethodParams(ses.Params.method, v);
  PrintMethodValues(v);
  bl::ValidateMethodValues(v, ses.dims.NDIM, ses.dims.NMAX);

  std::vector<double> spar;
  bl::ConvertModelParams(ses.Params.model, ses.dims.NPAR, spar);
  for (int r = 1; r <= ses.dims.NPAR; ++r)
    std::printf("  SPar[%d] = %s\n", r, Shortest(spar[r]).c_str());

  bl::ConvertProblemParams(ses.Params.problem, ses.dims.NDIM, v);
  PrintProblemValues(v, ses.dims.NDIM);

  bl::ConvertGraphParams(ses.Params.graph, v);
  PrintGraphValues(v);
  bl::ValidateGraphValues(v, ses.dims.NDIM);
  PrintSettings(accuracy);
  std::fflush(stdout);
}

// The model's dimensions from Dimens.ish, each checked against its range;
// a missing or unreadable file throws with its file error text. Only a run
// sizes the run arrays from them, after checking that they fit in memory
// (RunInOwnProcess); a dry run allocates none.
void ReadDimensions(const fs::path& path, LoadedModel& ses) {
  ses.dims = bl::ReadDimensionsFile(path);
}

// Whether the model parameter grid shows the names from the model source. A
// run never reads them, so only a dry run (which prints the grids) looks
// them up.
enum class ParamNames { kFromSource, kNotShown };

// The four parameter sets, with the parameter names from the model source
// when they are shown and the source is there. A set whose file is missing
// takes its defaults, and a "note:" line says so.
void LoadParameterSets(LoadedModel& ses, ParamNames shown) {
  const bl::Dimensions& d = ses.dims;
  std::vector<std::string> names(d.NPAR + 1);
  const fs::path source = fs::path(ses.ModelDir) / "Special.dpr";
  if (shown == ParamNames::kFromSource && fs::exists(source))
    bl::Par_Nam_Save(bl::ReadLines(source.string()), d.NPAR, names);
  const bl::ParameterSources from =
      bl::LoadParameterSets(ses.Params, ses.ModelDir, d.NDIM, d.NPAR, names);
  for (const std::string* panel : {&from.method, &from.model, &from.problem, &from.graph}) {
    const std::size_t dflt = panel->rfind("_Dflt");
    if (dflt == std::string::npos) continue;
    const fs::path file = fs::path(ses.ModelDir) / (panel->substr(0, dflt) + ".ish");
    std::fprintf(stderr, "note: %s\n", bl::msg::DefaultsUsed(file.string()).c_str());
  }
}

// An --extend answer is added to NEND at every step-limit prompt: one that
// would carry the NEND of the method parameters past the largest int is bad
// usage. Returns the problem, or "".
std::string CheckExtend(const Options& o, const LoadedModel& ses) {
  int extend = 0;
  bl::ParseInt(o.extend, extend);
  bl::RunState v;
  try {
    bl::ConvertMethodParams(ses.Params.method, v);
  } catch (const bl::Error&) {
    return "";  // the run reports the parameter that does not convert
  }
  const long long most = static_cast<long long>(std::numeric_limits<int>::max()) - v.NEND;
  if (extend <= most) return "";
  return "--extend " + o.extend + " would carry NEND = " + std::to_string(v.NEND) +
         " past the largest integer " + std::to_string(std::numeric_limits<int>::max()) +
         ": at most " + std::to_string(most);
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
  if (pictures.SaveComponentPng(components.c_str()) &&
      pictures.SaveMultiplicityPng(multiplicity.c_str()))
    return true;
  std::fprintf(stderr, "error: %s\n", pictures.LastError());
  return false;
}

// The run itself, in the run's process: sizes the arrays, runs, saves the
// pictures. Returns the exit status.
int RunEngine(const Options& o, const LoadedModel& ses) {
  auto state = std::make_unique<bl::RunState>();
  bl::RunState& s = *state;
  const bl::Dimensions& d = ses.dims;
  bl::AllocateRunArrays(s, d.NDIM, d.NPAR, d.NMAX, d.NBIF);

  bl::LoadedPictures pictures;
  const bool draw = !o.png_prefix.empty() || !o.svg_prefix.empty();
  if (draw && !LoadPictures(o, pictures)) return kExitError;
  // The kept runs to overlay are read before the run computes anything.
  if (!o.overlay.empty() &&
      !pictures.get()->SetOverlays(ses.ModelDir.c_str(), bl::RunListText(o.overlay).c_str())) {
    std::fprintf(stderr, "error: %s\n", pictures.get()->LastError());
    return kExitError;
  }
  bl::RunnerHost host(stderr, o.extend, pictures.get(), o.progress);
  bl::ModelLibrary lib;
  bl::RunInputs in;
  in.model_name = ses.ModelName;
  in.model_dir = ses.ModelDir;
  in.sets = &ses.Params;
  in.write_csv = o.csv;
  in.accuracy = o.accuracy;
  in.keep_history = !o.no_history;
  if (!ses.start_table.empty()) in.initial_table_path = ses.start_table;
  const bl::RunEnd end = bl::RunCommand(s, lib, host, host, in);
  host.Flush();
  if (!ses.start_table.empty()) {
    std::error_code ec;
    fs::remove(ses.start_table, ec);
  }

  bool pictures_ok = o.png_prefix.empty() || SavePictures(*pictures.get(), o.png_prefix);
  if (!o.svg_prefix.empty() && end != bl::RunEnd::kNotStarted) {
    const std::string marks = bl::MarksText(host.special_marks());
    const std::string q_name = d.NPAR >= 1 ? ses.Params.model.Cell(0, 1) : "";
    if (!pictures.get()->SaveAxesPictures(s, marks.c_str(), o.svg_prefix.c_str(), q_name.c_str())) {
      std::fprintf(stderr, "error: %s\n", pictures.get()->LastError());
      pictures_ok = false;
    }
  }
  if (end != bl::RunEnd::kPlanned || !pictures_ok) return kExitError;
  return kExitPlanned;
}

// The model directory named on the command line: its absolute, normal path
// and its name. False (with the error printed) when it is not a directory.
bool FindModelDir(const Options& o, LoadedModel& ses) {
  std::error_code ec;
  fs::path dir = fs::absolute(fs::path(o.model_dir), ec);
  if (ec || !fs::is_directory(dir)) {
    std::fprintf(stderr, "error: %s is not a directory\n", o.model_dir.c_str());
    return false;
  }
  dir = dir.lexically_normal();
  if (!dir.has_filename()) dir = dir.parent_path();
  ses.ModelName = dir.filename().string();
  ses.ModelDir = dir.string();
  return true;
}

// --start-from RUN:POINT: the point's start table, written in MODEL_DIR/runs
// under a name of its own (another run of the model may be starting too),
// and the method parameters that go with it.
void PrepareStartFrom(const Options& o, LoadedModel& ses) {
  if (o.start_from.empty()) return;
  const auto [run, point] = *ParseStartFrom(o.start_from);
  const bl::StartPoint p = bl::ReadStartPoint(ses.ModelDir, run, point);
  std::optional<int> direction;
  if (!o.direction.empty()) direction = o.direction == "1" ? 1 : -1;
  std::random_device random;
  const fs::path table =
      bl::RunsDir(ses.ModelDir) / ("start-" + std::to_string(random()) + "-" + bl::kStartTableName);
  ses.start_table = table.string();
  bl::PrepareStart(ses.Params, ses.dims.NDIM, p,
                   o.current.empty() ? std::nullopt : bl::ParseStartPair(o.current), direction,
                   table);
}

// --switch-at [RUN:]N: branch point N of the latest run (the model
// directory's branch_points.csv) or of kept run RUN, read before the run
// rewrites anything; the start along its second tangent becomes the start
// table, as for --start-from.
void PrepareSwitchAt(const Options& o, LoadedModel& ses) {
  if (o.switch_at.empty()) return;
  const auto [run, number] = *ParseSwitchAt(o.switch_at);
  const fs::path csv = run > 0 ? bl::KeptRunFile(ses.ModelDir, run, bl::kBranchPointCsv)
                               : fs::path(ses.ModelDir) / bl::kBranchPointCsv;
  const std::optional<bl::BranchPointRecord> record = bl::ReadBranchPoint(csv, number);
  if (!record) throw bl::Error(bl::msg::NoBranchPoint(number));
  const int from_run = run > 0 ? run : bl::LatestKeptRun(ses.ModelDir).value_or(0);
  const bl::SwitchStart start = bl::SwitchStartFrom(*record, ses.Params, from_run);
  std::error_code ec;
  fs::create_directories(bl::RunsDir(ses.ModelDir), ec);
  std::random_device random;
  const fs::path table =
      bl::RunsDir(ses.ModelDir) / ("start-" + std::to_string(random()) + "-" + bl::kStartTableName);
  ses.start_table = table.string();
  bl::PrepareStart(ses.Params, ses.dims.NDIM, start.point, start.pair, start.direction, table);
}

// --set NAME=VALUE, in the order given, into the sets as read.
void SetNamedParameters(const Options& o, LoadedModel& ses) {
  for (const std::string& assignment : o.assignments)
    bl::SetNamedParameter(ses.Params, ses.dims.NDIM, ses.dims.NPAR, assignment);
}

int DryRunOnly(const Options& o) {
  LoadedModel ses;
  if (!FindModelDir(o, ses)) return kExitError;
  try {
    ReadDimensions(fs::path(ses.ModelDir) / "Dimens.ish", ses);
    LoadParameterSets(ses, ParamNames::kFromSource);
    SetNamedParameters(o, ses);
    DryRun(ses, o.accuracy);
    return kExitPlanned;
  } catch (const bl::Error& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return kExitError;
  }
}

// Dates and times in the table headers follow the user's locale, as in the
// windows; numbers never depend on it (they are written with to_chars). Only
// a process that writes tables takes the locale.
void UseTheUsersDateFormat() { std::setlocale(LC_TIME, ""); }

// Everything of a run happens in the run's own process, from reading the
// model directory on: the supervising process stays as small as it started
// (so starting the run's process copies little) and hands nothing over.
int RunInOwnProcess(const Options& o) {
  UseTheUsersDateFormat();
  LoadedModel ses;
  if (!FindModelDir(o, ses)) return kExitError;
  try {
    ReadDimensions(fs::path(ses.ModelDir) / "Dimens.ish", ses);
    // The names are read only when --set may name a model parameter or a
    // picture titles an axis with one.
    const bool names = !o.assignments.empty() || !o.svg_prefix.empty();
    LoadParameterSets(ses, names ? ParamNames::kFromSource : ParamNames::kNotShown);
    PrepareStartFrom(o, ses);
    SetNamedParameters(o, ses);
    PrepareSwitchAt(o, ses);
    if (const std::string problem = CheckExtend(o, ses); !problem.empty()) {
      std::fprintf(stderr, "branchline-run: %s\n", problem.c_str());
      return kExitUsage;
    }
    const bl::Dimensions& d = ses.dims;
    bl::CheckRunArraysFitMemory(d.NDIM, d.NPAR, d.NMAX, d.NBIF);
    return RunEngine(o, ses);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return kExitError;
  }
}

// --list-runs: one line per kept run, or their run.json records as one array.
int ListRuns(const Options& o) {
  LoadedModel ses;
  if (!FindModelDir(o, ses)) return kExitError;
  const std::vector<bl::KeptRunSummary> runs = bl::ListKeptRuns(ses.ModelDir);
  if (o.json) {
    bl::JsonValue all = bl::JsonValue::Array();
    for (const bl::KeptRunSummary& r : runs) all.Add(r.record);
    std::printf("%s\n", all.Text().c_str());
    return kExitPlanned;
  }
  std::printf("%5s  %-20s  %6s  %-40s  %s\n", "run", "started (UTC)", "points", "end",
              "special points");
  for (const bl::KeptRunSummary& r : runs) {
    std::string end = r.end_how.empty() ? "(not ended)" : r.end_how;
    if (!r.end_text.empty()) end += ": " + r.end_text;
    std::string special;
    for (const std::string& p : r.special_points) special += (special.empty() ? "" : "; ") + p;
    if (!r.started_from.empty())
      special += (special.empty() ? "" : "; ") + std::string("from ") + r.started_from;
    std::printf("%5d  %-20s  %6d  %-40s  %s\n", r.run, r.start_time.c_str(), r.points, end.c_str(),
                special.c_str());
  }
  return kExitPlanned;
}

int Run(const Options& o) {
  if (o.dry_run) return DryRunOnly(o);
  if (o.list_runs) return ListRuns(o);
  const bl::SupervisedEnd end = bl::RunSupervised([&] { return RunInOwnProcess(o); });
  if (end.how == bl::SupervisedEnd::How::kReturned) return end.exit_code;
  if (!end.held_line.empty()) std::fprintf(stderr, "%s\n", end.held_line.c_str());
  std::error_code ec;
  const fs::path dir = fs::absolute(fs::path(o.model_dir), ec).lexically_normal();
  const std::string library = (dir / "Special.dll").lexically_normal().string();
  std::fprintf(stderr, "error: %s\n", bl::EndReport(end, library).c_str());
  return kExitError;
}

// The window's runs in the run's process, one after another: each request
// that comes is run on the same run state and the same loaded model library,
// so what a run leaves in V and WD and the model's own variables are there
// for the next run, as in a single program. Returns when the window has gone.
int ServeRuns(bl::relay::Channel& channel) {
  bl::RunWatch& watch = bl::CurrentRunWatch();
  std::unique_ptr<bl::RunState> state;
  std::array<int, 4> sized{};  // NDIM, NPAR, NMAX, NBIF the run state was sized for
  bl::ModelLibrary lib;
  for (;;) {
    watch.idle = 1;
    bl::relay::RunRequest request;
    try {
      request = bl::relay::DecodeRunRequest(channel.Receive());
    } catch (const bl::Error& e) {
      // The window has gone (or sent what is not ours): nothing more to run.
      if (channel.Closed()) return kExitPlanned;
      std::fprintf(stderr, "error: %s\n", e.what());
      return kExitUsage;
    }
    watch.stop_requested = 0;
    watch.step = -1;
    watch.tables_opened = 0;
    watch.idle = 0;
    bl::relay::RelayHost host(channel);
    try {
      const std::array<int, 4> dims = {request.NDIM, request.NPAR, request.NMAX, request.NBIF};
      if (!state || dims != sized) {
        bl::CheckRunArraysFitMemory(request.NDIM, request.NPAR, request.NMAX, request.NBIF);
        state = std::make_unique<bl::RunState>();
        bl::AllocateRunArrays(*state, request.NDIM, request.NPAR, request.NMAX, request.NBIF);
        sized = dims;
      }
      bl::RunInputs in;
      in.model_name = request.model_name;
      in.model_dir = request.model_dir;
      in.sets = &request.sets;
      in.initial_table_path = request.initial_table_path;
      in.write_csv = request.write_csv;
      in.accuracy = request.accuracy;
      in.notices_do_not_stop = request.notices_do_not_stop;
      in.keep_loaded_library = true;
      in.keep_history = true;
      bl::RunCommand(*state, lib, host, host, in);
    } catch (const bl::Error& e) {
      // The window has gone, or the arrays do not fit: nothing more to report to.
      std::fprintf(stderr, "error: %s\n", e.what());
      return kExitError;
    }
  }
}

// --relay: the runs of a window. Requests come as frames on standard input;
// the run's process reports as frames and waits for the window's answers; a
// fault, or a stop that had to end the run's process, is reported by this
// process afterwards, and then this process ends too.
int RelayRun() {
  bl::StopWithParent();
  // The locale and the time zone are read while the process waits for its
  // request, not after the window has asked for the run.
  UseTheUsersDateFormat();
  const std::time_t now = std::time(nullptr);
  std::localtime(&now);
  const int frames = bl::TakeStandardOutputForFrames();
  bl::PipeChannel channel(0, frames);
  const bl::SupervisedEnd end = bl::RunSupervised([&] { return ServeRuns(channel); });
  if (end.how == bl::SupervisedEnd::How::kReturned) return end.exit_code;
  const auto kind = end.how == bl::SupervisedEnd::How::kStopped ? bl::relay::FrameKind::kStopped
                                                                : bl::relay::FrameKind::kDied;
  try {
    channel.Send(bl::relay::TextFrame(kind, bl::EndReport(end, end.library), end.step));
  } catch (const bl::Error&) {
    // The window has gone.
  }
  return kExitError;
}

}  // namespace

int main(int argc, char** argv) {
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
    return o.relay ? RelayRun() : Run(o);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return kExitError;
  }
}
