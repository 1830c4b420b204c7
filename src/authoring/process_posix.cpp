#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "authoring/process.h"

namespace bl::process {

int RunAndWait(const std::vector<std::string>& argv, const std::filesystem::path& working_dir) {
  if (argv.empty()) return -1;
  // Everything the child needs is prepared before fork: after it, the child
  // only changes directory and executes.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const std::string dir = working_dir.string();

  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void HoldRun(long long pid, bool hold) {
  if (pid > 0) kill(static_cast<pid_t>(pid), hold ? SIGUSR1 : SIGUSR2);
}

}  // namespace bl::process
