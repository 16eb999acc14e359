// Large blocks on Linux: transparent huge pages, and pages mapped ahead of
// their writes, asked for with madvise where the kernel has them.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "platform/memory.h"

namespace tally {

namespace {

// Gives `advice` for the whole pages that lie inside the `size` bytes at
// `block`, since madvise takes whole pages only. A kernel that lacks the
// advice refuses it, and the hint is then lost: never an error.
[[maybe_unused]] void AdviseWholePages(void* block, size_t size, int advice) {
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t begin =
      (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
  const uintptr_t end =
      (reinterpret_cast<uintptr_t>(block) + size) & ~(page - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, advice);
}

}  // namespace

void AdviseLargeBlock(void* block, size_t size) {
#if defined(MADV_HUGEPAGE)
  AdviseWholePages(block, size, MADV_HUGEPAGE);
#else
  (void)block;
  (void)size;
#endif
}

void PopulatePages(void* block, size_t size) {
#if defined(MADV_POPULATE_WRITE)
  // Without the call the pages are mapped as they are written.
  AdviseWholePages(block, size, MADV_POPULATE_WRITE);
#else
  (void)block;
  (void)size;
#endif
}

void* ResizeBlock(void* block, size_t size) {
  // glibc moves a large block by remapping its pages, without a copy and
  // without holding old and new at once.
  return std::realloc(block, size);
}

}  // namespace tally
