// The start window's equation editor Memo_Equa: Save and Read, and the caret
// read-out. The editor's text is passed in and handed back; Clear and All
// Clear touch only widgets and live with the window.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "authoring/current_model.h"
#include "authoring/dimensions.h"
#include "params/text_file.h"

namespace bl {

class Host;

// The model source as the editor holds it: its lines and the encoding it was
// read in (and is written back in).
struct SourceText {
  std::vector<std::string> lines;
  TextEncoding encoding = TextEncoding::kUtf8;
};

// A file dialog as the editor actions see it: the chosen path, or nullopt
// when the user cancelled.
using FileChooser = std::function<std::optional<std::filesystem::path>()>;

// Save: writes the source to ProjectDir/Special.dpr (CR LF, in its
// encoding), shows "0_1) ...", reads the parameter names back into
// m.ParamNames (Par_Nam_Save with m.dims.NPAR), shows "Par_Nam_Save" and
// "0_2) ...". A file that cannot be written is shown through host.ShowError
// and ends Save before the messages. Returns true when the file was written
// (Cmpl is then to be enabled).
bool SaveSource(CurrentModel& m, const SourceText& source, Host& host);

// What Read loaded: each part only when it was read.
struct SourceRead {
  std::optional<SourceText> source;
  std::optional<Dimensions> dims;
  bool completed = false;  // Read ran to its end: Save and Del are to be enabled
};

// Read, with `list_text` the model list's text: refuses an empty text with
// "Set a  Model Name,  press "ENTER" and try once again". Otherwise asks
// choose_source for a file and reads Special.dpr from that file's folder
// (when it does not exist Read ends silently; a cancelled choice goes on),
// then asks choose_dimensions and reads Dimens.ish from that file's folder
// (LoadDimensions, with `fields` for the dimensions a broken file does not
// give). Errors are shown through host.ShowError and end Read; what was read
// before them is still returned.
SourceRead ReadSource(const std::string& list_text, Host& host, const FileChooser& choose_source,
                      const FileChooser& choose_dimensions, const DimensionTexts& fields);

// The caret read-out for a caret at line_index, column_index (both from 0,
// as the editor reports them): "line : column", both counted from 1.
std::string CaretText(int line_index, int column_index);

}  // namespace bl
