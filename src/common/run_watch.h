// What a run leaves behind for whoever watches it from outside: the model
// procedure being called, the last recorded step, whether a stop was asked
// for, and how the run ended or which signal ended it. A supervising process
// reads it after the run's process has died, so every field is a plain
// integer written with single stores (safe to write from a signal handler and
// to read from another process sharing the page).
#pragma once

#include <csignal>

namespace bl {

// The model procedures, in the library's fixed order; kNoProcedure between calls.
enum ModelProcedure : int {
  kNoProcedure = 0,
  kProcRENAM,
  kProcBOND,
  kProcLISTB,
  kProcJACOB,
  kProcLISTJ,
  kProcBIFC,
  kProcINAPP,
  kProcADFUN,
};

// The procedure's name ("JACOB"), or "" for kNoProcedure or an unknown value.
const char* ModelProcedureName(int procedure);

struct RunWatch {
  volatile std::sig_atomic_t procedure = kNoProcedure;       // being called now
  volatile std::sig_atomic_t last_procedure = kNoProcedure;  // the last one called
  volatile std::sig_atomic_t step = -1;  // ISTEP of the last record in the tables; -1: none
  volatile std::sig_atomic_t stop_requested = 0;   // the signal that asked for a stop, or 0
  volatile std::sig_atomic_t finished = 0;         // 1 once the run returned to its caller
  volatile std::sig_atomic_t fault_signal = 0;     // a fault signal caught in the run, or 0
  volatile std::sig_atomic_t fault_code = 0;       // its si_code
  volatile std::sig_atomic_t loading_library = 0;  // 1 while the model library is being loaded
  volatile std::sig_atomic_t tables_opened = 0;    // 1 once the run has opened its result tables
  // 1 while a process that serves several runs waits for its next request
  // (a stop asked for then has nothing to stop).
  volatile std::sig_atomic_t idle = 0;
  // A line of output the run holds back (to count its repetitions), so that
  // the supervisor can print it when the run dies before it could.
  volatile std::sig_atomic_t held_length = 0;
  char held_line[1024] = {};
  // The model library being loaded or last loaded, so that a fault while it
  // loads can be reported with its path.
  char library[4096] = {};
};

// The watch of this process: a private record unless a supervisor has put
// it on a page shared with the supervising process (SetRunWatch).
inline RunWatch g_own_run_watch;
inline RunWatch* g_run_watch = &g_own_run_watch;
inline RunWatch& CurrentRunWatch() { return *g_run_watch; }
inline void SetRunWatch(RunWatch* watch) { g_run_watch = watch ? watch : &g_own_run_watch; }

}  // namespace bl
