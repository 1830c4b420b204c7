#include "authoring/compile_pipeline.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "authoring/catalogue.h"
#include "authoring/dimensions.h"
#include "authoring/process.h"
#include "common/error.h"
#include "common/host.h"
#include "common/messages.h"
#include "params/text_file.h"

namespace bl {

namespace fs = std::filesystem;

bool CopyFileTo(const fs::path& source, const fs::path& target_dir) {
  std::error_code ec;
  if (!fs::is_regular_file(source, ec) || !fs::is_directory(target_dir, ec)) return false;
  const fs::path target = target_dir / source.filename();
  fs::path staged = target;
  staged += ".new";
  if (!fs::copy_file(source, staged, fs::copy_options::overwrite_existing, ec) || ec) {
    fs::remove(staged, ec);
    return false;
  }
  fs::rename(staged, target, ec);
  if (ec) {
    fs::remove(staged, ec);
    return false;
  }
  return true;
}

namespace {

// Reads the compiler's report into *text. A report that cannot be opened is
// shown as "Cannot open file ..." and gives false.
bool ReadReport(const fs::path& path, std::string* text, Host& host) {
  std::FILE* f = std::fopen(path.string().c_str(), "rb");
  if (!f) {
    host.ShowError(msg::CannotOpenFile(path.string(), std::strerror(errno)));
    return false;
  }
  std::string data;
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
  std::fclose(f);
  *text = IsValidUtf8(data) ? data : Cp1251ToUtf8(data);
  return true;
}

}  // namespace

namespace {

// Steps 1 to 5: the hand-over, the compiler, its report and "Continue?".
bool CompileAndAsk(const fs::path& project_dir, CompileOutcome& out, Host& host) {
  const fs::path compile_dir = project_dir / "BAT_DCU";
  if (!CopyFileTo(project_dir / "Special.dpr", compile_dir)) {
    host.ShowMessage(msg::kCopyFailed);
    return false;
  }
  host.ShowStep(msg::kCompileCopied);
  host.ShowStep(msg::CompileCurDir(compile_dir.string()));

  // The script's exit status is not used: the report and the library say
  // how the compilation went.
  process::RunAndWait({"sh", "compilSpec.bat"}, compile_dir);
  out.compiler_ran = true;
  host.ShowStep(msg::kCompilingFinished);

  std::string report;
  if (!ReadReport(compile_dir / "Syntax.txt", &report, host)) return false;
  host.ShowSyntaxReport(report);
  out.continued = host.Confirm(msg::kContinue);
  return out.continued;
}

// Steps 6 and 7: the model directory, created and catalogued when new.
bool FileModelDirectory(const CurrentModel& m, CompileOutcome& out, Host& host) {
  const fs::path model_dir(m.ModelDir);
  std::error_code ec;
  if (fs::is_directory(model_dir, ec)) {
    host.ShowStep(msg::CompileDirExists(m.ModelDir));
    return true;
  }
  host.ShowStep(msg::CompileCreateDir(m.ModelDir));
  fs::create_directory(model_dir, ec);  // a failure shows up as the copy below failing
  try {
    AppendModelToList(m.ProjectDir, m.ModelName);
  } catch (const Error& e) {
    host.ShowError(e.what());
    return false;
  }
  host.ShowStep(msg::kCatalogueComplemented);
  out.models_list = LoadModelsList(m.ProjectDir, host);
  if (!out.models_list) return false;
  host.ShowStep(msg::kListUpdated);
  return true;
}

// Steps 8 to 11: the source and the library into the model directory, the
// hand-over files removed, the dimensions written.
bool CopyIntoModelDirectory(const CurrentModel& m, const DimensionTexts& fields, Host& host) {
  const fs::path compile_dir = m.ProjectDir / "BAT_DCU";
  const fs::path model_dir(m.ModelDir);
  if (!CopyFileTo(compile_dir / "Special.dpr", model_dir)) {
    host.ShowMessage(msg::kCopyFailed);
    return false;
  }
  host.ShowStep(msg::kSourceCopied);
  if (!CopyFileTo(compile_dir / "Special.dll", model_dir)) {
    host.ShowMessage(msg::kCopyFailed);
    return false;
  }
  host.ShowStep(msg::kLibraryCopied);

  std::error_code ec;
  fs::remove(compile_dir / "Special.dpr", ec);
  fs::remove(compile_dir / "Special.dll", ec);
  host.ShowStep(msg::kHandOverRemoved);

  try {
    WriteDimensions(model_dir / "Dimens.ish", fields);
  } catch (const Error& e) {
    host.ShowError(e.what());
    return false;
  }
  host.ShowStep(msg::kDimensionsWritten);
  return true;
}

}  // namespace

CompileOutcome CompileModel(CurrentModel& m, const DimensionTexts& fields, Host& host) {
  CompileOutcome out;
  if (!IsPlainModelName(m.ModelName)) {
    host.ShowMessage(msg::InvalidModelName(m.ModelName));
    return out;
  }
  if (!CompileAndAsk(m.ProjectDir, out, host)) return out;
  m.ModelDir = ModelDirFor(m.ProjectDir, m.ModelName);
  host.ShowStep(msg::CompileModelDir(m.ModelDir));
  if (!FileModelDirectory(m, out, host)) return out;
  out.completed = CopyIntoModelDirectory(m, fields, host);
  return out;
}

}  // namespace bl
