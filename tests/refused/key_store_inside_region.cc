// Refused: the key store's header, whose inline functions would be built for
// the region's instructions, included inside the AES region. What it includes
// comes before, so that only its own refusal can stop the build.
#include "platform/process.h"
#include "tally/count/short_text.h"
#include "tally/count/text_hash.h"

#define TALLY_INSTRUCTIONS "aes"
#include "platform/instruction_region_begin.h"
// The key store, inside.
#include "tally/count/key_store.h"
// The region's end.
#include "platform/instruction_region_end.h"
