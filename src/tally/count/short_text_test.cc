// The short-text compare and read, at every size and every byte: one byte
// that differs within the size tells two texts apart, bytes past the size
// never do.
#include "tally/count/short_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace tally {
namespace {

// Two copies of the same 2 * kMaxShortTextSize bytes, each readable as far as
// the compare reads from any start within the first kMaxShortTextSize.
struct TextPair {
  char a[2 * kMaxShortTextSize];
  char b[2 * kMaxShortTextSize];
  TextPair() {
    for (size_t i = 0; i < sizeof(a); ++i)
      a[i] = static_cast<char>(i * 37 + 11);
    std::memcpy(b, a, sizeof(a));
  }
};

bool SameRead(const char* a, const char* b, size_t size) {
  const ShortText x = ReadShort(a, size);
  const ShortText y = ReadShort(b, size);
  return std::memcmp(x.words, y.words, sizeof(x.words)) == 0;
}

TEST(ShortTextTest, ADifferentByteWithinTheSizeTellsTextsApart) {
  for (size_t size = 1; size <= kMaxShortTextSize; ++size) {
    for (size_t at = 0; at < size; ++at) {
      // Bit flips of both ends of a byte, and a byte that becomes 0.
      for (unsigned char change : {0x01, 0x80, 0xFF}) {
        TextPair pair;
        pair.b[at] = static_cast<char>(pair.b[at] ^ change);
        EXPECT_FALSE(SameShortBytes(pair.a, pair.b, size))
            << "size " << size << ", byte " << at << ", change " << +change;
        EXPECT_FALSE(SameRead(pair.a, pair.b, size))
            << "size " << size << ", byte " << at << ", change " << +change;
      }
    }
  }
}

TEST(ShortTextTest, BytesPastTheSizeAreIgnored) {
  for (size_t size = 0; size <= kMaxShortTextSize; ++size) {
    TextPair pair;
    EXPECT_TRUE(SameShortBytes(pair.a, pair.b, size)) << "size " << size;
    // Every byte the compare may read past the size differs at once.
    for (size_t at = size; at < kMaxShortTextSize; ++at) {
      pair.b[at] = static_cast<char>(~pair.b[at]);
    }
    EXPECT_TRUE(SameShortBytes(pair.a, pair.b, size)) << "size " << size;
    EXPECT_TRUE(SameRead(pair.a, pair.b, size)) << "size " << size;
    // ReadShort sets those bytes to 0.
    const ShortText read = ReadShort(pair.b, size);
    const char* bytes = reinterpret_cast<const char*>(read.words);
    EXPECT_EQ(std::string(bytes + size, kMaxShortTextSize - size),
              std::string(kMaxShortTextSize - size, '\0'))
        << "size " << size;
    EXPECT_EQ(std::string(bytes, size), std::string(pair.a, size));
  }
}

}  // namespace
}  // namespace tally
