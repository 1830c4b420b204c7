// The measurements of branchline-bench, in the order it runs them. Each is
// a function in a file of its own under bench/ (bench/window/ for those that
// need the windows) that prints its lines and may add summary lines. To add
// a measurement, write its file and add its declaration and its row here.
#pragma once

namespace bl::bench {

class Bench;

void MeasurePasses(Bench& bench);        // passes.cpp
void MeasureRunnerRun(Bench& bench);     // runner_run.cpp
void MeasureWholeRuns(Bench& bench);     // whole_runs.cpp
void MeasureAccuracy(Bench& bench);      // accuracy.cpp
void MeasureBranchPoints(Bench& bench);  // branch_points.cpp
void PassGrowth(Bench& bench);           // passes.cpp, from MeasurePasses's figures
void MeasureStartup(Bench& bench);       // startup.cpp
void MeasureOneStepRun(Bench& bench);    // one_step_run.cpp
void MeasureDrawing(Bench& bench);       // drawing.cpp
void MeasureHistory(Bench& bench);       // history.cpp
#ifdef BL_BENCH_WINDOW
void MeasureRelay(Bench& bench);  // window/relay.cpp
#endif

struct Measurement {
  void (*measure)(Bench&);
  const char* only_flag;  // the option that runs this measurement alone, or nullptr
  const char* about;      // what it prints, for --help
};

inline constexpr Measurement kMeasurements[] = {
    {MeasurePasses, "--passes-only",
     "Newton pass per interval against its right-hand sides, NDIM = 2, 4, 8"},
    {MeasureRunnerRun, nullptr, "a whole headless run through the fold (branchline-run)"},
    {MeasureWholeRuns, nullptr, "whole runs with mesh adaptation in this process (linearity)"},
    {MeasureAccuracy, "--accuracy-only",
     "the accuracy settings: fold errors and their cost (fold-error/100, precise/run)"},
    {MeasureBranchPoints, "--bp-only",
     "the branch-point search's cost on the Bratu example at NDEL = 1000 (bp/run)"},
    {PassGrowth, nullptr, "pass per interval at NDEL = 10000 over 100 (pass/model)"},
    {MeasureStartup, "--startup-only",
     "start-up of a dry run against an empty C program (startup/empty)"},
    {MeasureOneStepRun, "--run1-only", "a one-step run against an empty C program (run1/empty)"},
    {MeasureDrawing, "--drawing-only",
     "drawing the diagrams per point against computing it (draw/point), and with two kept "
     "runs overlaid (overlay/draw)"},
    {MeasureHistory, "--history-only",
     "a Bratu run at NDEL = 1000 kept in the history against the same run not (history/run)"},
#ifdef BL_BENCH_WINDOW
    {MeasureRelay, "--relay-only",
     "a run in the working window against the same run headless (relay/headless)"},
#endif
};

}  // namespace bl::bench
