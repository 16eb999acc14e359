// Refused: the platform layer includes a header of the text layer above it.
#include "text/split_fields.h"
