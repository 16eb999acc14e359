// The bit idioms of searches over masks that hold one bit per byte, named
// once: they pick out the byte a search stops at. They work on any unsigned
// word and read no memory.
#ifndef TALLY_TEXT_BITS_H_
#define TALLY_TEXT_BITS_H_

#include <bit>
#include <cassert>
#include <concepts>

#include "platform/outside_instruction_region.h"

namespace tally {

// How many bits a word of type Word has.
template <std::unsigned_integral Word>
inline constexpr unsigned kBitsOf = 8 * sizeof(Word);

// The index of the lowest set bit of `bits`, which must not be 0.
template <std::unsigned_integral Word>
constexpr unsigned LowestSetBit(Word bits) {
  assert(bits != 0);
  if constexpr (sizeof(Word) <= sizeof(unsigned)) {
    return static_cast<unsigned>(__builtin_ctz(bits));
  } else {
    return static_cast<unsigned>(__builtin_ctzll(bits));
  }
}

// The index of the lowest set bit of `bits`, or kBitsOf<Word> - 1 when
// there is none, found without a branch: for writers that write a slot
// whether or not there is a bit, and keep it only when there is.
template <std::unsigned_integral Word>
constexpr unsigned LowestSetBitOrTop(Word bits) {
  return LowestSetBit(static_cast<Word>(bits | Word{1} << (kBitsOf<Word> - 1)));
}

// How many bits of `bits` are set.
template <std::unsigned_integral Word>
constexpr unsigned SetBitCount(Word bits) {
  return static_cast<unsigned>(std::popcount(bits));
}

// `bits` without its lowest set bit.
template <std::unsigned_integral Word>
constexpr Word ClearLowestBit(Word bits) {
  return bits & (bits - 1);
}

// Bits 0 to n - 1; n must be below kBitsOf<Word>.
template <std::unsigned_integral Word>
constexpr Word BitsBelow(unsigned n) {
  assert(n < kBitsOf<Word>);
  return (Word{1} << n) - 1;
}

}  // namespace tally

#endif  // TALLY_TEXT_BITS_H_
