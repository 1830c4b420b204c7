/*
 * Builds the start window's two tabs and keeps each widget in a public member for the controller
 * to connect. Main holds the Help and Exit tools, the drawn picture and centred text lines.
 * Equations holds a tool column, a row with the model combo box and the four dimension fields, and
 * the editor with the names panel laid over it and hidden. The event filter turns Enter in the
 * combo box into modelNameEntered. After key and mouse events in the editor, it also emits
 * caretMoved.
 */
#include "ui/start_window.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include "ui/info_picture.h"

namespace bl::ui {

namespace {
// Adds a caption label and a 60-pixel line edit to the row, both parented to parent, and returns
// the edit. The object name lets the edit be found by name, and the hint becomes its tooltip.
QLineEdit* DimensionField(QWidget* parent, QHBoxLayout* row, const QString& label,
                          const QString& name, const QString& text, const QString& hint) {
  auto* l = new QLabel(label, parent);
  row->addWidget(l);
  auto* e = new QLineEdit(text, parent);
  e->setObjectName(name);
  e->setToolTip(hint);
  e->setFixedWidth(60);
  e->setFont(FixedBoldFont(12));
  e->setStyleSheet(QString("background: %1;").arg(kIvory));
  row->addWidget(e);
  return e;
}
}  // namespace

StartWindow::StartWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName("TForm2");
  setWindowTitle("   Start & Creating");
  tabs = new QTabWidget(this);
  tabs->setDocumentMode(true);
  tabs->addTab(BuildMainTab(), "Main");
  tabs->addTab(BuildEquationsTab(), "Equations");
  tabs->setCurrentIndex(0);
  setCentralWidget(tabs);
  // The eight status panels total 945 pixels, which fits inside the 952-pixel window width set
  // just below.
  status = new StatusPanels8(statusBar());
  // The status bar's height is added so that the tabs keep 693 pixels of height beneath the title.
  resize(952, 693 + statusBar()->sizeHint().height());
}

QWidget* StartWindow::BuildMainTab() {
  auto* page = new QWidget;
  auto* row = new QHBoxLayout(page);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // The tool column is 48 pixels wide, and each button is 44 pixels square (width minus 4).
  auto* tools = new ToolColumn(48, page);
  tbb_Main_Help = tools->Add("tbb_Main_Help", "Help", QStyle::SP_DialogHelpButton);
  tbb_Main_Exit = tools->Add("tbb_Main_Exit", "Exit", QStyle::SP_DialogCloseButton);
  tools->AddStretch();
  row->addWidget(tools);

  auto* area = new QWidget(page);
  area->setStyleSheet(kTanStyle);
  auto* grid = new QVBoxLayout(area);
  grid->setContentsMargins(30, 20, 30, 20);
  info_picture = new QLabel(area);
  info_picture->setObjectName("info_picture");
  info_picture->setPixmap(QPixmap::fromImage(DrawInfoPicture(420, 300)));
  info_picture->setAlignment(Qt::AlignCenter);
  grid->addWidget(info_picture, 0, Qt::AlignHCenter);
  const char* lines[] = {
      "Software  package ",
      "Nonlinear boundary value problems for system  of",
      "ordinary differential and finite equations with parameter.",
      "Homotopy method ",
  };
  for (const char* t : lines) {
    auto* l = new QLabel(t, area);
    QFont f = l->font();
    f.setPixelSize(t == lines[0] ? 18 : 15);
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    grid->addWidget(l);
  }
  // These further lines are 11 pixels high and not bold.
  for (const QString& t : InfoLines()) {
    auto* l = new QLabel(t, area);
    QFont f = l->font();
    f.setPixelSize(11);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    grid->addWidget(l);
  }
  // The stretch keeps the picture and lines at the top of the tan area instead of spreading them
  // over its height.
  grid->addStretch();
  row->addWidget(area, 1);
  return page;
}

QWidget* StartWindow::BuildEquationsTab() {
  auto* page = new QWidget;
  auto* row = new QHBoxLayout(page);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(BuildEquationsTools(page));
  auto* area = new QWidget(page);
  area->setStyleSheet(kTanStyle);
  auto* col = new QVBoxLayout(area);
  col->setContentsMargins(8, 6, 8, 6);
  col->addLayout(BuildModelRow(area));
  // Stretch factor 1 gives the editor all the height left below the model row.
  col->addWidget(BuildEditorArea(area), 1);
  row->addWidget(area, 1);
  return page;
}

QWidget* StartWindow::BuildEquationsTools(QWidget* page) {
  auto* tools = new ToolColumn(48, page);
  auto* read_menu = new QMenu(page);
  pum_Temp1 = read_menu->addAction("Template");
  pum_Temp1->setObjectName("pum_Temp1");
  auto* clear_menu = new QMenu(page);
  pum_AllClear = clear_menu->addAction("All Clear");
  auto* save_menu = new QMenu(page);
  // Save's menu starts with Dimensions alone, since the step item added next is hidden.
  pum_Dimensions = save_menu->addAction("Dimensions");
  // Shown only while the steps of Save and Cmpl are silenced.
  pum_ShowSteps = save_menu->addAction("Show the steps of Save and Cmpl again");
  pum_ShowSteps->setObjectName("pum_ShowSteps");
  pum_ShowSteps->setVisible(false);
  auto* help_menu = new QMenu(page);
  pum_HelpDelphi = help_menu->addAction("Delphi");
  pum_HelpProblem = help_menu->addAction("Problem");
  // Read, Clear, Save and Help get a menu, which ToolColumn::Add shows as MenuButtonPopup: the
  // arrow opens the menu and the button itself still clicks.
  tbb_Equa_Work = tools->Add("tbb_Equa_Work", "Work", QStyle::SP_MediaPlay);
  tbb_Equa_Read = tools->Add("tbb_Equa_Read", "Read", QStyle::SP_DialogOpenButton, read_menu);
  tbb_Equa_Clear = tools->Add("tbb_Equa_Clear", "Clear", QStyle::SP_DialogResetButton, clear_menu);
  tbb_Equa_Save = tools->Add("tbb_Equa_Save", "Save", QStyle::SP_DialogSaveButton, save_menu);
  tbb_Equa_Cmpl = tools->Add("tbb_Equa_Cmpl", "Cmpl", QStyle::SP_ComputerIcon);
  tbb_Equa_Del = tools->Add("tbb_Equa_Del", "Del", QStyle::SP_TrashIcon);
  tbb_Equa_Help = tools->Add("tbb_Equa_Help", "Help", QStyle::SP_DialogHelpButton, help_menu);
  tbb_Equa_Exit = tools->Add("tbb_Equa_Exit", "Exit", QStyle::SP_DialogCloseButton);
  tools->AddStretch();
  // A right click on Help shows its menu too.
  tbb_Equa_Help->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(tbb_Equa_Help, &QWidget::customContextMenuRequested, this,
          [this, help_menu](const QPoint& p) { help_menu->exec(tbb_Equa_Help->mapToGlobal(p)); });
  return tools;
}

QHBoxLayout* StartWindow::BuildModelRow(QWidget* area) {
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel("Models List", area));
  cb_Equa = new QComboBox(area);
  cb_Equa->setObjectName("cb_Equa");
  // The combo box is editable so a name can be typed, and NoInsert keeps typed names out of the
  // list.
  cb_Equa->setEditable(true);
  cb_Equa->setInsertPolicy(QComboBox::NoInsert);
  cb_Equa->setToolTip("List of the ready models");
  cb_Equa->setMinimumWidth(220);
  cb_Equa->setFont(FixedBoldFont(12));
  cb_Equa->setStyleSheet(QString("QComboBox { background: %1; }").arg(kIvory));
  cb_Equa->lineEdit()->setFont(FixedBoldFont(12));
  // Enter reaches the combo box, which has the focus and hands keys to its
  // inner line edit itself: the filter sits on the combo box.
  cb_Equa->installEventFilter(this);
  // An editable combo box makes the entry whose text was typed current and
  // reports it as picked when the editing finishes (Enter or the focus
  // leaving, say to a message box). A typed name only names a model; a
  // model is selected by picking it from the list.
  QObject::disconnect(cb_Equa->lineEdit(), &QLineEdit::editingFinished, nullptr, nullptr);
  top->addWidget(cb_Equa);
  top->addSpacing(20);
  // The defaults shown before any model is loaded are NDIM 3, NPAR 3, NMAX 100 and NBIF 1000.
  ed_NDIM =
      DimensionField(area, top, "NDIM =", "ed_NDIM", "3", "Number of the differential equations");
  ed_NPAR =
      DimensionField(area, top, "NPAR =", "ed_NPAR", "3", "Number of parameters of the model");
  ed_NMAX = DimensionField(area, top, "NMAX =", "ed_NMAX", "100",
                           "Maximal number of partitions of interval");
  ed_NBIF = DimensionField(area, top, "NBIF =", "ed_NBIF", "1000",
                           "Maximal number of points of the right diagram");
  top->addStretch();
  return top;
}

QWidget* StartWindow::BuildEditorArea(QWidget* area) {
  auto* editor_area = new QWidget(area);
  // A grid is used so that the editor and the names panel can share cell 0,0.
  auto* stack = new QGridLayout(editor_area);
  stack->setContentsMargins(0, 0, 0, 0);
  Memo_Equa = new QPlainTextEdit(editor_area);
  Memo_Equa->setObjectName("Memo_Equa");
  Memo_Equa->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo_Equa->setFont(FixedBoldFont(13));
  Memo_Equa->setStyleSheet(QString("QPlainTextEdit { background: %1; }").arg(kIvory));
  Memo_Equa->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Key events reach the editor itself, but mouse presses reach its viewport, so both are filtered
  // to catch every caret move.
  Memo_Equa->installEventFilter(this);
  Memo_Equa->viewport()->installEventFilter(this);
  stack->addWidget(Memo_Equa, 0, 0);
  // The panel is added second, so it lies over the editor's left edge rather than beside it, and
  // the editor keeps its full width.
  stack->addWidget(BuildNamesPanel(editor_area), 0, 0, Qt::AlignLeft);
  return editor_area;
}

QFrame* StartWindow::BuildNamesPanel(QWidget* parent) {
  Panel5_ParName = new QFrame(parent);
  Panel5_ParName->setObjectName("Panel5_ParName");
  Panel5_ParName->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel5_ParName->setStyleSheet("QFrame#Panel5_ParName { background: #EAD7B6; }");
  // The two columns (35 + 129 = 164 pixels) fit inside the 200-pixel panel with room for its frame
  // and scroll bar.
  Panel5_ParName->setFixedWidth(200);
  auto* pcol = new QVBoxLayout(Panel5_ParName);
  pcol->addWidget(new QLabel("Parameters Names", Panel5_ParName));
  StringGrid_ParNam = new QTableWidget(Panel5_ParName);
  StringGrid_ParNam->setObjectName("StringGrid_ParNam");
  StringGrid_ParNam->setColumnCount(2);
  StringGrid_ParNam->horizontalHeader()->hide();
  StringGrid_ParNam->verticalHeader()->hide();
  // Rows are 16 pixels high, so the table shows many parameter names at once.
  StringGrid_ParNam->verticalHeader()->setDefaultSectionSize(16);
  StringGrid_ParNam->setColumnWidth(0, 35);
  StringGrid_ParNam->setColumnWidth(1, 129);
  StringGrid_ParNam->setFont(FixedBoldFont(12));
  pcol->addWidget(StringGrid_ParNam, 1);
  Button1_OK = new QPushButton("OK", Panel5_ParName);
  Button1_OK->setObjectName("Button1_OK");
  pcol->addWidget(Button1_OK);
  // The panel stays hidden until the template's names table is asked for.
  Panel5_ParName->hide();
  return Panel5_ParName;
}

bool StartWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == cb_Equa && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      // Returning true consumes Enter, so the combo box never handles it and only the signal
      // reacts.
      emit modelNameEntered();
      return true;
    }
  }
  if (watched == Memo_Equa || watched == Memo_Equa->viewport()) {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease: {
        // A filter runs before its target, so the editor has not yet moved the caret here. The
        // base filter's answer decides whether the editor still gets the event.
        const bool handled = QMainWindow::eventFilter(watched, event);
        // After the editor has handled the event the caret is where it now is.
        QMetaObject::invokeMethod(this, &StartWindow::caretMoved, Qt::QueuedConnection);
        return handled;
      }
      default:
        break;
    }
  }
  // All other events, and other watched objects, go to the base filter unchanged.
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace bl::ui
