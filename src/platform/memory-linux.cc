// Large blocks on Linux: transparent huge pages, and pages mapped ahead of
// their writes, asked for with madvise where the kernel has them.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "platform/memory.h"

namespace tally {

void AdviseLargeBlock(void* block, size_t size) {
#if defined(MADV_HUGEPAGE)
  // madvise takes whole pages: the pages that lie inside the block.
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t begin =
      (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
  const uintptr_t end =
      (reinterpret_cast<uintptr_t>(block) + size) & ~(page - 1);
  if (end > begin)
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)block;
  (void)size;
#endif
}

void PopulatePages(void* block, size_t size) {
#if defined(MADV_POPULATE_WRITE)
  // Whole pages only, as in AdviseLargeBlock; a kernel without the call
  // refuses it, and the pages are then mapped as they are written.
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t begin =
      (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
  const uintptr_t end =
      (reinterpret_cast<uintptr_t>(block) + size) & ~(page - 1);
  if (end > begin)
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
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
