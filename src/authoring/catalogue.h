// The model catalogue: ModelsList.txt in the project directory, one model
// name per line, each the name of the model's directory under the project
// directory. Listing, naming, selecting and deleting models.
#pragma once

#include <filesystem>
#include <string>

#include "authoring/session.h"

namespace bl {

class Host;

// Whether name can be a model's directory: one plain directory name, not
// empty, without '/' or '\', not "." or "..". Every action that turns a model
// name into a path refuses other names before it touches a file, so no model
// path ever leaves the project directory.
bool IsPlainModelName(const std::string& name);

// Fills cb_Equa_Items with the non-empty lines of ModelsList.txt, in file
// order (a line is taken whole, blanks included). The edit text stays. A file
// that cannot be read is shown through host.ShowError and leaves the list
// unchanged; the result tells whether the list was read.
bool LoadModelsList(Session& s, Host& host);

// Rewrites ModelsList.txt as its non-empty lines other than ModelName, in
// their order, then ModelName as the last line: a listed name moves to the
// end and is never listed twice. A missing catalogue counts as empty. Throws
// Error with the file error text.
void AppendModelToList(const Session& s);

// The naming protocol (Enter in the model list): an empty text gives "Set a
// Model Name ..." and changes nothing; a text that is not a plain directory
// name is refused with a message; otherwise ModelName := the text as typed,
// "ModelName = {name}" is shown, followed by "Directory  "{name}"  already
// exists." when that directory exists, and Read is enabled. ModelDir is not
// touched.
void ConfirmModelName(Session& s, Host& host);

// What SelectModel did, for the windows to mirror on what they own.
struct SelectOutcome {
  bool refused = false;            // the entry is not a plain name; nothing changed
  bool recreate_diagrams = false;  // both diagram pictures are to be recreated blank
  bool source_missing = false;     // Special.dpr missing: the source steps were skipped
  bool clear_diagrams = false;     // the parameter tables were loaded: clear both diagrams
  bool clear_results = false;      // empty the table viewer and the four run read-outs
  bool completed = false;          // every step ran (Read is enabled)
  std::string error;               // the error shown when a step failed, otherwise empty
};

// Makes a catalogued model current, in this order: ModelName and ModelDir;
// the dimensions from ModelDir/Dimens.ish (a missing file only gives its
// message); the diagram pictures; then, when ModelDir/Special.dpr exists, the
// source into both editors, the method, model (names read back from the
// source), problem and graph tables with their status-bar panels 2..5, the
// result views, panel 0 of both status bars, and Work, Save, Del and Run;
// when it is missing, "File  "{path}"  does not exist" and the working
// window's editor emptied. Read is enabled last. An Error in any step is
// shown through host.ShowError and ends the selection there.
SelectOutcome SelectModel(Session& s, const std::string& entry, Host& host);

// Removes dir with everything in it and returns whether dir itself was
// removed. Read-only permission bits are cleared before a file is deleted and
// a subdirectory is made writable before it is emptied; a file that cannot be
// deleted gives "Could NOT delete {path}" and the others are still tried. A
// symbolic link is removed as a link and never followed, so nothing outside
// dir is touched.
bool DeleteDirTree(const std::filesystem::path& dir, Host& host);

// The Del button: removes the model ModelName with its directory and its
// catalogue lines, after the confirmation "Do you want to delete the model
// "{name}"?". Nothing happens for an empty ModelName; a name that is not a
// plain directory name is refused with a message; a catalogue with exactly
// one model is refused with "The last model cannot be deleted from the list!".
// Returns true when the deletion went through (the catalogue rewritten).
bool DeleteModel(Session& s, Host& host);

}  // namespace bl
