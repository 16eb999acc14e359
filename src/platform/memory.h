// The system half of the global allocation functions (memory.cc), one source
// file per system.
#ifndef TALLY_PLATFORM_MEMORY_H_
#define TALLY_PLATFORM_MEMORY_H_

#include <cstddef>

namespace tally {

// Blocks of at least this size are worth the hint below.
inline constexpr size_t kLargeBlockSize = 4 << 20;

// Tells the system that `block`, `size` bytes just allocated, is a large
// block that may be read at random, where large pages spare the processor
// most of its address translations. A hint only: it never fails, and does
// nothing where the system has no use for it.
void AdviseLargeBlock(void* block, size_t size);

}  // namespace tally

#endif  // TALLY_PLATFORM_MEMORY_H_
