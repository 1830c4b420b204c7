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

bool CompileModel(Session& s, Host& host) {
  if (!IsPlainModelName(s.ModelName)) {
    host.ShowMessage(msg::InvalidModelName(s.ModelName));
    return false;
  }
  const fs::path compile_dir = s.ProjectDir / "BAT_DCU";

  if (!CopyFileTo(s.ProjectDir / "Special.dpr", compile_dir)) {
    host.ShowMessage(msg::kCopyFailed);
    return false;
  }
  host.ShowMessage(msg::kCompileCopied);
  host.ShowMessage(msg::CompileCurDir(compile_dir.string()));

  // The script's exit status is not used: the report and the library say
  // how the compilation went.
  process::RunAndWait({"sh", "compilSpec.bat"}, compile_dir);
  host.ShowMessage(msg::kCompilingFinished);

  std::string report;
  if (!ReadReport(compile_dir / "Syntax.txt", &report, host)) return false;
  host.ShowSyntaxReport(report);

  if (!host.Confirm(msg::kContinue)) return false;

  s.ModelDir = ModelDirFor(s, s.ModelName);
  const fs::path model_dir(s.ModelDir);
  host.ShowMessage(msg::CompileModelDir(s.ModelDir));

  std::error_code ec;
  if (fs::is_directory(model_dir, ec)) {
    host.ShowMessage(msg::CompileDirExists(s.ModelDir));
  } else {
    host.ShowMessage(msg::CompileCreateDir(s.ModelDir));
    fs::create_directory(model_dir, ec);  // a failure shows up as the copy below failing
    try {
      AppendModelToList(s);
    } catch (const Error& e) {
      host.ShowError(e.what());
      return false;
    }
    host.ShowMessage(msg::kCatalogueComplemented);
    if (!LoadModelsList(s, host)) return false;
    host.ShowMessage(msg::kListUpdated);
  }

  if (!CopyFileTo(compile_dir / "Special.dpr", model_dir)) {
    host.ShowMessage(msg::kCopyFailed);
    return false;
  }
  host.ShowMessage(msg::kSourceCopied);
  if (!CopyFileTo(compile_dir / "Special.dll", model_dir)) {
    host.ShowMessage(msg::kCopyFailed);
    return false;
  }
  host.ShowMessage(msg::kLibraryCopied);

  fs::remove(compile_dir / "Special.dpr", ec);
  fs::remove(compile_dir / "Special.dll", ec);
  host.ShowMessage(msg::kHandOverRemoved);

  try {
    WriteDimensions(model_dir / "Dimens.ish", DimensionTexts(s));
  } catch (const Error& e) {
    host.ShowError(e.what());
    return false;
  }
  host.ShowMessage(msg::kDimensionsWritten);
  return true;
}

}  // namespace bl
