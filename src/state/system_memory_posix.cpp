/*
 * Reports physical memory as sysconf's page count times page size, widened before multiplying, or
 * 0 when either is non-positive.
 */
#include <unistd.h>

#include "state/system_memory.h"

namespace bl {

std::uint64_t PhysicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || page_size <= 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
}

}  // namespace bl
