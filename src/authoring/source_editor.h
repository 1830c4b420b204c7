// The start window's equation editor Memo_Equa: Read, Save, Clear, All Clear
// and the caret read-out.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "authoring/session.h"

namespace bl {

class Host;

// A file dialog as the editor actions see it: the chosen path, or nullopt
// when the user cancelled.
using FileChooser = std::function<std::optional<std::filesystem::path>()>;

// Save: writes Memo_Equa to ProjectDir/Special.dpr (CR LF, in the encoding
// the source was read in), shows "0_1) ...", reads the parameter names back
// (Par_Nam_Save), shows "Par_Nam_Save" and "0_2) ...", and enables Cmpl. A
// file that cannot be written is shown through host.ShowError and ends Save
// before the messages. Returns true when the file was written.
bool SaveSource(Session& s, Host& host);

// Read: refuses an empty model-list text with "Set a  Model Name,  press
// "ENTER" and try once again". Otherwise asks choose_source for a file and
// loads Special.dpr from that file's folder into Memo_Equa (when it does not
// exist Read ends silently; a cancelled choice goes on), then asks
// choose_dimensions and loads Dimens.ish from that file's folder, and enables
// Save and Del. Errors are shown through host.ShowError and end Read.
void ReadSource(Session& s, Host& host, const FileChooser& choose_source,
                const FileChooser& choose_dimensions);

// Clear: empties Memo_Equa.
void ClearEditor(Session& s);
// All Clear: empties Memo_Equa, the model list's text and panels 0..5 of the
// start window's status bar; ModelName, ModelDir and the fields stay.
void AllClear(Session& s);

// The caret read-out for a caret at line_index, column_index (both from 0,
// as the editor reports them): "line : column", both counted from 1.
std::string CaretText(int line_index, int column_index);

}  // namespace bl
