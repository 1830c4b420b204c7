// The model's four dimensions (Dimens.ish and the dimension fields) and the
// parameter names read back out of the model source.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "authoring/session.h"

namespace bl {

class Host;

// The four dimension field texts in file order: NDIM, NPAR, NMAX, NBIF.
std::array<std::string, 4> DimensionTexts(const Session& s);

// Reads a dimensions file into NDIM, NPAR, NMAX, NBIF in this order, one value
// per line (blanks and line ends before a value are skipped, the rest of its
// line is ignored, a missing value reads as 0); each field shows its value
// written anew as soon as it is read. A missing file gives the message
// "File  "{path}"  does not exist" and changes nothing. Throws Error
// ("Invalid numeric input" or the file error text); values read before stay.
void LoadDimensions(Session& s, const std::filesystem::path& path, Host& host);

// Writes the four texts as they stand, one per line with CR LF, replacing the
// file. Throws Error with the file error text.
void WriteDimensions(const std::filesystem::path& path, const std::array<std::string, 4>& texts);

// The comma-separated parts of a line: one more part than there are commas;
// parts may be empty. Nothing is trimmed.
std::vector<std::string> SplitString(const std::string& line);

// Fills ParamNames[1..NPAR] from the lines after the first line of Memo_Equa
// that is exactly "var": ten names to a line, separated by commas, each part
// trimmed of blanks and control characters. ParamNames is resized to NPAR + 1
// entries first, keeping the existing texts. A name whose part is missing
// (no "var" line, a names line past the end of the text, a line with fewer
// parts than expected) keeps its previous text; parts beyond the expected
// ones are not read.
void Par_Nam_Save(Session& s);

}  // namespace bl
