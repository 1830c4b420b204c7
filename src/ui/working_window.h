// The working window: method, model, problem and graph parameters, the run
// with its diagrams and read-outs, and the result table viewer. It only holds
// the widgets; the working controller connects them to the actions and to
// the parameter sets the tables and fields show.
#pragma once

#include <QImage>
#include <QMainWindow>
#include <array>
#include <functional>
#include <optional>

#include "ui/grid_table.h"
#include "ui/widgets_common.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;

namespace bl::ui {

class RunsTab;

// A paint box that shows a picture owned elsewhere (set_image; none at
// first), copied at (0, 0). It reports the mouse position over it (nullopt
// when the mouse leaves it).
class PaintBox : public QWidget {
 public:
  explicit PaintBox(QWidget* parent);
  void set_image(const QImage* image) { image_ = image; }
  std::function<void(std::optional<QPoint>)> hovered;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent*) override;

 private:
  const QImage* image_ = nullptr;
};

class WorkingWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit WorkingWindow(QWidget* parent = nullptr);

  QTabWidget* tabs = nullptr;
  enum Tab { kEquations = 0, kMethod, kModelProblem, kCalcDraw, kTables, kRuns };

  // Equations.
  QPlainTextEdit* Memo_Work = nullptr;
  QToolButton* tbb_WEqu_Help = nullptr;
  QToolButton* tbb_WEqu_Exit = nullptr;
  // Method.
  GridTable* StringGrid_Meth = nullptr;
  QToolButton* tbb_Meth_Read = nullptr;
  QToolButton* tbb_Meth_Save = nullptr;
  QToolButton* tbb_Meth_Help = nullptr;
  QToolButton* tbb_Meth_Exit = nullptr;
  QCheckBox* cb_ExactWeights = nullptr;  // accuracy settings, kept in the model's Branchline.ini
  QCheckBox* cb_Precise = nullptr;
  QCheckBox* cb_Estimate = nullptr;  // enabled when both above are checked
  // Model & Problem.
  GridTable* StringGrid_Modl = nullptr;
  GridTable* StringGrid_Prob = nullptr;
  QToolButton* tbb_Modl_Read = nullptr;
  QToolButton* tbb_Modl_Save = nullptr;
  QToolButton* tbb_Modl_Help = nullptr;
  QToolButton* tbb_Modl_Exit = nullptr;
  QAction* Problem_Read = nullptr;
  QAction* Problem_Save = nullptr;
  // Calc & Draw.
  QToolButton* tbb_Calc_Run = nullptr;
  QToolButton* tbb_Calc_Stop = nullptr;  // enabled only while a run goes; also Esc
  QToolButton* tbb_Calc_Clear = nullptr;
  QToolButton* tbb_Calc_Read = nullptr;
  QToolButton* tbb_Calc_Save = nullptr;
  QToolButton* tbb_Calc_SaveAll = nullptr;  // the four parameter sets to their files at once
  QToolButton* tbb_Calc_Picture = nullptr;  // Save picture: both diagrams with real axes
  QToolButton* tbb_Calc_Help = nullptr;
  QToolButton* tbb_Calc_Exit = nullptr;
  PaintBox* PaintBox1 = nullptr;
  PaintBox* PaintBox2 = nullptr;
  // The graph fields by their line in Grap_Param.ish (1..30; 6, 16, 23, 30 unused).
  std::array<QLineEdit*, 31> graph_field{};
  QLineEdit* lQmod = nullptr;
  QLineEdit* lIndex = nullptr;
  QLineEdit* lStepN = nullptr;
  QLineEdit* lInacc = nullptr;
  QCheckBox* cb_WriteCSV = nullptr;      // the run also writes the CSV files
  QCheckBox* cb_NoticesGoOn = nullptr;   // the run's notices do not wait for OK
  QLabel* lCoords = nullptr;             // the values under the mouse in either diagram
  QListWidget* SpecialPoints = nullptr;  // the switch points and given-value solutions so far
  // Tables.
  QPlainTextEdit* Memo_Tabl = nullptr;
  QToolButton* tbb_Tabl_Read = nullptr;
  QToolButton* tbb_Tabl_Clear = nullptr;
  QToolButton* tbb_Tabl_Help = nullptr;
  QToolButton* tbb_Tabl_Exit = nullptr;
  // Runs: the kept runs and their points (ui/runs_tab.h).
  RunsTab* runs = nullptr;

  StatusPanels8* status = nullptr;

  // All Exit buttons of the window.
  QList<QToolButton*> exit_buttons() const;

 signals:
  void closeRequested();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  QWidget* BuildEquationsTab();
  QWidget* BuildMethodTab();
  QWidget* BuildAccuracyGroup(QWidget* area);
  QWidget* BuildModelProblemTab();
  QWidget* BuildCalcDrawTab();
  void CreateGraphFields(QWidget* area);
  QGridLayout* BuildCurveFields(QWidget* area);
  QGridLayout* BuildRangeFields(QWidget* area);
  QGridLayout* BuildReadouts(QWidget* area);
  QWidget* BuildResultExtras(QWidget* area);
  QWidget* BuildTablesTab();
};

}  // namespace bl::ui
