// The hash of record texts that the key store's index takes: 32 bits, seeded
// afresh for each run, so that whoever writes a data file cannot know which
// texts share a slot. Two algorithms, which give different hashes: AES rounds
// where the processor has AES instructions, the fastest there; XXH3
// elsewhere (XXH32 in 32-bit code). One algorithm is chosen for a run.
//
// A short text (kMaxShortTextSize bytes or fewer) is hashed as
// kMaxShortTextSize bytes, those past its end set to 0, with its size mixed in:
// every short text then takes the same road, whatever its size. The bytes are
// read past its end: the kMaxShortTextSize bytes from the start of any text
// hashed must be readable, as they are in a run of lines from LineReader.
#ifndef TALLY_TALLY_COUNT_TEXT_HASH_H_
#define TALLY_TALLY_COUNT_TEXT_HASH_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/instruction_set.h"
#include "platform/outside_instruction_region.h"

namespace tally {

class TextHash {
 public:
  enum class Algorithm { kXxh, kAes };

  // The algorithms this processor runs, kXxh first and the fastest last.
  static std::span<const Algorithm> UsableAlgorithms();

  // Every algorithm the build holds, kXxh first, and whether this processor
  // runs it: for tests, which skip those it does not.
  static std::span<const BuiltVariant<Algorithm>> BuiltAlgorithms();

  // The algorithm's name, for tests and timings.
  static const char* Name(Algorithm algorithm);

  explicit TextHash(uint64_t seed,
                    Algorithm algorithm = UsableAlgorithms().back());

  uint32_t operator()(std::string_view text) const;

  // Sets hashes[i] to the hash of texts[i], for i below `count`: one call
  // for many texts, so that the loop runs with the algorithm's instructions.
  void HashAll(const std::string_view* texts, size_t count,
               uint32_t* hashes) const;

  Algorithm algorithm() const { return algorithm_; }

  // The AES algorithm's two 16-byte round keys, drawn from the seed, for a
  // loop that builds the hash into its own work.
  const uint64_t* AesRoundKeys() const { return keys_; }

 private:
  uint64_t seed_;
  Algorithm algorithm_;
  uint64_t keys_[4];  // the AES algorithm's two round keys, from the seed
};

}  // namespace tally

#endif  // TALLY_TALLY_COUNT_TEXT_HASH_H_
