#include "ui/run_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>

#include "authoring/process.h"
#include "common/error.h"
#include "common/messages.h"
#include "core/run_host.h"
#include "state/run_state.h"

namespace bl::ui {

namespace {
// How long the run's process may take to end after Stop before it is killed.
constexpr int kStopGraceMs = 3000;
// Frames are shown for at most this long before the window serves the user again.
constexpr qint64 kFrameSliceMs = 30;
// The part of the model's output that a fault report quotes.
constexpr int kKeptModelOutput = 4000;
}  // namespace

RunProcess::RunProcess(RunState& mirror, Host& boxes, RunDisplay& display)
    : mirror_(mirror), boxes_(boxes), display_(display) {
  kill_timer_.setSingleShot(true);
  connect(&kill_timer_, &QTimer::timeout, this, [this] {
    if (proc_ && proc_->state() != QProcess::NotRunning) proc_->kill();
  });
}

RunProcess::~RunProcess() {
  // Every runner is a child of this object: none outlives the window.
  for (QProcess* p : findChildren<QProcess*>()) {
    disconnect(p, nullptr, this, nullptr);
    if (p->state() != QProcess::NotRunning) {
      p->kill();
      p->waitForFinished(kStopGraceMs);
    }
  }
}

QString RunProcess::RunnerPath() {
  return QCoreApplication::applicationDirPath() + "/branchline-run";
}

RunProcess::Served RunProcess::WhatRequestNeeds(const relay::RunRequest& r,
                                                const QString& working_dir) {
  Served s;
  s.model_dir = r.model_dir;
  s.NDIM = r.NDIM;
  s.NPAR = r.NPAR;
  s.NMAX = r.NMAX;
  s.NBIF = r.NBIF;
  const QFileInfo library(QDir(QString::fromStdString(r.model_dir)).filePath("Special.dll"));
  s.library_written = library.lastModified();
  s.library_size = library.exists() ? library.size() : -1;
  s.working_dir = working_dir;
  return s;
}

bool RunProcess::KeptProcessAlive() const { return proc_ && proc_->state() == QProcess::Running; }

bool RunProcess::ContinuityLost(const relay::RunRequest& request) const {
  return lost_ && !KeptProcessAlive() && WhatRequestNeeds(request, served_.working_dir) == served_;
}

QProcess* RunProcess::StartRunner(const QString& working_dir) {
  auto* p = new QProcess(this);
  p->setProcessChannelMode(QProcess::SeparateChannels);
  p->setWorkingDirectory(working_dir);
  p->start(RunnerPath(), {"--relay"});
  return p;
}

void RunProcess::Prepare() {
  if (spare_ && spare_->state() != QProcess::NotRunning) return;
  if (spare_) spare_->deleteLater();
  spare_ = StartRunner(QDir::currentPath());
}

void RunProcess::Adopt(QProcess* p) {
  proc_ = p;
  connect(p, &QProcess::readyReadStandardOutput, this, &RunProcess::ReadFrames);
  connect(p, &QProcess::readyReadStandardError, this, [this, p] {
    model_output_ += QString::fromLocal8Bit(p->readAllStandardError());
    if (model_output_.size() > kKeptModelOutput)
      model_output_ = model_output_.right(kKeptModelOutput);
  });
  connect(p, &QProcess::finished, this, &RunProcess::ProcessEnded);
  connect(p, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
    if (e == QProcess::FailedToStart) ProcessEnded();
  });
}

void RunProcess::Retire() {
  if (!proc_) return;
  disconnect(proc_, nullptr, this, nullptr);
  if (proc_->state() == QProcess::NotRunning) {
    proc_->deleteLater();
  } else {
    // The run's own process ends with its runner.
    connect(proc_, &QProcess::finished, proc_, &QObject::deleteLater);
    proc_->kill();
  }
  proc_ = nullptr;
}

void RunProcess::Discard() {
  if (running_) return;
  Retire();
  lost_ = false;
}

bool RunProcess::Start(const relay::RunRequest& request, const QString& working_dir,
                       std::string* error) {
  if (running_) return false;
  const Served need = WhatRequestNeeds(request, working_dir);
  if (!KeptProcessAlive() || !(need == served_)) {
    Retire();
    QProcess* p = spare_;
    spare_ = nullptr;
    if (!p || p->state() == QProcess::NotRunning ||
        p->workingDirectory() != working_dir) {  // none ready, or ready elsewhere
      if (p) p->deleteLater();
      p = StartRunner(working_dir);
    }
    if (!p->waitForStarted()) {
      *error = msg::CannotStartRun(p->errorString().toStdString(), RunnerPath().toStdString());
      p->deleteLater();
      return false;
    }
    Adopt(p);
  }
  served_ = need;
  lost_ = false;
  buffer_.clear();
  model_output_.clear();
  process_ended_ = false;
  stop_asked_ = false;
  held_ = false;
  client_ = std::make_unique<relay::RelayClient>(
      mirror_, boxes_, display_, [this](const relay::Frame& f) {
        const std::string bytes = relay::EncodeFrame(f);
        proc_->write(bytes.data(), static_cast<qint64>(bytes.size()));
      });
  running_ = true;
  const std::string bytes = relay::EncodeFrame(relay::EncodeRunRequest(request));
  proc_->write(bytes.data(), static_cast<qint64>(bytes.size()));
  return true;
}

void RunProcess::Stop() {
  if (!running_ || stop_asked_) return;
  stop_asked_ = true;
  client_->QuietBoxes(true);
  proc_->terminate();
  kill_timer_.start(kStopGraceMs);
}

void RunProcess::Hold() {
  if (!running_ || held_ || !KeptProcessAlive()) return;
  held_ = true;
  process::HoldRun(proc_->processId(), true);
}

void RunProcess::Release() {
  if (!held_) return;
  held_ = false;
  if (KeptProcessAlive()) process::HoldRun(proc_->processId(), false);
  QTimer::singleShot(0, this, &RunProcess::ReadFrames);
}

void RunProcess::WaitForEnd() {
  // Waits for events (the process, its frames, the grace timer) without spinning.
  while (running_) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void RunProcess::ReadFrames() {
  // A held run shows nothing; the outer call goes on reading after its box.
  if (held_ || handling_ || !client_ || !proc_) return;
  handling_ = true;
  QElapsedTimer slice;
  slice.start();
  try {
    while (running_ && !held_) {
      buffer_ += proc_->readAllStandardOutput().toStdString();
      relay::Frame f;
      if (!relay::TakeFrame(buffer_, f)) break;
      client_->Handle(f);
      const relay::RunOutcome& o = client_->outcome();
      if (o.ended && o.how == relay::FrameKind::kEnd) {
        // The run is over for the user; its process waits for the next run.
        Finish();
        break;
      }
      if (slice.elapsed() > kFrameSliceMs) {
        QTimer::singleShot(0, this, &RunProcess::ReadFrames);
        break;
      }
    }
  } catch (const Error& e) {
    // Not a frame of ours, or it does not fit the window's arrays: the run
    // cannot be shown, so it is stopped.
    model_output_ += QString::fromStdString(std::string("\n") + e.what());
    buffer_.clear();
    proc_->kill();
  }
  handling_ = false;
  if (running_ && !held_ && process_ended_ && buffer_.size() < relay::kFrameHeaderSize &&
      proc_->bytesAvailable() == 0)
    Finish();
}

void RunProcess::ProcessEnded() {
  // The process that served the model's runs is gone with all it held.
  lost_ = true;
  if (!running_) {
    Retire();
    return;
  }
  if (process_ended_) return;
  process_ended_ = true;
  kill_timer_.stop();
  ReadFrames();  // the frames still in the pipe; finishes unless a box is open
}

void RunProcess::Finish() {
  if (!running_) return;
  running_ = false;
  kill_timer_.stop();
  relay::RunOutcome outcome = client_ ? client_->outcome() : relay::RunOutcome{};
  // Only a run that returned leaves its process serving the next one.
  const bool process_kept = outcome.ended && outcome.how == relay::FrameKind::kEnd;
  if (!outcome.ended || outcome.how == relay::FrameKind::kEnd) {
    if (stop_asked_ && outcome.end != RunEnd::kPlanned) {
      outcome.how = relay::FrameKind::kStopped;
      outcome.end = RunEnd::kStopped;
      outcome.step = mirror_.ISTEP - 1;  // the read-outs' ISTEP counts the records
      outcome.report = msg::RunStopped(outcome.step);
    } else if (!outcome.ended) {
      outcome.how = relay::FrameKind::kDied;
      outcome.end = RunEnd::kError;
      outcome.report = msg::RunProcessEndedSilently(proc_->exitStatus() == QProcess::CrashExit,
                                                    proc_->exitCode());
    }
  }
  outcome.ended = true;
  if (!process_kept) {
    lost_ = true;
    Retire();
  }
  Prepare();  // a run in a new process finds its runner started
  emit ended(outcome, model_output_.trimmed());
}

}  // namespace bl::ui
