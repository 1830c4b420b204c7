// The start window: the information page, the model catalogue and the model
// authoring tools. It only holds the widgets, which own what they show; the
// start controller connects them to the actions.
#pragma once

#include <QMainWindow>

#include "ui/widgets_common.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;
class QPushButton;
class QFrame;
class QHBoxLayout;

namespace bl::ui {

class StartWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit StartWindow(QWidget* parent = nullptr);

  QTabWidget* tabs = nullptr;
  // Tab "Main".
  QToolButton* tbb_Main_Help = nullptr;
  QToolButton* tbb_Main_Exit = nullptr;
  QLabel* info_picture = nullptr;
  // Tab "Equations".
  QToolButton* tbb_Equa_Work = nullptr;
  QToolButton* tbb_Equa_Read = nullptr;
  QToolButton* tbb_Equa_Clear = nullptr;
  QToolButton* tbb_Equa_Save = nullptr;
  QToolButton* tbb_Equa_Cmpl = nullptr;
  QToolButton* tbb_Equa_Del = nullptr;
  QToolButton* tbb_Equa_Help = nullptr;
  QToolButton* tbb_Equa_Exit = nullptr;
  QAction* pum_Temp1 = nullptr;        // Read > Template
  QAction* pum_AllClear = nullptr;     // Clear > All Clear
  QAction* pum_Dimensions = nullptr;   // Save > Dimensions
  QAction* pum_ShowSteps = nullptr;    // Save > the silenced step boxes back
  QAction* pum_HelpDelphi = nullptr;   // Help > Delphi
  QAction* pum_HelpProblem = nullptr;  // Help > Problem
  QComboBox* cb_Equa = nullptr;
  QLineEdit* ed_NDIM = nullptr;
  QLineEdit* ed_NPAR = nullptr;
  QLineEdit* ed_NMAX = nullptr;
  QLineEdit* ed_NBIF = nullptr;
  QPlainTextEdit* Memo_Equa = nullptr;
  QFrame* Panel5_ParName = nullptr;
  QTableWidget* StringGrid_ParNam = nullptr;
  QPushButton* Button1_OK = nullptr;

  StatusPanels8* status = nullptr;

 signals:
  // Enter pressed in the model list (the combo box has the focus).
  void modelNameEntered();
  // The caret of the editor moved by a key or mouse event.
  void caretMoved();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildMainTab();
  QWidget* BuildEquationsTab();
  QWidget* BuildEquationsTools(QWidget* page);
  QHBoxLayout* BuildModelRow(QWidget* area);
  QWidget* BuildEditorArea(QWidget* area);
  QFrame* BuildNamesPanel(QWidget* parent);
};

}  // namespace bl::ui
