// The runs of the working window in a process of their own: the runner
// program (branchline-run --relay, beside this program) gets each run's
// request and reports the run as frames, which are shown as they arrive while
// the window goes on serving the user. A fault of the model ends only that
// process.
//
// One process serves every run of the current model: the run state and the
// loaded model library live on in it from run to run, as in a single
// program. It is replaced when the model, its library or the dimensions
// change, or when it has ended (a fault, or a stop that had to end it); the
// continuity lost that way is told to the next run of the same model. One
// more runner is kept started and waiting, so that a run in a new process
// does not wait for a program to start.
#pragma once

#include <QDateTime>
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
class Host;
class RunDisplay;
struct RunState;
}  // namespace bl

namespace bl::ui {

class RunProcess : public QObject {
  Q_OBJECT
 public:
  // mirror: the window's run state (sized for the run's dimensions); boxes:
  // where the run's boxes are shown; display: the window as the run's display.
  RunProcess(RunState& mirror, Host& boxes, RunDisplay& display);
  ~RunProcess() override;

  // Starts a runner in the current directory that waits for a run's request
  // (nothing when one waits already).
  void Prepare();
  // Starts a run, in the process that served the last run when it serves
  // the same model, library and dimensions; false with *error set when no
  // runner can be started.
  bool Start(const relay::RunRequest& request, const QString& working_dir, std::string* error);
  // The model has changed: the process of the last run is ended.
  void Discard();
  // True when the process that served the same model's last run has ended
  // unasked (a fault, a stop that had to end it), so the next run starts
  // with the model loaded afresh. Cleared by Discard and by a change of model.
  bool ContinuityLost(const relay::RunRequest& request) const;
  bool running() const { return running_; }
  // Asks the run to stop (it ends after its Newton pass); ends its process
  // when it has not ended after a grace period. Boxes the run still sends
  // are answered without being shown, errors aside.
  void Stop();
  // While the user is asked about the run: its process is paused and no
  // frame is shown until Release.
  void Hold();
  void Release();
  // Processes events until the run has ended.
  void WaitForEnd();

  // The runner program the windows start: branchline-run beside this program.
  static QString RunnerPath();

 signals:
  // The run has ended: how, and what the model wrote to its output (the last
  // part of it).
  void ended(const bl::relay::RunOutcome& outcome, const QString& model_output);

 private:
  // What a process that has served a run serves: runs of that model with
  // that library file and those dimensions.
  struct Served {
    std::string model_dir;
    int NDIM = 0, NPAR = 0, NMAX = 0, NBIF = 0;
    QDateTime library_written;
    qint64 library_size = -1;
    QString working_dir;
    bool operator==(const Served&) const = default;
  };
  static Served WhatRequestNeeds(const relay::RunRequest& request, const QString& working_dir);
  bool KeptProcessAlive() const;
  // A runner started in working_dir, not yet bound to a run.
  QProcess* StartRunner(const QString& working_dir);
  // Binds p to the runs: its output is read and its end noticed.
  void Adopt(QProcess* p);
  // Lets the process of the last run go (it is ended).
  void Retire();
  void ReadFrames();
  void ProcessEnded();
  void Finish();

  RunState& mirror_;
  Host& boxes_;
  RunDisplay& display_;
  QProcess* proc_ = nullptr;   // the runner of the current or last run (a child)
  QProcess* spare_ = nullptr;  // the runner waiting for its first request (a child)
  Served served_;              // what proc_ serves
  std::unique_ptr<relay::RelayClient> client_;
  std::string buffer_;
  QString model_output_;
  QTimer kill_timer_;
  bool running_ = false;
  bool handling_ = false;       // inside ReadFrames (a box may be open)
  bool process_ended_ = false;  // the process has finished; frames may remain
  bool stop_asked_ = false;
  bool held_ = false;
  bool lost_ = false;        // proc_ ended unasked after serving served_
  bool discarding_ = false;  // proc_ is being ended on purpose
};

}  // namespace bl::ui
