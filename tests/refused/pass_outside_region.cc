// Refused: the scan built with no instruction region open.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tally/count/record.h"
#include "tally/count/record_scan.h"
#include "tally/count/record_scan_bits.h"
#include "tally/count/record_scan_pass.h"
#include "text/byte_scan.h"
