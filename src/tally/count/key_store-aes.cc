// The key store's loop that counts the records of short texts, new keys
// included, with the AES hash (short_text_aes.h) built in: built for AES
// instructions, and run only where the processor says it has them
// (KeyStore::LoopFor).
#include <emmintrin.h>
#include <wmmintrin.h>

// The headers come before the instruction region.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tally/count/key_entry.h"
#include "tally/count/key_index.h"
#include "tally/count/key_store.h"
#include "tally/count/short_text.h"
#include "tally/count/text_hash.h"
#include "tally/count/text_hash_algorithms.h"

#define TALLY_INSTRUCTIONS TALLY_AES_HASH_INSTRUCTIONS
#include "platform/instruction_region_begin.h"
#include "tally/count/short_text_aes.h"

namespace tally {

KeyStore::ShortCount KeyStore::CountShortWithAes(const std::string_view* texts,
                                                 size_t count) {
  assert(hash_.algorithm() == TextHash::Algorithm::kAes);
  const RoundKeys round = LoadRoundKeys(hash_.AesRoundKeys());
  // Valid up to the one append, which ends the loop.
  const Lookup lookup = TheLookup();
  for (size_t i = 0; i < count; ++i) {
    const std::string_view text = texts[i];
    if (text.size() > kMaxShortTextSize) [[unlikely]] {
      return {i, false};
    }
    // The halves read for the hash are those the entry's bytes are
    // compared with.
    const ShortHalves halves = ReadHalves(text.data(), text.size());
    const uint8_t form = key_entry::FormOf(text.size());
    KeyIndex::Probe probe(lookup.index, AesHashOf(halves, round));
    char* at;
    for (;; probe.Skip()) {
      if (!probe.Next()) [[unlikely]] {
        Append(text, form, probe.hash(), probe.slot());
        return {i + 1, true};
      }
      at = lookup.EntryOf(probe.entry());
      if (key_entry::FormAt(at) == form &&
          SameBytes(halves, at + key_entry::kTextAt)) {
        break;
      }
    }
    key_entry::CountOne(at);
  }
  return {count, false};
}

}  // namespace tally

#include "platform/instruction_region_end.h"
