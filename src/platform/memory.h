// The hint for large blocks read at random, one source file per system, and
// the growth of the tool's growing blocks: their rule, and their realloc.
#ifndef TALLY_PLATFORM_MEMORY_H_
#define TALLY_PLATFORM_MEMORY_H_

#include <cstddef>
#include <cstdlib>
#include <limits>

#include "platform/exceptions.h"
#include "platform/outside_instruction_region.h"

namespace tally {

// Blocks of at least this size are worth the hint below.
inline constexpr size_t kLargeBlockSize = 4 << 20;

// Tells the system that `block`, `size` bytes just allocated, is a large
// block that may be read at random, where large pages spare the processor
// most of its address translations. A hint only: it never fails, and does
// nothing where the system has no use for it.
void AdviseLargeBlock(void* block, size_t size);

// Tells the system that the `size` bytes at `block`, inside a block from
// malloc, are about to be written, so that it maps the whole pages among
// them at once rather than each on its first write. A hint only: it never
// fails, and does nothing where the system has no such call.
void PopulatePages(void* block, size_t size);

// Growing blocks double up to this size and grow by an eighth beyond it.
inline constexpr size_t kModestGrowthSize = 16 << 20;

// The capacity to give a growing block that must now hold `needed` bytes:
// twice as much while that is small, so that many small additions cost few
// moves, and an eighth more once it is large, so that a huge string (a huge
// key) never leaves a block reserved far past it, yet what follows it fits
// without moving it again. The largest size when that would pass it; the
// allocation then fails.
inline size_t GrownCapacity(size_t needed) {
  size_t step = needed < kModestGrowthSize ? needed : needed / 8;
  if (step > std::numeric_limits<size_t>::max() - needed) {
    return std::numeric_limits<size_t>::max();
  }
  return needed + step;
}

// realloc, as fast as the system's allocator moves a block: `block`, from
// malloc or realloc or nullptr, with room for `size` bytes, or nullptr with
// `block` as it was. One source file per system implements it.
void* ResizeBlock(void* block, size_t size);

// Gives `block`, from malloc or realloc or nullptr, room for `size` bytes
// and `padding` readable bytes behind them, keeping the bytes it holds; the
// block may move. Raises EOutOfMemory when the two pass the largest size or
// cannot be had; `block` is then as it was.
inline char* Reallocate(char* block, size_t size, size_t padding = 0) {
  if (size > std::numeric_limits<size_t>::max() - padding) {
    Raise(EOutOfMemory());
  }
  char* grown = static_cast<char*>(ResizeBlock(block, size + padding));
  if (grown == nullptr) Raise(EOutOfMemory());
  return grown;
}

}  // namespace tally

#endif  // TALLY_PLATFORM_MEMORY_H_
