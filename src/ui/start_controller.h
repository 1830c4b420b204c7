// The start window's controller: carries out the window's actions (naming,
// selecting, reading, saving, compiling and deleting models, the template
// and its names table, the editor commands, Work, Help, Exit). The widgets
// own what they show (the model list, the dimension fields, the editor, the
// buttons, the status bar); the current model is the workbench's record.
#pragma once

#include <QObject>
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
  void SaveSource();
  void SaveDimensions();
  void Compile();
  void DeleteModel();
  void ShowCaret();

 private:
  void ConnectActions();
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
  std::optional<Dimensions> template_dims_;  // the dimensions the names table was opened for
};

}  // namespace bl::ui
