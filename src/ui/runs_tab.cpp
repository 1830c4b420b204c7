/*
 * Builds the Runs tab's widgets and drives them through RunsController, which lists the model's
 * kept runs (each with a check box for the overlay), fills the points list for the run chosen, and
 * turns a chosen point into the start of the next Run. Refresh rebuilds the runs list with the
 * list's signals blocked and then calls ShowPoints once. ShowPoints rebuilds points_ row for row
 * with the points list, and StartFromHere indexes points_ by the list's current row. runs_ and
 * points_ are the controller's copies of what the two lists show, so a row index is valid only
 * against the vectors filled with those rows.
 */
#include "ui/runs_tab.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "common/error.h"
#include "params/parameter_sets.h"
#include "results/kept_runs.h"
#include "ui/qt_host.h"
#include "ui/widgets_common.h"

namespace bl::ui {

namespace {

// The start pair choices, in the order of cb_StartPair.
enum StartPairChoice { kPairAsRecorded = 0, kPairQ, kPairNode };
// The direction choices, in the order of cb_StartDirection.
enum DirectionChoice { kDirectionAsSet = 0, kDirectionUp, kDirectionDown };

// Each list is read-only with whole-row single selection, so currentRow names exactly one run or
// one point; the row height is the fixed font's height plus 6 pixels.
QTableWidget* MakeList(const QString& name, const QStringList& heads, QWidget* parent) {
  auto* t = new QTableWidget(0, static_cast<int>(heads.size()), parent);
  t->setObjectName(name);
  t->setHorizontalHeaderLabels(heads);
  t->verticalHeader()->hide();
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->horizontalHeader()->setStretchLastSection(true);
  t->setFont(FixedBoldFont(12));
  t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
  t->setStyleSheet(QString("QTableWidget { background: %1; }").arg(kIvory));
  return t;
}

// Numbers are right aligned. The item keeps its default flags, so it can be selected, and the
// list's NoEditTriggers keeps it from being edited.
QTableWidgetItem* Cell(const QString& text, bool right = false) {
  auto* item = new QTableWidgetItem(text);
  if (right) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

// Eight significant digits in the shortest form: 2.0/3 shows as 0.66666667.
QString Number(double v) { return QString::number(v, 'g', 8); }

// "2026-12-18T03:20:11Z" as "2026-12-18 03:20:11".
QString TimeText(const std::string& iso) {
  // Every 'T' is replaced and every 'Z' removed, so a text without them passes unchanged.
  QString t = Q(iso);
  return t.replace('T', ' ').remove('Z');
}

// Four cases: with neither part, "(not ended)"; with only the text or only the how, that part
// alone; with both, "how: text".
QString EndText(const KeptRunSummary& r) {
  if (r.end_how.empty()) return r.end_text.empty() ? "(not ended)" : Q(r.end_text);
  return r.end_text.empty() ? Q(r.end_how) : Q(r.end_how + ": " + r.end_text);
}

}  // namespace

RunsTab::RunsTab(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  auto* tools = new ToolColumn(48, this);
  tbb_Runs_Refresh = tools->Add("tbb_Runs_Refresh", "Refresh", QStyle::SP_BrowserReload);
  tbb_Runs_Help = tools->Add("tbb_Runs_Help", "Help", QStyle::SP_DialogHelpButton);
  tbb_Runs_Exit = tools->Add("tbb_Runs_Exit", "Exit", QStyle::SP_DialogCloseButton);
  tools->AddStretch();
  row->addWidget(tools);
  auto* area = new QWidget(this);
  area->setObjectName("area");
  area->setStyleSheet("QWidget#area { background: #EAD7B6; }");
  row->addWidget(area, 1);

  auto* col = new QVBoxLayout(area);
  col->addWidget(new QLabel("Kept runs", area));
  RunsList =
      MakeList("RunsList", {"Run", "Started (UTC)", "Points", "End", "Special points"}, area);
  RunsList->setColumnWidth(0, 64);
  RunsList->setColumnWidth(1, 150);
  RunsList->setColumnWidth(2, 56);
  RunsList->setColumnWidth(3, 260);
  // The runs list takes two parts of the column's spare height and the points list three.
  col->addWidget(RunsList, 2);
  col->addWidget(new QLabel("Recorded points of the run chosen", area));
  PointsList = MakeList("PointsList", {"Point", "QMOD", "Current parameter", "Special"}, area);
  PointsList->setColumnWidth(0, 90);
  PointsList->setColumnWidth(1, 150);
  PointsList->setColumnWidth(2, 260);
  col->addWidget(PointsList, 3);

  auto* start = new QHBoxLayout;
  start->addWidget(new QLabel("Current parameter", area));
  cb_StartPair = new QComboBox(area);
  cb_StartPair->setObjectName("cb_StartPair");
  cb_StartPair->addItems({"as at the point", "Q", "node value"});
  start->addWidget(cb_StartPair);
  start->addWidget(new QLabel("IIND", area));
  sp_StartNode = new QSpinBox(area);
  sp_StartNode->setObjectName("sp_StartNode");
  // Both index fields start at 1, and PairChanged enables them only while "node value" is picked.
  sp_StartNode->setRange(1, 100000000);
  start->addWidget(sp_StartNode);
  start->addWidget(new QLabel("JIND", area));
  sp_StartComponent = new QSpinBox(area);
  sp_StartComponent->setObjectName("sp_StartComponent");
  sp_StartComponent->setRange(1, 30000);
  start->addWidget(sp_StartComponent);
  start->addWidget(new QLabel("DIREC", area));
  cb_StartDirection = new QComboBox(area);
  cb_StartDirection->setObjectName("cb_StartDirection");
  cb_StartDirection->addItems({"as on Method", "1", "-1"});
  start->addWidget(cb_StartDirection);
  btn_StartFromHere = new QPushButton("Start from here", area);
  btn_StartFromHere->setObjectName("btn_StartFromHere");
  // The controller enables the button while a point row is selected; until then it stays off.
  btn_StartFromHere->setEnabled(false);
  start->addWidget(btn_StartFromHere);
  start->addStretch(1);
  col->addLayout(start);
  lStartNote = new QLabel(area);
  lStartNote->setObjectName("lStartNote");
  col->addWidget(lStartNote);
}

RunsController::RunsController(RunsTab* tab, QtHost& host, RunsContext context)
    : t_(tab), host_(host), c_(std::move(context)) {
  connect(t_->tbb_Runs_Refresh, &QToolButton::clicked, this, &RunsController::Refresh);
  connect(t_->RunsList, &QTableWidget::itemSelectionChanged, this, &RunsController::ShowPoints);
  connect(t_->PointsList, &QTableWidget::itemSelectionChanged, this, [this] {
    t_->btn_StartFromHere->setEnabled(!t_->PointsList->selectedItems().isEmpty());
  });
  connect(t_->btn_StartFromHere, &QPushButton::clicked, this, &RunsController::StartFromHere);
  connect(t_->cb_StartPair, &QComboBox::currentIndexChanged, this, &RunsController::PairChanged);
  // itemChanged also fires on a check box click. Refresh blocks the list's signals while it fills
  // the rows, so only the user's clicks reach OverlayChanged.
  connect(t_->RunsList, &QTableWidget::itemChanged, this, &RunsController::OverlayChanged);
  // Called once so the node fields start disabled, matching the first choice, "as at the point".
  PairChanged();
}

int RunsController::chosen_run() const {
  const int row = t_->RunsList->currentRow();
  // No current row (-1), or a row past runs_, gives 0, which every caller takes as "no run".
  return row >= 0 && row < static_cast<int>(runs_.size()) ? runs_[row].run : 0;
}

void RunsController::PairChanged() {
  const bool node = t_->cb_StartPair->currentIndex() == kPairNode;
  t_->sp_StartNode->setEnabled(node);
  t_->sp_StartComponent->setEnabled(node);
}

void RunsController::Refresh() {
  // Read before runs_ is replaced, so the same run number is selected again if it is still kept,
  // even when its row has moved. With no model chosen, the list empties.
  const int chosen = chosen_run();
  const std::string dir = c_.model_dir();
  runs_ = dir.empty() ? std::vector<KeptRunSummary>{} : ListKeptRuns(dir);
  QTableWidget* l = t_->RunsList;
  const std::vector<int> overlaid = c_.overlaid();
  {
    // Without the blocker, each setItem and setCheckState would send the overlay back through
    // OverlayChanged mid-fill, and selectRow would trigger ShowPoints; ShowPoints is called once
    // below instead.
    const QSignalBlocker block(l);
    l->setRowCount(static_cast<int>(runs_.size()));
    for (int r = 0; r < static_cast<int>(runs_.size()); ++r) {
      const KeptRunSummary& k = runs_[r];
      QStringList special;
      for (const std::string& p : k.special_points) special << Q(p);
      if (!k.started_from.empty()) special << "from " + Q(k.started_from);
      QTableWidgetItem* number = Cell(QString::number(k.run), true);
      number->setFlags(number->flags() | Qt::ItemIsUserCheckable);
      // A run is checked when its number is among the runs the window already overlays.
      const bool drawn = std::find(overlaid.begin(), overlaid.end(), k.run) != overlaid.end();
      number->setCheckState(drawn ? Qt::Checked : Qt::Unchecked);
      number->setToolTip("Checked: drawn beside the live run in the multiplicity diagram");
      l->setItem(r, 0, number);
      l->setItem(r, 1, Cell(TimeText(k.start_time)));
      l->setItem(r, 2, Cell(QString::number(k.points), true));
      l->setItem(r, 3, Cell(EndText(k)));
      l->setItem(r, 4, Cell(special.join("; ")));
      if (k.run == chosen) l->selectRow(r);
    }
  }
  ShowPoints();
}

// A run's check box: the checked runs, in the list's order, are drawn
// beside the live run.
void RunsController::OverlayChanged(QTableWidgetItem* item) {
  // Only column 0 carries a check box. The whole set of checked runs is sent each time, not only
  // the one that changed; the loop is bounded by both the row count and runs_.
  if (item->column() != 0) return;
  std::vector<int> runs;
  for (int r = 0; r < t_->RunsList->rowCount() && r < static_cast<int>(runs_.size()); ++r) {
    const QTableWidgetItem* number = t_->RunsList->item(r, 0);
    if (number && number->checkState() == Qt::Checked) runs.push_back(runs_[r].run);
  }
  c_.overlay(runs);
}

// One row per recorded point of the run chosen, in the order recorded, with
// each special point after the step it was found in.
void RunsController::ShowPoints() {
  // The list, points_ and steps_ are emptied and the button disabled first, so with no run or a
  // read error nothing stale is left.
  QTableWidget* l = t_->PointsList;
  l->setRowCount(0);
  points_.clear();
  steps_.clear();
  const int run = chosen_run();
  t_->btn_StartFromHere->setEnabled(false);
  if (run == 0) return;
  const std::filesystem::path dir = RunDir(c_.model_dir(), run);
  std::vector<KeptSpecialPoint> special;
  try {
    steps_ = ReadKeptSteps(dir);
    special = ReadKeptSpecialPoints(dir);
  } catch (const Error& e) {
    // A read error goes to the note line, and the points list stays empty.
    t_->lStartNote->setText(Q(e.what()));
    return;
  }
  // Each row appended to the list pushes its PointRef, so row r of the list is points_[r].
  auto add = [&](const PointRef& ref, double qmod, const QString& current, const QString& mark) {
    const int r = l->rowCount();
    l->insertRow(r);
    l->setItem(r, 0, Cell(Q(ref.Text())));
    l->setItem(r, 1, Cell(Number(qmod), true));
    l->setItem(r, 2, Cell(current));
    l->setItem(r, 3, Cell(mark));
    points_.push_back(ref);
  };
  // A special point found in the step to step_after comes before that step.
  std::size_t next_special = 0;
  // The special points are taken in the order they were read. Each one goes before the first
  // listed step whose number is at least its step_after: with steps 4, 5, 6 and step_after 5, the
  // rows are 4, the special point, 5, 6.
  auto add_special = [&] {
    const KeptSpecialPoint& p = special[next_special++];
    add({p.kind, p.number}, p.QMOD, QString(), Q(p.kind + " " + std::to_string(p.number)));
  };
  for (std::size_t k = 0; k < steps_.size(); ++k) {
    const KeptStep& s = steps_[k];
    // A step recorded again after a restart is listed once, as recorded last.
    if (k + 1 < steps_.size() && steps_[k + 1].step == s.step) continue;
    while (next_special < special.size() && special[next_special].step_after <= s.step)
      add_special();
    // JIND 0 marks the pair as Q; otherwise the node value V[IIND][JIND] is shown.
    const QString current =
        s.JIND == 0 ? QString("Q = %1").arg(Number(s.current))
                    : QString("V[%1][%2] = %3").arg(s.IIND).arg(s.JIND).arg(Number(s.current));
    add({"step", s.step}, s.QMOD, current, QString());
  }
  while (next_special < special.size()) add_special();
}

void RunsController::StartFromHere() {
  const int run = chosen_run();
  const int row = t_->PointsList->currentRow();
  // Guards against a row that points_ no longer matches, such as a stale selection.
  if (run == 0 || row < 0 || row >= static_cast<int>(points_.size())) return;
  const PointRef ref = points_[row];
  // Empty pair and direction leave "as at the point" and "as on Method" to PrepareStart.
  std::optional<StartPair> pair;
  if (t_->cb_StartPair->currentIndex() == kPairQ) pair = StartPair{};
  if (t_->cb_StartPair->currentIndex() == kPairNode)
    pair = StartPair{false, t_->sp_StartNode->value(), t_->sp_StartComponent->value()};
  std::optional<int> direction;
  if (t_->cb_StartDirection->currentIndex() == kDirectionUp) direction = 1;
  if (t_->cb_StartDirection->currentIndex() == kDirectionDown) direction = -1;
  const std::filesystem::path table = c_.table();
  // A start table of the user's own is not overwritten without asking.
  if (!IsStartTableOrMissing(table) &&
      !host_.Confirm("Overwrite " + table.string() + " with the start table of run " +
                     std::to_string(run) + ", " + ref.Text() + "?"))
    return;
  // An error in reading the point or preparing the table is shown and ends the action, so
  // start_prepared is not called and the note keeps its text.
  try {
    const StartPoint p = ReadStartPoint(c_.model_dir(), run, ref);
    PrepareStart(c_.sets(), c_.ndim(), p, pair, direction, table);
  } catch (const Error& e) {
    host_.ShowError(e.what());
    return;
  }
  // Reached only after PrepareStart has returned, so the window is told only of a table that was
  // written.
  c_.start_prepared();
  t_->lStartNote->setText(QString("The next Run starts from run %1, %2 (INAP = 1, %3)")
                              .arg(run)
                              .arg(Q(ref.Text()), Q(table.string())));
}

}  // namespace bl::ui
