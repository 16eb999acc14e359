// Refused: a region built for a set that the compilers know but the
// processor is not asked of, so that no run-time check could choose its code.
#define TALLY_INSTRUCTIONS "avx2,lzcnt"
#include "platform/instruction_region_begin.h"
// The region's end.
#include "platform/instruction_region_end.h"
