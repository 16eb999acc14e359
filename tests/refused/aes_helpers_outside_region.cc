// Refused: the AES helpers built with no instruction region open.
#include <emmintrin.h>
#include <wmmintrin.h>

#include <cassert>
#include <cstddef>
#include <cstdint>

#include "tally/count/short_text.h"
#include "tally/count/short_text_aes.h"
