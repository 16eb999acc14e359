#include "tally/line_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "chunked_stream.h"
#include "random_text.h"
#include "reference_tally.h"

namespace tally {
namespace {

using testing::ChunkedStream;

// Every line of `stream`, taken `batch` lines at a time; a batch's pieces
// must all stay valid until the next call.
std::vector<std::string> ReadAll(TByteSource& stream, size_t block_size,
                                 size_t batch = 1) {
  LineReader reader(stream, block_size);
  std::vector<std::string> lines;
  std::vector<std::string_view> taken(batch);
  while (size_t count = reader.NextLines(taken.data(), batch)) {
    EXPECT_LE(count, batch);
    lines.insert(lines.end(), taken.begin(), taken.begin() + count);
  }
  return lines;
}

struct LinesCase {
  const char* name;
  std::string text;
  std::vector<std::string> lines;
};

TEST(LineReaderTest, CutsAtEveryKindOfLineEnd) {
  const LinesCase kCases[] = {
      {"empty", "", {}},
      {"crlf", "a\r\nb\r\n", {"a", "b"}},
      {"lf only", "a\nb\n", {"a", "b"}},
      {"cr only", "a\rb\r", {"a", "b"}},
      {"lf cr is two ends", "a\n\rb", {"a", "", "b"}},
      {"no final end", "a\r\nb", {"a", "b"}},
      {"lone end", "\r\n", {""}},
      {"empty lines kept", "\n\n\r\n\r", {"", "", "", ""}},
      {"cr cr lf", "a\r\r\nb", {"a", "", "b"}},
      {"nul ends the text", std::string("a\nb\0c\nd\n", 8), {"a", "b"}},
      {"nul after an end", std::string("a\r\n\0b", 5), {"a"}},
      {"nul after cr", std::string("a\r\0\nb", 5), {"a"}},
      {"nul first", std::string("\0a\n", 3), {}},
      {"tabs and high bytes are text", "\t\xFF\x80 \"x\"\n", {"\t\xFF\x80 \"x\""}},
      // Line ends are found 64 bytes at a time: a CR LF pair, or a CR and
      // what follows it, across the end of such a run.
      {"cr lf across a run of 64", std::string(63, 'x') + "\r\nb",
       {std::string(63, 'x'), "b"}},
      {"cr lf after a run of 64", std::string(64, 'x') + "\r\nb",
       {std::string(64, 'x'), "b"}},
      {"cr at the end of a run of 64", std::string(63, 'x') + "\rb\r\n",
       {std::string(63, 'x'), "b"}},
  };
  for (const LinesCase& c : kCases) {
    for (size_t block : {1, 2, 3, 5, 64, 1 << 20}) {
      for (size_t piece : {1, 2, 7, 1 << 20}) {
        for (size_t batch : {1, 3, 64}) {
          ChunkedStream stream(c.text, piece);
          EXPECT_EQ(ReadAll(stream, block, batch), c.lines)
              << c.name << " block " << block << " piece " << piece
              << " batch " << batch;
        }
      }
    }
  }
}

TEST(LineReaderTest, ALineLongerThanTheBlockGrowsTheBuffer) {
  std::string long_line(100000, 'x');
  ChunkedStream stream("a\r\n" + long_line + "\r\nb", 4096);
  EXPECT_EQ(ReadAll(stream, 16),
            (std::vector<std::string>{"a", long_line, "b"}));
}

TEST(LineReaderTest, ShortLinesAfterAHugeOneAndHugeOnesAgain) {
  // The buffer grows for each long line and gives the room back after it.
  const std::string kLong(100000, 'x');
  const std::string kLonger(300000, 'y');
  const std::string kText = "a\r\n" + kLong + "\r\nb\nc\r" + kLonger +
                            "\r\n\r\nd\n" + kLong + "\re";
  const std::vector<std::string> kLines = {"a", kLong, "b", "c", kLonger, "",
                                           "d", kLong, "e"};
  for (size_t piece : {7, 4096}) {
    for (size_t batch : {1, 3}) {
      ChunkedStream stream(kText, piece);
      EXPECT_TRUE(ReadAll(stream, 16, batch) == kLines)
          << "piece " << piece << " batch " << batch;
    }
  }
}

TEST(LineReaderTest, StopsReadingAtTheFirstNul) {
  std::string text = std::string("a\n\0", 3) + std::string(1 << 20, 'z');
  ChunkedStream stream(text, 4);
  EXPECT_EQ(ReadAll(stream, 4), std::vector<std::string>{"a"});
  EXPECT_LT(stream.offset(), 16u);
}

TEST(LineReaderTest, AgreesWithThePlainCutterOnRandomFiles) {
  std::mt19937 rng(7);
  for (int i = 0; i < 2000; ++i) {
    std::string text = testing::RandomDataFile(rng, 1 + i % 40);
    // Blocks up to past two runs of 64 bytes, so that line ends fall at
    // the edges of both.
    size_t block = 1 + rng() % 160;
    ChunkedStream stream(text, 1 + rng() % 32, 1 + i);
    ASSERT_EQ(ReadAll(stream, block, 1 + rng() % 8), testing::ReferenceLines(text))
        << "file " << i;
  }
}

}  // namespace
}  // namespace tally
