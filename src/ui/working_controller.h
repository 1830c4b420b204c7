// The working window's controller: owns the run state, the model library,
// the diagram pictures and the four parameter sets that the window's tables
// and graph fields are views of; carries out the window's actions (Read and
// Save of the parameter files, Run, Clear, the table viewer, Help, Exit) and
// is the run's display (its diagrams and read-outs); the run's boxes go to
// the windows' host.
#pragma once

#include <QCheckBox>
#include <QObject>
#include <QPoint>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "authoring/catalogue.h"
#include "core/run_host.h"
#include "params/parameter_sets.h"
#include "relay/relay_client.h"
#include "results/draw/diagram_images.h"
#include "state/run_state.h"

namespace bl::ui {

class QtHost;
class RunProcess;
class RunsController;
}  // namespace bl::ui

class QShortcut;

namespace bl::ui {

class WorkingWindow;

class WorkingController : public QObject, public RunDisplay {
  Q_OBJECT
 public:
  // model is the current model, owned by the workbench and changed only by
  // the start window's actions.
  WorkingController(WorkingWindow* window, QtHost& host, const CurrentModel& model);
  ~WorkingController() override;

  // --- What the start window's actions hand over ---
  // A selection: blank pictures; when its source was found, the parameter
  // sets (taken over), the model's source in the Equations tab, empty
  // diagrams, read-outs and table view, the model's name and the sets'
  // sources in the status bar, Run enabled; otherwise an empty Equations tab.
  void ShowSelection(ModelSelection& selection);
  // Work: refuses dimensions whose arrays would not fit the machine's
  // memory (the error is shown), sizes the run arrays (after the run, when
  // one goes), shows the window and brings it to the front.
  bool Open(const Dimensions& dims);

  const RunState& run_state() const { return run_; }
  // A run goes (in its own process).
  bool running() const;
  // A run of the model in model_dir goes.
  bool RunUses(const std::string& model_dir) const;
  // Before the program or the model is left: when a run goes, asks whether
  // to stop it, holding the run while the question is open; on Yes stops it
  // and waits for its end. False when the run goes on (the user said No).
  bool StopRunBeforeLeaving();
  const DiagramImages& images() const { return images_; }
  // --- Work that is not saved ---
  // The files of the parameter sets that were edited since the selection,
  // Read or Save that last filled or wrote them (open cell editors are
  // committed first): a file in the model directory by its name, any other
  // by its path.
  std::vector<std::string> UnsavedParameterFiles();
  // Writes those sets to the files they came from (the model directory's
  // standard names for defaults); false, with the error shown, when one
  // cannot be written.
  bool SaveUnsavedParameterFiles();

  // --- RunDisplay: the run reported something ---
  void ClearMultiplicityDiagram() override;
  void DrawComponentDiagram(const RunState& s) override;
  void ExtendMultiplicityDiagram(const RunState& s) override;
  void UpdateRunReadouts(const RunState& s) override;
  void SpecialPointRecorded(const SpecialMark& mark) override;
  void NoticePassed(const std::string& text) override;

  // The special points of the last run, in the order the run found them.
  const std::vector<SpecialMark>& special_marks() const { return marks_; }

  // Kept runs of the current model (numbers in MODEL_DIR/runs) drawn beside
  // the live run in the multiplicity diagram and in Save picture, in this
  // order, each in its own colour (OverlayRgb(k) for the k-th); empty: none.
  // Before any run the graph fields give the scales. A run that cannot be
  // read is named in an error box and left out. Selecting a model clears
  // the list. The Runs list's check boxes call this.
  void SetOverlaidRuns(const std::vector<int>& runs);
  std::vector<int> overlaid_runs() const;

 signals:
  // Exit on any tab, or the close box: the window is hidden.
  void exited();

 private:
  void ConnectActions();
  void BindGraphFields();
  void ShowParameterSets();
  void CommitOpenEditors();
  void RefreshDiagrams(bool component, bool multiplicity);
  void ClearReadouts();
  // The Write CSV setting kept in the model directory's settings file.
  void LoadModelSettings(const std::string& model_dir);
  void SaveModelSettings(bool write_csv);
  void SaveNoticeSetting(bool notices_go_on);
  void WriteModelSetting(const char* key, bool on);
  // F1 (help of the tab shown), Ctrl+R and F5 (Run), Ctrl+Shift+S (Save all).
  void ConnectKeys();
  // The accuracy settings (Method tab) kept in the same file; the error
  // estimate's box is enabled only with both other boxes checked.
  std::array<QCheckBox*, 3> AccuracyBoxes() const;
  AccuracySettings AccuracyChosen() const;
  void LoadAccuracySettings(const std::string& model_dir);
  void SaveAccuracySettings();
  // The values under the mouse at pixel p of either diagram; nothing before
  // a run has set the scales.
  void ShowComponentCoords(std::optional<QPoint> p);
  void ShowMultiplicityCoords(std::optional<QPoint> p);
  // --- The user asked for something ---
  void Exit();
  // Read and Save of a parameter file named stem*.ish in the model directory:
  // the file dialog, then read (the panel shows the chosen file) or write.
  void ReadParamFile(const QString& stem, int panel,
                     const std::function<void(const std::string&)>& read);
  void SaveParamFile(const QString& stem, const std::function<void(const std::string&)>& write);
  void ConnectParamFiles();
  // Save all: the four sets to the files they came from (the model
  // directory's standard names for defaults), one question before any file
  // is overwritten; the status panels then name the files.
  void SaveAllParamFiles();
  // The writer of each parameter set (method, model, problem, graph) to a
  // file, for the grids' present dimensions.
  std::array<std::function<void(const std::string&)>, 4> SetWriters();
  void Run();
  // A branch point in the special points list offers "Switch branch" in its
  // context menu: the start one standard step along its second tangent, as
  // branchline-run --switch-at makes it, written as the start table; the
  // method table takes the start (INAP = 1, NDEL, QMOD, IIND, JIND, DIREC)
  // and the run starts.
  void SpecialPointMenu(const QPoint& at);
  void SwitchBranch(int number);
  void StopRun();
  // The run's process has ended: its fault or stop is reported, Run is enabled.
  void RunEnded(const relay::RunOutcome& outcome, const QString& model_output);
  void ClearDiagrams();
  void ReadTable();
  void SavePicture();

  WorkingWindow* w_;
  QtHost& host_;
  const CurrentModel& model_;
  RunState run_;  // the run's state as far as the window shows it (the run is in its own process)
  DiagramImages images_;
  ParameterSets sets_;       // the master copy of the parameters, shown by the tables and fields
  ParameterSets kept_sets_;  // each set as its last selection, Read or Save left it
  Dimensions grid_dims_;     // the NDIM and NPAR the grids are shaped for
  Dimensions run_dims_;      // the dimensions the run state was sized for at Work
  std::optional<Dimensions> pending_dims_;  // Work during a run: sized after it
  std::string run_model_dir_;               // the model directory of the run that goes
  std::unique_ptr<RunProcess> process_;     // the run in its own process
  std::unique_ptr<RunsController> runs_;    // the Runs tab
  QShortcut* escape_ = nullptr;             // Esc stops the run
  std::vector<SpecialMark> marks_;          // reported by the last run
  // Where each parameter set came from (method, model, problem, graph): the
  // file it was read from, else the model directory's standard name.
  std::array<std::string, 4> param_files_;
  std::string table_path_;   // the result table the Tables tab shows
  std::string start_table_;  // the start table Switch branch wrote for this model, or ""
};

}  // namespace bl::ui
