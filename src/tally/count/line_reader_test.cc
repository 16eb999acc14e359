#include "tally/count/line_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "chunked_stream.h"
#include "random_text.h"

namespace tally {
namespace {

using testing::ChunkedStream;

// Every run of `stream`, each checked for what every run must be: not
// empty, no longer than a block, ending in a line end unless it is the last
// or a part of a line that goes on, a part holding no line end but at its
// end, and followed by the padding (read here, so that a sanitizer sees a
// missing byte of it). With `goes_on`, what LineGoesOn() said after each.
std::vector<std::string> ReadRuns(TByteSource& stream, size_t block_size,
                                  std::vector<bool>* goes_on = nullptr) {
  LineReader reader(stream, block_size);
  std::vector<std::string> runs;
  bool in_line = false;  // the run before went on
  volatile char padding_sum = 0;
  for (std::string_view run; !(run = reader.NextLines()).empty();) {
    if (!runs.empty() && !in_line) {
      char end = runs.back().back();
      EXPECT_TRUE(end == '\n' || end == '\r') << "a run ends inside a line";
    }
    EXPECT_LE(run.size(), block_size) << "a run longer than the block";
    const bool part = in_line || reader.LineGoesOn();
    const size_t line_end = run.find_first_of("\r\n");
    if (reader.LineGoesOn()) {
      EXPECT_EQ(line_end, run.npos) << "a line end inside a part";
    } else if (part) {
      EXPECT_TRUE(line_end == run.npos || line_end == run.size() - 1)
          << "a line end inside the last part";
    }
    for (size_t i = 0; i < LineReader::kPadding; ++i) {
      padding_sum = padding_sum + run.data()[run.size() + i];
    }
    runs.emplace_back(run);
    if (goes_on != nullptr) goes_on->push_back(reader.LineGoesOn());
    in_line = reader.LineGoesOn();
  }
  EXPECT_FALSE(reader.LineGoesOn()) << "the end inside a line";
  EXPECT_TRUE(reader.NextLines().empty()) << "a run after the end";
  return runs;
}

std::string Joined(const std::vector<std::string>& runs) {
  std::string text;
  for (const std::string& run : runs) text += run;
  return text;
}

// The text before its first NUL: all that a reader hands out.
std::string BeforeNul(const std::string& text) {
  return text.substr(0, text.find('\0'));
}

// Behind a run come the bytes of the text read after it, then zeros: never
// what the memory held before, which a scan that reads past the run (and
// ignores what it finds) would otherwise read, and valgrind report.
TEST(LineReaderTest, ThePaddingIsTheTextReadAfterTheRunThenZeros) {
  constexpr size_t kBlock = 64;
  constexpr size_t kBuffer = kBlock + LineReader::kPadding;
  // A block of the size the reader asks for, left full of other bytes, which
  // the allocator is likely to hand the reader next.
  void* used = std::malloc(kBuffer);
  ASSERT_NE(used, nullptr);
  std::memset(used, 0xAA, kBuffer);
  std::free(used);
  const std::string text =
      "ch \"a\"\r\nxx 1\r\nBL \"b\"\r\n" + std::string(100, 'k') + "\r\nlast";
  ChunkedStream stream(text, 20);
  LineReader reader(stream, kBlock);
  size_t offset = 0;
  for (std::string_view run; !(run = reader.NextLines()).empty();) {
    offset += run.size();
    std::string want = text.substr(offset, stream.offset() - offset) +
                       std::string(LineReader::kPadding, '\0');
    want.resize(LineReader::kPadding);
    EXPECT_EQ(std::string(run.data() + run.size(), LineReader::kPadding), want)
        << "behind the run that ends at byte " << offset;
  }
  EXPECT_EQ(offset, text.size());
}

struct TextCase {
  const char* name;
  std::string text;
};

TEST(LineReaderTest, HandsOutTheTextInRunsOfWholeLines) {
  const TextCase kCases[] = {
      {"empty", ""},
      {"crlf", "a\r\nb\r\n"},
      {"lf only", "a\nb\n"},
      {"cr only", "a\rb\r"},
      {"lf cr", "a\n\rb"},
      {"no final end", "a\r\nb"},
      {"lone end", "\r\n"},
      {"empty lines", "\n\n\r\n\r"},
      {"nul ends the text", std::string("a\nb\0c\nd\n", 8)},
      {"nul after an end", std::string("a\r\n\0b", 5)},
      {"nul after cr", std::string("a\r\0\nb", 5)},
      {"nul first", std::string("\0a\n", 3)},
      {"no line end at all", std::string(300, 'x')},
      {"tabs and high bytes are text", "\t\xFF\x80 \"x\"\n"},
  };
  for (const TextCase& c : kCases) {
    for (size_t block : {1, 2, 3, 5, 64, 1 << 20}) {
      for (size_t chunk : {1, 2, 7, 1 << 20}) {
        ChunkedStream stream(c.text, chunk);
        EXPECT_EQ(Joined(ReadRuns(stream, block)), BeforeNul(c.text))
            << c.name << " block " << block << " chunk " << chunk;
      }
    }
  }
}

// A line is handed out as soon as its end has been read, not once a block
// is full: a byte at a time, each run is one line, and a CR LF two runs.
TEST(LineReaderTest, HandsOutEachLineAsSoonAsItsEndIsRead) {
  ChunkedStream stream("ab\r\ncd\nef\rg", 1);
  EXPECT_EQ(ReadRuns(stream, 1 << 10),
            (std::vector<std::string>{"ab\r", "\n", "cd\n", "ef\r", "g"}));
}

// A line that fills the block goes out in parts as it is read, the last up
// to its end, and the lines after it in runs again. A line that the text
// ends goes on until the reader finds that there is no more.
TEST(LineReaderTest, ALineLongerThanTheBlockComesInParts) {
  struct PartCase {
    const char* name;
    std::string text;
    size_t chunk;
    std::vector<std::string> runs;
    std::vector<bool> goes_on;
  };
  const PartCase kCases[] = {
      {"cr lf after the line",
       "ab\nlongline\r\nc",
       1 << 10,
       {"ab\n", "long", "line", "\r", "\n", "c"},
       {false, true, true, false, false, false}},
      {"the text ends inside it", "longer", 2, {"long", "er"}, {true, true}},
      {"the text ends at a block's edge",
       "longline",
       1 << 10,
       {"long", "line"},
       {true, true}},
      {"a nul ends it",
       std::string("longli\0ne\n", 10),
       3,
       {"long", "li"},
       {true, false}},
      {"lf cr after the line, and another long one",
       "x\nlongest\n\rtoolong",
       1 << 10,
       {"x\n", "long", "est\n", "\r", "tool", "ong"},
       {false, true, false, false, true, true}},
  };
  for (const PartCase& c : kCases) {
    ChunkedStream stream(c.text, c.chunk);
    std::vector<bool> goes_on;
    EXPECT_EQ(ReadRuns(stream, 4, &goes_on), c.runs) << c.name;
    EXPECT_EQ(goes_on, c.goes_on) << c.name;
  }
}

TEST(LineReaderTest, ShortLinesAfterAHugeOneAndHugeOnesAgain) {
  const std::string kLong(100000, 'x');
  const std::string kLonger(300000, 'y');
  const std::string kText =
      "a\r\n" + kLong + "\r\nb\nc\r" + kLonger + "\r\n\r\nd\n" + kLong + "\re";
  for (size_t chunk : {7, 4096}) {
    ChunkedStream stream(kText, chunk);
    EXPECT_TRUE(Joined(ReadRuns(stream, 16)) == kText) << "chunk " << chunk;
  }
}

TEST(LineReaderTest, StopsReadingAtTheFirstNul) {
  std::string text = std::string("a\n\0", 3) + std::string(1 << 20, 'z');
  ChunkedStream stream(text, 4);
  EXPECT_EQ(ReadRuns(stream, 4), std::vector<std::string>{"a\n"});
  EXPECT_LT(stream.offset(), 16u);
}

TEST(LineReaderTest, KeepsEveryByteOfRandomFiles) {
  std::mt19937 rng(7);
  for (int i = 0; i < 2000; ++i) {
    std::string text = testing::RandomDataFile(rng, 1 + i % 40);
    size_t block = 1 + rng() % 160;
    ChunkedStream stream(text, 1 + rng() % 32, 1 + i);
    ASSERT_EQ(Joined(ReadRuns(stream, block)), BeforeNul(text)) << "file " << i;
  }
}

}  // namespace
}  // namespace tally
