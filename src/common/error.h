// One exception type for user and numerical failures. Its text is what the
// standard error box shows; all texts live in messages.h.
#pragma once

#include <stdexcept>
#include <string>

namespace bl {

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace bl
