/*
 * Loads, resolves and releases shared libraries through dlopen, dlsym and dlclose.
 */
#include <dlfcn.h>

#include "model/dynlib.h"

namespace bl::dynlib {

void* Load(const std::string& path, std::string* error) {
  // RTLD_NOW fails on unresolved symbols at load; RTLD_LOCAL keeps them out of later lookups.
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h && error) {
    const char* e = dlerror();
    *error = e ? e : "unknown error";
  }
  return h;
}

void* Resolve(void* handle, const char* name) { return handle ? dlsym(handle, name) : nullptr; }

void Release(void* handle) {
  if (handle) dlclose(handle);
}

}  // namespace bl::dynlib
