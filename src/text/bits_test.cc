// The bit idioms against hand-written words, at the low and the high end.
#include "text/bits.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tally {
namespace {

TEST(BitsTest, LowestSetBitAndClearingIt) {
  struct Case {
    uint64_t bits;
    unsigned lowest;
    // `bits & (bits - 1)`: 0b1011'0100 is 180, and 180 & 179 gives 176, which is 0b1011'0000.
    uint64_t cleared;
    unsigned set;
  } kCases[] = {
      {0b1, 0, 0b0, 1},
      {0b1011'0100, 2, 0b1011'0000, 4},
      {0b1000'0000, 7, 0, 1},
      {uint64_t{1} << 63, 63, 0, 1},
      {~uint64_t{0}, 0, ~uint64_t{1}, 64},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(LowestSetBit(c.bits), c.lowest) << c.bits;
    // OR-ing in the top bit cannot change the answer while a lower bit is set; for 1 << 63 it is
    // the same bit.
    EXPECT_EQ(LowestSetBitOrTop(c.bits), c.lowest) << c.bits;
    EXPECT_EQ(SetBitCount(c.bits), c.set) << c.bits;
    EXPECT_EQ(ClearLowestBit(c.bits), c.cleared) << c.bits;
    // Only words that survive narrowing are repeated in 32 bits, so the last two cases run in 64
    // bits alone.
    if (c.bits <= UINT32_MAX) {
      const uint32_t word = static_cast<uint32_t>(c.bits);
      EXPECT_EQ(LowestSetBit(word), c.lowest) << c.bits;
      EXPECT_EQ(LowestSetBitOrTop(word), c.lowest) << c.bits;
      EXPECT_EQ(SetBitCount(word), c.set) << c.bits;
      EXPECT_EQ(ClearLowestBit(word), c.cleared) << c.bits;
    }
  }
  // With no bit set, the lowest or top is the top, and none is set.
  EXPECT_EQ(LowestSetBitOrTop(uint64_t{0}), 63u);
  EXPECT_EQ(LowestSetBitOrTop(uint32_t{0}), 31u);
  EXPECT_EQ(SetBitCount(uint32_t{0}), 0u);
  // 0 - 1 wraps to all ones, and 0 & that stays 0, so zero is allowed here, unlike in
  // LowestSetBit.
  EXPECT_EQ(ClearLowestBit(uint32_t{0}), 0u);
}

TEST(BitsTest, BitsBelowN) {
  struct Case {
    unsigned n;
    uint64_t bits;
  } kCases[] = {
      {0, 0},
      {1, 0b1},
      {5, 0b1'1111},
      {31, 0x7FFF'FFFF},
      {63, ~uint64_t{0} >> 1},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(BitsBelow<uint64_t>(c.n), c.bits) << c.n;
    // BitsBelow asserts that n is below the word's width, so 63 is skipped and 31 is the 32-bit
    // limit.
    if (c.n < 32) {
      EXPECT_EQ(BitsBelow<uint32_t>(c.n), c.bits) << c.n;
    }
  }
}

}  // namespace
}  // namespace tally
