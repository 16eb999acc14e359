#include "text/byte_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace tally {
namespace {

const char* PlainFind(const char* begin, const char* end, std::string_view set) {
  for (const char* p = begin; p != end; ++p) {
    if (set.find(*p) != std::string_view::npos) return p;
  }
  return end;
}

// Every start and end offset of a text longer than two vectors, with the
// wanted bytes placed in every position, so that hits fall at each place of
// a vector, at the tail and nowhere.
TEST(ByteScanTest, AgreesWithAPlainLoopAtEveryOffset) {
  const std::string_view kLineEnds("\r\n\0", 3);
  std::mt19937 rng(5);
  const char kAlphabet[] = {'a', ' ', '"', '\r', '\n', '\0', '\x80', '\xFF'};
  for (int round = 0; round < 200; ++round) {
    std::string text(40, 'x');
    // Mostly plain bytes, so that long runs without a hit occur.
    for (char& c : text) {
      if (rng() % 8 == 0) c = kAlphabet[rng() % sizeof(kAlphabet)];
    }
    const char* base = text.data();
    for (size_t begin = 0; begin <= text.size(); ++begin) {
      for (size_t end = begin; end <= text.size(); ++end) {
        ASSERT_EQ(FindLineEnd(base + begin, base + end),
                  PlainFind(base + begin, base + end, kLineEnds))
            << "round " << round << " from " << begin << " to " << end;
        ASSERT_EQ(FindQuote(base + begin, base + end),
                  PlainFind(base + begin, base + end, "\""))
            << "round " << round << " from " << begin << " to " << end;
      }
    }
  }
}

}  // namespace
}  // namespace tally
