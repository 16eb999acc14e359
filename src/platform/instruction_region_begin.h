// Opens a source file's instruction region (platform/instruction_set.h),
// built for the instructions TALLY_INSTRUCTIONS names, or for any processor
// when it names none. No include guard: it opens one region each time.
#include "platform/instruction_set.h"

#if defined(TALLY_INSTRUCTION_REGION)
#error "an instruction region is open already"
#endif
#define TALLY_INSTRUCTION_REGION

#if defined(TALLY_INSTRUCTIONS)
// It names sets of kInstructionSets only.
static_assert(tally::Instructions::Named(TALLY_INSTRUCTIONS) !=
              tally::Instructions());
TALLY_INSTRUCTIONS_PUSH(TALLY_INSTRUCTIONS)
#endif
