/*
 * Implements the shared test helpers: self-removing temporary directories, whole-file reads and
 * writes, and compiling a Pascal model source by running the shipped compilSpec.bat with sh in a
 * scratch directory. A finished Special.dll is installed by copying it to a ".new" name and
 * renaming it. InstallFixtureModel compiles each fixture name once per process into a static cache
 * and copies from it after that. RecordingHost appends every interaction to its log and pops
 * scripted answers from its queues.
 */
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "common/error.h"

namespace bl::test {

TempDir::TempDir() {
  std::random_device rd;
  // Names combine the process id with a random number; create_directory returns false for an
  // existing path, so up to 100 names are tried before throwing.
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path p = fs::temp_directory_path() /
                 ("bl-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    if (fs::create_directory(p)) {
      path_ = p;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary directory");
}

TempDir::~TempDir() {
  // The error code absorbs failures, so the destructor never throws even if removal fails.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

fs::path SourceDir() { return fs::path(BL_SOURCE_DIR); }

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

bool CompileModel(const fs::path& dir, const std::string& source, std::string* report) {
  TempDir work;
  fs::copy_file(SourceDir() / "BAT_DCU" / "compilSpec.bat", work.path() / "compilSpec.bat");
  WriteFile(work.path() / "Special.dpr", source);
  const std::string cmd = "cd '" + work.str() + "' && sh compilSpec.bat >/dev/null 2>&1";
  // The exit status is discarded; success is judged only by whether Special.dll exists afterwards.
  const int rc = std::system(cmd.c_str());
  (void)rc;
  // Syntax.txt is read before the existence check, so a failed compile still hands back the
  // compiler's report.
  if (report) *report = ReadFile(work.path() / "Syntax.txt");
  if (!fs::exists(work.path() / "Special.dll")) return false;
  fs::create_directories(dir);
  // Write then rename, as the compile pipeline does, so a library that a test
  // still has loaded is never rewritten in place.
  const fs::path tmp = dir / "Special.dll.new";
  fs::copy_file(work.path() / "Special.dll", tmp, fs::copy_options::overwrite_existing);
  fs::rename(tmp, dir / "Special.dll");
  return true;
}

fs::path PrepareExampleModel(const std::string& name, const fs::path& project) {
  const fs::path source = SourceDir() / "examples" / "project" / name;
  const fs::path dir = project / name;
  fs::create_directories(dir);
  // Only the .ish parameter and dimension files are copied; the source is compiled from the
  // example's Special.dpr instead.
  for (const auto& e : fs::directory_iterator(source)) {
    if (e.path().extension() == ".ish") {
      fs::copy_file(e.path(), dir / e.path().filename(), fs::copy_options::overwrite_existing);
    }
  }
  std::string report;
  EXPECT_TRUE(CompileModel(dir, ReadFile(source / "Special.dpr"), &report)) << report;
  return dir;
}

std::string FixtureModel(const std::string& name) {
  const fs::path p = SourceDir() / "tests" / "fixtures" / "models" / (name + ".dpr");
  if (!fs::exists(p)) throw std::runtime_error("no fixture model " + p.string());
  return ReadFile(p);
}

void InstallFixtureModel(const std::string& name, const fs::path& dir) {
  // Both are function statics, so compiled copies stay in one temporary directory until process
  // exit; a failed compile adds no entry and the next call retries it.
  static std::map<std::string, fs::path> cache;
  static TempDir cache_root;
  auto it = cache.find(name);
  if (it == cache.end()) {
    const fs::path cdir = cache_root.path() / name;
    std::string report;
    if (!CompileModel(cdir, FixtureModel(name), &report)) {
      ADD_FAILURE() << "fixture model " << name << " did not compile:\n" << report;
      return;
    }
    it = cache.emplace(name, cdir).first;
  }
  fs::create_directories(dir);
  const fs::path tmp = dir / "Special.dll.new";
  fs::copy_file(it->second / "Special.dll", tmp, fs::copy_options::overwrite_existing);
  fs::rename(tmp, dir / "Special.dll");
}

void RecordingHost::ShowMessage(const std::string& text) { log.push_back("message: " + text); }
void RecordingHost::ShowError(const std::string& text) { log.push_back("error: " + text); }
void RecordingHost::ShowNotice(const std::string& text, bool place_at_run_position) {
  log.push_back("notice: " + text);
  notice_placed.push_back(place_at_run_position);
}
bool RecordingHost::Confirm(const std::string& question) {
  log.push_back("confirm: " + question);
  // An empty queue answers true, so tests that script no answers go ahead.
  if (confirm_answers.empty()) return true;
  bool a = confirm_answers.front();
  confirm_answers.pop_front();
  return a;
}
std::optional<std::string> RecordingHost::InputBox(const std::string& caption,
                                                   const std::string& prompt,
                                                   const std::string& default_text) {
  log.push_back("input: " + caption + "|" + prompt + "|" + default_text);
  // An empty queue gives nullopt, meaning cancel; a queued nullopt also cancels.
  if (input_answers.empty()) return std::nullopt;
  auto a = input_answers.front();
  input_answers.pop_front();
  return a;
}
void RecordingHost::ShowSyntaxReport(const std::string& text) {
  // Only the report's length is logged; the text itself is not kept.
  log.push_back("syntax: " + std::to_string(text.size()) + " bytes");
}

std::string ErrorText(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.what();
  }
  return "(no error)";
}

bool Near(double a, double b, double tol) {
  // The tolerance is absolute below magnitude 1 and relative above it: Near(1000, 1000.5, 1e-3)
  // has scale 1000.5 and allows 1.0005, so it is true.
  const double scale = std::max({1.0, std::fabs(a), std::fabs(b)});
  return std::fabs(a - b) <= tol * scale;
}

}  // namespace bl::test
