// The model catalogue: ModelsList.txt in the project directory, one model
// name per line, each the name of the model's directory under the project
// directory. Listing, naming, selecting and deleting models.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "authoring/current_model.h"
#include "authoring/dimensions.h"
#include "params/parameter_sets.h"
#include "params/text_file.h"

namespace bl {

class Host;

// Whether name can be a model's directory: one plain directory name, not
// empty, without '/' or '\', not "." or "..". Every action that turns a model
// name into a path refuses other names before it touches a file, so no model
// path ever leaves the project directory.
bool IsPlainModelName(const std::string& name);

// The non-empty lines of ModelsList.txt in project_dir, in file order (a line
// is taken whole, blanks included). A file that cannot be read is shown
// through host.ShowError and gives nullopt.
std::optional<std::vector<std::string>> LoadModelsList(const std::filesystem::path& project_dir,
                                                       Host& host);

// Rewrites ModelsList.txt as its non-empty lines other than name, in their
// order, then name as the last line: a listed name moves to the end and is
// never listed twice. A missing catalogue counts as empty. Throws Error with
// the file error text.
void AppendModelToList(const std::filesystem::path& project_dir, const std::string& name);

// The naming protocol (Enter in the model list with `typed` in its text): an
// empty text gives "Set a  Model Name ..." and changes nothing; a text that
// is not a plain directory name is refused with a message; otherwise
// ModelName := the text as typed, "ModelName = {name}" is shown, followed by
// "Directory  "{name}"  already exists." when that directory exists, and the
// result is true (Read is to be enabled). ModelDir is not touched.
bool ConfirmModelName(CurrentModel& m, const std::string& typed, Host& host);

// A model made current by a selection, ready for the windows to show.
struct ModelSelection {
  CurrentModel model;               // name, directory, dimensions, parameter names
  bool dimensions_read = false;     // Dimens.ish was read (else the fields' texts stood in)
  bool source_present = false;      // Special.dpr was found and loaded
  std::vector<std::string> source;  // its lines, for both editors
  TextEncoding encoding = TextEncoding::kUtf8;  // the encoding it was read in
  ParameterSets params;                         // the four sets, filled from files or defaults
  ParameterSources sources;                     // the status-bar texts of the four sets
};

// Selects the catalogued model `entry`, starting from the current model, in
// this order: ModelName and ModelDir; the dimensions from ModelDir/Dimens.ish
// (a missing file gives its message, and the dimension fields' texts stand
// in; a value that does not read is shown, and the fields stand in for it and
// the dimensions after it); then, when ModelDir/Special.dpr exists, its
// lines, the parameter names read back from them and the four parameter
// sets; when it is missing, "File  "{path}"  does not exist". A parameter
// file that does not read does not end the selection: its error (naming the
// file and the line) is shown, its set holds the values read before the
// fault and the defaults after it. A name that is not a plain directory name
// is refused with a message; a selection without dimensions (none in the
// file or the fields, or one outside its range) or whose source cannot be
// read shows its error. Both give nullopt, and nothing of the current model
// has changed: a failed selection leaves the previous model current, whole.
std::optional<ModelSelection> SelectModel(const CurrentModel& current, const std::string& entry,
                                          const DimensionTexts& fields, Host& host);

// Removes dir with everything in it and returns whether dir itself was
// removed. Read-only permission bits are cleared before a file is deleted and
// a subdirectory is made writable before it is emptied; a file that cannot be
// deleted gives "Could NOT delete {path}" and the others are still tried. A
// symbolic link is removed as a link and never followed, so nothing outside
// dir is touched.
bool DeleteDirTree(const std::filesystem::path& dir, Host& host);

// The Del button: removes the model m.ModelName with its directory and its
// catalogue lines, after the confirmation "Do you want to delete the model
// "{name}"?". Nothing happens for an empty ModelName; a name that is not a
// plain directory name is refused with a message; a catalogue with exactly
// one model is refused with "The last model cannot be deleted from the list!".
// Returns the catalogue read anew when the deletion went through.
std::optional<std::vector<std::string>> DeleteModel(const CurrentModel& m, Host& host);

}  // namespace bl
