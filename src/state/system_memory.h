// The machine's physical memory, for refusing run arrays that could not fit.
#pragma once

#include <cstdint>

namespace bl {

// Bytes of physical memory; 0 when the platform does not say.
std::uint64_t PhysicalMemoryBytes();

}  // namespace bl
