// Large blocks on Windows: large pages there need a privilege that a tool
// run by a user does not hold, so the hint is dropped.
#include "platform/memory.h"

namespace tally {

void AdviseLargeBlock(void*, size_t) {}

}  // namespace tally
