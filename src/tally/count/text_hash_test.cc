// Each algorithm of hashing texts that the build holds, in rows of its own:
// the bytes past a short text change nothing, its size and every byte count,
// the seed changes the hashes, and many texts spread over the 32 bits.
#include "tally/count/text_hash.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "padded_text.h"
#include "tally/count/short_text.h"
#include "variant_rows.h"

namespace tally {
namespace {

// The hash of `text` in front of bytes of `padding`, which may be read.
uint32_t HashPadded(const TextHash& hash, std::string_view text, char padding) {
  return hash(testing::PaddedText(text, padding).view());
}

// Every algorithm the build holds, in rows of its own; a processor that
// lacks an algorithm's instructions skips its rows, saying so.
class TextHashTest : public testing::VariantRowTest<TextHash::Algorithm> {
 protected:
  TextHash::Algorithm algorithm() const { return variant(); }
};

INSTANTIATE_TEST_SUITE_P(Algorithms, TextHashTest,
                         testing::VariantRows(TextHash::BuiltAlgorithms()),
                         testing::VariantRowName());

TEST_P(TextHashTest, TheBytesPastAShortTextChangeNothing) {
  TextHash hash(7, algorithm());
  for (size_t size = 0; size <= kMaxShortTextSize + 3; ++size) {
    std::string text(size, 'q');
    for (char padding : {'\0', 'q', '"', '\xFF'}) {
      ASSERT_EQ(HashPadded(hash, text, padding), HashPadded(hash, text, 'x'))
          << "size " << size;
    }
  }
}

// Texts that differ only in their size, in one byte at each place, or in
// trailing NULs, short and long, all hash differently here.
TEST_P(TextHashTest, EveryByteAndTheSizeCount) {
  std::vector<std::string> texts;
  for (size_t size = 0; size <= kMaxShortTextSize + 8; ++size) {
    texts.push_back(std::string(size, 'a'));
    texts.push_back(std::string(size, '\0'));
    for (size_t at = 0; at < size; ++at) {
      std::string text(size, 'a');
      text[at] = 'b';
      texts.push_back(text);
    }
  }
  TextHash hash(11, algorithm());
  std::unordered_set<uint32_t> seen;
  for (const std::string& text : texts)
    seen.insert(HashPadded(hash, text, 'p'));
  // 32-bit hashes of about 1,000 texts: a chance collision is rare.
  EXPECT_GE(seen.size() + 1, texts.size());
}

// The same seed gives the same hashes and another seed others, for short
// texts and for long ones, which are hashed another way: a data file cannot
// be made to send its texts to one slot without knowing the seed.
TEST_P(TextHashTest, TheSeedChangesTheHashes) {
  TextHash first(1, algorithm()), second(2, algorithm()),
      first_again(1, algorithm());
  size_t same = 0;
  for (int i = 0; i < 200; ++i) {
    for (size_t tail : {size_t{0}, kMaxShortTextSize}) {
      std::string text = "text " + std::to_string(i * (i % 2 ? 1 : 1000)) +
                         std::string(tail, 'x');
      same += HashPadded(first, text, 'p') == HashPadded(second, text, 'p');
      ASSERT_EQ(HashPadded(first, text, 'p'),
                HashPadded(first_again, text, 'p'))
          << text;
    }
  }
  EXPECT_LT(same, 3u);
}

// The texts of a typical data file, counted numbers in a few shapes: their
// hashes use the whole 32 bits, so that any part of them picks a slot.
TEST_P(TextHashTest, TypicalTextsSpreadOverEveryBit) {
  TextHash hash(3, algorithm());
  // Each text in front of its padding, all hashed at once, as the run
  // hashes them.
  constexpr int kTexts = 100000;
  std::vector<testing::PaddedText> padded;
  for (int i = 0; i < kTexts; ++i) {
    padded.emplace_back("Room " + std::to_string(i), ' ');
  }
  std::vector<std::string_view> texts;
  for (const testing::PaddedText& p : padded) texts.push_back(p.view());
  std::vector<uint32_t> hashes(texts.size());
  hash.HashAll(texts.data(), texts.size(), hashes.data());
  std::unordered_set<uint32_t> distinct(hashes.begin(), hashes.end());
  EXPECT_GT(distinct.size(), texts.size() - 10);
  // Each bit is set in about half of the hashes.
  for (int bit = 0; bit < 32; ++bit) {
    size_t set = 0;
    for (uint32_t h : hashes) set += h >> bit & 1;
    EXPECT_NEAR(static_cast<double>(set) / hashes.size(), 0.5, 0.02)
        << "bit " << bit;
  }
  for (size_t i = 0; i < 1000; ++i) {
    ASSERT_EQ(hashes[i], hash(texts[i]));
  }
}

}  // namespace
}  // namespace tally
