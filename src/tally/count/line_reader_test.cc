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
// empty, ending in a line end unless it is the last, and followed by the
// padding (read here, so that a sanitizer sees a missing byte of it).
std::vector<std::string> ReadRuns(TByteSource& stream, size_t block_size) {
  LineReader reader(stream, block_size);
  std::vector<std::string> runs;
  volatile char padding_sum = 0;
  for (std::string_view run; !(run = reader.NextLines()).empty();) {
    if (!runs.empty()) {
      char end = runs.back().back();
      EXPECT_TRUE(end == '\n' || end == '\r') << "a run ends inside a line";
    }
    for (size_t i = 0; i < LineReader::kPadding; ++i) {
      padding_sum = padding_sum + run.data()[run.size() + i];
    }
    runs.emplace_back(run);
  }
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

TEST(LineReaderTest, ALineLongerThanTheBlockGrowsTheBuffer) {
  std::string text = "a\r\n" + std::string(100000, 'x') + "\r\nb";
  ChunkedStream stream(text, 4096);
  EXPECT_EQ(Joined(ReadRuns(stream, 16)), text);
}

TEST(LineReaderTest, ShortLinesAfterAHugeOneAndHugeOnesAgain) {
  // The buffer grows for each long line and gives the room back after it.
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
