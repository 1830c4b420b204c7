// The compiler's report as a list of places in the model source: a line of
// the form "FILE(LINE,COL) Kind: text" (the column may be missing) names a
// place in FILE, and those of kind Error or Fatal are errors.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bl {

struct SourcePlace {
  std::string file;    // as the report writes it (a bare name, or a path)
  int line = 0;        // from 1
  int column = 1;      // from 1; 1 when the report gives none
  bool error = false;  // an Error or Fatal line, not a Warning, Note or Hint
};

// The place a report line names, or nullopt when the line names none.
std::optional<SourcePlace> ParseReportLine(const std::string& line);

// Whether the place lies in the model source Special.dpr (whatever folder the
// report names), so that its line and column are the editor's.
bool InModelSource(const SourcePlace& place);

// The index of the first line of `lines` that names an error in the model
// source, or -1.
int FirstSourceError(const std::vector<std::string>& lines);

}  // namespace bl
