/*
 * Writes and closes the files a run keeps open: each record is written and flushed at once, and
 * closing reports only the first failure.
 */
#include "results/table_files.h"

#include <cerrno>

#include "common/error.h"
#include "params/text_file.h"

namespace bl {

void WriteFlushed(std::FILE* f, const std::string& text, const std::string& path) {
  // Cleared first so a failure that sets no errno is reported as EIO rather than with a stale
  // code.
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fflush(f) != 0)
    throw Error(FileErrorText(errno == 0 ? EIO : errno, true, path));
}

std::string CloseFiles(std::FILE** files, const std::string* paths, std::size_t n) {
  std::string first;
  for (std::size_t k = 0; k < n; ++k) {
    if (!files[k]) continue;
    if (std::fclose(files[k]) != 0 && first.empty())
      first = FileErrorText(errno == 0 ? EIO : errno, true, paths[k]);
    files[k] = nullptr;
  }
  return first;
}

void CloseFilesQuietly(std::FILE** files, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) {
    if (files[k]) std::fclose(files[k]);
    files[k] = nullptr;
  }
}

}  // namespace bl
