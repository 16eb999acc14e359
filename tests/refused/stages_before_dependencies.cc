// Refused: the stages in a region, without the headers they need before it.
#include "platform/instruction_region_begin.h"
// The stages, with nothing before them.
#include "tally/count/record_scan_stages.h"
// The region's end.
#include "platform/instruction_region_end.h"
