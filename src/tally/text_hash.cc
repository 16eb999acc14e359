// The XXH3 way of hashing texts, the choice of way, and the hash of long
// texts, which both ways share; see text_hash.h. The AES way is in
// text_hash-aes.cc, the one file whose code is built for AES instructions.
#include "tally/text_hash.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <array>

#include "tally/short_text.h"

namespace tally {

// XXH3's high half of `text` (XXH32 in 32-bit code): the hash of every text
// longer than kShortText in both ways, as such texts are few and long enough
// that the way makes little difference, and of a short text's padded bytes
// in the XXH way.
uint32_t XxHash(std::string_view text, uint64_t seed) {
  if constexpr (sizeof(void*) >= 8) {
    return static_cast<uint32_t>(
        XXH3_64bits_withSeed(text.data(), text.size(), seed) >> 32);
  } else {
    // XXH3 works in 64-bit words, which 32-bit code multiplies in pieces.
    return XXH32(text.data(), text.size(), static_cast<uint32_t>(seed));
  }
}

#if defined(TALLY_HASH_AES)
void AesHashAll(const std::string_view* texts, size_t count, uint32_t* hashes,
                const uint64_t keys[4], uint64_t seed);
#endif

namespace {

uint32_t XxhHash(std::string_view text, uint64_t seed) {
  if (text.size() > kShortText) return XxHash(text, seed);
  const ShortText padded = ReadShort(text.data(), text.size());
  return XxHash(
      std::string_view(reinterpret_cast<const char*>(padded.words), kShortText),
      seed + text.size());
}

// splitmix64: spreads the seed into the round keys.
uint64_t NextKey(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
  return z ^ (z >> 31);
}

struct Ways {
  std::array<TextHash::Way, 2> ways{TextHash::Way::kXxh};
  size_t count = 1;

  Ways() {
#if defined(TALLY_HASH_AES)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("aes") && __builtin_cpu_supports("sse2")) {
      ways[count++] = TextHash::Way::kAes;
    }
#endif
  }
};

}  // namespace

std::span<const TextHash::Way> TextHash::UsableWays() {
  static const Ways usable;
  return {usable.ways.data(), usable.count};
}

TextHash::TextHash(uint64_t seed, Way way) : seed_(seed), way_(way) {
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
  if (way_ == Way::kAes) {
    AesHashAll(texts, count, hashes, keys_, seed_);
    return;
  }
#endif
  for (size_t i = 0; i < count; ++i) hashes[i] = XxhHash(texts[i], seed_);
}

}  // namespace tally
