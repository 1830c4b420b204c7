/*
 * Builds the working window's widgets: six tabs, five of them made here as a tool column of
 * buttons on the left and an area on the right, the sixth being the Runs tab. The Calc & Draw tab
 * holds two fixed-size paint boxes that show an image and report the mouse position through their
 * hovered callback, with hand-placed axis marks around them. The graph fields are made once from
 * kGraphFields into graph_field, indexed by file line, and only then placed into the curve and
 * range grids. Closing the window is refused and reported as closeRequested.
 */
#include "ui/working_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "params/graph_params.h"
#include "results/draw/diagram_images.h"
#include "state/diagram_scales.h"
#include "ui/runs_tab.h"

namespace bl::ui {

PaintBox::PaintBox(QWidget* parent) : QWidget(parent) {
  // Fixed to the plot size so that a pixel of the box is a pixel of the diagram image; mouse
  // tracking delivers move events with no button held, so hovered sees every position.
  setFixedSize(kPlotWidth, kPlotHeight);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
}

// Draws the image at the origin, unscaled; with no image set nothing is drawn.
void PaintBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (image_) p.drawImage(0, 0, *image_);
}

void PaintBox::mouseMoveEvent(QMouseEvent* e) {
  // The point is in the box's own pixels, which match the image's because the box has the plot's
  // size.
  if (hovered) hovered(e->position().toPoint());
}

void PaintBox::leaveEvent(QEvent*) {
  // An empty position on leaving lets the receiver clear whatever it showed for the last point.
  if (hovered) hovered(std::nullopt);
}

namespace {

// The tool column gets tool_width and the area takes all the remaining width (stretch 1); both are
// handed back through the out pointers and the page is returned. The #area selector limits the
// background to the area widget itself, so its child widgets keep their own backgrounds.
QWidget* Page(QWidget** area_out, ToolColumn** tools_out, int tool_width) {
  auto* page = new QWidget;
  auto* row = new QHBoxLayout(page);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  auto* tools = new ToolColumn(tool_width, page);
  row->addWidget(tools);
  auto* area = new QWidget(page);
  area->setObjectName("area");
  area->setStyleSheet("QWidget#area { background: #EAD7B6; }");
  row->addWidget(area, 1);
  *area_out = area;
  *tools_out = tools;
  return page;
}

QLabel* Caption(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  QFont f = l->font();
  f.setPixelSize(11);
  f.setBold(true);
  l->setFont(f);
  return l;
}

// Line edits are 19 pixels high and 95 wide unless width is given. A later Colour call replaces
// this whole style sheet, ivory background included.
QLineEdit* Field(QWidget* parent, const QString& name, int width = 95) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setFixedSize(width, 19);
  e->setFont(FixedBoldFont(11));
  e->setStyleSheet(QString("QLineEdit { background: %1; }").arg(kIvory));
  return e;
}

QLabel* Mark(const QString& text, QWidget* parent, int x, int y) {
  auto* l = new QLabel(text, parent);
  QFont f = l->font();
  f.setPixelSize(11);
  l->setFont(f);
  // The label is sized to its text before the move because it is positioned by hand, with no
  // layout to size it.
  l->adjustSize();
  l->move(x, y);
  return l;
}

// The fixed marks around a paint box placed at (15, 15).
void PaintBoxMarks(QWidget* panel, const QString& axis) {
  // With the box at (15, 15), the y-axis marks sit 1 to 4 pixels from the panel's left edge: "1"
  // at y 9, ".5" at mid-height, "0" near the bottom. The x-axis marks sit one pixel below the box,
  // and the axis letter sits 3 pixels right of its lower-right corner.
  const int x0 = 15, y0 = 15, w = kPlotWidth, h = kPlotHeight;
  Mark("1", panel, 4, y0 - 6);
  Mark(".5", panel, 1, y0 + h / 2 - 7);
  Mark("0", panel, 4, y0 + h - 10);
  Mark(".5", panel, x0 + w / 2 - 6, y0 + h + 1);
  Mark("1", panel, x0 + w - 4, y0 + h + 1);
  Mark(axis, panel, x0 + w + 3, y0 + h - 12);
}

}  // namespace

WorkingWindow::WorkingWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName("TForm1");
  setWindowTitle("   Working");
  tabs = new QTabWidget(this);
  tabs->setDocumentMode(true);
  // A doubled && in a tab title shows one literal &, because a single & marks a keyboard mnemonic.
  // The order of addTab fixes the tab indexes that kCalcDraw refers to.
  tabs->addTab(BuildEquationsTab(), "Equations");
  tabs->addTab(BuildMethodTab(), "Method");
  tabs->addTab(BuildModelProblemTab(), "Model && Problem");
  tabs->addTab(BuildCalcDrawTab(), "Calc && Draw");
  tabs->addTab(BuildTablesTab(), "Tables");
  runs = new RunsTab;
  tabs->addTab(runs, "Runs");
  tabs->setCurrentIndex(kCalcDraw);
  setCentralWidget(tabs);
  status = new StatusPanels8(statusBar());
  // The 694 pixels are for the tabs; the status bar's height is added so that its size does not
  // take from them.
  resize(952, 694 + statusBar()->sizeHint().height());
}

QWidget* WorkingWindow::BuildEquationsTab() {
  QWidget* area;
  ToolColumn* tools;
  // The Equations tab has only Help and Exit. Memo_Work is editable and does not wrap lines.
  QWidget* page = Page(&area, &tools, 48);
  tbb_WEqu_Help = tools->Add("tbb_WEqu_Help", "Help", QStyle::SP_DialogHelpButton);
  tbb_WEqu_Exit = tools->Add("tbb_WEqu_Exit", "Exit", QStyle::SP_DialogCloseButton);
  tools->AddStretch();
  auto* col = new QVBoxLayout(area);
  Memo_Work = new QPlainTextEdit(area);
  Memo_Work->setObjectName("Memo_Work");
  Memo_Work->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo_Work->setFont(FixedBoldFont(13));
  Memo_Work->setStyleSheet(QString("QPlainTextEdit { background: %1; }").arg(kIvory));
  col->addWidget(Memo_Work);
  return page;
}

QWidget* WorkingWindow::BuildMethodTab() {
  QWidget* area;
  ToolColumn* tools;
  QWidget* page = Page(&area, &tools, 48);
  tbb_Meth_Read = tools->Add("tbb_Meth_Read", "Read", QStyle::SP_DialogOpenButton);
  tbb_Meth_Save = tools->Add("tbb_Meth_Save", "Save", QStyle::SP_DialogSaveButton);
  tbb_Meth_Help = tools->Add("tbb_Meth_Help", "Help", QStyle::SP_DialogHelpButton);
  tbb_Meth_Exit = tools->Add("tbb_Meth_Exit", "Exit", QStyle::SP_DialogCloseButton);
  tools->AddStretch();
  auto* col = new QVBoxLayout(area);
  col->addWidget(Caption("Method Parameters", area));
  StringGrid_Meth = new GridTable(1, 1, area);
  StringGrid_Meth->setObjectName("StringGrid_Meth");
  StringGrid_Meth->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  StringGrid_Meth->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  col->addWidget(StringGrid_Meth);
  col->addWidget(BuildAccuracyGroup(area));
  col->addStretch(1);
  return page;
}

// Under the method table, in one row: the accuracy settings of the model's runs.
QWidget* WorkingWindow::BuildAccuracyGroup(QWidget* area) {
  // The three boxes start unchecked and all enabled here. The rule that the estimate needs both
  // other boxes appears only in its tooltip.
  auto* group = new QGroupBox("Accuracy", area);
  group->setObjectName("gb_Accuracy");
  auto* row = new QHBoxLayout(group);
  row->setContentsMargins(8, 2, 8, 2);
  row->setSpacing(16);
  cb_ExactWeights = new QCheckBox("Exact weights (h/6)", group);
  cb_ExactWeights->setObjectName("cb_ExactWeights");
  cb_ExactWeights->setToolTip("The difference scheme's weight h/6 itself instead of h*0.1666667");
  cb_Precise = new QCheckBox("Precise special points", group);
  cb_Precise->setObjectName("cb_Precise");
  cb_Precise->setToolTip(
      "Switch points and solutions at QSolv located by converged solves; the branch is unchanged");
  cb_Estimate = new QCheckBox("Error estimate (halved grid)", group);
  cb_Estimate->setObjectName("cb_Estimate");
  cb_Estimate->setToolTip(
      "Each switch point located again with every interval halved; needs both boxes before");
  for (QCheckBox* b : {cb_ExactWeights, cb_Precise, cb_Estimate}) row->addWidget(b);
  // Maximum horizontally: the group can shrink below its size hint but never stretches across the
  // area.
  group->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  return group;
}

QWidget* WorkingWindow::BuildModelProblemTab() {
  QWidget* area;
  ToolColumn* tools;
  QWidget* page = Page(&area, &tools, 48);
  // The menus give the Read and Save buttons each a separate Problem action. That is why the
  // buttons' tooltips read "Model (Problem)".
  auto* read_menu = new QMenu(page);
  Problem_Read = read_menu->addAction("Problem");
  auto* save_menu = new QMenu(page);
  Problem_Save = save_menu->addAction("Problem");
  tbb_Modl_Read = tools->Add("tbb_Modl_Read", "Read", QStyle::SP_DialogOpenButton, read_menu);
  tbb_Modl_Save = tools->Add("tbb_Modl_Save", "Save", QStyle::SP_DialogSaveButton, save_menu);
  tbb_Modl_Read->setToolTip("Model (Problem)");
  tbb_Modl_Save->setToolTip("Model (Problem)");
  tbb_Modl_Help = tools->Add("tbb_Modl_Help", "Help", QStyle::SP_DialogHelpButton);
  tbb_Modl_Exit = tools->Add("tbb_Modl_Exit", "Exit", QStyle::SP_DialogCloseButton);
  tools->AddStretch();
  auto* col = new QVBoxLayout(area);
  col->addWidget(Caption("Model Parameters", area));
  StringGrid_Modl = new GridTable(1, 1, area);
  StringGrid_Modl->setObjectName("StringGrid_Modl");
  // The model and problem grids both have stretch 1, so they share the tab's height equally.
  col->addWidget(StringGrid_Modl, 1);
  col->addWidget(Caption("Problem Parameters", area));
  StringGrid_Prob = new GridTable(2, 1, area);
  StringGrid_Prob->setObjectName("StringGrid_Prob");
  col->addWidget(StringGrid_Prob, 1);
  return page;
}

namespace {

// A read-only field showing a row's header text.
QLineEdit* HeaderField(QWidget* parent, const QString& text) {
  // The field has an empty object name and is narrower (60) than the value fields beside it.
  auto* e = Field(parent, "", 60);
  e->setText(text);
  e->setReadOnly(true);
  return e;
}

void Colour(QLineEdit* e, const QColor& bg, const QColor& fg) {
  e->setStyleSheet(QString("QLineEdit { background: %1; color: %2; }").arg(bg.name(), fg.name()));
}

QGridLayout* FieldGrid() {
  auto* grid = new QGridLayout;
  // The 15-pixel left margin lines the fields up with the paint box, which sits 15 pixels in from
  // its panel.
  grid->setContentsMargins(15, 0, 0, 0);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(1);
  return grid;
}

// One diagram panel: the paint box at (15, 15) with its marks, the title
// below it; further rows go into the returned column.
struct DiagramPanel {
  QWidget* panel;
  QVBoxLayout* col;
  PaintBox* box;
};

DiagramPanel MakeDiagramPanel(QWidget* area, const QString& axis, const QString& title) {
  auto* panel = new QWidget(area);
  auto* col = new QVBoxLayout(panel);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(2);
  // 15 pixels left of the paint box, 12 right of it for the axis letter:
  // two panels and the tool bar fill the window's 952 pixels.
  auto* plot = new QWidget(panel);
  // For example, the width is 15 + kPlotWidth + 12, and the extra 14 pixels of height leave room
  // for the x-axis marks at y0 + h + 1.
  plot->setFixedSize(15 + kPlotWidth + 12, 15 + kPlotHeight + 14);
  auto* box = new PaintBox(plot);
  box->move(15, 15);
  PaintBoxMarks(plot, axis);
  col->addWidget(plot);
  auto* t = Caption(title, panel);
  t->setAlignment(Qt::AlignCenter);
  col->addWidget(t);
  return {panel, col, box};
}

}  // namespace

QWidget* WorkingWindow::BuildCalcDrawTab() {
  QWidget* area;
  ToolColumn* tools;
  QWidget* page = Page(&area, &tools, 48);
  tbb_Calc_Run = tools->Add("tbb_Calc_Run", "Run", QStyle::SP_MediaPlay);
  tbb_Calc_Stop = tools->Add("tbb_Calc_Stop", "Stop", QStyle::SP_MediaStop);
  tbb_Calc_Stop->setToolTip("Stop the run (Esc)");
  // Stop is disabled while no run goes; this method never enables it.
  tbb_Calc_Stop->setEnabled(false);
  tbb_Calc_Clear = tools->Add("tbb_Calc_Clear", "Clear", QStyle::SP_DialogResetButton);
  tbb_Calc_Read = tools->Add("tbb_Calc_Read", "Read", QStyle::SP_DialogOpenButton);
  tbb_Calc_Save = tools->Add("tbb_Calc_Save", "Save", QStyle::SP_DialogSaveButton);
  tbb_Calc_SaveAll = tools->Add("tbb_Calc_SaveAll", "Save all", QStyle::SP_DriveFDIcon);
  {
    // A smaller caption, so that "Save all" fits the 44-pixel button.
    QFont f = tbb_Calc_SaveAll->font();
    // The 9-pixel caption replaces the button's inherited font size.
    f.setPixelSize(9);
    tbb_Calc_SaveAll->setFont(f);
  }
  tbb_Calc_SaveAll->setToolTip(
      "Save the method, model, problem and graph parameters to their files (Ctrl+Shift+S)");
  tbb_Calc_Picture = tools->Add("tbb_Calc_Picture", "Picture", QStyle::SP_FileDialogContentsView);
  tbb_Calc_Picture->setToolTip("Save picture");
  tbb_Calc_Help = tools->Add("tbb_Calc_Help", "Help", QStyle::SP_DialogHelpButton);
  tbb_Calc_Exit = tools->Add("tbb_Calc_Exit", "Exit", QStyle::SP_DialogCloseButton);
  tools->AddStretch();

  auto* row = new QHBoxLayout(area);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  const DiagramPanel left =
      MakeDiagramPanel(area, "X", "Components diagrams depending on parameter Q");
  const DiagramPanel right =
      MakeDiagramPanel(area, "Q", "Diagrams of multiplicity of the solutions");
  PaintBox1 = left.box;
  PaintBox2 = right.box;
  PaintBox1->setObjectName("PaintBox1");
  PaintBox2->setObjectName("PaintBox2");

  // Must come before BuildCurveFields and BuildRangeFields, which only place graph_field entries
  // and would find none made.
  CreateGraphFields(area);
  left.col->addLayout(BuildCurveFields(area));
  left.col->addWidget(BuildResultExtras(area));
  left.col->addStretch();
  right.col->addLayout(BuildRangeFields(area));
  right.col->addLayout(BuildReadouts(area));
  SpecialPoints = new QListWidget(area);
  SpecialPoints->setObjectName("SpecialPoints");
  // The list is as wide as the paint box, and its row's 15-pixel margin puts it directly under the
  // box.
  SpecialPoints->setFixedSize(kPlotWidth, 40);
  SpecialPoints->setStyleSheet(QString("QListWidget { background: %1; }").arg(kIvory));
  auto* list_row = new QHBoxLayout;
  list_row->setContentsMargins(15, 2, 0, 0);
  list_row->addWidget(SpecialPoints);
  list_row->addStretch();
  right.col->addLayout(list_row);
  right.col->addStretch();
  row->addWidget(left.panel);
  row->addWidget(right.panel);
  // The trailing stretch keeps both panels at the left instead of spreading them over the area.
  row->addStretch();
  return page;
}

// Under the component diagram's fields: the Write CSV box and the read-out
// of the values under the mouse.
QWidget* WorkingWindow::BuildResultExtras(QWidget* area) {
  auto* box = new QWidget(area);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(15, 0, 0, 0);
  row->setSpacing(12);
  // The fixed 18-pixel height keeps this row from taking space from the fields above it. lCoords
  // gets the row's stretch and so takes the width left after the two boxes.
  box->setFixedHeight(18);
  cb_WriteCSV = new QCheckBox("Write CSV", box);
  cb_WriteCSV->setObjectName("cb_WriteCSV");
  row->addWidget(cb_WriteCSV);
  cb_NoticesGoOn = new QCheckBox("Notices do not stop the run", box);
  cb_NoticesGoOn->setObjectName("cb_NoticesGoOn");
  cb_NoticesGoOn->setToolTip(
      "\"Solution # n\" is listed and shown in the status bar instead of waiting for OK");
  row->addWidget(cb_NoticesGoOn);
  lCoords = new QLabel(box);
  lCoords->setObjectName("lCoords");
  lCoords->setFont(FixedBoldFont(11));
  row->addWidget(lCoords, 1);
  return box;
}

// graph_field is indexed by graph file line, so it needs kGraphFileLines + 1 slots; the build
// fails if the array and the line count drift apart.
static_assert(std::tuple_size_v<decltype(WorkingWindow::graph_field)> == kGraphFileLines + 1);

void WorkingWindow::CreateGraphFields(QWidget* area) {
  // Number fields are 60 wide and all other kinds 95.
  for (const GraphField& f : kGraphFields)
    graph_field[f.line] = Field(area, f.name, f.kind == GraphFieldKind::kNumber ? 60 : 95);
}

// Row 0 holds the captions and row 1 the X interval. Curve k fills row k + 1: its own line,
// coloured kCurve[k], in column 0, and lines kCurveLine[k] + 1 and + 2 under Min and Max. For
// example, curve 3 is grid row 4.
QGridLayout* WorkingWindow::BuildCurveFields(QWidget* area) {
  // Left panel: interval and curves 1..5.
  QGridLayout* grid = FieldGrid();
  grid->addWidget(Caption("             Min", area), 0, 1);
  grid->addWidget(Caption("             Max", area), 0, 2);
  grid->addWidget(HeaderField(area, "     X"), 1, 0);
  grid->addWidget(graph_field[kLineXMin], 1, 1);
  grid->addWidget(graph_field[kLineXMax], 1, 2);
  for (int k = 1; k <= 5; ++k) {
    QLineEdit* nu = graph_field[kCurveLine[k]];
    Colour(nu, diagram_colors::kCurve[k], Qt::black);
    grid->addWidget(nu, k + 1, 0);
    grid->addWidget(graph_field[kCurveLine[k] + 1], k + 1, 1);
    grid->addWidget(graph_field[kCurveLine[k] + 2], k + 1, 2);
  }
  return grid;
}

QGridLayout* WorkingWindow::BuildRangeFields(QWidget* area) {
  // Right panel: parameter range, QSolv, BF1 and BF2.
  QGridLayout* grid = FieldGrid();
  grid->addWidget(Caption("             Min", area), 0, 1);
  grid->addWidget(Caption("             Max", area), 0, 2);
  grid->addWidget(Caption("             Solv", area), 0, 3);
  grid->addWidget(HeaderField(area, "     Q"), 1, 0);
  grid->addWidget(graph_field[kLineQMin], 1, 1);
  grid->addWidget(graph_field[kLineQMax], 1, 2);
  grid->addWidget(graph_field[kLineQSolv], 1, 3);
  // The BF1 and BF2 fields take their diagram colours with yellow text, replacing the ivory style
  // that Field gave them.
  Colour(graph_field[kBFLine[1]], diagram_colors::kBF1, Qt::yellow);
  Colour(graph_field[kBFLine[2]], diagram_colors::kBF2, Qt::yellow);
  // BF m fills grid row m + 1 the same way as the curve rows: its own line in column 0, then the
  // next two lines under Min and Max.
  for (int m = 1; m <= 2; ++m) {
    const int line = kBFLine[m];
    grid->addWidget(graph_field[line], m + 1, 0);
    grid->addWidget(graph_field[line + 1], m + 1, 1);
    grid->addWidget(graph_field[line + 2], m + 1, 2);
  }
  return grid;
}

QGridLayout* WorkingWindow::BuildReadouts(QWidget* area) {
  auto* readouts = new QGridLayout;
  readouts->setContentsMargins(15, 6, 0, 0);
  readouts->setHorizontalSpacing(8);
  readouts->setVerticalSpacing(0);
  const char* captions[4] = {"                 Q", "       Indexes", "Step Number", "  Inaccurasy"};
  QLineEdit** outs[4] = {&lQmod, &lIndex, &lStepN, &lInacc};
  const char* out_names[4] = {"lQmod", "lIndex", "lStepN", "lInacc"};
  // Captions go in row 0 and read-outs in row 1, column i. Field's 19-pixel height is overridden
  // to 15, and the read-outs are read-only. The stretch on column 4 packs the four read-outs to
  // the left.
  for (int i = 0; i < 4; ++i) {
    readouts->addWidget(Caption(captions[i], area), 0, i);
    *outs[i] = Field(area, out_names[i], 65);
    (*outs[i])->setFixedSize(65, 15);
    (*outs[i])->setReadOnly(true);
    readouts->addWidget(*outs[i], 1, i);
  }
  readouts->setColumnStretch(4, 1);
  return readouts;
}

QWidget* WorkingWindow::BuildTablesTab() {
  QWidget* area;
  ToolColumn* tools;
  QWidget* page = Page(&area, &tools, 48);
  tbb_Tabl_Read = tools->Add("tbb_Tabl_Read", "Read", QStyle::SP_DialogOpenButton);
  tbb_Tabl_Clear = tools->Add("tbb_Tabl_Clear", "Clear", QStyle::SP_DialogResetButton);
  tbb_Tabl_Help = tools->Add("tbb_Tabl_Help", "Help", QStyle::SP_DialogHelpButton);
  tbb_Tabl_Exit = tools->Add("tbb_Tabl_Exit", "Exit", QStyle::SP_DialogCloseButton);
  tools->AddStretch();
  auto* col = new QVBoxLayout(area);
  Memo_Tabl = new QPlainTextEdit(area);
  Memo_Tabl->setObjectName("Memo_Tabl");
  // The table view is read-only and both scroll bars always show, so wide, unwrapped lines can
  // always be scrolled.
  Memo_Tabl->setReadOnly(true);
  Memo_Tabl->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo_Tabl->setFont(FixedBoldFont(13));
  Memo_Tabl->setStyleSheet(QString("QPlainTextEdit { background: %1; }").arg(kIvory));
  Memo_Tabl->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo_Tabl->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  col->addWidget(Memo_Tabl);
  return page;
}

QList<QToolButton*> WorkingWindow::exit_buttons() const {
  // One Exit button per tab, the last being the Runs tab's own. runs must already exist, which the
  // constructor ensures before this can be called.
  return {tbb_WEqu_Exit, tbb_Meth_Exit, tbb_Modl_Exit,
          tbb_Calc_Exit, tbb_Tabl_Exit, runs->tbb_Runs_Exit};
}

void WorkingWindow::closeEvent(QCloseEvent* e) {
  // Closing the working window only hides it.
  e->ignore();
  // The event is always ignored; anything further the close box should do is left to whoever
  // receives closeRequested.
  emit closeRequested();
}

}  // namespace bl::ui
