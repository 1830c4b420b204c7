#include "model/model_library.h"

#include <algorithm>
#include <filesystem>

#include "common/host.h"
#include "common/messages.h"
#include "model/dynlib.h"

namespace bl {

namespace {
template <class Tracked>
bool ResolveInto(void* handle, const char* name, Tracked& slot) {
  slot = reinterpret_cast<typename Tracked::Pointer>(dynlib::Resolve(handle, name));
  return static_cast<bool>(slot);
}
}  // namespace

void ModelLibrary::Release() {
  dynlib::Release(handle_);
  handle_ = nullptr;
  complete_ = false;
  path_.clear();
  RENAM = nullptr;
  BOND = nullptr;
  LISTB = nullptr;
  JACOB = nullptr;
  LISTJ = nullptr;
  BIFC = nullptr;
  INAPP = nullptr;
  ADFUN = nullptr;
}

LoadStatus ModelLibrary::Load(const std::string& model_name, const std::string& model_dir) {
  LoadStatus st;
  if (model_name.empty()) {
    st.message = msg::kChooseModel;
    return st;
  }
  // The previous library is released first, so a recompiled model is the one
  // that this run calls.
  Release();
  const std::string path = (std::filesystem::path(model_dir) / "Special.dll").string();
  // A FIFO or a device in the library's place would block the loader.
  std::error_code ec;
  const std::filesystem::file_status kind = std::filesystem::status(path, ec);
  if (std::filesystem::exists(kind) && !std::filesystem::is_regular_file(kind)) {
    st.detail = msg::NotARegularFile(path);
    st.message = msg::DllNotLoaded(path, "not a regular file");
    return st;
  }
  // A damaged library can end the process while it is mapped; whoever
  // watches the run can then name the library instead of a model procedure.
  RunWatch& watch = CurrentRunWatch();
  path.copy(watch.library, sizeof watch.library - 1);
  watch.library[std::min(path.size(), sizeof watch.library - 1)] = '\0';
  watch.loading_library = 1;
  handle_ = dynlib::Load(path, &st.detail);
  watch.loading_library = 0;
  if (!handle_) {
    // The loader's reason usually starts with the path; it is said once.
    std::string reason = st.detail;
    if (reason.rfind(path + ": ", 0) == 0) reason.erase(0, path.size() + 2);
    st.message = msg::DllNotLoaded(path, reason);
    return st;
  }
  struct Entry {
    const char* name;
    const char* missing;
    bool (*resolve)(void*, ModelLibrary&);
  };
  static const Entry kEntries[] = {
      {"RENAM", msg::kRenamNotFound,
       [](void* h, ModelLibrary& l) { return ResolveInto(h, "RENAM", l.RENAM); }},
      {"BOND", msg::kBondNotFound,
       [](void* h, ModelLibrary& l) { return ResolveInto(h, "BOND", l.BOND); }},
      {"LISTB", msg::kListbNotFound,
       [](void* h, ModelLibrary& l) { return ResolveInto(h, "LISTB", l.LISTB); }},
      {"JACOB", msg::kJacobNotFound,
       [](void* h, ModelLibrary& l) { return ResolveInto(h, "JACOB", l.JACOB); }},
      {"LISTJ", msg::kListjNotFound,
       [](void* h, ModelLibrary& l) { return ResolveInto(h, "LISTJ", l.LISTJ); }},
      {"BIFC", msg::kBifcNotFound,
       [](void* h, ModelLibrary& l) { return ResolveInto(h, "BIFC", l.BIFC); }},
      {"INAPP", msg::kInappNotFound,
       [](void* h, ModelLibrary& l) { return ResolveInto(h, "INAPP", l.INAPP); }},
      {"ADFUN", msg::kAdfunNotFound,
       [](void* h, ModelLibrary& l) { return ResolveInto(h, "ADFUN", l.ADFUN); }},
  };
  for (const Entry& e : kEntries) {
    if (!e.resolve(handle_, *this)) {
      // A library without the first procedure is most likely not a model.
      st.message = e.name == std::string("RENAM") ? msg::RenamNotFound(path) : e.missing;
      st.detail = std::string("symbol ") + e.name + " not exported by " + path;
      return st;
    }
  }
  st.ok = true;
  complete_ = true;
  path_ = path;
  return st;
}

bool ModelLibrary::LoadedFrom(const std::string& model_dir) const {
  return handle_ && complete_ &&
         (std::filesystem::path(model_dir) / "Special.dll").string() == path_;
}

bool LoadModelLibrary(ModelLibrary& lib, const std::string& model_name,
                      const std::string& model_dir, Host& host) {
  const LoadStatus st = lib.Load(model_name, model_dir);
  if (!st.ok) host.ShowMessage(st.message);
  return st.ok;
}

}  // namespace bl
