// The baseline's record scanner where there are no vector instructions to
// build on (platform/instruction_set.h): a window's byte tests are word
// arithmetic, eight bytes at a time.
#include <array>
#include <cassert>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "tally/count/record.h"
#include "tally/count/record_scan.h"
#include "tally/count/record_scan_bits.h"
#include "text/byte_scan.h"

// A region for the baseline.
#include "platform/instruction_region_begin.h"
// The scan, built for the region's instructions.
#include "tally/count/record_scan_pass.h"

namespace tally::baseline {
namespace {

// The bytes of a window are tested eight at a time in a 64-bit word: each
// test gives a word with the top bit of every byte that passes.
using Word = uint64_t;
constexpr unsigned kWordBytes = 8;
constexpr Word kLow7 = 0x7F7F7F7F7F7F7F7F;

Word LoadWord(const char* p) {
  Word word;
  __builtin_memcpy(&word, p, sizeof(word));
  // The first byte in memory is the low one of the word, as in masks.
  return __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? word
                                                   : __builtin_bswap64(word);
}

// The bytes of `word` that are `c`: exactly, with no carry from one byte
// into the next.
Word Is(Word word, char c) {
  const Word x = word ^ (~Word{0} / 0xFF * static_cast<uint8_t>(c));
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// The top bits of the bytes of `tops`, gathered into the eight low bits: the
// multiply moves the bit of byte i to bit 56 + i, and no two of its terms
// meet.
Bits Gather(Word tops) {
  return static_cast<Bits>(((tops >> 7) * 0x0102040810204080) >> 56);
}

struct Bytes {
  static void EndVectorState() {}
  // Plain code knows of no instructions that count bits.
  static constexpr bool kBitInstructions = false;

  // The bits of the window's bytes for which `test(p + i)`, which gives a
  // word of top bits for the eight bytes at p + i, holds.
  template <class Test>
  static Bits BitsWhere(const char* p, Test test) {
    Bits bits = 0;
    for (unsigned i = 0; i < kWindow; i += kWordBytes) {
      bits |= Gather(test(p + i)) << i;
    }
    return bits;
  }

  static Bits LineEnds(const char* p) {
    return BitsWhere(p, [](const char* q) {
      const Word w = LoadWord(q);
      return Is(w, '\r') | Is(w, '\n');
    });
  }
  static Bits Quotes(const char* p) {
    return BitsWhere(p, [](const char* q) { return Is(LoadWord(q), kQuote); });
  }
  static TagBits BlanksAndTags(const char* p) {
    return {BitsWhere(p, [](const char* q) { return Is(LoadWord(q), kBlank); }),
            BitsWhere(p, TagsAt)};
  }
  // The bytes at q that begin a counted tag and its blank.
  static Word TagsAt(const char* q) {
    static_assert(kTagSize == 2, "a tag is two words' bytes");
    const Word b0 = LoadWord(q);
    const Word b1 = LoadWord(q + 1);
    Word tags = 0;
    for (std::string_view tag : kCountedTags) {
      tags |= Is(b0, tag[0]) & Is(b1, tag[1]);
    }
    return tags & Is(LoadWord(q + kTagSize), kBlank);
  }
};

}  // namespace

const RecordScanner kScanner = {"plain", tally::FindTexts<Bytes>};

}  // namespace tally::baseline

#include "platform/instruction_region_end.h"
