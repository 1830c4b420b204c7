// Opening files safely: what a run or a window reads must be a regular file
// (a FIFO or a device would block the open or the read for ever), and what
// it writes is created beside the old file and renamed over it, so a link in
// its place is replaced, never followed to a file elsewhere.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace bl {

// Throws Error("Not a regular file: PATH") when path names something that
// exists and is not a regular file (a link is followed). An absent path
// passes: opening it reports it as missing.
void CheckRegularFileToRead(const std::string& path);

// Throws Error("Not a regular file: PATH") when path names something other
// than a regular file or a link (a FIFO, a device, a directory): a file
// written there would not replace it.
void CheckReplaceable(const std::string& path);

// Creates a new, empty file beside path (path + ".new", created exclusively)
// and renames it over path right away, so the file returned for writing is
// path's new content while whatever path named before (a regular file, a
// symbolic or hard link) is left as it was. Returns nullptr with errno set
// when the file cannot be created or renamed; CheckReplaceable comes first.
std::FILE* CreateReplacing(const std::string& path);

// The name of the new file that CreateReplacing writes before the rename;
// callers that write through another library write to it and then call
// RenameOver.
std::string BesideName(const std::string& path);
// Removes what lies at BesideName(path) (a leftover, or a link planted
// there: the link itself, never its target). Returns false with errno set
// when something there cannot be removed.
bool ClearBeside(const std::string& path);
// Renames BesideName(path) over path; false with errno set on failure (the
// new file is then removed).
bool RenameOver(const std::string& path);

// Writes a whole file at once: write is given the new file beside path
// (created exclusively, open for writing) and writes all of its content;
// once it has succeeded and the file is closed, the new file is renamed over
// path. A link in path's place is replaced, never followed, and a failed
// write leaves path as it was. Throws Error("Not a regular file: PATH") as
// CheckReplaceable does; false with errno set (EIO when write gave no
// reason) when the new file cannot be created, written or renamed.
bool WriteReplacing(const std::string& path, const std::function<bool(std::FILE*)>& write);

}  // namespace bl
