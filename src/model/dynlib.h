// The platform's dynamic libraries: load from a full path, resolve a symbol
// by its exact name, release. The only file that calls the platform for this.
#pragma once

#include <string>

namespace bl::dynlib {

// Returns the handle, or nullptr with the platform's reason in *error.
void* Load(const std::string& path, std::string* error);
// Returns the symbol's address or nullptr.
void* Resolve(void* handle, const char* name);
// Releases a handle; nullptr is a no-op.
void Release(void* handle);

}  // namespace bl::dynlib
