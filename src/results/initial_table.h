// The initial-approximation table fTABL.rsl (INAP = 1): a first line that is
// skipped, then for each node I = 1..N5 the value D[I] followed by
// V[I][1..NDIM], separated by any blanks, tabs and line ends, with "." as the
// decimal point. Numbers missing at the end read as 0; anything after the
// last number is ignored.
#pragma once

#include <string>

namespace bl {

struct RunState;

// Fills D[1..N5] and V[1..N5][1..NDIM] from the table at path (N5 and NDIM
// as set in s). Throws Error("File not found") when the file is missing and
// Error("Invalid numeric input") for a token that is not a number; values
// read before such a token stay in s. A table whose nodes D[1..N5] do not
// increase strictly is refused after reading, naming the file and the first
// node out of order.
void ReadInitialTable(RunState& s, const std::string& path);

}  // namespace bl
