// Refused: the count half of the tally includes a header of the run above it.
#include "tally/run/result_files.h"
