// Helpers shared by the tests: temporary directories, compiling Object Pascal
// models with the shipped compiler script, a host that records what it shows
// and answers from a script, and one relative comparison.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/host.h"

namespace bl::test {

namespace fs = std::filesystem;

// A fresh directory under the system's temporary directory, removed on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

 private:
  fs::path path_;
};

// The repository's directory.
fs::path SourceDir();
// Writes a text file (bytes as given).
void WriteFile(const fs::path& path, const std::string& text);
// Reads a file's bytes.
std::string ReadFile(const fs::path& path);

// Compiles `source` (an Object Pascal library) into dir/Special.dll with the
// shipped BAT_DCU/compilSpec.bat. Returns true when the library exists
// afterwards; *report receives Syntax.txt.
bool CompileModel(const fs::path& dir, const std::string& source, std::string* report = nullptr);
// Prepares the bundled example model `name` (examples/project/<name>) in
// project/<name>: its parameter and dimension files copied, its source
// compiled. Returns the model directory; fails the test when the compile fails.
fs::path PrepareExampleModel(const std::string& name, const fs::path& project);
// The text of a model fixture tests/fixtures/models/<name>.dpr.
std::string FixtureModel(const std::string& name);
// Compiles a fixture model into dir (once per process and name: a cached copy
// of the library is copied in). Fails the test when compilation fails.
void InstallFixtureModel(const std::string& name, const fs::path& dir);

// Host that records every interaction as "kind: text" and answers questions
// and input boxes from queues (defaults: Confirm -> true, InputBox -> cancel).
class RecordingHost : public Host {
 public:
  void ShowMessage(const std::string& text) override;
  void ShowError(const std::string& text) override;
  void ShowNotice(const std::string& text, bool place_at_run_position) override;
  bool Confirm(const std::string& question) override;
  std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                      const std::string& default_text) override;
  void ShowSyntaxReport(const std::string& text) override;

  std::vector<std::string> log;      // "message: ...", "error: ...", "notice: ...", ...
  std::deque<bool> confirm_answers;  // answers for Confirm, front first
  std::deque<std::optional<std::string>> input_answers;
  std::vector<bool> notice_placed;  // place_at_run_position of each notice
};

// The text of the bl::Error that f throws, or "(no error)".
std::string ErrorText(const std::function<void()>& f);

// |a - b| <= tol * max(1, |a|, |b|)
bool Near(double a, double b, double tol);

}  // namespace bl::test
