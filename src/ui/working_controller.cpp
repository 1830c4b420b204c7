// The working window's controller (working_controller.h). The texts it keeps
// are the window's own: the coordinates read-out, the special points list's
// entries and menu, the file dialogs' filters and the status bar's note of
// written pictures; the texts of its boxes are in common/messages.h.
#include "ui/working_controller.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <algorithm>

#include "common/error.h"
#include "common/fp_check.h"
#include "common/messages.h"
#include "core/run_command.h"
#include "params/graph_params.h"
#include "params/method_params.h"
#include "params/model_params.h"
#include "params/problem_params.h"
#include "params/run_values.h"
#include "results/axes_plot.h"
#include "results/branch_point_files.h"
#include "results/branch_switch.h"
#include "results/draw/axes_drawing.h"
#include "results/kept_branch.h"
#include "results/kept_runs.h"
#include "results/run_readouts.h"
#include "results/table_viewer.h"
#include "state/diagram_scales.h"
#include "ui/qt_host.h"
#include "ui/run_process.h"
#include "ui/runs_tab.h"
#include "ui/shell_constants.h"
#include "ui/working_window.h"

namespace bl::ui {

namespace {

// Appended to every dialog's filter so that, after the ";;" separator, a second choice lists files
// of any name.
const char* kAllFiles = ";;All  Files (*.*) (*)";

// The window's settings for a model, beside its parameter files.
const char* kModelSettingsFile = "Branchline.ini";
// Both switches are stored as 1 or 0 and read as off when the key or the whole file is missing.
const char* kWriteCsvKey = "WriteCSV";
const char* kNoticesGoOnKey = "NoticesDoNotStop";

// The four parameter sets by index: their file stems and status-bar panels.
constexpr std::array<const char*, 4> kParamStems = {"Meth_Param", "Modl_Param", "Prob_Param",
                                                    "Grap_Param"};
// Index i of this array and of kParamStems name the same set. ReadParamFile turns a panel back
// into that index by subtracting panel::kMethodFile.
constexpr std::array<int, 4> kParamPanels = {panel::kMethodFile, panel::kModelFile,
                                             panel::kProblemFile, panel::kGraphFile};

// A notice that did not wait for OK stays this long in the status bar.
constexpr int kNoticeShownMs = 8000;

// The accuracy settings' keys in the model's settings file, in the order of
// the Method tab's boxes.
const char* const kAccuracyKeys[3] = {"ExactWeights", "PreciseSpecialPoints", "ErrorEstimate"};
// The branch-point setting's key (on when the key is missing).
const char* const kBranchPointsKey = "BranchPoints";

// Six significant digits in the shorter of fixed and exponent form, e.g. 0.000123456789 gives
// "0.000123457" and 1234567 gives "1.23457e+06".
QString Number(double v) { return QString::number(v, 'g', 6); }

// Where a Run reads fTABL.rsl (INAP = 1), and Start from here writes it:
// the process's current directory.
std::filesystem::path StartTablePath() {
  // Resolved against the current directory at the moment of the call, so a later change of
  // directory changes the path returned.
  return std::filesystem::path(S(QDir::current().absoluteFilePath("fTABL.rsl")));
}

// One significant digit with the shortest exponent: "9e-9".
QString OneDigit(double v) {
  // Qt writes the exponent with at least two digits and a sign: 9e-9 comes out as "9e-09", 1e10 as
  // "1e+10".
  QString text = QString::number(v, 'e', 0);
  // The regex drops leading zeros but keeps at least one digit: "e-09" becomes "e-9" and "e+00"
  // becomes "e+0".
  text.replace(QRegularExpression("e([+-])0*(\\d)"), "e\\1\\2");
  // Only a plus sign is dropped: "1e+10" ends as "1e10" and "5e+00" as "5e0", while "9e-9" keeps
  // its minus.
  return text.replace("e+", "e");
}

// Joins the lines with newlines and no trailing newline; an empty vector gives an empty text.
QString Joined(const std::vector<std::string>& lines) {
  QStringList l;
  for (const auto& s : lines) l << Q(s);
  return l.join('\n');
}

// Runs an action that may throw, showing the error; false when it threw.
bool Guard(Host& host, const std::function<void()>& action) {
  // Only exceptions derived from std::exception are caught and shown. Any other kind passes on to
  // the caller.
  try {
    action();
    return true;
  } catch (const std::exception& e) {
    host.ShowError(e.what());
  }
  return false;
}

}  // namespace

// Wires the window to the controller's state. The paint boxes draw images_, the grids edit sets_
// in place, and the graph fields write into sets_.graph. The runs controller and the run process
// come last because they call back into members set up before them.
WorkingController::WorkingController(WorkingWindow* window, QtHost& host, const CurrentModel& model)
    : w_(window), host_(host), model_(model) {
  w_->PaintBox1->set_image(&images_.component());
  w_->PaintBox2->set_image(&images_.multiplicity());
  w_->StringGrid_Meth->SetGrid(&sets_.method);
  w_->StringGrid_Modl->SetGrid(&sets_.model);
  w_->StringGrid_Prob->SetGrid(&sets_.problem);
  BindGraphFields();
  ConnectActions();
  w_->PaintBox1->hovered = [this](std::optional<QPoint> p) { ShowComponentCoords(p); };
  w_->PaintBox2->hovered = [this](std::optional<QPoint> p) { ShowMultiplicityCoords(p); };
  // Nothing is drawn yet; RunEnded enables Picture once a run has set both scales.
  w_->tbb_Calc_Picture->setEnabled(false);
  images_.ClearComponent();
  images_.ClearMultiplicity();
  // The runs tab reaches the model directory, dimensions, parameter sets and overlays only through
  // these callbacks, so it always sees the controller's current values.
  runs_ = std::make_unique<RunsController>(
      w_->runs, host_,
      RunsContext{[this] { return model_.ModelDir; }, [this] { return grid_dims_.NDIM; },
                  [this]() -> ParameterSets& { return sets_; }, [] { return StartTablePath(); },
                  [this] { return overlaid_runs(); },
                  [this](const std::vector<int>& runs) { SetOverlaidRuns(runs); },
                  [this] {
                    start_table_.clear();  // the Run reads the table Start from here wrote
                    ShowParameterSets();
                  }});
  // The Runs list is re-read each time its tab becomes current, so runs kept since the last look
  // appear.
  connect(w_->tabs, &QTabWidget::currentChanged, this, [this](int tab) {
    if (tab == WorkingWindow::kRuns) runs_->Refresh();
  });
  // The process shares run_ with the diagrams and gets this controller as the target of its
  // drawing and read-out calls.
  process_ = std::make_unique<RunProcess>(run_, host_, *this);
  connect(process_.get(), &RunProcess::ended, this, &WorkingController::RunEnded);
}

WorkingController::~WorkingController() = default;

bool WorkingController::running() const { return process_->running(); }

// The directories are compared as filesystem paths element by element, and only while a run goes.
// With no run it is false for every directory.
bool WorkingController::RunUses(const std::string& model_dir) const {
  return running() && std::filesystem::path(run_model_dir_) == std::filesystem::path(model_dir);
}

void WorkingController::BindGraphFields() {
  // Every edit of a field goes into the graph set at once.
  for (const GraphField& f : kGraphFields) {
    const int line = f.line;
    // The line index is captured by value. Each keystroke replaces that line of sets_.graph with
    // the field's whole text, with no check.
    connect(w_->graph_field[line], &QLineEdit::textChanged, this,
            [this, line](const QString& text) { sets_.graph.line[line] = S(text); });
  }
}

void WorkingController::ConnectActions() {
  for (QToolButton* b : w_->exit_buttons())
    connect(b, &QToolButton::clicked, this, &WorkingController::Exit);
  connect(w_, &WorkingWindow::closeRequested, this, &WorkingController::Exit);
  // The Runs tab's help button opens the Tables topic, like the Tables tab's own button.
  const std::pair<QToolButton*, HelpTopic> helps[] = {
      {w_->tbb_WEqu_Help, help::kWorkEquations},    {w_->tbb_Meth_Help, help::kWorkMethod},
      {w_->tbb_Modl_Help, help::kWorkModelProblem}, {w_->tbb_Calc_Help, help::kWorkCalcDraw},
      {w_->tbb_Tabl_Help, help::kWorkTables},       {w_->runs->tbb_Runs_Help, help::kWorkTables}};
  for (const auto& [button, topic] : helps)
    connect(button, &QToolButton::clicked, this, [this, topic = topic] { host_.ShowHelp(topic); });
  ConnectParamFiles();
  connect(w_->tbb_Calc_Run, &QToolButton::clicked, this, &WorkingController::Run);
  connect(w_->tbb_Calc_Stop, &QToolButton::clicked, this, &WorkingController::StopRun);
  w_->SpecialPoints->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(w_->SpecialPoints, &QListWidget::customContextMenuRequested, this,
          &WorkingController::SpecialPointMenu);
  // The window parents the shortcut and deletes it. RunEnded disables it again.
  escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), w_);
  escape_->setEnabled(false);  // only while a run goes
  connect(escape_, &QShortcut::activated, this, &WorkingController::StopRun);
  connect(w_->tbb_Calc_Clear, &QToolButton::clicked, this, &WorkingController::ClearDiagrams);
  connect(w_->tbb_Calc_Picture, &QToolButton::clicked, this, &WorkingController::SavePicture);
  connect(w_->cb_WriteCSV, &QCheckBox::toggled, this, &WorkingController::SaveModelSettings);
  connect(w_->cb_NoticesGoOn, &QCheckBox::toggled, this, &WorkingController::SaveNoticeSetting);
  connect(w_->tbb_Calc_SaveAll, &QToolButton::clicked, this, &WorkingController::SaveAllParamFiles);
  // A toggle of any of the three boxes rewrites all three keys and recomputes whether Estimate is
  // enabled.
  for (QCheckBox* b : AccuracyBoxes())
    connect(b, &QCheckBox::toggled, this, &WorkingController::SaveAccuracySettings);
  connect(w_->tbb_Tabl_Read, &QToolButton::clicked, this, &WorkingController::ReadTable);
  // Only the text is cleared; the table panel and table_path_ keep naming the last table read.
  connect(w_->tbb_Tabl_Clear, &QToolButton::clicked, w_->Memo_Tabl, &QPlainTextEdit::clear);
  ConnectKeys();
}

void WorkingController::ConnectKeys() {
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), w_);
  connect(help, &QShortcut::activated, this, [this] {
    // One topic per tab in tab order; the last two tabs share the Tables topic, as their help
    // buttons do.
    static constexpr HelpTopic kTabTopics[] = {help::kWorkEquations,    help::kWorkMethod,
                                               help::kWorkModelProblem, help::kWorkCalcDraw,
                                               help::kWorkTables,       help::kWorkTables};
    host_.ShowHelp(kTabTopics[w_->tabs->currentIndex()]);
  });
  // Run from any tab shows the run on Calc & Draw.
  for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_R), QKeySequence(Qt::Key_F5)}) {
    auto* run = new QShortcut(keys, w_);
    connect(run, &QShortcut::activated, this, [this] {
      // The keys do what the button allows and nothing more. While a run goes, or while the button
      // is disabled for any other reason, they are ignored.
      if (!w_->tbb_Calc_Run->isEnabled()) return;
      w_->tabs->setCurrentIndex(WorkingWindow::kCalcDraw);
      Run();
    });
  }
  // Goes straight to SaveAllParamFiles, which asks before it overwrites any file that exists.
  auto* save_all = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), w_);
  connect(save_all, &QShortcut::activated, this, &WorkingController::SaveAllParamFiles);
}

void WorkingController::ConnectParamFiles() {
  // The references point at the members, so each slot reads the dimensions and sets current at
  // click time, not those at connect time.
  const Dimensions& d = grid_dims_;
  ParameterSets& p = sets_;
  // Builds a slot that binds a stem, its status panel and the reader of its set into one
  // ReadParamFile call.
  auto read = [this](QString stem, int panel, std::function<void(const std::string&)> f) {
    return [this, stem, panel, f] { ReadParamFile(stem, panel, f); };
  };
  auto save = [this](QString stem, std::function<void(const std::string&)> f) {
    return [this, stem, f] { SaveParamFile(stem, f); };
  };
  connect(w_->tbb_Meth_Read, &QToolButton::clicked, this,
          read("Meth_Param", panel::kMethodFile,
               [&p](const std::string& f) { ReadMethodParams(p.method, f); }));
  connect(w_->tbb_Meth_Save, &QToolButton::clicked, this,
          save("Meth_Param", [&p](const std::string& f) { WriteMethodParams(p.method, f); }));
  connect(w_->tbb_Modl_Read, &QToolButton::clicked, this,
          read("Modl_Param", panel::kModelFile,
               [&p, &d](const std::string& f) { ReadModelParams(p.model, d.NPAR, f); }));
  connect(
      w_->tbb_Modl_Save, &QToolButton::clicked, this,
      save("Modl_Param", [&p, &d](const std::string& f) { WriteModelParams(p.model, d.NPAR, f); }));
  // The problem set is read and saved through menu actions rather than tool buttons.
  connect(w_->Problem_Read, &QAction::triggered, this,
          read("Prob_Param", panel::kProblemFile,
               [&p, &d](const std::string& f) { ReadProblemParams(p.problem, d.NDIM, f); }));
  connect(w_->Problem_Save, &QAction::triggered, this,
          save("Prob_Param",
               [&p, &d](const std::string& f) { WriteProblemParams(p.problem, d.NDIM, f); }));
  connect(w_->tbb_Calc_Read, &QToolButton::clicked, this,
          read("Grap_Param", panel::kGraphFile,
               [&p](const std::string& f) { ReadGraphParams(p.graph, f); }));
  connect(w_->tbb_Calc_Save, &QToolButton::clicked, this,
          save("Grap_Param", [&p](const std::string& f) { WriteGraphParams(p.graph, f); }));
}

// ---------------------------------------------------------------------------
// What the start window hands over

void WorkingController::ShowSelection(ModelSelection& sel) {
  // The images are reset and any start table from a branch switch is dropped, so neither outlives
  // the previous model.
  images_ = DiagramImages();
  start_table_.clear();
  LoadModelSettings(sel.model.ModelDir);
  runs_->Refresh();
  // The settings are read before the boxes are shown, with their signals blocked, so loading them
  // writes nothing back.
  LoadAccuracySettings(sel.model.ModelDir);
  // The blank diagrams have no special points and nothing to save.
  marks_.clear();
  w_->SpecialPoints->clear();
  w_->tbb_Calc_Picture->setEnabled(false);
  // With no source, only the editor and diagrams are cleared. The parameter sets, file names,
  // status panels, table and the Run button's state stay as they were.
  if (!sel.source_present) {
    w_->Memo_Work->clear();
    RefreshDiagrams(true, true);
    // The table shown is still the previous model's: it is named in full.
    w_->status->Set(panel::kTableFile,
                    w_->Memo_Tabl->toPlainText().isEmpty() ? QString() : Q(table_path_));
    return;
  }
  // Every set is taken to come from its standard file in the model directory, e.g.
  // ModelDir/Meth_Param.ish. Reads and saves replace these later.
  for (std::size_t i = 0; i < param_files_.size(); ++i)
    param_files_[i] =
        (std::filesystem::path(sel.model.ModelDir) / (std::string(kParamStems[i]) + ".ish"))
            .string();
  // The selection's sets are moved out, leaving sel.params moved-from. The copy in kept_sets_ is
  // the saved state that ChangedSets compares against.
  sets_ = std::move(sel.params);
  kept_sets_ = sets_;
  grid_dims_ = sel.model.dims;
  ShowParameterSets();
  const std::array<std::pair<int, std::string>, 5> panels = {{
      {panel::kModelName, sel.model.ModelName},
      {panel::kMethodFile, sel.sources.method},
      {panel::kModelFile, sel.sources.model},
      {panel::kProblemFile, sel.sources.problem},
      {panel::kGraphFile, sel.sources.graph},
  }};
  for (const auto& [index, text] : panels) w_->status->Set(index, Q(text));
  w_->Memo_Work->setPlainText(Joined(sel.source));
  images_.ClearComponent();
  images_.ClearMultiplicity();
  w_->Memo_Tabl->clear();
  w_->status->Set(panel::kTableFile, QString());
  ClearReadouts();
  RefreshDiagrams(true, true);
  w_->tbb_Calc_Run->setEnabled(true);
  // The process is discarded so the next Run starts a process of its own for this model.
  process_->Discard();  // the next run is of this model, in a process of its own
}

bool WorkingController::Open(const Dimensions& d) {
  // Nothing is allocated and the window is not shown when the dimensions fail the memory check;
  // the error is shown instead.
  if (!Guard(host_, [&] { CheckRunArraysFitMemory(d.NDIM, d.NPAR, d.NMAX, d.NBIF); })) return false;
  if (running()) {
    // The run owns run_ while it goes, so the new sizes wait in pending_dims_ until RunEnded
    // applies them.
    pending_dims_ = d;  // the window's copy of the run state is in use
  } else {
    AllocateRunArrays(run_, d.NDIM, d.NPAR, d.NMAX, d.NBIF);
    run_dims_ = d;
  }
  process_->Prepare();  // the first Run finds its runner started
  w_->show();
  w_->raise();
  w_->activateWindow();
  return true;
}

// Re-reads the grids from sets_ and refills the graph fields. Each setText emits textChanged,
// which writes the same text back into sets_.graph.
void WorkingController::ShowParameterSets() {
  w_->StringGrid_Meth->GridChanged();
  w_->StringGrid_Modl->GridChanged();
  w_->StringGrid_Prob->GridChanged();
  for (const GraphField& f : kGraphFields)
    w_->graph_field[f.line]->setText(Q(sets_.graph.line[f.line]));
}

// A cell still being edited is written into its set first, so reads, writes, runs and unsaved
// checks see the value typed.
void WorkingController::CommitOpenEditors() {
  for (GridTable* g : {w_->StringGrid_Meth, w_->StringGrid_Modl, w_->StringGrid_Prob})
    g->CommitOpenEditor();
}

void WorkingController::RefreshDiagrams(bool component, bool multiplicity) {
  if (component) w_->PaintBox1->update();
  // The image pointer is set again on each refresh because the composed picture can change when
  // overlays are added or removed.
  if (multiplicity) {
    // With kept runs overlaid the box shows the composed picture.
    w_->PaintBox2->set_image(&images_.shown_multiplicity());
    w_->PaintBox2->update();
  }
}

void WorkingController::ClearReadouts() {
  for (QLineEdit* e : {w_->lQmod, w_->lStepN, w_->lIndex, w_->lInacc}) e->clear();
}

// Each box is blocked while it is set, so loading does not call SaveModelSettings or
// SaveNoticeSetting. Without a model directory both boxes end unchecked.
void WorkingController::LoadModelSettings(const std::string& model_dir) {
  const QSignalBlocker block(w_->cb_WriteCSV);
  bool write_csv = false;
  if (!model_dir.empty()) {
    const QSettings settings(Q(model_dir) + "/" + kModelSettingsFile, QSettings::IniFormat);
    write_csv = settings.value(kWriteCsvKey, false).toBool();
  }
  w_->cb_WriteCSV->setChecked(write_csv);
  const QSignalBlocker block_notices(w_->cb_NoticesGoOn);
  bool notices_go_on = false;
  if (!model_dir.empty()) {
    const QSettings settings(Q(model_dir) + "/" + kModelSettingsFile, QSettings::IniFormat);
    notices_go_on = settings.value(kNoticesGoOnKey, false).toBool();
  }
  w_->cb_NoticesGoOn->setChecked(notices_go_on);
}

void WorkingController::SaveModelSettings(bool write_csv) {
  WriteModelSetting(kWriteCsvKey, write_csv);
}

void WorkingController::SaveNoticeSetting(bool notices_go_on) {
  WriteModelSetting(kNoticesGoOnKey, notices_go_on);
}

// With no model directory nothing is written and nothing is reported. Otherwise the value is
// flushed at once and a write failure is shown as an error naming the file.
void WorkingController::WriteModelSetting(const char* key, bool on) {
  if (model_.ModelDir.empty()) return;
  QSettings settings(Q(model_.ModelDir) + "/" + kModelSettingsFile, QSettings::IniFormat);
  settings.setValue(key, on ? 1 : 0);
  settings.sync();
  if (settings.status() != QSettings::NoError)
    host_.ShowError(msg::CannotWrite(model_.ModelDir + "/" + kModelSettingsFile));
}

std::array<QCheckBox*, 3> WorkingController::AccuracyBoxes() const {
  return {w_->cb_ExactWeights, w_->cb_Precise, w_->cb_Estimate};
}

// The settings are read fresh on every call, so a change to BranchPoints in the file counts at the
// next Run.
AccuracySettings WorkingController::AccuracyChosen() const {
  AccuracySettings a;
  a.exact_weights = w_->cb_ExactWeights->isChecked();
  a.precise = w_->cb_Precise->isChecked();
  // Estimate counts only while its box is enabled, which needs both other boxes checked.
  a.estimate = w_->cb_Estimate->isChecked() && w_->cb_Estimate->isEnabled();
  // Branch points are looked for unless the model's settings file says
  // BranchPoints=0.
  if (!model_.ModelDir.empty()) {
    const QSettings settings(Q(model_.ModelDir) + "/" + kModelSettingsFile, QSettings::IniFormat);
    a.branch_points = settings.value(kBranchPointsKey, true).toBool();
  }
  return a;
}

// Each box is blocked while it is set. Enablement is worked out after all three are set, e.g.
// ExactWeights=1, PreciseSpecialPoints=0, ErrorEstimate=1 leaves Estimate checked but disabled, so
// AccuracyChosen reports it off.
void WorkingController::LoadAccuracySettings(const std::string& model_dir) {
  const std::array<QCheckBox*, 3> boxes = AccuracyBoxes();
  for (int k = 0; k < 3; ++k) {
    const QSignalBlocker block(boxes[k]);
    bool on = false;
    if (!model_dir.empty()) {
      const QSettings settings(Q(model_dir) + "/" + kModelSettingsFile, QSettings::IniFormat);
      on = settings.value(kAccuracyKeys[k], false).toBool();
    }
    boxes[k]->setChecked(on);
  }
  w_->cb_Estimate->setEnabled(w_->cb_ExactWeights->isChecked() && w_->cb_Precise->isChecked());
}

void WorkingController::SaveAccuracySettings() {
  // Enablement is recomputed before the early return, so the box reacts even with no model
  // directory.
  w_->cb_Estimate->setEnabled(w_->cb_ExactWeights->isChecked() && w_->cb_Precise->isChecked());
  if (model_.ModelDir.empty()) return;
  QSettings settings(Q(model_.ModelDir) + "/" + kModelSettingsFile, QSettings::IniFormat);
  const std::array<QCheckBox*, 3> boxes = AccuracyBoxes();
  for (int k = 0; k < 3; ++k) settings.setValue(kAccuracyKeys[k], boxes[k]->isChecked() ? 1 : 0);
  settings.sync();
  if (settings.status() != QSettings::NoError)
    host_.ShowError(msg::CannotWrite(model_.ModelDir + "/" + kModelSettingsFile));
}

// The inverse of the drawing's mapping: pixel x = (X - XMin) * XScale,
// pixel y = (value - CurveMax[1]) * CurveScale[1].
void WorkingController::ShowComponentCoords(std::optional<QPoint> p) {
  // A zero scale means no run has drawn yet; the read-out is cleared rather than dividing by zero.
  // For example, XMin 0 and XScale 50 with pixel x 100 give X = 2. CurveMax[1] 10 and
  // CurveScale[1] -20 with pixel y 40 give 10 + 40 / -20 = 8.
  if (!p || run_.XScale == 0 || run_.CurveScale[1] == 0) {
    w_->lCoords->clear();
    return;
  }
  const double x = run_.XMin + p->x() / run_.XScale;
  const double y = run_.CurveMax[1] + p->y() / run_.CurveScale[1];
  w_->lCoords->setText(QString("X = %1  curve 1 = %2").arg(Number(x), Number(y)));
}

// Likewise with Q = QMin + x / QScale and BF1 = BFMax[1] + y / BFScale[1].
void WorkingController::ShowMultiplicityCoords(std::optional<QPoint> p) {
  // The same guard applies to the multiplicity box's own scales, which are checked apart from the
  // component ones.
  if (!p || run_.QScale == 0 || run_.BFScale[1] == 0) {
    w_->lCoords->clear();
    return;
  }
  const double q = run_.QMin + p->x() / run_.QScale;
  const double bf = run_.BFMax[1] + p->y() / run_.BFScale[1];
  w_->lCoords->setText(QString("Q = %1  BF1 = %2").arg(Number(q), Number(bf)));
}

// ---------------------------------------------------------------------------
// RunDisplay

void WorkingController::ClearMultiplicityDiagram() {
  images_.ClearMultiplicity();
  RefreshDiagrams(false, true);
}

void WorkingController::DrawComponentDiagram(const RunState& s) {
  images_.DrawComponent(s);
  RefreshDiagrams(true, false);
}

// Only branch marks whose step_after equals the step just drawn are placed on the segment, at its
// recorded fraction.
void WorkingController::ExtendMultiplicityDiagram(const RunState& s) {
  images_.ExtendMultiplicity(s);
  // A branch point found in this step is marked on its segment.
  for (const SpecialMark& m : marks_)
    if (m.kind == "branch" && m.step_after == s.ISTEP) images_.MarkBranchPoint(s, m.fraction);
  RefreshDiagrams(false, true);
}

void WorkingController::UpdateRunReadouts(const RunState& s) {
  const RunReadouts r = MakeRunReadouts(s);
  w_->lQmod->setText(Q(r.qmod));
  w_->lStepN->setText(Q(r.step));
  w_->lIndex->setText(Q(r.index));
  w_->lInacc->setText(Q(r.inacc));
}

void WorkingController::SpecialPointRecorded(const SpecialMark& mark) {
  marks_.push_back(mark);
  // Any kind other than "switch" or "branch" is listed as "QSolv".
  const QString kind = mark.kind == "switch"   ? "switch"
                       : mark.kind == "branch" ? "branch"
                                               : "QSolv";
  // An entry reads like "branch 3: Q = 1.5". The "branch N: " prefix is what SpecialPointMenu
  // matches to offer a switch.
  QString text = QString("%1 %2: Q = %3").arg(kind).arg(mark.number).arg(Number(mark.q));
  if (mark.estimated) {
    // An estimated point shows the extrapolated Q to 12 digits and the error to one digit, e.g.
    // "branch 3: Q = 1.50000012345 extrapolated; this grid's error ≈ 9e-9".
    text = QString("%1 %2: Q = %3 extrapolated; this grid's error \u2248 %4")
               .arg(kind)
               .arg(mark.number)
               .arg(QString::number(mark.extrapolated, 'g', 12))
               .arg(OneDigit(mark.error_estimate));
  }
  w_->SpecialPoints->addItem(text);
  w_->SpecialPoints->scrollToBottom();
}

void WorkingController::NoticePassed(const std::string& text) {
  // With "Notices do not stop the run" the solution-found notice does not
  // wait for OK: the solution is listed among the special points and the
  // notice shown in the status bar. The notices that end a run still wait.
  w_->statusBar()->showMessage(Q(text).trimmed(), kNoticeShownMs);
}

// ---------------------------------------------------------------------------
// Actions

// The window is hidden; a run goes on (its diagrams and boxes are there when
// Work shows the window again).
void WorkingController::Exit() {
  // Only the window hides; the run and its state stay. The exited signal lets the workbench bring
  // the start window forward.
  w_->hide();
  emit exited();
}

void WorkingController::ReadParamFile(const QString& stem, int panel,
                                      const std::function<void(const std::string&)>& read) {
  // For the stem "Meth_Param" the filter is "Meth_Param*.ish (Meth_Param*.ish)", followed by the
  // all-files choice.
  const QString filter = QString("%1*.ish (%1*.ish)").arg(stem);
  const auto f = host_.AskOpenFile(model_.ModelDir, stem + ".ish", filter + kAllFiles);
  if (!f) return;
  CommitOpenEditors();
  // The panel, the file name and the kept set change only when the read succeeds. The read file
  // then counts as saved.
  if (Guard(host_, [&] { read(f->string()); })) {
    w_->status->Set(panel, Q(PanelTextForChosenFile(f->string(), model_.ModelDir)));
    param_files_[panel - panel::kMethodFile] = f->string();
    CopySet(panel - panel::kMethodFile, sets_, kept_sets_);
  }
  // Runs whether or not the read failed, so the grids show whatever the set holds after the
  // attempt.
  ShowParameterSets();
}

void WorkingController::SaveParamFile(const QString& stem,
                                      const std::function<void(const std::string&)>& write) {
  const QString filter = QString("%1*.ish (%1*.ish)").arg(stem);
  const auto f = host_.AskSaveFile(model_.ModelDir, stem + ".ish", filter, true);
  if (!f) return;
  CommitOpenEditors();
  // The set's index comes from looking the stem up in kParamStems. A save marks the set as saved
  // but leaves param_files_ and the status panel as they were.
  if (Guard(host_, [&] { write(f->string()); }))
    CopySet(static_cast<int>(std::find(kParamStems.begin(), kParamStems.end(), S(stem)) -
                             kParamStems.begin()),
            sets_, kept_sets_);
}

std::array<std::function<void(const std::string&)>, 4> WorkingController::SetWriters() {
  // The dimensions are copied into the writers while the sets are referenced, so the writers write
  // sets_ as they stand when called.
  const Dimensions d = grid_dims_;
  ParameterSets& p = sets_;
  return {
      [&p](const std::string& f) { WriteMethodParams(p.method, f); },
      [&p, d](const std::string& f) { WriteModelParams(p.model, d.NPAR, f); },
      [&p, d](const std::string& f) { WriteProblemParams(p.problem, d.NDIM, f); },
      [&p](const std::string& f) { WriteGraphParams(p.graph, f); },
  };
}

void WorkingController::SaveAllParamFiles() {
  // Nothing is written before a model has been selected.
  if (model_.ModelDir.empty()) return;
  CommitOpenEditors();
  const auto writers = SetWriters();
  // A standard file is named as the selection names it, any other as a Read
  // of it would.
  auto panel_text = [this](std::size_t i) {
    const std::filesystem::path f(param_files_[i]);
    const std::string standard = std::string(kParamStems[i]) + ".ish";
    if (f == std::filesystem::path(model_.ModelDir) / standard) return standard;
    return PanelTextForChosenFile(param_files_[i], model_.ModelDir);
  };
  // The files that exist, named without the model directory where they lie in it.
  QStringList existing;
  bool in_model_dir = false;
  for (const std::string& file : param_files_) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) continue;
    const std::filesystem::path f(file);
    const bool here = f.parent_path() == std::filesystem::path(model_.ModelDir);
    in_model_dir = in_model_dir || here;
    existing << Q(here ? f.filename().string() : file);
  }
  const std::string question =
      msg::OverwriteFiles(S(existing.join(", ")), in_model_dir ? model_.ModelDir : "");
  // The question is asked only when at least one file would be overwritten.
  if (!existing.isEmpty() && !host_.Confirm(question)) return;
  for (std::size_t i = 0; i < param_files_.size(); ++i) {
    // Writing stops at the first failure. Sets written before it stay saved and keep their new
    // panel text; the rest stay unsaved.
    if (!Guard(host_, [&] { writers[i](param_files_[i]); })) return;
    CopySet(static_cast<int>(i), sets_, kept_sets_);
    w_->status->Set(kParamPanels[i], Q(panel_text(i)));
  }
}

void WorkingController::Run() {
  // A second Run while one goes is ignored.
  if (running()) return;
  CommitOpenEditors();
  relay::RunRequest request;
  request.model_name = model_.ModelName;
  request.model_dir = model_.ModelDir;
  request.NDIM = run_dims_.NDIM;
  request.NPAR = run_dims_.NPAR;
  request.NMAX = run_dims_.NMAX;
  request.NBIF = run_dims_.NBIF;
  request.sets = sets_;  // edits made while the run goes apply to the next one
  // The table written by a branch switch is used when there is one; otherwise fTABL.rsl in the
  // current directory is read.
  request.initial_table_path = start_table_.empty() ? StartTablePath().string() : start_table_;
  request.write_csv = w_->cb_WriteCSV->isChecked();
  request.accuracy = AccuracyChosen();
  request.notices_do_not_stop = w_->cb_NoticesGoOn->isChecked();
  // When ContinuityLost returns true, a notice that the model is loaded afresh is shown before the
  // run starts.
  if (process_->ContinuityLost(request)) host_.ShowNotice(msg::kModelLoadedAfresh, true);
  // The previous run's marks and list are cleared before the start, so they are gone even if the
  // start fails.
  marks_.clear();
  w_->SpecialPoints->clear();
  std::string error;
  // On a failed start the buttons stay as they were and run_model_dir_ is not updated.
  if (!process_->Start(request, QDir::currentPath(), &error)) {
    host_.ShowError(error);
    return;
  }
  // Recorded so RunUses can tell which model directory the running process works in.
  run_model_dir_ = model_.ModelDir;
  w_->tbb_Calc_Run->setEnabled(false);
  w_->tbb_Calc_Stop->setEnabled(true);
  escape_->setEnabled(true);
}

void WorkingController::SpecialPointMenu(const QPoint& at) {
  // A right-click over no entry falls back to the selected entry.
  const QListWidgetItem* item = w_->SpecialPoints->itemAt(at);
  if (item == nullptr) item = w_->SpecialPoints->currentItem();
  // No menu is shown while a run goes, since a switch starts a run.
  if (item == nullptr || running()) return;
  // Only branch entries offer a switch. For "branch 12: Q = ..." the number 12 is captured.
  const QRegularExpressionMatch m = QRegularExpression("^branch (\\d+): ").match(item->text());
  if (!m.hasMatch()) return;
  QMenu menu(w_->SpecialPoints);
  const QAction* switch_branch = menu.addAction("Switch branch");
  if (menu.exec(w_->SpecialPoints->viewport()->mapToGlobal(at)) == switch_branch)
    SwitchBranch(m.captured(1).toInt());
}

void WorkingController::SwitchBranch(int number) {
  CommitOpenEditors();
  const std::filesystem::path dir(model_.ModelDir);
  // Each step throws on failure: a missing record, an error from the start computation or a file
  // that cannot be written. The error is shown and no run starts.
  const bool prepared = Guard(host_, [&] {
    const std::optional<BranchPointRecord> record = ReadBranchPoint(dir / kBranchPointCsv, number);
    if (!record) throw Error(msg::NoBranchPoint(number));
    // The latest kept run's number is passed in, or 0 when there is no kept run.
    const SwitchStart start = SwitchStartFrom(*record, sets_, LatestKeptRun(dir).value_or(0));
    std::filesystem::create_directories(RunsDir(dir));
    const std::filesystem::path table = RunsDir(dir) / (std::string("switch-") + kStartTableName);
    PrepareStart(sets_, run_dims_.NDIM, start.point, start.pair, start.direction, table);
    // Run hands this table to the next run in place of fTABL.rsl until ShowSelection or the runs
    // tab's callback clears it.
    start_table_ = table.string();
  });
  if (!prepared) return;
  // Shows the sets again after PrepareStart has been handed them, before the run reads them.
  ShowParameterSets();
  Run();
}

void WorkingController::StopRun() { process_->Stop(); }

// Returns true when the window may close: there is no run, or the user chose to stop and the run
// has ended. On a refusal the run goes on and false is returned.
bool WorkingController::StopRunBeforeLeaving() {
  if (!running()) return true;
  // The run waits for the answer: nothing of it is shown over the question.
  process_->Hold();
  const bool stop = host_.Confirm(msg::kRunGoingStopIt);
  if (stop) process_->Stop();
  process_->Release();
  if (!stop) return false;
  process_->WaitForEnd();
  return true;
}

void WorkingController::RunEnded(const relay::RunOutcome& outcome, const QString& model_output) {
  // Refreshed first so the run just ended is listed.
  runs_->Refresh();  // the run just made is kept
  // Dimensions that Open received during the run are applied now that run_ is free.
  if (pending_dims_) {
    AllocateRunArrays(run_, pending_dims_->NDIM, pending_dims_->NPAR, pending_dims_->NMAX,
                      pending_dims_->NBIF);
    run_dims_ = *pending_dims_;
    pending_dims_.reset();
  }
  w_->tbb_Calc_Stop->setEnabled(false);
  escape_->setEnabled(false);
  w_->tbb_Calc_Run->setEnabled(true);
  // Picture is enabled only when the run set both diagrams' scales, since SavePicture draws both.
  w_->tbb_Calc_Picture->setEnabled(run_.XScale != 0 && run_.QScale != 0);
  // A stopped run gets a notice, and a run that died gets an error with the model's own output
  // appended. Any other outcome shows nothing here.
  if (outcome.how == relay::FrameKind::kStopped) {
    host_.ShowNotice(outcome.report, true);
  } else if (outcome.how == relay::FrameKind::kDied) {
    std::string text = outcome.report;
    if (!model_output.isEmpty()) text += msg::kModelWrote + S(model_output);
    host_.ShowError(text);
  }
}

// Both diagrams of the last run with real axes, as PREFIX-components and
// PREFIX-multiplicity (.svg and @2x.png).
void WorkingController::SavePicture() {
  // The suggested name is the model's name, in the model directory.
  const auto f = host_.AskSaveFile(model_.ModelDir, Q(model_.ModelName),
                                   QString("Pictures (*.svg *.png)") + kAllFiles, false, QString());
  if (!f) return;
  std::filesystem::path prefix = *f;
  // Only a .svg or .png extension is dropped. "pic.svg" gives the prefix "pic", while "pic.v2"
  // stays "pic.v2".
  if (prefix.extension() == ".svg" || prefix.extension() == ".png") prefix.replace_extension();
  const std::string base = prefix.string();
  // The Q axis name is cell (0, 1) of the model set when the set has more than one row, and empty
  // otherwise.
  const std::string q_name = sets_.model.rows() > 1 ? sets_.model.Cell(0, 1) : "";
  // A file that cannot be written (a FIFO in its place, a directory without
  // write access) is named in the error box; links are replaced, never followed.
  if (!Guard(host_, [&] {
        // The two diagrams are drawn afresh from run_ with real axes, not copied from the
        // on-screen images.
        SaveAxesPlot(ComponentAxesPlot(run_), base + "-components");
        SaveAxesPlot(MultiplicityAxesPlot(run_, marks_, q_name, images_.overlays()),
                     base + "-multiplicity");
      }))
    return;
  // The status bar names the files written (PREFIX-components and
  // PREFIX-multiplicity, each .svg and @2x.png); the panel's tip gives their paths.
  const QString name = Q(prefix.filename().string());
  QStringList written;
  for (const char* part : {"-components", "-multiplicity"})
    for (const char* ext : {".svg", "@2x.png"}) written << Q(base + part + ext);
  // The table panel is reused for the note. For the prefix "/m/pic" it reads "Wrote pic-*.svg,
  // *@2x.png", and the tip lists the four full paths.
  w_->status->Set(panel::kTableFile, QString("Wrote %1-*.svg, *@2x.png").arg(name));
  w_->status->label(panel::kTableFile)->setToolTip(written.join("\n"));
}

void WorkingController::SetOverlaidRuns(const std::vector<int>& runs) {
  std::vector<KeptBranch> kept;
  // Each run is read on its own. A run that cannot be read is reported and left out while the
  // others are still overlaid.
  for (int run : runs) Guard(host_, [&] { kept.push_back(ReadKeptBranch(model_.ModelDir, run)); });
  // The scales of the last run are used when it set them; otherwise a scratch state is filled from
  // the graph fields.
  if (run_.QScale != 0) {
    images_.SetOverlays(std::move(kept), &run_);
  } else {
    // No run has set the scales: those the graph fields give.
    RunState scales;
    Guard(host_, [&] { ConvertGraphParams(sets_.graph, scales); });
    ComputeDiagramScales(scales);
    ClearFpFlags();  // an empty range leaves its scale infinite: nothing is drawn with it
    images_.SetOverlays(std::move(kept), &scales);
  }
  RefreshDiagrams(false, true);
}

// Gives the run numbers in the order the overlays are held.
std::vector<int> WorkingController::overlaid_runs() const {
  std::vector<int> runs;
  for (const KeptBranch& b : images_.overlays()) runs.push_back(b.run);
  return runs;
}

void WorkingController::ClearDiagrams() {
  images_.ClearComponent();
  images_.ClearMultiplicity();
  RefreshDiagrams(true, true);
  // Clears both diagrams and the read-outs; marks and the special points list are left alone.
  ClearReadouts();
}

void WorkingController::ReadTable() {
  const auto f = host_.AskOpenFile(model_.ModelDir, QString(),
                                   QString("Results Files (*.rsl) (*.rsl)") + kAllFiles);
  if (!f) return;
  TableView view;
  // On a failed read the memo, the path and the panel keep their previous contents.
  if (!Guard(host_, [&] { view = ReadTableForViewer(f->string(), model_.ModelDir); })) return;
  w_->Memo_Tabl->setPlainText(Joined(view.lines));
  // Kept so ShowSelection can name this table in full once another model is shown.
  table_path_ = f->string();
  w_->status->Set(panel::kTableFile, Q(view.panel_text));
}

// ---------------------------------------------------------------------------
// Work that is not saved

std::vector<std::string> WorkingController::UnsavedParameterFiles() {
  // Edits still open are committed first. A changed set is listed by file name when its file lies
  // in the model directory, and by full path otherwise.
  CommitOpenEditors();
  std::vector<std::string> files;
  const std::array<bool, 4> changed = ChangedSets(kept_sets_, sets_);
  for (std::size_t i = 0; i < changed.size(); ++i) {
    if (!changed[i]) continue;
    const std::filesystem::path f(param_files_[i]);
    files.push_back(f.parent_path() == std::filesystem::path(model_.ModelDir)
                        ? f.filename().string()
                        : f.string());
  }
  return files;
}

// Writes each changed set to its current file without asking. It returns false at the first
// failure, with the sets before it already saved.
bool WorkingController::SaveUnsavedParameterFiles() {
  CommitOpenEditors();
  const auto writers = SetWriters();
  const std::array<bool, 4> changed = ChangedSets(kept_sets_, sets_);
  for (std::size_t i = 0; i < changed.size(); ++i) {
    if (!changed[i]) continue;
    if (!Guard(host_, [&] { writers[i](param_files_[i]); })) return false;
    CopySet(static_cast<int>(i), sets_, kept_sets_);
  }
  return true;
}

}  // namespace bl::ui
