// The run in a process of its own on POSIX: fork, signals, a shared page. The
// texts this file holds describe a fault: each signal's name and what it and
// its code mean, what each Free Pascal run-time error number means, and in
// which procedure the run was; its other texts are in common/messages.h.
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "app/run_supervisor.h"
#include "common/error.h"
#include "common/messages.h"
#include "common/run_watch.h"

namespace bl {

namespace {

constexpr int kFaultSignals[] = {SIGSEGV, SIGFPE, SIGBUS, SIGILL, SIGABRT};
constexpr int kStopSignals[] = {SIGINT, SIGTERM};
// How long a run may take to reach the end of its Newton pass after a stop.
constexpr int kStopGraceMs = 1000;

volatile std::sig_atomic_t g_child = 0;
volatile std::sig_atomic_t g_stop_signal = 0;

// --- In the run's process ---

void OnFault(int sig, siginfo_t* info, void*) {
  RunWatch& w = CurrentRunWatch();
  w.fault_signal = sig;
  w.fault_code = info ? info->si_code : 0;
  // The handler was reset on entry: the signal now ends the process.
  raise(sig);
}

void OnStop(int sig) { CurrentRunWatch().stop_requested = sig; }

void PrepareRunProcess(pid_t supervisor) {
  // The run ends with its supervisor (a window that was closed, a kill).
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != supervisor) _exit(1);
  static char stack[64 * 1024];
  stack_t ss{};
  ss.ss_sp = stack;
  ss.ss_size = sizeof stack;
  sigaltstack(&ss, nullptr);  // a stack overflow in the model can still be reported
  struct sigaction fault {};
  fault.sa_sigaction = OnFault;
  fault.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND | SA_NODEFER;
  sigemptyset(&fault.sa_mask);
  for (int sig : kFaultSignals) sigaction(sig, &fault, nullptr);
  struct sigaction stop {};
  stop.sa_handler = OnStop;
  stop.sa_flags = SA_RESTART;
  sigemptyset(&stop.sa_mask);
  for (int sig : kStopSignals) sigaction(sig, &stop, nullptr);
}

// --- In the supervising process ---

void OnStopRequest(int sig) {
  g_stop_signal = sig;
  if (g_child > 0) {
    kill(static_cast<pid_t>(g_child), sig);
    kill(static_cast<pid_t>(g_child), SIGCONT);  // a paused run must see it
  }
}

// SIGUSR1 pauses the run's process where it is, SIGUSR2 lets it go on (the
// window holds a run while it asks the user something about it).
void OnPauseRequest(int sig) {
  if (g_child > 0) kill(static_cast<pid_t>(g_child), sig == SIGUSR1 ? SIGSTOP : SIGCONT);
}

void InstallStopForwarding(bool on) {
  struct sigaction a {};
  a.sa_handler = on ? OnStopRequest : SIG_DFL;
  a.sa_flags = 0;  // no SA_RESTART: the wait returns to look at the stop
  sigemptyset(&a.sa_mask);
  for (int sig : kStopSignals) sigaction(sig, &a, nullptr);
  struct sigaction p {};
  p.sa_handler = on ? OnPauseRequest : SIG_DFL;
  p.sa_flags = SA_RESTART;
  sigemptyset(&p.sa_mask);
  for (int sig : {SIGUSR1, SIGUSR2}) sigaction(sig, &p, nullptr);
}

void SleepMs(int ms) {
  timespec t{0, ms * 1000000L};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

// Waits for the child; after a stop request, ends it when the grace is over
// unless its run ended in time and it waits for its next one.
int WaitForRun(pid_t child, const RunWatch& watch) {
  int status = 0;
  for (;;) {
    if (!g_stop_signal) {
      if (waitpid(child, &status, 0) == child) return status;
      if (errno != EINTR) throw Error(msg::RunProcessLost(strerror(errno)));
      continue;
    }
    bool stopped_in_time = false;
    for (int waited = 0; waited < kStopGraceMs && !stopped_in_time; waited += 10) {
      if (waitpid(child, &status, WNOHANG) == child) return status;
      stopped_in_time = watch.idle != 0;
      if (!stopped_in_time) SleepMs(10);
    }
    if (stopped_in_time) {
      g_stop_signal = 0;
      continue;
    }
    kill(child, SIGKILL);
    while (waitpid(child, &status, 0) != child && errno == EINTR) {
    }
    return status;
  }
}

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGFPE:
      return "SIGFPE";
    case SIGBUS:
      return "SIGBUS";
    case SIGILL:
      return "SIGILL";
    case SIGABRT:
      return "SIGABRT";
    case SIGKILL:
      return "SIGKILL";
    case SIGTERM:
      return "SIGTERM";
    case SIGINT:
      return "SIGINT";
    case SIGPIPE:
      return "SIGPIPE";
    default:
      return nullptr;
  }
}

// The plain meaning of a fault signal, from its code where the code says more.
std::string SignalMeaning(int sig, int code) {
  switch (sig) {
    case SIGFPE:
      switch (code) {
        case FPE_INTDIV:
          return "integer division by zero";
        case FPE_INTOVF:
          return "integer overflow";
        case FPE_FLTDIV:
          return "floating-point division by zero";
        case FPE_FLTOVF:
          return "floating-point overflow";
        case FPE_FLTUND:
          return "floating-point underflow";
        case FPE_FLTRES:
          return "inexact floating-point result";
        case FPE_FLTINV:
          return "invalid floating-point operation";
        default:
          return "arithmetic error";
      }
    case SIGSEGV:
      return code == SEGV_ACCERR
                 ? "memory access that is not allowed (a write to read-only memory?)"
                 : "access to memory that does not exist (an index far outside "
                   "an array, or a stack overflow?)";
    case SIGBUS:
      return "bus error (misaligned or vanished memory)";
    case SIGILL:
      return "illegal instruction";
    case SIGABRT:
      return "aborted (the memory of the run may have been corrupted)";
    case SIGKILL:
      return "killed";
    case SIGPIPE:
      return "the window it reported to has gone";
    default:
      return "ended by a signal";
  }
}

// Free Pascal's run-time error numbers that a model's Halt or run-time error
// leaves as the exit code.
const char* PascalRuntimeError(int code) {
  switch (code) {
    case 200:
      return "division by zero";
    case 201:
      return "range check error";
    case 202:
      return "stack overflow";
    case 203:
      return "out of memory";
    case 204:
      return "invalid pointer operation (an array of the host given a new length?)";
    case 205:
      return "floating-point overflow";
    case 206:
      return "floating-point underflow";
    case 207:
      return "invalid floating-point operation";
    case 215:
      return "arithmetic overflow";
    case 216:
      return "general protection fault";
    case 217:
      return "an exception that nobody handled";
    case 219:
      return "invalid typecast";
    case 227:
      return "assertion failed";
    default:
      return nullptr;
  }
}

// " in JACOB"; the system's own code once a model procedure has returned; or
// "" (also while the library is loaded: EndReport names it).
std::string Where(const RunWatch& w) {
  if (w.loading_library) return "";
  if (const char* p = ModelProcedureName(w.procedure); *p) return std::string(" in ") + p;
  if (*ModelProcedureName(w.last_procedure)) return msg::kInOwnCode;
  return "";
}

std::string DescribeDeath(int status, const RunWatch& w) {
  if (WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    const int code = w.fault_signal == sig ? w.fault_code : 0;
    const char* name = SignalName(sig);
    const std::string label = name ? name : "signal " + std::to_string(sig);
    return label + ": " + SignalMeaning(sig, code) + Where(w);
  }
  const int code = WEXITSTATUS(status);
  std::string text = msg::ModelExitCode(code);
  if (const char* meaning = PascalRuntimeError(code))
    text += msg::RuntimeError(code, meaning);
  else
    text += msg::kHalt;
  return text + Where(w);
}

}  // namespace

SupervisedEnd RunSupervised(const std::function<int()>& run) {
  void* page =
      mmap(nullptr, sizeof(RunWatch), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (page == MAP_FAILED) throw Error(msg::kCannotShareWatch);
  RunWatch* watch = new (page) RunWatch();
  std::fflush(nullptr);
  const pid_t supervisor = getpid();
  g_stop_signal = 0;
  InstallStopForwarding(true);
  const pid_t child = fork();
  if (child < 0) {
    InstallStopForwarding(false);
    munmap(page, sizeof(RunWatch));
    throw Error(msg::CannotStartRunProcess(strerror(errno)));
  }
  if (child == 0) {
    SetRunWatch(watch);
    PrepareRunProcess(supervisor);
    const int code = run();
    watch->finished = 1;
    std::fflush(nullptr);
    _exit(code);
  }
  g_child = child;
  const int status = WaitForRun(child, *watch);
  g_child = 0;
  InstallStopForwarding(false);

  SupervisedEnd end;
  end.step = watch->step;
  end.tables_opened = watch->tables_opened != 0;
  end.while_loading = watch->loading_library != 0;
  end.library.assign(watch->library, strnlen(watch->library, sizeof watch->library));
  const int stop = g_stop_signal ? static_cast<int>(g_stop_signal) : watch->stop_requested;
  const bool returned = WIFEXITED(status) && watch->finished;
  if (!returned && watch->held_length > 0)
    end.held_line.assign(watch->held_line, static_cast<std::size_t>(watch->held_length));
  const bool ended_by_stop =
      WIFSIGNALED(status) && (WTERMSIG(status) == SIGKILL || WTERMSIG(status) == stop);
  if (returned && !stop) {
    end.exit_code = WEXITSTATUS(status);
  } else if (stop && (returned || ended_by_stop)) {
    end.how = SupervisedEnd::How::kStopped;
  } else {
    end.how = SupervisedEnd::How::kDied;
    end.report = DescribeDeath(status, *watch);
  }
  munmap(page, sizeof(RunWatch));
  return end;
}

void StopWithParent() {
  const pid_t parent = getppid();
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) raise(SIGTERM);  // the parent ended before the request took hold
}

std::string EndReport(const SupervisedEnd& end, const std::string& library) {
  if (end.how == SupervisedEnd::How::kStopped) return msg::RunStopped(end.step);
  std::string fault = end.report;
  if (end.while_loading) fault += msg::WhileLoadingLibrary(library);
  if (!end.tables_opened) return msg::RunEndedBeforeTables(fault);
  return msg::RunEndedByFault(fault, end.step);
}

}  // namespace bl
