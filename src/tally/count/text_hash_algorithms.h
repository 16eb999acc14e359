// What the two hash algorithms of TextHash (text_hash.h) use of each other,
// each being in a source file of its own: text_hash.cc holds the XXH
// algorithm, text_hash-aes.cc the AES one, built for AES instructions.
#ifndef TALLY_TALLY_COUNT_TEXT_HASH_ALGORITHMS_H_
#define TALLY_TALLY_COUNT_TEXT_HASH_ALGORITHMS_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/outside_instruction_region.h"

namespace tally {

// XXH3's high half of `bytes` (XXH32 in 32-bit code): both algorithms' hash
// of a text longer than kMaxShortTextSize.
uint32_t HashBytesWithXxh(std::string_view bytes, uint64_t seed);

// The instructions the AES algorithm is built for (its region's
// TALLY_INSTRUCTIONS) and needs of the processor.
#define TALLY_AES_HASH_INSTRUCTIONS "aes"

// Sets hashes[i] to the AES algorithm's hash of texts[i], for i below
// `count`: a short text's with the round keys `keys`, a longer one's with
// XXH's `seed`, both as the hash holds them. Runs only where the
// processor has TALLY_AES_HASH_INSTRUCTIONS.
void HashAllWithAes(const std::string_view* texts, size_t count,
                    uint32_t* hashes, const uint64_t keys[4], uint64_t seed);

}  // namespace tally

#endif  // TALLY_TALLY_COUNT_TEXT_HASH_ALGORITHMS_H_
