#include "authoring/catalogue.h"

#include <algorithm>
#include <vector>

#include "authoring/dimensions.h"
#include "common/error.h"
#include "common/host.h"
#include "common/messages.h"
#include "params/graph_params.h"
#include "params/method_params.h"
#include "params/model_params.h"
#include "params/problem_params.h"
#include "params/text_file.h"

namespace bl {

namespace fs = std::filesystem;

namespace {

fs::path CataloguePath(const Session& s) { return s.ProjectDir / "ModelsList.txt"; }

}  // namespace

bool IsPlainModelName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("/\\") == std::string::npos && name.find('\0') == std::string::npos;
}

bool LoadModelsList(Session& s, Host& host) {
  std::vector<std::string> lines;
  try {
    lines = ReadLines(CataloguePath(s).string());
  } catch (const Error& e) {
    host.ShowError(e.what());
    return false;
  }
  s.cb_Equa_Items.clear();
  for (const std::string& line : lines)
    if (!line.empty()) s.cb_Equa_Items.push_back(line);
  return true;
}

void AppendModelToList(const Session& s) {
  const fs::path path = CataloguePath(s);
  std::vector<std::string> lines;
  TextEncoding enc = TextEncoding::kUtf8;
  std::error_code ec;
  if (fs::exists(path, ec)) lines = ReadLines(path.string(), &enc);
  std::vector<std::string> out;
  for (const std::string& line : lines)
    if (!line.empty() && line != s.ModelName) out.push_back(line);
  out.push_back(s.ModelName);
  WriteLines(path.string(), out, enc);
}

void ConfirmModelName(Session& s, Host& host) {
  const std::string name = s.cb_Equa_Text;
  if (name.empty()) {
    host.ShowMessage(msg::kSetModelNameEnter);
    return;
  }
  if (!IsPlainModelName(name)) {
    host.ShowMessage(msg::InvalidModelName(name));
    return;
  }
  s.ModelName = name;
  host.ShowMessage(msg::ModelNameIs(name));
  std::error_code ec;
  if (fs::is_directory(s.ProjectDir / name, ec)) host.ShowMessage(msg::ModelDirectoryExists(name));
  s.Buttons.Read = true;
}

SelectOutcome SelectModel(Session& s, const std::string& entry, Host& host) {
  SelectOutcome out;
  if (!IsPlainModelName(entry)) {
    host.ShowMessage(msg::InvalidModelName(entry));
    out.refused = true;
    return out;
  }
  try {
    s.ModelName = entry;
    s.ModelDir = ModelDirFor(s, entry);
    const fs::path dir(s.ModelDir);

    LoadDimensions(s, dir / "Dimens.ish", host);
    out.recreate_diagrams = true;

    const fs::path source = dir / "Special.dpr";
    std::error_code ec;
    if (!fs::exists(source, ec)) {
      host.ShowMessage(msg::FileDoesNotExist(source.string()));
      s.EquationsCopy.clear();
      out.source_missing = true;
    } else {
      TextEncoding enc = TextEncoding::kUtf8;
      std::vector<std::string> lines = ReadLines(source.string(), &enc);
      s.Memo_Equa = lines;
      s.EquationsCopy = std::move(lines);
      s.SourceEncoding = enc;

      SetupMethodGrid(s.Params.method);
      s.WorkPanels[2] = LoadMethodParams(s.Params.method, s.ModelDir);
      Par_Nam_Save(s);
      SetupModelGrid(s.Params.model, s.NPAR, s.ParamNames);
      s.WorkPanels[3] = LoadModelParams(s.Params.model, s.NPAR, s.ModelDir);
      SetupProblemGrid(s.Params.problem, s.NDIM);
      s.WorkPanels[4] = LoadProblemParams(s.Params.problem, s.NDIM, s.ModelDir);
      s.WorkPanels[5] = LoadGraphParams(s.Params.graph, s.ModelDir, s.NDIM);
      out.clear_diagrams = true;
      out.clear_results = true;

      s.StartPanels[0] = s.ModelName;
      s.WorkPanels[0] = s.ModelName;
      s.Buttons.Work = true;
      s.Buttons.Save = true;
      s.Buttons.Del = true;
      s.RunEnabled = true;
    }
    s.Buttons.Read = true;
    out.completed = true;
  } catch (const Error& e) {
    out.error = e.what();
    host.ShowError(out.error);
  }
  return out;
}

bool DeleteDirTree(const fs::path& dir, Host& host) {
  std::error_code ec;
  const fs::file_status top = fs::symlink_status(dir, ec);
  if (fs::is_symlink(top)) return fs::remove(dir, ec) && !ec;
  if (!fs::is_directory(top)) return false;
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);

  std::vector<fs::path> entries;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    entries.push_back(it->path());

  for (const fs::path& path : entries) {
    const fs::file_status st = fs::symlink_status(path, ec);
    if (fs::is_directory(st)) {
      DeleteDirTree(path, host);
      continue;
    }
    if (!fs::is_symlink(st) && (st.permissions() & fs::perms::owner_write) == fs::perms::none)
      fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ec);
    if (!fs::remove(path, ec) || ec) host.ShowMessage(msg::CouldNotDelete(path.string()));
  }
  return fs::remove(dir, ec) && !ec;
}

bool DeleteModel(Session& s, Host& host) {
  if (s.ModelName.empty()) return false;
  if (!IsPlainModelName(s.ModelName)) {
    host.ShowMessage(msg::InvalidModelName(s.ModelName));
    return false;
  }
  try {
    const fs::path list = CataloguePath(s);
    TextEncoding enc = TextEncoding::kUtf8;
    const std::vector<std::string> lines = ReadLines(list.string(), &enc);
    const auto listed =
        std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return !l.empty(); });
    if (listed == 1) {
      host.ShowMessage(msg::kLastModel);
      return false;
    }
    if (!host.Confirm(msg::ConfirmDeleteModel(s.ModelName))) return false;

    if (DeleteDirTree(s.ProjectDir / s.ModelName, host))
      host.ShowMessage(msg::ModelDirectoryDeleted(s.ModelName));

    std::vector<std::string> kept;
    for (const std::string& line : lines)
      if (line != s.ModelName) kept.push_back(line);
    const fs::path scratch = s.ProjectDir / "ModelsList_temp.txt";
    WriteLines(scratch.string(), kept, enc);
    WriteLines(list.string(), ReadLines(scratch.string()), enc);
  } catch (const Error& e) {
    host.ShowError(e.what());
    return false;
  }
  LoadModelsList(s, host);
  return true;
}

}  // namespace bl
