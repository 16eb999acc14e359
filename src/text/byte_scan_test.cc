// The byte searches against a plain loop, at every offset and length.
#include "text/byte_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace tally {
namespace {

struct Search {
  const char* name;
  const char* (*find)(const char*, const char*);
  std::string_view bytes;  // the bytes it looks for
};

const Search kSearches[] = {{"FindQuote", FindQuote, "\""},
                            {"FindNul", FindNul, std::string_view("\0", 1)},
                            {"FindLineEnd", FindLineEnd, "\r\n"}};

const char* PlainFind(const char* begin, const char* end,
                      std::string_view bytes) {
  const char* p = begin;
  while (p != end && bytes.find(*p) == std::string_view::npos) ++p;
  return p;
}

// Texts with the wanted bytes in every position, searched from every start
// to every end, so that hits fall at each place of a vector, at the tail and
// nowhere.
TEST(ByteScanTest, AgreesWithAPlainLoopAtEveryOffset) {
  std::mt19937 rng(5);
  const char kAlphabet[] = {'a', ' ', '"', '\r', '\n', '\0', '\x80', '\xFF'};
  for (int round = 0; round < 200; ++round) {
    std::string text(104, 'x');
    // Mostly plain bytes, so that long runs without a hit occur.
    for (char& c : text) {
      if (rng() % 8 == 0) c = kAlphabet[rng() % sizeof(kAlphabet)];
    }
    const char* base = text.data();
    for (const Search& search : kSearches) {
      for (size_t begin = 0; begin + 64 <= text.size(); ++begin) {
        for (size_t end = begin; end <= text.size(); ++end) {
          ASSERT_EQ(search.find(base + begin, base + end),
                    PlainFind(base + begin, base + end, search.bytes))
              << search.name << ", round " << round << " from " << begin
              << " to " << end;
        }
      }
    }
  }
}

// Long spans, where the search takes other roads than in short ones: hits
// few and far between, searched from the first bytes to every end, so that
// spans of every length up to several hundred bytes are met.
TEST(ByteScanTest, AgreesWithAPlainLoopOnLongSpans) {
  std::mt19937 rng(11);
  for (int round = 0; round < 40; ++round) {
    for (const Search& search : kSearches) {
      std::string text(400, 'x');
      for (char& c : text) {
        if (rng() % 97 == 0) c = search.bytes[rng() % search.bytes.size()];
      }
      const char* base = text.data();
      for (size_t begin = 0; begin < 20; ++begin) {
        for (size_t end = begin; end <= text.size(); ++end) {
          ASSERT_EQ(search.find(base + begin, base + end),
                    PlainFind(base + begin, base + end, search.bytes))
              << search.name << ", round " << round << " from " << begin
              << " to " << end;
        }
      }
    }
  }
}

const char* PlainAfterLastLineEnd(const char* begin, const char* end) {
  for (const char* p = end; p != begin; --p) {
    if (p[-1] == '\r' || p[-1] == '\n') return p;
  }
  return nullptr;
}

// Line ends few and far between, or none, searched back from every end over
// spans of every length, so that they fall at each place of a vector.
TEST(ByteScanTest, AfterLastLineEndAgreesWithAPlainLoop) {
  std::mt19937 rng(13);
  for (int round = 0; round < 60; ++round) {
    std::string text(300, 'x');
    const char kEnds[] = {'\r', '\n', '\0', '"'};
    for (char& c : text) {
      if (rng() % (round % 2 ? 40 : 400) == 0) c = kEnds[rng() % 4];
    }
    const char* base = text.data();
    for (size_t begin = 0; begin < 70; ++begin) {
      for (size_t end = begin; end <= text.size(); ++end) {
        ASSERT_EQ(AfterLastLineEnd(base + begin, base + end),
                  PlainAfterLastLineEnd(base + begin, base + end))
            << "round " << round << " from " << begin << " to " << end;
      }
    }
  }
}

}  // namespace
}  // namespace tally
