// Refused: the text layer includes a header of the tally above it.
#include "tally/run/tally_run.h"
