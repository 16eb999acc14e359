// Refused: the header of the error classes, whose inline functions would be
// built for the region's instructions, included inside a region. What it
// includes comes before, so that only its own refusal can stop the build.
#include <new>
#include <string>
#include <string_view>

#define TALLY_INSTRUCTIONS "avx2"
#include "platform/instruction_region_begin.h"
// The error classes, inside.
#include "platform/exceptions.h"
// The region's end.
#include "platform/instruction_region_end.h"
