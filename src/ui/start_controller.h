// The start window's controller: carries out the window's actions (naming,
// selecting, reading, saving, compiling and deleting models, the template
// and its names table, the editor commands, Work, Help, Exit). The widgets
// own what they show (the model list, the dimension fields, the editor, the
// buttons, the status bar); the current model is the workbench's record.
#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "authoring/current_model.h"
#include "authoring/dimensions.h"
#include "params/text_file.h"

namespace bl {
struct ModelSelection;
}

namespace bl::ui {

class QtHost;
class StartWindow;
class WorkingController;

class StartController : public QObject {
  Q_OBJECT
 public:
  StartController(StartWindow* window, QtHost& host, CurrentModel& model,
                  WorkingController& working);

  // Start-up: the model list from the catalogue (an unreadable catalogue is
  // reported and leaves the list empty).
  void LoadCatalogue();

  // --- The user asked for something ---
  void ModelNameEntered();
  void ModelPicked(int index);
  void Work();
  void ReadSourceFiles();
  void BeginTemplate();
  void AcceptTemplateNames();
  void AllClear();
  // Save of the editor's text; true when the file was written.
  bool SaveSource();
  void SaveDimensions();
  void Compile();
  void DeleteModel();
  void ShowCaret();
  // A place the compiler's report names: the editor's caret goes to line
  // and column (from 1), that line is marked and the editor has the focus.
  void GoToSourcePlace(int line, int column);
  // The silenced step boxes of Save and Cmpl are shown again.
  void ShowStepsAgain();
  // Before the current model's work is left (the program ends, a model is
  // picked): when parameter sets of the working window or the editor's
  // source hold edits that are not saved, asks "Save changes to ...?",
  // naming them, with Save, Discard and Cancel. Save writes them (false when
  // one cannot be written), Discard leaves them; false for Cancel.
  bool KeepUnsavedWork();

 private:
  void ConnectActions();
  // F1 (help of the tab shown) and Ctrl+S in the editor (Save).
  void ConnectKeys();
  // After Save or Cmpl whose steps were silenced: one summary in the status
  // bar; the Save menu offers the boxes back while they are silenced.
  void ShowStepSummary(const QString& summary);
  void ShowSelection(ModelSelection& selection);
  DimensionTexts FieldTexts() const;
  void ShowDimensions(const Dimensions& d);
  void ShowModelsList(const std::vector<std::string>& items);
  std::vector<std::string> EditorLines() const;
  void ShowEditorLines(const std::vector<std::string>& lines);

  StartWindow* w_;
  QtHost& host_;
  CurrentModel& model_;
  WorkingController& working_;
  TextEncoding source_encoding_ = TextEncoding::kUtf8;  // the editor's text was read in it
  QString kept_source_;                      // the editor's text as its last load or Save left it
  std::optional<Dimensions> template_dims_;  // the dimensions the names table was opened for
  bool place_chosen_ = false;  // the compiler's report led to a place during this Cmpl
  QString saved_summary_;      // what the last silenced Save did, for the Cmpl that follows it
};

}  // namespace bl::ui
