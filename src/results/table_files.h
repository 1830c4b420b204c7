// The files a run keeps open and writes record by record (the result tables
// and the CSV files beside them): every record is flushed when written, and
// every failure is the file error text naming the file.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace bl {

// Writes the text and flushes the file; throws Error naming path on failure.
void WriteFlushed(std::FILE* f, const std::string& text, const std::string& path);

// Closes every open file of files[0..n) and sets it to nullptr. Returns the
// error text of the first close that failed, naming its path, or "".
std::string CloseFiles(std::FILE** files, const std::string* paths, std::size_t n);

// Closes every open file of files[0..n) without reporting errors.
void CloseFilesQuietly(std::FILE** files, std::size_t n);

}  // namespace bl
