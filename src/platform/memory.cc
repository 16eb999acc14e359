// The global allocation functions. They behave as the standard ones, except
// that running out of memory raises EOutOfMemory, stamped with the address of
// the code that asked, in place of std::bad_alloc.

#include <cstdlib>
#include <new>

#include "platform/exceptions.h"

namespace {

[[noreturn]] [[gnu::noinline]] void RaiseOutOfMemory(const void* address) {
  tally::EOutOfMemory error;
  error.SetAddress(tally::CallSite(address));
  throw error;
}

void* Allocate(std::size_t size, const void* caller) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) RaiseOutOfMemory(caller);
  return block;
}

}  // namespace

// Never inlined: inside its caller, the return address would be that of the
// caller's own caller, and the report would name the wrong code.
[[gnu::noinline]] void* operator new(std::size_t size) {
  return Allocate(size, __builtin_return_address(0));
}

[[gnu::noinline]] void* operator new[](std::size_t size) {
  return Allocate(size, __builtin_return_address(0));
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
