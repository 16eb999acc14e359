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

const Search kSearches[] = {{"FindByte of a double quote",
                             [](const char* begin, const char* end) {
                               return FindByte(begin, end, '"');
                             },
                             "\""},
                            {"FindNul", FindNul, std::string_view("\0", 1)},
                            {"FindLineEnd", FindLineEnd, "\r\n"}};

const char* PlainFind(const char* begin, const char* end,
                      std::string_view bytes) {
  const char* p = begin;
  while (p != end && bytes.find(*p) == std::string_view::npos) ++p;
  return p;
}

// Texts in which the bytes sought are dense, or few and far between,
// searched from every start in `starts` to every end. Dense hits fall at
// each place of a vector, at the tail and nowhere; sparse ones leave long
// spans of every length up to several hundred bytes, where the search takes
// other roads than in short ones.
struct TextShape {
  const char* name;
  unsigned seed;
  int rounds;
  size_t size;
  size_t starts;     // searches start at 0 to starts - 1
  unsigned odds;     // one byte in `odds` is set
  bool any_special;  // set to any special byte, or to one that is sought
};

TEST(ByteScanTest, AgreesWithAPlainLoop) {
  const TextShape kShapes[] = {
      {"dense, at every offset", 5, 200, 104, 104 - 64 + 1, 8, true},
      {"sparse, long spans", 11, 40, 400, 20, 97, false},
  };
  const char kAlphabet[] = {'a', ' ', '"', '\r', '\n', '\0', '\x80', '\xFF'};
  for (const TextShape& shape : kShapes) {
    std::mt19937 rng(shape.seed);
    for (int round = 0; round < shape.rounds; ++round) {
      for (const Search& search : kSearches) {
        std::string text(shape.size, 'x');
        for (char& c : text) {
          if (rng() % shape.odds != 0) continue;
          c = shape.any_special ? kAlphabet[rng() % sizeof(kAlphabet)]
                                : search.bytes[rng() % search.bytes.size()];
        }
        const char* base = text.data();
        for (size_t begin = 0; begin < shape.starts; ++begin) {
          for (size_t end = begin; end <= text.size(); ++end) {
            ASSERT_EQ(search.find(base + begin, base + end),
                      PlainFind(base + begin, base + end, search.bytes))
                << shape.name << ": " << search.name << ", round " << round
                << " from " << begin << " to " << end;
          }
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
