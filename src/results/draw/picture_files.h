// Writing picture files (PNG images, SVG drawings) as every result file is
// written: a new file beside the old, renamed over it once complete, so a
// link in the model directory is replaced, never followed out of it.
#pragma once

#include <functional>
#include <string>

class QIODevice;
class QImage;

namespace bl {

// Writes path through write, which paints or encodes the whole picture onto
// the device it is given. Throws Error("Not a regular file: PATH") when
// something other than a file or a link lies at path (a FIFO, a device, a
// directory), and the file error naming path when the file cannot be
// written; path is then left as it was.
void SavePictureFile(const std::string& path, const std::function<bool(QIODevice&)>& write);

// The image as a PNG file at path, written as SavePictureFile writes.
void SavePng(const QImage& image, const std::string& path);

}  // namespace bl
