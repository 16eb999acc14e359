// Large blocks on Windows: large pages there need a privilege that a tool
// run by a user does not hold, so the hint is dropped; and a large block is
// moved by a copy of the tool's own.
#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include "platform/memory.h"

namespace tally {

namespace {

// Blocks from this size on are moved with memcpy.
constexpr size_t kCopiedBlockSize = 1 << 20;

}  // namespace

void AdviseLargeBlock(void*, size_t) {}

void PopulatePages(void*, size_t) {}

void* ResizeBlock(void* block, size_t size) {
  const size_t old_size = block != nullptr ? _msize(block) : 0;
  if (size < kCopiedBlockSize || size <= old_size) {
    return std::realloc(block, size);
  }
  // The C library's realloc (Wine's, at least) moves a large block a byte
  // at a time; memcpy is faster (doc/design.md, "large blocks moved with
  // memcpy") and takes the same largest key.
  void* grown = std::malloc(size);
  if (grown == nullptr) return nullptr;
  if (block != nullptr) {
    std::memcpy(grown, block, old_size);
    std::free(block);
  }
  return grown;
}

}  // namespace tally
