// Refused: the scan in a region, without the headers it needs before it.
#include "platform/instruction_region_begin.h"
// The scan, with nothing before it.
#include "tally/count/record_scan_pass.h"
// The region's end.
#include "platform/instruction_region_end.h"
