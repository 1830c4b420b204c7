/*
 * Carries out the editor's Save and Read on the project's files and reports each step through
 * Host. SaveSource writes the project's Special.dpr and then reads the parameter names back from
 * the saved lines. ReadSource loads the source and the dimensions from folders the user picks,
 * each of them optional.
 */
#include "authoring/source_editor.h"

#include "authoring/dimensions.h"
#include "common/error.h"
#include "common/host.h"
#include "common/messages.h"

namespace bl {

namespace fs = std::filesystem;

bool SaveSource(CurrentModel& m, const SourceText& source, Host& host) {
  try {
    WriteLines((m.ProjectDir / "Special.dpr").string(), source.lines, source.encoding);
  } catch (const Error& e) {
    host.ShowError(e.what());
    return false;
  }
  host.ShowStep(msg::kSourceSaved);
  // This runs only after the write succeeded, so the names always come from text that reached the
  // file.
  Par_Nam_Save(source.lines, m.dims.NPAR, m.ParamNames);
  host.ShowStep(msg::kParNamSave);
  host.ShowStep(msg::kNamesPreserved);
  return true;
}

SourceRead ReadSource(const std::string& list_text, Host& host, const FileChooser& choose_source,
                      const FileChooser& choose_dimensions, const DimensionTexts& fields) {
  SourceRead out;
  if (list_text.empty()) {
    host.ShowMessage(msg::kSetModelNameRead);
    return out;
  }
  try {
    if (const std::optional<fs::path> chosen = choose_source()) {
      // Only the chosen file's folder counts: picking any file there reads the Special.dpr beside
      // it.
      const fs::path source = chosen->parent_path() / "Special.dpr";
      std::error_code ec;
      if (!fs::exists(source, ec)) return out;
      SourceText text;
      text.lines = ReadLines(source.string(), &text.encoding);
      out.source = std::move(text);
    }
    if (const std::optional<fs::path> chosen = choose_dimensions())
      out.dims = LoadDimensions(chosen->parent_path() / "Dimens.ish", fields, host);
  } catch (const Error& e) {
    host.ShowError(e.what());
    return out;
  }
  out.completed = true;
  return out;
}

std::string CaretText(int line_index, int column_index) {
  // Example: line_index 0 and column_index 4 give "1 : 5".
  return std::to_string(line_index + 1) + " : " + std::to_string(column_index + 1);
}

}  // namespace bl
