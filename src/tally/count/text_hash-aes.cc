// The AES algorithm of hashing texts (text_hash.h), built for AES
// instructions; it runs only where the processor says it has them. The hash
// itself is in short_text_aes.h, which the key store's loop built for AES
// shares.
#include <emmintrin.h>
#include <wmmintrin.h>

// The headers come before the instruction region.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tally/count/short_text.h"
#include "tally/count/text_hash_algorithms.h"

#define TALLY_INSTRUCTIONS TALLY_AES_HASH_INSTRUCTIONS
#include "platform/instruction_region_begin.h"
#include "tally/count/short_text_aes.h"

namespace tally {

void HashAllWithAes(const std::string_view* texts, size_t count,
                    uint32_t* hashes, const uint64_t keys[4], uint64_t seed) {
  const RoundKeys round = LoadRoundKeys(keys);
  for (size_t i = 0; i < count; ++i) {
    const std::string_view text = texts[i];
    hashes[i] = text.size() <= kMaxShortTextSize
                    ? AesHashOf(ReadHalves(text.data(), text.size()), round)
                    : HashBytesWithXxh(text, seed);
  }
}

}  // namespace tally

#include "platform/instruction_region_end.h"
