// A run in a process of its own. The supervising process forks the run's
// process, shares a run watch with it (which model procedure is being
// called, the last recorded step, a stop asked for), and waits. A model
// fault (a signal, Halt, an exception nobody handled, an exit code) ends only
// the run's process; the supervisor then says what happened, in which model
// procedure, and after which step. SIGINT and SIGTERM ask the run to stop: it
// ends after its current Newton pass with its tables closed, or is ended after
// a grace period (a process that serves several runs and is waiting for its
// next one when the grace ends goes on). SIGUSR1 pauses the run's process,
// SIGUSR2 lets it go on.
#pragma once

#include <functional>
#include <string>

namespace bl {

struct SupervisedEnd {
  enum class How {
    kReturned,  // the run returned; exit_code is what it returned
    kDied,      // a fault ended it; report says how
    kStopped,   // a stop was asked for; report says where it ended
  };
  How how = How::kReturned;
  int exit_code = 0;
  int step = -1;               // ISTEP of the last record in the tables; -1: none
  bool tables_opened = false;  // the run had opened its result tables
  bool while_loading = false;  // it died while the model library was being loaded
  std::string report;          // a fault: e.g. "SIGFPE: integer division by zero in JACOB"
  std::string held_line;       // a line the run held back and could not print, or ""
  std::string library;         // the model library the run loaded last, or ""
};

// Runs `run` in a child process and returns how it ended. The child's
// standard streams are this process's. Throws Error when no process can be
// started.
SupervisedEnd RunSupervised(const std::function<int()>& run);

// Asks for a stop of this process's run (SIGTERM) when the process that
// started this one ends: a run of the windows does not outlive them.
void StopWithParent();

// The sentence a fault or a stop is reported with, ending with where the
// tables stand, e.g. "SIGFPE: integer division by zero in JACOB. The run ended
// after the point ISTEP = 14; the tables hold the records written up to then."
// `library` is the model library's path, named when the fault came while it
// was being loaded.
std::string EndReport(const SupervisedEnd& end, const std::string& library = "");

}  // namespace bl
