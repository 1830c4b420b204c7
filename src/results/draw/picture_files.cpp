/*
 * Writes a picture through WriteReplacing. The FILE* it supplies is wrapped in a QFile that does
 * not close the handle, so the write function sees a plain QIODevice. Success needs the write
 * function, QFile and the stdio stream all free of errors; otherwise Error is thrown with errno's
 * text.
 */
#include "results/draw/picture_files.h"

#include <QFile>
#include <QImage>
#include <cerrno>

#include "common/error.h"
#include "common/file_safety.h"
#include "params/text_file.h"

namespace bl {

void SavePictureFile(const std::string& path, const std::function<bool(QIODevice&)>& write) {
  const bool ok = WriteReplacing(path, [&](std::FILE* f) {
    QFile file;
    if (!file.open(f, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) return false;
    const bool written = write(file);
    file.close();  // flushes into f
    return written && file.error() == QFileDevice::NoError && std::ferror(f) == 0;
  });
  if (!ok) throw Error(FileErrorText(errno, true, path));
}

void SavePng(const QImage& image, const std::string& path) {
  SavePictureFile(path, [&](QIODevice& file) { return image.save(&file, "PNG"); });
}

}  // namespace bl
