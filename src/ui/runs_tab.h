// The Runs tab of the working window: the model's kept runs (MODEL_DIR/runs,
// results/kept_runs.h), the recorded points of the run chosen, and "Start
// from here", which prepares the next Run from the point chosen: its grid
// and solution as the start table, its NDEL and QMOD, and the start pair and
// direction picked beside the button (the Method tab shows what will be
// used). The tab holds the widgets; RunsController fills them and acts.
#pragma once

#include <QObject>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "results/run_history.h"
#include "results/run_start.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTableWidgetItem;
class QToolButton;

namespace bl {
struct ParameterSets;
}

namespace bl::ui {

class QtHost;

class RunsTab : public QWidget {
 public:
  explicit RunsTab(QWidget* parent = nullptr);

  QToolButton* tbb_Runs_Refresh = nullptr;
  QToolButton* tbb_Runs_Help = nullptr;
  QToolButton* tbb_Runs_Exit = nullptr;
  // Run (with its check box: drawn beside the live run in the multiplicity
  // diagram), started, points, end, special points and where it started.
  QTableWidget* RunsList = nullptr;
  // Step (or the special point), QMOD, the current parameter, the special point.
  QTableWidget* PointsList = nullptr;
  QComboBox* cb_StartPair = nullptr;       // as at the point, Q, a node value
  QSpinBox* sp_StartNode = nullptr;        // IIND of the node value
  QSpinBox* sp_StartComponent = nullptr;   // JIND
  QComboBox* cb_StartDirection = nullptr;  // as in the Method tab, 1, -1
  QPushButton* btn_StartFromHere = nullptr;
  QLabel* lStartNote = nullptr;  // what the last Start from here prepared
};

// What the tab needs of the working window.
struct RunsContext {
  std::function<std::string()> model_dir;        // "" when no model is chosen
  std::function<int()> ndim;                     // the model's NDIM
  std::function<ParameterSets&()> sets;          // the master copy of the parameters
  std::function<std::filesystem::path()> table;  // where the next Run reads fTABL.rsl
  // The kept runs drawn beside the live run (their check boxes), and
  // drawing these instead.
  std::function<std::vector<int>()> overlaid;
  std::function<void(const std::vector<int>&)> overlay;
  std::function<void()> start_prepared;  // the table is written, the sets changed: the
                                         // grids show them, the next Run reads the table
};

class RunsController : public QObject {
  Q_OBJECT
 public:
  RunsController(RunsTab* tab, QtHost& host, RunsContext context);

  // Lists the kept runs again (keeping the run chosen when it is still kept).
  void Refresh();
  // The kept run chosen, or 0.
  int chosen_run() const;

 private:
  void ShowPoints();
  void StartFromHere();
  void PairChanged();
  void OverlayChanged(QTableWidgetItem* item);

  RunsTab* t_;
  QtHost& host_;
  RunsContext c_;
  std::vector<KeptRunSummary> runs_;
  std::vector<PointRef> points_;  // the rows of the points list
  std::vector<KeptStep> steps_;
};

}  // namespace bl::ui
