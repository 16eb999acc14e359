// Refused: a header the scanner needs, included inside the region, where its
// inline functions would be built for the region's instructions.
#include "platform/instruction_region_begin.h"
// A header that belongs before the region.
#include "tally/count/record_scan.h"
// The region's end.
#include "platform/instruction_region_end.h"
