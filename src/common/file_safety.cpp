/*
 * Checks what kind of file a path names and writes files by replacing them. A file to be read must
 * be absent or regular. A file to be written is created exclusively as path + ".new" and then
 * renamed over path. CreateReplacing renames at once and returns the open stream, while
 * WriteReplacing lets a callback fill the new file and renames it only after a successful close.
 * Both first remove any leftover at the new name, and they keep the failing call's errno through
 * their cleanup.
 */
#include "common/file_safety.h"

#include <cerrno>
#include <filesystem>

#include "common/error.h"
#include "common/messages.h"

namespace bl {

namespace fs = std::filesystem;

void CheckRegularFileToRead(const std::string& path) {
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (!fs::exists(st) || fs::is_regular_file(st)) return;
  throw Error(msg::NotARegularFile(path));
}

void CheckReplaceable(const std::string& path) {
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(path, ec);
  // symlink_status does not follow links, so a link is accepted as something the rename will
  // replace.
  if (!fs::exists(st) || fs::is_regular_file(st) || fs::is_symlink(st)) return;
  throw Error(msg::NotARegularFile(path));
}

std::string BesideName(const std::string& path) { return path + ".new"; }

bool ClearBeside(const std::string& path) {
  const std::string beside = BesideName(path);
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(beside, ec);
  if (!fs::exists(st)) return true;
  if (fs::is_directory(st)) {
    // A directory at the new name is refused with EISDIR and never removed.
    errno = EISDIR;
    return false;
  }
  if (std::remove(beside.c_str()) != 0) return false;
  return true;
}

bool RenameOver(const std::string& path) {
  const std::string beside = BesideName(path);
  if (std::rename(beside.c_str(), path.c_str()) == 0) return true;
  const int err = errno;
  // A failed rename leaves the new file behind; it is removed, and errno is restored because
  // remove may change it.
  std::remove(beside.c_str());
  errno = err;
  return false;
}

std::FILE* CreateReplacing(const std::string& path) {
  CheckReplaceable(path);
  if (!ClearBeside(path)) return nullptr;
  // "x": created exclusively, so nothing planted under the new name between
  // the removal and the open is followed.
  std::FILE* f = std::fopen(BesideName(path).c_str(), "wbx");
  if (!f) return nullptr;
  // The stream stays open on the renamed file, so whatever the caller writes becomes path's
  // content.
  if (!RenameOver(path)) {
    const int err = errno;
    std::fclose(f);
    errno = err;
    return nullptr;
  }
  return f;
}

bool WriteReplacing(const std::string& path, const std::function<bool(std::FILE*)>& write) {
  CheckReplaceable(path);
  if (!ClearBeside(path)) return false;
  const std::string beside = BesideName(path);
  std::FILE* f = std::fopen(beside.c_str(), "wbx");
  if (!f) return false;
  // errno is reset so that a write failure which sets no errno is seen as 0 and reported as EIO
  // below.
  errno = 0;
  bool ok = write(f);
  int err = errno;
  // A failed close counts only when the write had succeeded, so an earlier write error keeps its
  // own errno.
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    std::remove(beside.c_str());
    errno = err != 0 ? err : EIO;
    return false;
  }
  return RenameOver(path);
}

}  // namespace bl
