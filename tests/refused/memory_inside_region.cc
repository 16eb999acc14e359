// Refused: the header of the growth of blocks, whose inline functions would
// be built for the region's instructions, included inside a region. What it
// includes comes before, so that only its own refusal can stop the build.
#include "platform/exceptions.h"

#define TALLY_INSTRUCTIONS "avx2"
#include "platform/instruction_region_begin.h"
// The growth of blocks, inside.
#include "platform/memory.h"
// The region's end.
#include "platform/instruction_region_end.h"
