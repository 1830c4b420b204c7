#include "ui/workbench.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QUrl>

#include "authoring/catalogue.h"
#include "authoring/compile_pipeline.h"
#include "authoring/dimensions.h"
#include "authoring/source_editor.h"
#include "authoring/template.h"
#include "common/error.h"
#include "core/run_command.h"
#include "params/graph_params.h"
#include "params/method_params.h"
#include "params/model_params.h"
#include "params/number_text.h"
#include "params/problem_params.h"
#include "results/run_readouts.h"
#include "results/table_viewer.h"
#include "state/diagram_scales.h"
#include "ui/notice_window.h"
#include "ui/start_window.h"
#include "ui/syntax_window.h"
#include "ui/working_window.h"

namespace bl::ui {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

std::vector<std::string> Lines(const QString& text) {
  std::vector<std::string> out;
  if (text.isEmpty()) return out;
  for (const QString& l : text.split('\n')) out.push_back(S(l));
  return out;
}

QString Joined(const std::vector<std::string>& lines) {
  QStringList l;
  for (const auto& s : lines) l << Q(s);
  return l.join('\n');
}

void SetEditorText(QPlainTextEdit* e, const std::vector<std::string>& lines) {
  const QString text = Joined(lines);
  if (e->toPlainText() != text) e->setPlainText(text);
}

void CentreOnScreen(QWidget* w) {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect r = screen->availableGeometry();
    w->move(r.center() - QPoint(w->width() / 2, w->height() / 2));
  }
}
}  // namespace

Workbench::Workbench(const std::filesystem::path& project_dir) {
  session_.ProjectDir = project_dir;
  start_ = new StartWindow;
  working_ = new WorkingWindow(&images_.component(), &images_.multiplicity());
  notice_ = new NoticeWindow(working_);
  syntax_ = new SyntaxWindow(start_);
  open_help = [](const QString& file, int context) {
    QUrl url = QUrl::fromLocalFile(file);
    url.setFragment(QString("context-%1").arg(context));
    QDesktopServices::openUrl(url);
  };
  Connect();
  start_->installEventFilter(this);

  // The start window: the catalogue, the tab "Main", the buttons, the date and time.
  LoadModelsList(session_, *this);
  const QString date = NowDateText(), time = NowTimeText();
  session_.StartPanels[6] = S(date);
  session_.StartPanels[7] = S(time);
  session_.WorkPanels[6] = S(date);
  session_.WorkPanels[7] = S(time);
  SessionToStart();
  start_->cb_Equa->setCurrentIndex(-1);
  start_->cb_Equa->setEditText("");
  start_->tabs->setCurrentIndex(0);
  // The working window: the tab "Calc & Draw" and the empty diagrams.
  images_.ClearComponent();
  images_.ClearMultiplicity();
  SessionToWorking();
  working_->tabs->setCurrentIndex(WorkingWindow::kCalcDraw);
  CentreOnScreen(start_);
  CentreOnScreen(working_);
}

Workbench::~Workbench() {
  delete working_;
  delete start_;
}

void Workbench::Show() { start_->show(); }

bool Workbench::eventFilter(QObject* watched, QEvent* event) {
  // When the start window closes, the working window must not stay open on
  // its own (the program ends with its last window).
  if (watched == start_ && event->type() == QEvent::Close) working_->hide();
  return QObject::eventFilter(watched, event);
}

void Workbench::Connect() {
  StartWindow* w = start_;
  connect(w, &StartWindow::modelNameEntered, this, &Workbench::ModelNameEntered);
  connect(w->cb_Equa, QOverload<int>::of(&QComboBox::activated), this, &Workbench::ModelPicked);
  connect(w, &StartWindow::caretMoved, this, &Workbench::ShowCaret);
  connect(w->tbb_Equa_Work, &QToolButton::clicked, this, &Workbench::Work);
  connect(w->tbb_Equa_Read, &QToolButton::clicked, this, &Workbench::ReadSourceFiles);
  connect(w->pum_Temp1, &QAction::triggered, this, &Workbench::BeginTemplate);
  connect(w->Button1_OK, &QPushButton::clicked, this, &Workbench::AcceptTemplateNames);
  connect(w->tbb_Equa_Clear, &QToolButton::clicked, this, &Workbench::ClearEditor);
  connect(w->pum_AllClear, &QAction::triggered, this, &Workbench::AllClear);
  connect(w->tbb_Equa_Save, &QToolButton::clicked, this, &Workbench::SaveSource);
  connect(w->pum_Dimensions, &QAction::triggered, this, &Workbench::SaveDimensions);
  connect(w->tbb_Equa_Cmpl, &QToolButton::clicked, this, &Workbench::Compile);
  connect(w->tbb_Equa_Del, &QToolButton::clicked, this, &Workbench::DeleteModel);
  connect(w->tbb_Main_Help, &QToolButton::clicked, this, [this] { Help("ZELT_Help", 4); });
  connect(w->tbb_Equa_Help, &QToolButton::clicked, this, [this] { Help("ZELT_Help", 20); });
  connect(w->pum_HelpDelphi, &QAction::triggered, this, [this] { Help("Delphi", 1); });
  connect(w->pum_HelpProblem, &QAction::triggered, this, [this] { Help("Probl", 1); });
  connect(w->tbb_Main_Exit, &QToolButton::clicked, w, &QWidget::close);
  connect(w->tbb_Equa_Exit, &QToolButton::clicked, w, &QWidget::close);

  WorkingWindow* k = working_;
  for (QToolButton* b : k->exit_buttons())
    connect(b, &QToolButton::clicked, this, &Workbench::ExitWorking);
  connect(k, &WorkingWindow::closeRequested, this, &Workbench::ExitWorking);
  connect(k->tbb_WEqu_Help, &QToolButton::clicked, this, [this] { Help("ZELT_Help", 6); });
  connect(k->tbb_Meth_Help, &QToolButton::clicked, this, [this] { Help("ZELT_Help", 7); });
  connect(k->tbb_Modl_Help, &QToolButton::clicked, this, [this] { Help("ZELT_Help", 8); });
  connect(k->tbb_Calc_Help, &QToolButton::clicked, this, [this] { Help("ZELT_Help", 11); });
  connect(k->tbb_Tabl_Help, &QToolButton::clicked, this, [this] { Help("ZELT_Help", 12); });
  connect(k->tbb_Meth_Read, &QToolButton::clicked, this, &Workbench::ReadMethod);
  connect(k->tbb_Meth_Save, &QToolButton::clicked, this, &Workbench::SaveMethod);
  connect(k->tbb_Modl_Read, &QToolButton::clicked, this, &Workbench::ReadModel);
  connect(k->tbb_Modl_Save, &QToolButton::clicked, this, &Workbench::SaveModel);
  connect(k->Problem_Read, &QAction::triggered, this, &Workbench::ReadProblem);
  connect(k->Problem_Save, &QAction::triggered, this, &Workbench::SaveProblem);
  connect(k->tbb_Calc_Read, &QToolButton::clicked, this, &Workbench::ReadGraph);
  connect(k->tbb_Calc_Save, &QToolButton::clicked, this, &Workbench::SaveGraph);
  connect(k->tbb_Calc_Run, &QToolButton::clicked, this, &Workbench::Run);
  connect(k->tbb_Calc_Clear, &QToolButton::clicked, this, &Workbench::ClearDiagrams);
  connect(k->tbb_Tabl_Read, &QToolButton::clicked, this, &Workbench::ReadTable);
  connect(k->tbb_Tabl_Clear, &QToolButton::clicked, this, &Workbench::ClearTable);
}

// ---------------------------------------------------------------------------
// Session <-> widgets

void Workbench::StartToSession() {
  session_.cb_Equa_Text = S(start_->cb_Equa->currentText());
  session_.ed_NDIM = S(start_->ed_NDIM->text());
  session_.ed_NPAR = S(start_->ed_NPAR->text());
  session_.ed_NMAX = S(start_->ed_NMAX->text());
  session_.ed_NBIF = S(start_->ed_NBIF->text());
  session_.Memo_Equa = Lines(start_->Memo_Equa->toPlainText());
}

void Workbench::SessionToStart() {
  QComboBox* cb = start_->cb_Equa;
  {
    const QSignalBlocker block(cb);
    QStringList items;
    for (const auto& m : session_.cb_Equa_Items) items << Q(m);
    QStringList current;
    for (int i = 0; i < cb->count(); ++i) current << cb->itemText(i);
    if (current != items) {
      const QString text = cb->currentText();
      cb->clear();
      cb->addItems(items);
      cb->setCurrentIndex(-1);
      cb->setEditText(text);
    }
    if (cb->currentText() != Q(session_.cb_Equa_Text)) cb->setEditText(Q(session_.cb_Equa_Text));
  }
  start_->ed_NDIM->setText(Q(session_.ed_NDIM));
  start_->ed_NPAR->setText(Q(session_.ed_NPAR));
  start_->ed_NMAX->setText(Q(session_.ed_NMAX));
  start_->ed_NBIF->setText(Q(session_.ed_NBIF));
  SetEditorText(start_->Memo_Equa, session_.Memo_Equa);
  for (int i = 0; i < 8; ++i) start_->status->Set(i, Q(session_.StartPanels[i]));
  const StartButtons& b = session_.Buttons;
  start_->tbb_Equa_Work->setEnabled(b.Work);
  start_->tbb_Equa_Read->setEnabled(b.Read);
  start_->tbb_Equa_Clear->setEnabled(b.Clear);
  start_->tbb_Equa_Save->setEnabled(b.Save);
  start_->tbb_Equa_Cmpl->setEnabled(b.Cmpl);
  start_->tbb_Equa_Del->setEnabled(b.Del);
}

void Workbench::WorkingToSession() {
  for (GridTable* g :
       {working_->StringGrid_Meth, working_->StringGrid_Modl, working_->StringGrid_Prob})
    g->CommitOpenEditor();
  working_->StringGrid_Meth->StoreTo(session_.Params.method);
  working_->StringGrid_Modl->StoreTo(session_.Params.model);
  working_->StringGrid_Prob->StoreTo(session_.Params.problem);
  for (int i = 1; i <= 30; ++i)
    if (working_->graph_field[i])
      session_.Params.graph.line[i] = S(working_->graph_field[i]->text());
}

void Workbench::SessionToWorking() {
  working_->StringGrid_Meth->LoadFrom(session_.Params.method);
  working_->StringGrid_Modl->LoadFrom(session_.Params.model);
  working_->StringGrid_Prob->LoadFrom(session_.Params.problem);
  for (int i = 1; i <= 30; ++i)
    if (working_->graph_field[i])
      working_->graph_field[i]->setText(Q(session_.Params.graph.line[i]));
  SetEditorText(working_->Memo_Work, session_.EquationsCopy);
  for (int i = 0; i < 8; ++i) working_->status->Set(i, Q(session_.WorkPanels[i]));
  working_->tbb_Calc_Run->setEnabled(session_.RunEnabled && !running_);
}

void Workbench::RefreshDiagrams(bool component, bool multiplicity) {
  if (component) working_->PaintBox1->repaint();
  if (multiplicity) working_->PaintBox2->repaint();
}

void Workbench::ClearReadouts() {
  working_->lQmod->clear();
  working_->lStepN->clear();
  working_->lIndex->clear();
  working_->lInacc->clear();
}

QWidget* Workbench::DialogParent() const {
  if (QWidget* m = QApplication::activeModalWidget()) return m;
  return working_->isVisible() ? static_cast<QWidget*>(working_) : static_cast<QWidget*>(start_);
}

bool Workbench::Guard(const std::function<void()>& action) {
  try {
    action();
    return true;
  } catch (const Error& e) {
    ShowError(e.what());
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
  return false;
}

std::optional<QString> Workbench::AskOpenFile(const QString& dir, const QString& name,
                                              const QString& filters) {
  QFileDialog dlg(DialogParent(), QString(), dir, filters);
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  dlg.setFileMode(QFileDialog::AnyFile);  // the chosen file need not exist
  if (!name.isEmpty()) dlg.selectFile(name);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
  return dlg.selectedFiles().first();
}

std::optional<QString> Workbench::AskSaveFile(const QString& dir, const QString& name,
                                              const QString& filters, bool confirm_overwrite) {
  QFileDialog dlg(DialogParent(), QString(), dir, filters);
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  dlg.setOption(QFileDialog::DontConfirmOverwrite, !confirm_overwrite);
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setDefaultSuffix("ish");
  dlg.selectFile(name);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
  return dlg.selectedFiles().first();
}

void Workbench::Help(const QString& file, int context) {
  const auto path = session_.ProjectDir / (S(file) + ".html");
  if (open_help) open_help(Q(path.string()), context);
}

// ---------------------------------------------------------------------------
// Host

void Workbench::ShowMessage(const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, "Branchline", Q(text), QMessageBox::Ok, DialogParent());
  box.exec();
}

void Workbench::ShowError(const std::string& text) {
  QMessageBox box(QMessageBox::Critical, "Error", Q(text), QMessageBox::Ok, DialogParent());
  box.exec();
}

void Workbench::ShowNotice(const std::string& text, bool place_at_run_position) {
  if (place_at_run_position) {
    const QPoint corner = working_->frameGeometry().topLeft();
    notice_->move(corner.x() + 417, corner.y() + 548);
  }
  notice_->ShowNotice(Q(text));
}

bool Workbench::Confirm(const std::string& question) {
  QMessageBox box(QMessageBox::Question, "Confirm", Q(question), QMessageBox::Yes | QMessageBox::No,
                  DialogParent());
  return box.exec() == QMessageBox::Yes;
}

std::optional<std::string> Workbench::InputBox(const std::string& caption,
                                               const std::string& prompt,
                                               const std::string& default_text) {
  QInputDialog dlg(DialogParent());
  dlg.setWindowTitle(Q(caption));
  dlg.setLabelText(Q(prompt));
  dlg.setTextValue(Q(default_text));
  if (dlg.exec() != QDialog::Accepted) return std::nullopt;
  return S(dlg.textValue());
}

void Workbench::ShowSyntaxReport(const std::string& text) { syntax_->ShowReport(Q(text)); }

void Workbench::ClearMultiplicityDiagram() {
  images_.ClearMultiplicity();
  RefreshDiagrams(false, true);
}

void Workbench::DrawComponentDiagram(const RunState& s) {
  images_.DrawComponent(s);
  RefreshDiagrams(true, false);
  // Let the window show the new picture; user input waits until the run ends.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Workbench::ExtendMultiplicityDiagram(const RunState& s) {
  images_.ExtendMultiplicity(s);
  RefreshDiagrams(false, true);
}

void Workbench::UpdateRunReadouts(const RunState& s) {
  const RunReadouts r = MakeRunReadouts(s);
  working_->lQmod->setText(Q(r.qmod));
  working_->lStepN->setText(Q(r.step));
  working_->lIndex->setText(Q(r.index));
  working_->lInacc->setText(Q(r.inacc));
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// ---------------------------------------------------------------------------
// Start window actions

void Workbench::ModelNameEntered() {
  StartToSession();
  ConfirmModelName(session_, *this);
  SessionToStart();
}

void Workbench::ModelPicked(int index) {
  if (index < 0 || index >= start_->cb_Equa->count()) return;
  StartToSession();
  const std::string entry = S(start_->cb_Equa->itemText(index));
  session_.cb_Equa_Text = entry;
  const SelectOutcome out = bl::SelectModel(session_, entry, *this);
  if (out.recreate_diagrams) images_ = DiagramImages();
  if (out.clear_diagrams) {
    images_.ClearComponent();
    images_.ClearMultiplicity();
  }
  if (out.clear_results) {
    working_->Memo_Tabl->clear();
    ClearReadouts();
  }
  SessionToStart();
  SessionToWorking();
  RefreshDiagrams(true, true);
}

void Workbench::Work() {
  StartToSession();
  const bool ok = Guard([this] {
    session_.NDIM = StrToInt(session_.ed_NDIM);
    session_.NPAR = StrToInt(session_.ed_NPAR);
    session_.NMAX = StrToInt(session_.ed_NMAX);
    session_.NBIF = StrToInt(session_.ed_NBIF);
  });
  if (!ok) return;
  AllocateRunArrays(run_, session_.NDIM, session_.NPAR, session_.NMAX, session_.NBIF);
  SessionToWorking();
  working_->show();
  working_->raise();
  working_->activateWindow();
}

void Workbench::ReadSourceFiles() {
  StartToSession();
  const QString dir = Q(session_.ProjectDir.string());
  auto chooser = [this, dir](const QString& filter) -> FileChooser {
    return [this, dir, filter]() -> std::optional<std::filesystem::path> {
      auto f = AskOpenFile(dir, QString(), filter);
      if (!f) return std::nullopt;
      return std::filesystem::path(S(*f));
    };
  };
  ReadSource(session_, *this, chooser("Equations (*.dpr)"), chooser("Dimens (*.ish)"));
  SessionToStart();
}

void Workbench::BeginTemplate() {
  StartToSession();
  std::vector<std::string> names;
  if (!Guard([&] { names = bl::BeginTemplate(session_); })) {
    SessionToStart();
    return;
  }
  QTableWidget* t = start_->StringGrid_ParNam;
  t->clear();
  t->setRowCount(static_cast<int>(names.size()) + 1);
  t->setItem(0, 0, new QTableWidgetItem("#"));
  t->setItem(0, 1, new QTableWidgetItem("Name"));
  t->item(0, 0)->setFlags(Qt::ItemIsEnabled);
  t->item(0, 1)->setFlags(Qt::ItemIsEnabled);
  for (int i = 0; i < static_cast<int>(names.size()); ++i) {
    auto* num = new QTableWidgetItem(QString::number(i + 1));
    num->setFlags(Qt::ItemIsEnabled);
    t->setItem(i + 1, 0, num);
    t->setItem(i + 1, 1, new QTableWidgetItem(Q(names[i])));
  }
  start_->Panel5_ParName->show();
  start_->Panel5_ParName->raise();
  start_->Button1_OK->setFocus();
}

void Workbench::AcceptTemplateNames() {
  StartToSession();
  QTableWidget* t = start_->StringGrid_ParNam;
  std::vector<std::string> names;
  for (int r = 1; r < t->rowCount(); ++r)
    names.push_back(t->item(r, 1) ? S(t->item(r, 1)->text()) : std::string());
  bl::AcceptTemplateNames(session_, names);
  start_->Panel5_ParName->hide();
  SessionToStart();
}

void Workbench::ClearEditor() {
  StartToSession();
  bl::ClearEditor(session_);
  SessionToStart();
}

void Workbench::AllClear() {
  StartToSession();
  bl::AllClear(session_);
  SessionToStart();
}

void Workbench::SaveSource() {
  StartToSession();
  bl::SaveSource(session_, *this);
  SessionToStart();
}

void Workbench::SaveDimensions() {
  StartToSession();
  auto f = AskSaveFile(Q(session_.ModelDir), "Dimens.ish", "Dimens*.ish (Dimens*.ish)", false);
  if (!f) return;
  Guard([&] { WriteDimensions(S(*f), DimensionTexts(session_)); });
}

void Workbench::Compile() {
  StartToSession();
  CompileModel(session_, *this);
  SessionToStart();
}

void Workbench::DeleteModel() {
  StartToSession();
  bl::DeleteModel(session_, *this);
  SessionToStart();
}

void Workbench::ShowCaret() {
  const QTextCursor c = start_->Memo_Equa->textCursor();
  session_.StartPanels[1] = CaretText(c.blockNumber(), c.positionInBlock());
  start_->status->Set(1, Q(session_.StartPanels[1]));
}

// ---------------------------------------------------------------------------
// Working window actions

void Workbench::ExitWorking() {
  working_->hide();
  start_->show();
  start_->raise();
  start_->activateWindow();
}

namespace {
const char* kAllFiles = ";;All  Files (*.*) (*)";
}

void Workbench::ReadParamFile(const QString& stem, int panel,
                              const std::function<void(const std::string&)>& read) {
  const QString name = stem + ".ish";
  const QString filter = QString("%1*.ish (%1*.ish)").arg(stem);
  auto f = AskOpenFile(Q(session_.ModelDir), name, filter + kAllFiles);
  if (!f) return;
  WorkingToSession();
  if (Guard([&] { read(S(*f)); }))
    session_.WorkPanels[panel] = PanelTextForChosenFile(S(*f), session_.ModelDir);
  SessionToWorking();
}

void Workbench::SaveParamFile(const QString& stem,
                              const std::function<void(const std::string&)>& write) {
  const QString filter = QString("%1*.ish (%1*.ish)").arg(stem);
  auto f = AskSaveFile(Q(session_.ModelDir), stem + ".ish", filter, true);
  if (!f) return;
  WorkingToSession();
  Guard([&] { write(S(*f)); });
}

void Workbench::ReadMethod() {
  ReadParamFile("Meth_Param", 2,
                [this](const std::string& p) { ReadMethodParams(session_.Params.method, p); });
}

void Workbench::SaveMethod() {
  SaveParamFile("Meth_Param",
                [this](const std::string& p) { WriteMethodParams(session_.Params.method, p); });
}

void Workbench::ReadModel() {
  ReadParamFile("Modl_Param", 3, [this](const std::string& p) {
    ReadModelParams(session_.Params.model, session_.NPAR, p);
  });
}

void Workbench::SaveModel() {
  SaveParamFile("Modl_Param", [this](const std::string& p) {
    WriteModelParams(session_.Params.model, session_.NPAR, p);
  });
}

void Workbench::ReadProblem() {
  ReadParamFile("Prob_Param", 4, [this](const std::string& p) {
    ReadProblemParams(session_.Params.problem, session_.NDIM, p);
  });
}

void Workbench::SaveProblem() {
  SaveParamFile("Prob_Param", [this](const std::string& p) {
    WriteProblemParams(session_.Params.problem, session_.NDIM, p);
  });
}

void Workbench::ReadGraph() {
  ReadParamFile("Grap_Param", 5,
                [this](const std::string& p) { ReadGraphParams(session_.Params.graph, p); });
}

void Workbench::SaveGraph() {
  SaveParamFile("Grap_Param",
                [this](const std::string& p) { WriteGraphParams(session_.Params.graph, p); });
}

void Workbench::Run() {
  if (running_) return;
  WorkingToSession();
  RunInputs in;
  in.model_name = session_.ModelName;
  in.model_dir = session_.ModelDir;
  in.sets = &session_.Params;
  running_ = true;
  working_->tbb_Calc_Run->setEnabled(false);
  RunCommand(run_, library_, *this, in);
  running_ = false;
  working_->tbb_Calc_Run->setEnabled(session_.RunEnabled);
}

void Workbench::ClearDiagrams() {
  images_.ClearComponent();
  images_.ClearMultiplicity();
  RefreshDiagrams(true, true);
  ClearReadouts();
}

void Workbench::ReadTable() {
  auto f = AskOpenFile(Q(session_.ModelDir), QString(),
                       QString("Results Files (*.rsl) (*.rsl)") + kAllFiles);
  if (!f) return;
  TableView view;
  if (!Guard([&] { view = ReadTableForViewer(S(*f), session_.ModelDir); })) return;
  working_->Memo_Tabl->setPlainText(Joined(view.lines));
  session_.WorkPanels[1] = view.panel_text;
  working_->status->Set(1, Q(view.panel_text));
}

void Workbench::ClearTable() { working_->Memo_Tabl->clear(); }

}  // namespace bl::ui
