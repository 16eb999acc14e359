// Large blocks on Windows: large pages there need a privilege that a tool
// run by a user does not hold, so the hint is dropped; and reserved address
// space must be committed, a piece at a time, before it is used, so no
// block is reserved and a growing block is moved by realloc instead.
#include "platform/memory.h"

namespace tally {

void AdviseLargeBlock(void*, size_t) {}

void* ReserveBlock(size_t) { return nullptr; }

void ReleaseBlock(void*, size_t) {}

}  // namespace tally
