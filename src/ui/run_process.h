// A Run of the working window in a process of its own: the runner program
// (branchline-run --relay, beside this program) gets the run's request and
// reports the run as frames, which are shown as they arrive while the window
// goes on serving the user. A fault of the model ends only that process.
// One runner is kept started and waiting for its request, so that Run does
// not wait for a program to start.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>
#include <memory>
#include <string>

#include "relay/relay_client.h"
#include "relay/run_messages.h"

namespace bl {
class RunHost;
struct RunState;
}  // namespace bl

namespace bl::ui {

class RunProcess : public QObject {
  Q_OBJECT
 public:
  // mirror: the window's run state (sized for the run's dimensions); display:
  // the window as the run's host.
  RunProcess(RunState& mirror, RunHost& display);
  ~RunProcess() override;

  // Starts a runner in the current directory that waits for the next run's
  // request (nothing when one waits already).
  void Prepare();
  // Starts a run; false with *error set when the runner cannot be started.
  bool Start(const relay::RunRequest& request, const QString& working_dir, std::string* error);
  bool running() const { return running_; }
  // Asks the run to stop (it ends after its Newton pass); ends its process
  // when it has not ended after a grace period.
  void Stop();
  // Processes events until the run has ended.
  void WaitForEnd();

  // The runner program the windows start: branchline-run beside this program.
  static QString RunnerPath();

 signals:
  // The run has ended: how, and what the model wrote to its output (the last
  // part of it).
  void ended(const bl::relay::RunOutcome& outcome, const QString& model_output);

 private:
  // A runner started in working_dir, not yet bound to a run.
  QProcess* StartRunner(const QString& working_dir);
  // Binds p to this run: its output is read and its end noticed.
  void Adopt(QProcess* p);
  // The run's process after its end frame: it exits on its own.
  void Retire();
  void ReadFrames();
  // The run's end frame came and nobody asked for a stop.
  bool ReturnedAsPlanned() const;
  void ProcessEnded();
  void Finish();

  RunState& mirror_;
  RunHost& display_;
  QProcess* proc_ = nullptr;   // the runner of the current or last run (a child)
  QProcess* spare_ = nullptr;  // the runner waiting for the next request (a child)
  std::unique_ptr<relay::RelayClient> client_;
  std::string buffer_;
  QString model_output_;
  QTimer kill_timer_;
  bool running_ = false;
  bool handling_ = false;       // inside ReadFrames (a box may be open)
  bool process_ended_ = false;  // the process has finished; frames may remain
  bool stop_asked_ = false;
};

}  // namespace bl::ui
