/*
 * Loads the drawing module, resolves its creation entry point and keeps the pictures it creates,
 * releasing them before the module itself is released.
 */
#include "app/diagram_pictures.h"

#include "common/messages.h"
#include "model/dynlib.h"

namespace bl {

LoadedPictures::~LoadedPictures() {
  pictures_.reset();  // the module's code, so before the module goes
  dynlib::Release(handle_);
}

bool LoadedPictures::Load(const std::string& module_path, std::string* error) {
  handle_ = dynlib::Load(module_path, error);
  if (!handle_) return false;
  const auto create =
      reinterpret_cast<CreatePicturesFn>(dynlib::Resolve(handle_, kCreatePicturesSymbol));
  // The handle stays set here, so the destructor still passes it to dynlib::Release.
  if (!create) {
    *error = msg::ModuleLacks(module_path, kCreatePicturesSymbol);
    return false;
  }
  pictures_.reset(create());
  return true;
}

}  // namespace bl
