/*
 * Connects the start window's widgets to the model actions: choosing, reading, templating, saving,
 * compiling and deleting a model. The work itself is done by bl functions that take the current
 * model, the dimension field texts and the host. kept_source_ holds the editor text as last read
 * or saved, and comparing it with the editor tells whether there are unsaved edits;
 * source_encoding_ goes back with each save. Actions that would replace or drop a model (picking
 * another, compiling a library a run uses, deleting) first ask the working controller to stop its
 * run. Step summaries reach the status bar only when the host's steps kept some step quiet.
 */
#include "ui/start_controller.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextBlock>
#include <algorithm>

#include "authoring/catalogue.h"
#include "authoring/compile_pipeline.h"
#include "authoring/source_editor.h"
#include "authoring/template.h"
#include "common/error.h"
#include "common/messages.h"
#include "ui/qt_host.h"
#include "ui/shell_constants.h"
#include "ui/start_window.h"
#include "ui/working_controller.h"

namespace bl::ui {

StartController::StartController(StartWindow* window, QtHost& host, CurrentModel& model,
                                 WorkingController& working)
    : w_(window), host_(host), model_(model), working_(working) {
  // Every signal is wired once, here; the controller holds no other connection code.
  ConnectActions();
}

void StartController::ConnectActions() {
  StartWindow* w = w_;
  using C = StartController;
  connect(w, &StartWindow::modelNameEntered, this, &C::ModelNameEntered);
  // activated fires only on a user's pick, so refilling the list in ShowModelsList, or restoring
  // the name after a failed pick, does not select a model.
  connect(w->cb_Equa, QOverload<int>::of(&QComboBox::activated), this, &C::ModelPicked);
  connect(w, &StartWindow::caretMoved, this, &C::ShowCaret);
  connect(w->tbb_Equa_Work, &QToolButton::clicked, this, &C::Work);
  connect(w->tbb_Equa_Read, &QToolButton::clicked, this, &C::ReadSourceFiles);
  connect(w->pum_Temp1, &QAction::triggered, this, &C::BeginTemplate);
  connect(w->Button1_OK, &QPushButton::clicked, this, &C::AcceptTemplateNames);
  connect(w->tbb_Equa_Clear, &QToolButton::clicked, w->Memo_Equa, &QPlainTextEdit::clear);
  connect(w->pum_AllClear, &QAction::triggered, this, &C::AllClear);
  connect(w->tbb_Equa_Save, &QToolButton::clicked, this, &C::SaveSource);
  connect(w->pum_Dimensions, &QAction::triggered, this, &C::SaveDimensions);
  connect(w->tbb_Equa_Cmpl, &QToolButton::clicked, this, &C::Compile);
  connect(w->tbb_Equa_Del, &QToolButton::clicked, this, &C::DeleteModel);
  const std::pair<QToolButton*, HelpTopic> buttons[] = {{w->tbb_Main_Help, help::kStartMain},
                                                        {w->tbb_Equa_Help, help::kStartEquations}};
  // The init-capture copies each topic into its lambda; the array is local and would be gone when
  // a button is clicked.
  for (const auto& [button, topic] : buttons)
    connect(button, &QToolButton::clicked, this, [this, topic = topic] { host_.ShowHelp(topic); });
  connect(w->pum_HelpDelphi, &QAction::triggered, this,
          [this] { host_.ShowHelp(help::kLanguage); });
  connect(w->pum_HelpProblem, &QAction::triggered, this,
          [this] { host_.ShowHelp(help::kProblems); });
  connect(w->tbb_Main_Exit, &QToolButton::clicked, w, &QWidget::close);
  connect(w->tbb_Equa_Exit, &QToolButton::clicked, w, &QWidget::close);
  connect(w->pum_ShowSteps, &QAction::triggered, this, &C::ShowStepsAgain);
  // The "show steps" menu item is visible only while the host's steps are silenced, here and after
  // every summary.
  w->pum_ShowSteps->setVisible(host_.steps().silenced());
  // The mark of a line the compiler's report led to goes with the next edit.
  QPlainTextEdit* editor = w->Memo_Equa;
  // Any text change, including setPlainText from ShowEditorLines, removes the mark.
  connect(editor, &QPlainTextEdit::textChanged, this, [editor] {
    if (!editor->extraSelections().isEmpty()) editor->setExtraSelections({});
  });
  ConnectKeys();
}

void StartController::ConnectKeys() {
  // F1 picks the topic by tab: tab 0 gives the main topic, any other tab the equations topic.
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), w_);
  connect(help, &QShortcut::activated, this, [this] {
    host_.ShowHelp(w_->tabs->currentIndex() == 0 ? help::kStartMain : help::kStartEquations);
  });
  // A widget shortcut, so Ctrl+S acts only while the editor has focus, and only while the Save
  // button is enabled.
  auto* save =
      new QShortcut(QKeySequence::Save, w_->Memo_Equa, nullptr, nullptr, Qt::WidgetShortcut);
  connect(save, &QShortcut::activated, this, [this] {
    if (w_->tbb_Equa_Save->isEnabled()) SaveSource();
  });
}

// ---------------------------------------------------------------------------
// Widgets as the actions see them

DimensionTexts StartController::FieldTexts() const {
  // In the order NDIM, NPAR, NMAX, NBIF, the same order ShowDimensions fills.
  return {S(w_->ed_NDIM->text()), S(w_->ed_NPAR->text()), S(w_->ed_NMAX->text()),
          S(w_->ed_NBIF->text())};
}

void StartController::ShowDimensions(const Dimensions& d) {
  const DimensionTexts t = TextsOf(d);
  QLineEdit* fields[] = {w_->ed_NDIM, w_->ed_NPAR, w_->ed_NMAX, w_->ed_NBIF};
  for (int i = 0; i < 4; ++i) fields[i]->setText(Q(t[i]));
}

void StartController::ShowModelsList(const std::vector<std::string>& items) {
  QComboBox* cb = w_->cb_Equa;
  // The typed text is kept across clear(). No item is left selected, and the blocker keeps the
  // refill from being taken as a pick.
  const QSignalBlocker block(cb);
  const QString text = cb->currentText();
  cb->clear();
  for (const auto& m : items) cb->addItem(Q(m));
  cb->setCurrentIndex(-1);
  cb->setEditText(text);
}

std::vector<std::string> StartController::EditorLines() const {
  std::vector<std::string> out;
  const QString text = w_->Memo_Equa->toPlainText();
  // An empty editor gives no lines rather than one empty line; text ending in a newline gives a
  // last empty line ("a\n" gives "a" and "").
  if (text.isEmpty()) return out;
  for (const QString& l : text.split('\n')) out.push_back(S(l));
  return out;
}

void StartController::ShowEditorLines(const std::vector<std::string>& lines) {
  QStringList l;
  for (const auto& s : lines) l << Q(s);
  // The lines are joined with '\n', so EditorLines returns them again, except that a single empty
  // line comes back as none.
  w_->Memo_Equa->setPlainText(l.join('\n'));
}

// ---------------------------------------------------------------------------
// Actions

void StartController::LoadCatalogue() {
  // Nothing changes when LoadModelsList returns no list.
  if (const auto items = LoadModelsList(model_.ProjectDir, host_)) ShowModelsList(*items);
}

void StartController::ModelNameEntered() {
  // The Read button is enabled only once the name is confirmed.
  if (ConfirmModelName(model_, S(w_->cb_Equa->currentText()), host_))
    w_->tbb_Equa_Read->setEnabled(true);
}

void StartController::ModelPicked(int index) {
  QComboBox* cb = w_->cb_Equa;
  if (index < 0 || index >= cb->count()) return;
  // A run of the current model goes on only if the user keeps it; a failed
  // selection keeps the previous model. Either way the list shows its name again.
  std::optional<ModelSelection> sel;
  // KeepUnsavedWork is asked only after the run has been stopped or left, and the model is
  // selected only when both agree.
  if (working_.StopRunBeforeLeaving() && KeepUnsavedWork())
    sel = bl::SelectModel(model_, S(cb->itemText(index)), FieldTexts(), host_);
  if (!sel) {
    const QSignalBlocker block(cb);
    // When the name is not in the list, findText gives -1: no item is selected, but the edit text
    // still shows the name.
    cb->setCurrentIndex(cb->findText(Q(model_.ModelName)));
    cb->setEditText(Q(model_.ModelName));
    return;
  }
  ShowSelection(*sel);
}

void StartController::ShowSelection(ModelSelection& sel) {
  // model_ takes the selection before the working controller is shown it.
  model_ = sel.model;
  if (sel.dimensions_read) ShowDimensions(sel.model.dims);
  if (sel.source_present) {
    ShowEditorLines(sel.source);
    // Taken from the editor, not from sel.source, so it compares equal to toPlainText until the
    // user edits.
    kept_source_ = w_->Memo_Equa->toPlainText();
    source_encoding_ = sel.encoding;
    w_->status->Set(panel::kModelName, Q(model_.ModelName));
    for (QToolButton* b : {w_->tbb_Equa_Work, w_->tbb_Equa_Save, w_->tbb_Equa_Del})
      b->setEnabled(true);
  }
  w_->tbb_Equa_Read->setEnabled(true);
  working_.ShowSelection(sel);
}

// During a run too: the working window is shown with the run going on.
void StartController::Work() {
  try {
    // The dimensions are converted from the fields on each call; an invalid text shows the error,
    // and the working window is not opened.
    model_.dims = ConvertDimensionTexts(FieldTexts());
  } catch (const Error& e) {
    host_.ShowError(e.what());
    return;
  }
  working_.Open(model_.dims);
}

void StartController::ReadSourceFiles() {
  const std::string dir = model_.ProjectDir.string();
  // Each filter gets its own chooser, which opens in the project directory; dir is captured by
  // value.
  auto chooser = [this, dir](const QString& filter) -> FileChooser {
    return [this, dir, filter] { return host_.AskOpenFile(dir, QString(), filter); };
  };
  const SourceRead read =
      ReadSource(S(w_->cb_Equa->currentText()), host_, chooser("Equations (*.dpr)"),
                 chooser("Dimens (*.ish)"), FieldTexts());
  if (read.source) {
    ShowEditorLines(read.source->lines);
    kept_source_ = w_->Memo_Equa->toPlainText();
    source_encoding_ = read.source->encoding;
  }
  if (read.dims) {
    model_.dims = *read.dims;
    ShowDimensions(*read.dims);
  }
  if (read.completed) {
    w_->tbb_Equa_Save->setEnabled(true);
    w_->tbb_Equa_Del->setEnabled(true);
  }
}

void StartController::BeginTemplate() {
  TemplateRequest request;
  try {
    // On a conversion error nothing changes, and no template is pending.
    request = bl::BeginTemplate(FieldTexts());
  } catch (const Error& e) {
    host_.ShowError(e.what());
    return;
  }
  model_.dims = request.dims;
  // Once set, template_dims_ marks a template as pending until AcceptTemplateNames.
  template_dims_ = request.dims;
  QTableWidget* t = w_->StringGrid_ParNam;
  t->clear();
  // Row 0 holds the headings, followed by one row per default name: three names make four rows.
  t->setRowCount(static_cast<int>(request.default_names.size()) + 1);
  auto fixed = [t](int row, int col, const QString& text) {
    auto* item = new QTableWidgetItem(text);
    // Flags with only ItemIsEnabled make the numbers and headings neither selectable nor editable;
    // the name cells keep their default flags and can be edited.
    item->setFlags(Qt::ItemIsEnabled);
    t->setItem(row, col, item);
  };
  fixed(0, 0, "#");
  fixed(0, 1, "Name");
  for (int i = 0; i < static_cast<int>(request.default_names.size()); ++i) {
    fixed(i + 1, 0, QString::number(i + 1));
    t->setItem(i + 1, 1, new QTableWidgetItem(Q(request.default_names[i])));
  }
  w_->Panel5_ParName->show();
  w_->Panel5_ParName->raise();
  w_->Button1_OK->setFocus();
}

void StartController::AcceptTemplateNames() {
  // OK without a pending template does nothing.
  if (!template_dims_) return;
  QTableWidget* t = w_->StringGrid_ParNam;
  std::vector<std::string> names;
  for (int r = 1; r < t->rowCount(); ++r)
    names.push_back(t->item(r, 1) ? S(t->item(r, 1)->text()) : std::string());
  const TemplateText text = bl::AcceptTemplateNames(*template_dims_, names);
  model_.dims = *template_dims_;
  model_.ParamNames = text.names;
  ShowEditorLines(text.lines);
  w_->tbb_Equa_Save->setEnabled(true);
  w_->tbb_Equa_Del->setEnabled(true);
  w_->Panel5_ParName->hide();
  // Reset, so a second OK does nothing.
  template_dims_.reset();
}

void StartController::AllClear() {
  w_->Memo_Equa->clear();
  w_->cb_Equa->setEditText(QString());
  // Panels 0 to 5 are emptied; the start date and time in panels 6 and 7 stay.
  for (int i = 0; i <= panel::kLastClearable; ++i) w_->status->Set(i, QString());
}

bool StartController::SaveSource() {
  // Begun before the save, so kept_quiet counts only this action's steps.
  host_.steps().BeginAction();
  saved_summary_.clear();
  const QString text = w_->Memo_Equa->toPlainText();
  // The text is captured before the save. On failure kept_source_ is unchanged, and the edits
  // still count as unsaved.
  if (!bl::SaveSource(model_, SourceText{EditorLines(), source_encoding_}, host_)) return false;
  kept_source_ = text;
  w_->tbb_Equa_Cmpl->setEnabled(true);
  if (host_.steps().kept_quiet() == 0) return true;
  saved_summary_ = "Saved Special.dpr and the parameter names";
  ShowStepSummary(saved_summary_);
  return true;
}

bool StartController::KeepUnsavedWork() {
  std::vector<std::string> files = working_.UnsavedParameterFiles();
  // The editor counts as changed when its text differs from the last text read or saved.
  const bool source = w_->Memo_Equa->toPlainText() != kept_source_;
  if (source) files.push_back("Special.dpr");
  if (files.empty()) return true;
  std::string list;
  for (const std::string& f : files) list += (list.empty() ? "" : ", ") + f;
  switch (host_.AskSaveChanges(msg::SaveChangesTo(list))) {
    case Host::SaveChoice::kSave:
      // Parameter files are saved first, then the source only if it changed; the && stops at the
      // first failure and returns false, so the caller does not go on.
      return working_.SaveUnsavedParameterFiles() && (!source || SaveSource());
    case Host::SaveChoice::kDiscard:
      return true;
    case Host::SaveChoice::kCancel:
      break;
  }
  // Cancel gives false, so the caller keeps the current model.
  return false;
}

void StartController::ShowStepSummary(const QString& summary) {
  constexpr int kSummaryShownMs = 15000;
  w_->statusBar()->showMessage(summary, kSummaryShownMs);
  w_->pum_ShowSteps->setVisible(host_.steps().silenced());
}

void StartController::ShowStepsAgain() {
  // If the setting cannot be written, the error names Branchline.ini in the project directory.
  if (!host_.steps().SetSilenced(false))
    host_.ShowError(msg::CannotWrite((model_.ProjectDir / "Branchline.ini").string()));
  w_->pum_ShowSteps->setVisible(host_.steps().silenced());
}

void StartController::SaveDimensions() {
  const auto f =
      host_.AskSaveFile(model_.ModelDir, "Dimens.ish", "Dimens*.ish (Dimens*.ish)", false);
  if (!f) return;
  try {
    WriteDimensions(*f, FieldTexts());
  } catch (const Error& e) {
    host_.ShowError(e.what());
  }
}

void StartController::Compile() {
  // The library of a model whose run goes is not replaced unasked.
  if (working_.RunUses(ModelDirFor(model_.ProjectDir, model_.ModelName)) &&
      !working_.StopRunBeforeLeaving())
    return;
  host_.steps().BeginAction();
  // Cleared before the pipeline, which may call GoToSourcePlace, so it tells afterwards whether a
  // source place was shown.
  place_chosen_ = false;
  const CompileOutcome out = CompileModel(model_, FieldTexts(), host_);
  if (out.models_list) ShowModelsList(*out.models_list);
  if (place_chosen_) {
    // The editor takes the keys once the pipeline's windows are closed.
    w_->activateWindow();
    w_->Memo_Equa->setFocus(Qt::OtherFocusReason);
  }
  // A summary left by SaveSource is joined to this action's summary once, then cleared.
  const QString saved = saved_summary_;
  saved_summary_.clear();
  if (host_.steps().kept_quiet() == 0) return;
  QStringList parts;
  if (!saved.isEmpty()) parts << saved;
  if (out.compiler_ran) parts << "compiled";
  if (out.compiler_ran && !out.continued) parts << "not filed";
  if (out.models_list) parts << "catalogue updated";
  if (out.completed && !out.models_list) parts << "model files replaced";
  QString summary = parts.join("; ");
  // Only the first letter is raised: "compiled; not filed" shows as "Compiled; not filed".
  if (!summary.isEmpty()) summary[0] = summary[0].toUpper();
  ShowStepSummary(summary);
}

void StartController::DeleteModel() {
  if (!working_.StopRunBeforeLeaving()) return;
  if (const auto items = bl::DeleteModel(model_, host_)) ShowModelsList(*items);
}

void StartController::GoToSourcePlace(int line, int column) {
  QPlainTextEdit* e = w_->Memo_Equa;
  // line is 1-based. A line past the end goes to the last line.
  QTextBlock block = e->document()->findBlockByNumber(line - 1);
  if (!block.isValid()) block = e->document()->lastBlock();
  QTextCursor c(block);
  // column is 1-based and clamped to 0 through length-1; the block's length counts its separator,
  // so with "abc", column 10 moves 3 places, to just after the c.
  c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor,
                 std::clamp(column - 1, 0, block.length() - 1));
  e->setTextCursor(c);
  QTextEdit::ExtraSelection mark;
  mark.cursor = c;
  mark.format.setBackground(QColor(0xFF, 0xE0, 0x8A));
  mark.format.setProperty(QTextFormat::FullWidthSelection, true);
  e->setExtraSelections({mark});
  e->centerCursor();
  // Tab 1 holds the editor.
  w_->tabs->setCurrentIndex(1);
  e->setFocus(Qt::OtherFocusReason);
  place_chosen_ = true;
  ShowCaret();
}

void StartController::ShowCaret() {
  const QTextCursor c = w_->Memo_Equa->textCursor();
  // The block number and the position in the block are both 0-based.
  w_->status->Set(panel::kCaret, Q(CaretText(c.blockNumber(), c.positionInBlock())));
}

}  // namespace bl::ui
