#include "authoring/source_editor.h"

#include "authoring/dimensions.h"
#include "common/error.h"
#include "common/host.h"
#include "common/messages.h"
#include "params/text_file.h"

namespace bl {

namespace fs = std::filesystem;

bool SaveSource(Session& s, Host& host) {
  try {
    WriteLines((s.ProjectDir / "Special.dpr").string(), s.Memo_Equa, s.SourceEncoding);
  } catch (const Error& e) {
    host.ShowError(e.what());
    return false;
  }
  host.ShowMessage(msg::kSourceSaved);
  Par_Nam_Save(s);
  host.ShowMessage(msg::kParNamSave);
  host.ShowMessage(msg::kNamesPreserved);
  s.Buttons.Cmpl = true;
  return true;
}

void ReadSource(Session& s, Host& host, const FileChooser& choose_source,
                const FileChooser& choose_dimensions) {
  if (s.cb_Equa_Text.empty()) {
    host.ShowMessage(msg::kSetModelNameRead);
    return;
  }
  try {
    if (const std::optional<fs::path> chosen = choose_source()) {
      const fs::path source = chosen->parent_path() / "Special.dpr";
      std::error_code ec;
      if (!fs::exists(source, ec)) return;
      TextEncoding enc = TextEncoding::kUtf8;
      s.Memo_Equa = ReadLines(source.string(), &enc);
      s.SourceEncoding = enc;
    }
    if (const std::optional<fs::path> chosen = choose_dimensions())
      LoadDimensions(s, chosen->parent_path() / "Dimens.ish", host);
  } catch (const Error& e) {
    host.ShowError(e.what());
    return;
  }
  s.Buttons.Save = true;
  s.Buttons.Del = true;
}

void ClearEditor(Session& s) { s.Memo_Equa.clear(); }

void AllClear(Session& s) {
  s.Memo_Equa.clear();
  s.cb_Equa_Text.clear();
  for (int i = 0; i <= 5; ++i) s.StartPanels[i].clear();
}

std::string CaretText(int line_index, int column_index) {
  return std::to_string(line_index + 1) + " : " + std::to_string(column_index + 1);
}

}  // namespace bl
