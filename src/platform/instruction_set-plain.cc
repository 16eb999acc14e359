// The instruction sets of a build with plain loops only: none is asked of
// the processor, as no code is built for any (platform/instruction_set.h).
#include "platform/instruction_set.h"

namespace tally {

Instructions ProcessorInstructions() { return Instructions(); }

}  // namespace tally
