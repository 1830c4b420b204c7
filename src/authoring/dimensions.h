// The model's four dimensions (Dimens.ish and the dimension fields) and the
// parameter names read back out of the model source.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "authoring/current_model.h"

namespace bl {

class Host;

// The four dimension texts in file order: NDIM, NPAR, NMAX, NBIF.
using DimensionTexts = std::array<std::string, 4>;

// A dimension's allowed values. The upper bounds keep every size and index
// the run computes from the dimensions (2 * NDIM * NDIM + 1 columns, 3 * NMAX
// + 4 rows) inside a 32-bit integer. A model may have no parameters of its
// own (NPAR = 0: QMOD is its only parameter).
struct DimensionRange {
  const char* name;
  int min;
  int max;
};
inline constexpr DimensionRange kDimensionRanges[4] = {
    {"NDIM", 1, 30000}, {"NPAR", 0, 1000000}, {"NMAX", 1, 100000000}, {"NBIF", 1, 100000000}};

// What the dimensions are needed for: a run (Work, a selection, the runner)
// needs at least one equation; the template is also written for NDIM = 0
// (its case statements are then empty).
enum class DimensionUse { kRun, kTemplate };

// Refuses the first dimension outside its range with Error("NDIM = -2 is
// outside its allowed range 1..30000"); `where`, when not empty, is added
// after the message (" in {where}").
void CheckDimensions(const Dimensions& d, const std::string& where = "",
                     DimensionUse use = DimensionUse::kRun);

// Converts the four texts in file order (Error("'{text}' is not a valid
// integer value") at the first that is not a whole number) and checks them.
Dimensions ConvertDimensionTexts(const DimensionTexts& texts,
                                 DimensionUse use = DimensionUse::kRun);

// The four values written as decimal numbers.
DimensionTexts TextsOf(const Dimensions& d);

// Reads a dimensions file: NDIM, NPAR, NMAX, NBIF in this order, one value
// per line (blanks and line ends before a value are skipped, the rest of its
// line is ignored, a missing value reads as 0), then checks them. Throws
// Error: the file error text, "Invalid numeric input", or a dimension
// outside its range (naming the file).
Dimensions ReadDimensionsFile(const std::filesystem::path& path);

// LoadDimensions of a path, as a selection and Read do it: a missing file
// gives the message "File  "{path}"  does not exist" and nullopt. A value
// that is not a whole number ends the reading with "Invalid numeric input"
// (naming the file and the line), shown through host.ShowError: the values
// read before it stay in effect, and the dimensions after it keep the values
// of the dimension fields (`fields`). The dimensions are then checked.
// Throws Error when no dimensions come of it: the file cannot be opened, a
// field needed does not convert, or a dimension lies outside its range.
std::optional<Dimensions> LoadDimensions(const std::filesystem::path& path,
                                         const DimensionTexts& fields, Host& host);

// Writes the four texts as they stand, one per line with CR LF, replacing the
// file. Throws Error with the file error text.
void WriteDimensions(const std::filesystem::path& path, const DimensionTexts& texts);

// The comma-separated parts of a line: one more part than there are commas;
// parts may be empty. Nothing is trimmed.
std::vector<std::string> SplitString(const std::string& line);

// Fills names[1..npar] from the lines of `source` after its first line that
// is exactly "var": ten names to a line, separated by commas, each part
// trimmed of blanks and control characters. names is resized to npar + 1
// entries first, keeping the existing texts. A name whose part is missing
// (no "var" line, a names line past the end of the text, a line with fewer
// parts than expected) keeps its previous text; parts beyond the expected
// ones are not read.
void Par_Nam_Save(const std::vector<std::string>& source, int npar,
                  std::vector<std::string>& names);

}  // namespace bl
