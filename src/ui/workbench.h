// The workbench: creates the four windows and the help window, the host of
// the modal interactions, the current-model record and one controller per
// main window, and carries out the start-up. The controllers own the actions.
#pragma once

#include <QObject>
#include <filesystem>
#include <memory>

#include "authoring/current_model.h"

namespace bl {
struct RunState;
class DiagramImages;
}  // namespace bl

namespace bl::ui {

class StartWindow;
class WorkingWindow;
class NoticeWindow;
class SyntaxWindow;
class HelpWindow;
class QtHost;
class StartController;
class WorkingController;

class Workbench : public QObject {
  Q_OBJECT
 public:
  explicit Workbench(const std::filesystem::path& project_dir);
  ~Workbench() override;

  // Shows the start window (the only window shown at start-up).
  void Show();

  StartWindow* start() const { return start_; }
  WorkingWindow* working() const { return working_; }
  NoticeWindow* notice() const { return notice_; }
  SyntaxWindow* syntax() const { return syntax_; }
  HelpWindow* help() const { return help_; }
  QtHost& host() const { return *host_; }
  const CurrentModel& model() const { return model_; }
  const RunState& run_state() const;
  const DiagramImages& images() const;
  // The working window's actions (the Runs list hands them the runs to overlay).
  WorkingController& working_actions() const { return *working_actions_; }
  // A run of the working window goes (in its own process).
  bool running() const;

 protected:
  // Closing the start window ends the program: the other windows go with it.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void StartUp();

  CurrentModel model_;
  StartWindow* start_ = nullptr;
  WorkingWindow* working_ = nullptr;
  NoticeWindow* notice_ = nullptr;
  SyntaxWindow* syntax_ = nullptr;
  HelpWindow* help_ = nullptr;
  std::unique_ptr<QtHost> host_;
  std::unique_ptr<WorkingController> working_actions_;
  std::unique_ptr<StartController> start_actions_;
};

}  // namespace bl::ui
