// Large blocks on POSIX systems: transparent huge pages, asked for with
// madvise where the system has them, and address space reserved with mmap
// for blocks that grow.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "platform/memory.h"

namespace tally {

namespace {

// The size of a large page on the systems that have them, to which a
// reserved block is aligned so that its pages can be large.
constexpr uintptr_t kLargePageSize = 2 << 20;

void AdvisePages(uintptr_t begin, uintptr_t end) {
#if defined(MADV_HUGEPAGE)
  if (end > begin) {
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
  }
#else
  (void)begin;
  (void)end;
#endif
}

}  // namespace

void AdviseLargeBlock(void* block, size_t size) {
  // madvise takes whole pages: the pages that lie inside the block.
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + size) & ~(page - 1);
  AdvisePages(begin, end);
}

void* ReserveBlock(size_t size) {
  // In 32-bit code a block that may grow to gigabytes would take the
  // address space that every other block needs.
  if (sizeof(void*) < 8 || size > SIZE_MAX / 2) return nullptr;
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const size_t mapped_size = ((size + page - 1) & ~(page - 1)) + kLargePageSize;
  // MAP_NORESERVE: the system counts only the pages that are written.
  void* mapped = mmap(nullptr, mapped_size, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  // Only the aligned part is kept, so that ReleaseBlock(block, size) gives
  // back all that is left.
  const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t begin = (start + kLargePageSize - 1) & ~(kLargePageSize - 1);
  const uintptr_t end = (begin + size + page - 1) & ~(page - 1);
  if (begin > start) munmap(mapped, begin - start);
  if (start + mapped_size > end) {
    munmap(reinterpret_cast<void*>(end), start + mapped_size - end);
  }
  // A small block keeps small pages, which a large one would outgrow
  // 2 MiB at a time.
  if (size > kLargeBlockSize) AdvisePages(begin + kLargeBlockSize, end);
  return reinterpret_cast<void*>(begin);
}

void ReleaseBlock(void* block, size_t size) {
  if (block != nullptr) munmap(block, size);
}

}  // namespace tally
