// The workbench: owns the session, the run state, the model library and the
// diagram pictures, creates the four windows, connects their controls to the
// actions and serves as the host of every action (message boxes, notices,
// questions, the input box, the syntax window, the diagrams and read-outs).
// Slots fall in two groups: the user changed or asked for something, and the
// run reported something (the RunHost methods).
#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "authoring/session.h"
#include "core/run_host.h"
#include "model/model_library.h"
#include "results/draw/diagram_images.h"
#include "state/run_state.h"

namespace bl::ui {

class StartWindow;
class WorkingWindow;
class NoticeWindow;
class SyntaxWindow;

class Workbench : public QObject, public RunHost {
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
  const Session& session() const { return session_; }
  const RunState& run_state() const { return run_; }
  const DiagramImages& images() const { return images_; }

  // Opening a help file at a context number; replaced by tests.
  std::function<void(const QString& file, int context)> open_help;

  // --- Host ---
  void ShowMessage(const std::string& text) override;
  void ShowError(const std::string& text) override;
  void ShowNotice(const std::string& text, bool place_at_run_position) override;
  bool Confirm(const std::string& question) override;
  std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                      const std::string& default_text) override;
  void ShowSyntaxReport(const std::string& text) override;
  // --- RunHost: the run reported something ---
  void ClearMultiplicityDiagram() override;
  void DrawComponentDiagram(const RunState& s) override;
  void ExtendMultiplicityDiagram(const RunState& s) override;
  void UpdateRunReadouts(const RunState& s) override;

 public slots:
  // --- Start window: the user asked for something ---
  void ModelNameEntered();
  void ModelPicked(int index);
  void Work();
  void ReadSourceFiles();
  void BeginTemplate();
  void AcceptTemplateNames();
  void ClearEditor();
  void AllClear();
  void SaveSource();
  void SaveDimensions();
  void Compile();
  void DeleteModel();
  void ShowCaret();
  // --- Working window ---
  void ExitWorking();
  void ReadMethod();
  void SaveMethod();
  void ReadModel();
  void SaveModel();
  void ReadProblem();
  void SaveProblem();
  void ReadGraph();
  void SaveGraph();
  void Run();
  void ClearDiagrams();
  void ReadTable();
  void ClearTable();

 protected:
  // Closing the start window ends the program: the working window goes with it.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Connect();
  void Help(const QString& file, int context);
  // Copies between the session and the widgets.
  void StartToSession();
  void SessionToStart();
  void WorkingToSession();
  void SessionToWorking();
  void RefreshDiagrams(bool component, bool multiplicity);
  void ClearReadouts();
  QWidget* DialogParent() const;
  // Asks for a file; nullopt when cancelled.
  std::optional<QString> AskOpenFile(const QString& dir, const QString& name,
                                     const QString& filters);
  std::optional<QString> AskSaveFile(const QString& dir, const QString& name,
                                     const QString& filters, bool confirm_overwrite);
  // Read and Save of a parameter file named stem*.ish in the model directory:
  // the file dialog, then read (panel shows the chosen file) or write.
  void ReadParamFile(const QString& stem, int panel,
                     const std::function<void(const std::string&)>& read);
  void SaveParamFile(const QString& stem, const std::function<void(const std::string&)>& write);
  // Runs an action that may throw bl::Error, showing the error.
  bool Guard(const std::function<void()>& action);

  Session session_;
  RunState run_;
  ModelLibrary library_;
  DiagramImages images_;
  StartWindow* start_ = nullptr;
  WorkingWindow* working_ = nullptr;
  NoticeWindow* notice_ = nullptr;
  SyntaxWindow* syntax_ = nullptr;
  bool running_ = false;
};

}  // namespace bl::ui
