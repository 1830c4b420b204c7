// The compile pipeline: the saved model source goes to the external compiler
// in the project's BAT_DCU directory (compilSpec.bat), the compiler's report
// is shown, and on the user's Yes the model is filed in its own directory and
// in the catalogue. Every step reports itself in a numbered message.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "authoring/current_model.h"
#include "authoring/dimensions.h"

namespace bl {

class Host;

// Copies the file source into target_dir under its own name, replacing a file
// of that name: the copy is written beside it and then renamed over it, so a
// file that another part of the program has mapped (a loaded model library)
// is never rewritten in place. Returns true on success.
bool CopyFileTo(const std::filesystem::path& source, const std::filesystem::path& target_dir);

// What the compile pipeline did besides its messages.
struct CompileOutcome {
  bool completed = false;     // every step ran
  bool compiler_ran = false;  // steps 1 to 3 ran: the compiler was called and waited for
  bool continued = false;     // "Continue?" was answered Yes
  // The catalogue read anew after the model was added to it (step 6).
  std::optional<std::vector<std::string>> models_list;
};

// The Cmpl button. Works on ProjectDir/Special.dpr, m.ModelName and the four
// dimension field texts:
//  1. Special.dpr is copied to ProjectDir/BAT_DCU;
//  2-3. "sh compilSpec.bat" runs there and is waited for;
//  4. BAT_DCU/Syntax.txt is shown with host.ShowSyntaxReport (a missing
//     report gives "Cannot open file ..." through host.ShowError and stops);
//  5. "Continue?" (only Yes goes on);
//  6-7. m.ModelDir := ProjectDir/ModelName; the directory is created and the
//     model appended to the catalogue (and the list read anew) when it did
//     not exist;
//  8-10. Special.dpr and Special.dll are copied there and removed from BAT_DCU;
//  11. ModelDir/Dimens.ish is written from the four field texts.
// A failed copy gives "Copy Failed" and stops; what was done stays done. A
// ModelName that is not a plain directory name is refused with a message
// before any file is touched.
CompileOutcome CompileModel(CurrentModel& m, const DimensionTexts& fields, Host& host);

}  // namespace bl
