/*
 * Keeps a project's model catalogue, ModelsList.txt, in step with its model directories: names are
 * checked, the list is read without blank lines, names are appended or removed, and a selected
 * model's dimensions, source and parameter sets are loaded. Each step reports through Host. Where
 * a library Error is caught, it is shown and the call returns nullopt; AppendModelToList lets it
 * propagate. DeleteModel removes the directory tree first, then rewrites the list through a
 * scratch file, and returns the list as it reads back.
 */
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

fs::path CataloguePath(const fs::path& project_dir) { return project_dir / "ModelsList.txt"; }

}  // namespace

// Rejecting empty, ".", "..", slashes, backslashes and NUL keeps ProjectDir / name a single entry
// directly inside the project directory, which DeleteModel relies on before removing that tree.
bool IsPlainModelName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("/\\") == std::string::npos && name.find('\0') == std::string::npos;
}

// A read failure is shown and gives nullopt. Blank lines are dropped, so the lines "A", "", "B"
// give {A, B}.
std::optional<std::vector<std::string>> LoadModelsList(const fs::path& project_dir, Host& host) {
  std::vector<std::string> lines;
  try {
    lines = ReadLines(CataloguePath(project_dir).string());
  } catch (const Error& e) {
    host.ShowError(e.what());
    return std::nullopt;
  }
  std::vector<std::string> items;
  for (const std::string& line : lines)
    if (!line.empty()) items.push_back(line);
  return items;
}

// Earlier copies of the name are removed before it is appended, so {A, B, C} plus B gives {A, C,
// B}. A missing file starts empty in UTF-8; otherwise the file's read encoding is written back.
void AppendModelToList(const fs::path& project_dir, const std::string& name) {
  const fs::path path = CataloguePath(project_dir);
  std::vector<std::string> lines;
  TextEncoding enc = TextEncoding::kUtf8;
  std::error_code ec;
  if (fs::exists(path, ec)) lines = ReadLines(path.string(), &enc);
  std::vector<std::string> out;
  for (const std::string& line : lines)
    if (!line.empty() && line != name) out.push_back(line);
  out.push_back(name);
  WriteLines(path.string(), out, enc);
}

// An empty or non-plain name leaves m unchanged. An existing directory of that name only adds a
// notice and still returns true.
bool ConfirmModelName(CurrentModel& m, const std::string& typed, Host& host) {
  if (typed.empty()) {
    host.ShowMessage(msg::kSetModelNameEnter);
    return false;
  }
  if (!IsPlainModelName(typed)) {
    host.ShowMessage(msg::InvalidModelName(typed));
    return false;
  }
  m.ModelName = typed;
  host.ShowMessage(msg::ModelNameIs(typed));
  std::error_code ec;
  if (fs::is_directory(m.ProjectDir / typed, ec))
    host.ShowMessage(msg::ModelDirectoryExists(typed));
  return true;
}

namespace {

// The source, the parameter names read back from it and the four parameter
// sets of the selected model. A parameter file that does not read is shown
// and its set keeps what was read before the fault; the selection goes on,
// so that Save can repair the file.
void LoadSourceAndParameters(ModelSelection& sel, const fs::path& source, Host& host) {
  sel.source = ReadLines(source.string(), &sel.encoding);
  sel.source_present = true;
  CurrentModel& m = sel.model;
  Par_Nam_Save(sel.source, m.dims.NPAR, m.ParamNames);
  std::vector<std::string> errors;
  sel.sources =
      LoadParameterSets(sel.params, m.ModelDir, m.dims.NDIM, m.dims.NPAR, m.ParamNames, &errors);
  for (const std::string& e : errors) host.ShowError(e);
}

}  // namespace

// The selection starts as a copy of current. Dimensions come from Dimens.ish when it reads, else
// from the typed field texts. A missing Special.dpr is reported, but the selection is still
// returned with source_present left as constructed.
std::optional<ModelSelection> SelectModel(const CurrentModel& current, const std::string& entry,
                                          const DimensionTexts& fields, Host& host) {
  if (!IsPlainModelName(entry)) {
    host.ShowMessage(msg::InvalidModelName(entry));
    return std::nullopt;
  }
  try {
    ModelSelection sel;
    sel.model = current;
    sel.model.ModelName = entry;
    sel.model.ModelDir = ModelDirFor(current.ProjectDir, entry);
    const fs::path dir(sel.model.ModelDir);
    const std::optional<Dimensions> dims = LoadDimensions(dir / "Dimens.ish", fields, host);
    sel.dimensions_read = dims.has_value();
    sel.model.dims = dims ? *dims : ConvertDimensionTexts(fields);

    const fs::path source = dir / "Special.dpr";
    std::error_code ec;
    if (fs::exists(source, ec))
      LoadSourceAndParameters(sel, source, host);
    else
      host.ShowMessage(msg::FileDoesNotExist(source.string()));
    return sel;
  } catch (const Error& e) {
    host.ShowError(e.what());
    return std::nullopt;
  }
}

bool DeleteDirTree(const fs::path& dir, Host& host) {
  std::error_code ec;
  // symlink_status does not follow links, so a link at the top is removed itself and its target is
  // untouched.
  const fs::file_status top = fs::symlink_status(dir, ec);
  if (fs::is_symlink(top)) return fs::remove(dir, ec) && !ec;
  if (!fs::is_directory(top)) return false;
  // Only a directory of the tree itself is opened for removing its entries
  // (a directory cannot be hard-linked from elsewhere).
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);

  std::vector<fs::path> entries;
  // All entries are gathered before any removal, so removing them cannot disturb the iteration; an
  // iteration error ends the list early.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    entries.push_back(it->path());

  for (const fs::path& path : entries) {
    const fs::file_status st = fs::symlink_status(path, ec);
    // Links to directories are not directories under symlink_status, so they are removed like
    // files rather than descended into.
    if (fs::is_directory(st)) {
      DeleteDirTree(path, host);
      continue;
    }
    // A file is removed as it is: removing needs write permission on its
    // directory, not on the file, and a file hard-linked from outside the
    // project keeps its mode there.
    if (!fs::remove(path, ec) || ec) host.ShowMessage(msg::CouldNotDelete(path.string()));
  }
  // True only when the top directory itself is gone; a leftover entry makes this removal fail.
  return fs::remove(dir, ec) && !ec;
}

std::optional<std::vector<std::string>> DeleteModel(const CurrentModel& m, Host& host) {
  if (m.ModelName.empty()) return std::nullopt;
  if (!IsPlainModelName(m.ModelName)) {
    host.ShowMessage(msg::InvalidModelName(m.ModelName));
    return std::nullopt;
  }
  try {
    const fs::path list = CataloguePath(m.ProjectDir);
    TextEncoding enc = TextEncoding::kUtf8;
    const std::vector<std::string> lines = ReadLines(list.string(), &enc);
    const auto listed =
        std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return !l.empty(); });
    // With exactly one non-empty entry the delete is refused, so the catalogue never becomes empty
    // through this path.
    if (listed == 1) {
      host.ShowMessage(msg::kLastModel);
      return std::nullopt;
    }
    if (!host.Confirm(msg::ConfirmDeleteModel(m.ModelName))) return std::nullopt;

    // The list is updated even when the directory could not be fully removed.
    if (DeleteDirTree(m.ProjectDir / m.ModelName, host))
      host.ShowMessage(msg::ModelDirectoryDeleted(m.ModelName));

    std::vector<std::string> kept;
    // Unlike LoadModelsList, blank lines are kept here; only exact matches of the name are
    // dropped.
    for (const std::string& line : lines)
      if (line != m.ModelName) kept.push_back(line);
    const fs::path scratch = m.ProjectDir / "ModelsList_temp.txt";
    WriteLines(scratch.string(), kept, enc);
    WriteLines(list.string(), ReadLines(scratch.string()), enc);
  } catch (const Error& e) {
    host.ShowError(e.what());
    return std::nullopt;
  }
  return LoadModelsList(m.ProjectDir, host);
}

}  // namespace bl
