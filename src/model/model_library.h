// The loaded model library and its eight entry points.
#pragma once

#include <string>

#include "common/run_watch.h"
#include "model/model_procs.h"

namespace bl {

class Host;

// One model procedure of the loaded library. Calling it records in the run
// watch which procedure is running, so that a fault inside the model can be
// reported with the procedure's name; an empty one is nullptr.
template <class Proc, int kProcedure>
class TrackedProc;

template <int kProcedure, class... Args>
class TrackedProc<void (*)(Args...), kProcedure> {
 public:
  using Pointer = void (*)(Args...);
  TrackedProc& operator=(Pointer f) {
    f_ = f;
    return *this;
  }
  void operator()(Args... args) const {
    RunWatch& w = CurrentRunWatch();
    w.procedure = kProcedure;
    w.last_procedure = kProcedure;
    f_(args...);
    w.procedure = kNoProcedure;
  }
  Pointer get() const { return f_; }
  explicit operator bool() const { return f_ != nullptr; }

 private:
  Pointer f_ = nullptr;
};

// Outcome of a load, with the message the user is shown on failure.
struct LoadStatus {
  bool ok = false;
  std::string message;  // the specified message; empty on success
  std::string detail;   // the platform's reason (dlerror), for logs and the runner
};

class ModelLibrary {
 public:
  ModelLibrary() = default;
  ~ModelLibrary() { Release(); }
  ModelLibrary(const ModelLibrary&) = delete;
  ModelLibrary& operator=(const ModelLibrary&) = delete;

  // Releases the library loaded by an earlier call, loads
  // model_dir/Special.dll and resolves the eight procedures in their fixed
  // order, storing each as soon as it is found. The first missing one ends
  // the load with its message; the procedures resolved before it keep their
  // new values, the later ones stay empty. An empty model_name fails with
  // "Choose model from list (bookmark 'Equations')" and loads nothing.
  LoadStatus Load(const std::string& model_name, const std::string& model_dir);

  // Releases the library handle; releasing no library is a no-op.
  void Release();
  bool loaded() const { return handle_ != nullptr; }
  // True when the library is loaded, completely, from model_dir/Special.dll:
  // a process that serves several runs of that model keeps it, and with it
  // the model's own variables (the window replaces such a process when the
  // file is compiled anew).
  bool LoadedFrom(const std::string& model_dir) const;

  TrackedProc<RenamProc, kProcRENAM> RENAM;
  TrackedProc<BondProc, kProcBOND> BOND;
  TrackedProc<ListbProc, kProcLISTB> LISTB;
  TrackedProc<JacobProc, kProcJACOB> JACOB;
  TrackedProc<ListjProc, kProcLISTJ> LISTJ;
  TrackedProc<BifcProc, kProcBIFC> BIFC;
  TrackedProc<InappProc, kProcINAPP> INAPP;
  TrackedProc<AdfunProc, kProcADFUN> ADFUN;

 private:
  void* handle_ = nullptr;
  bool complete_ = false;  // all eight procedures resolved
  std::string path_;       // the file loaded
};

// LoadModelLibrary: loads the model through the library and shows a failure's
// message through the host. Returns true on success.
bool LoadModelLibrary(ModelLibrary& lib, const std::string& model_name,
                      const std::string& model_dir, Host& host);

}  // namespace bl
