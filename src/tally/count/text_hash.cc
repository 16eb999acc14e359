// The XXH algorithm of hashing texts, the choice of algorithm, and the hash
// of long texts, which both algorithms share; see text_hash.h. The AES
// algorithm is in text_hash-aes.cc, the one file whose code is built for AES
// instructions.
#include "tally/count/text_hash.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

#include "platform/instruction_set.h"
#include "tally/count/short_text.h"
#include "tally/count/text_hash_algorithms.h"

namespace tally {

// Long texts are few and long enough that the algorithm makes little
// difference; the XXH algorithm also hashes a short text's padded bytes.
uint32_t HashBytesWithXxh(std::string_view bytes, uint64_t seed) {
  if constexpr (sizeof(void*) >= 8) {
    return static_cast<uint32_t>(
        XXH3_64bits_withSeed(bytes.data(), bytes.size(), seed) >> 32);
  } else {
    // XXH3 works in 64-bit words, which 32-bit code multiplies in halves.
    return XXH32(bytes.data(), bytes.size(), static_cast<uint32_t>(seed));
  }
}

namespace {

// The XXH algorithm's hash of a text.
uint32_t HashTextWithXxh(std::string_view text, uint64_t seed) {
  if (text.size() > kMaxShortTextSize) return HashBytesWithXxh(text, seed);
  const ShortText padded = ReadShort(text.data(), text.size());
  return HashBytesWithXxh(
      std::string_view(reinterpret_cast<const char*>(padded.words),
                       kMaxShortTextSize),
      seed + text.size());
}

// splitmix64: spreads the seed into the round keys.
uint64_t NextKey(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
  return z ^ (z >> 31);
}

// Every algorithm the build holds, each with the instructions it needs: the
// baseline's first, then each after those it is faster than.
constexpr Variant<TextHash::Algorithm> kAlgorithms[] = {
    {TextHash::Algorithm::kXxh, Instructions()},
#if defined(TALLY_HASH_AES)
    {TextHash::Algorithm::kAes,
     Instructions::Named(TALLY_AES_HASH_INSTRUCTIONS)},
#endif
};

// Those of them this processor runs.
const ProcessorVariants<TextHash::Algorithm, std::size(kAlgorithms)>&
TheProcessorAlgorithms() {
  static const ProcessorVariants algorithms(kAlgorithms);
  return algorithms;
}

}  // namespace

std::span<const TextHash::Algorithm> TextHash::UsableAlgorithms() {
  return TheProcessorAlgorithms().Usable();
}

std::span<const BuiltVariant<TextHash::Algorithm>> TextHash::BuiltAlgorithms() {
  return TheProcessorAlgorithms().Built();
}

const char* TextHash::Name(Algorithm algorithm) {
  return algorithm == Algorithm::kAes ? "aes" : "xxh";
}

TextHash::TextHash(uint64_t seed, Algorithm algorithm)
    : seed_(seed), algorithm_(algorithm) {
  uint64_t state = seed;
  for (uint64_t& key : keys_) key = NextKey(state);
}

uint32_t TextHash::operator()(std::string_view text) const {
  uint32_t hash;
  HashAll(&text, 1, &hash);
  return hash;
}

void TextHash::HashAll(const std::string_view* texts, size_t count,
                       uint32_t* hashes) const {
#if defined(TALLY_HASH_AES)
  if (algorithm_ == Algorithm::kAes) {
    HashAllWithAes(texts, count, hashes, keys_, seed_);
    return;
  }
#endif
  for (size_t i = 0; i < count; ++i)
    hashes[i] = HashTextWithXxh(texts[i], seed_);
}

}  // namespace tally
