// SHA-256 of a file, so that a kept run names the exact model library it
// ran with.
#pragma once

#include <string>

namespace bl {

// The hash of the bytes as 64 lower-case hexadecimal digits.
std::string Sha256Hex(const std::string& bytes);
// The hash of a file's content; throws Error with the file error text when
// it cannot be read.
std::string FileSha256Hex(const std::string& path);

}  // namespace bl
