// Reading a text file (normally a result table) for the table viewer.
#pragma once

#include <string>
#include <vector>

namespace bl {

struct TableView {
  std::vector<std::string> lines;  // the file's lines, decoded to UTF-8
  std::string panel_text;          // what the status panel shows for the file
};

// Reads the file's lines (UTF-8 when the file is valid UTF-8, otherwise
// Windows-1251; LF or CR LF line ends). The panel text is path without its
// first (length of model_dir + 1) characters: the name relative to the model
// directory for a file inside it, a cut path otherwise; empty when the path
// is shorter. Throws Error("Cannot open file \"<path>\". <reason>") when the
// file cannot be opened or read.
TableView ReadTableForViewer(const std::string& path, const std::string& model_dir);

}  // namespace bl
