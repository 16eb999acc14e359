// The count of whole data files, held to the reference tally: the keys, their
// counts, their order and the console lines, with every scanner the build
// holds, and with lines far longer than the line reader's block, which it
// hands out in parts.
#include "tally/count/count_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "captured_stdout.h"
#include "chunked_stream.h"
#include "platform/console.h"
#include "reference_tally.h"
#include "variant_rows.h"

namespace tally {
namespace {

// Every scanner the build holds, in rows of its own.
class CountRecordsTest : public testing::VariantRowTest<const RecordScanner*> {
 protected:
  // Counts each of `files` with CountRecords, reading it in blocks of
  // `block` bytes from a stream that hands out `chunk` at a time, and
  // returns how the first that does not give what the reference gives
  // differs, or "" when all do. Their console lines are captured together,
  // as a capture for each file would take far longer than the count.
  std::string FirstDifference(const std::vector<std::string>& files,
                              size_t block, size_t chunk) {
    std::string expected_console;
    std::string difference;
    testing::CapturedStdout captured;
    for (const std::string& file : files) {
      const testing::ReferenceResult expected = testing::ReferenceTally(file);
      KeyStore KeyList;
      testing::ChunkedStream stream(file, chunk);
      CountRecords(stream, KeyList, block, *variant());
      expected_console += expected.console;
      if (KeyList.Keys() != expected.keys) {
        difference = "the keys differ";
      } else if (KeyList.Counts() != expected.counts) {
        difference = "the counts differ";
      }
      if (!difference.empty()) {
        difference += " for " + ::testing::PrintToString(file);
        break;
      }
    }
    FlushConsole();
    if (captured.Take() != expected_console && difference.empty()) {
      difference = "the console lines differ";
    }
    return difference;
  }
};

INSTANTIATE_TEST_SUITE_P(Scanners, CountRecordsTest,
                         testing::VariantRows(BuiltScanners()),
                         testing::VariantRowName());

// A line of some n bytes made long at one place.
struct LongLineShape {
  const char* name;
  std::string (*line)(size_t n);
};

const LongLineShape kLongLineShapes[] = {
    {"a long first field with no blank",
     [](size_t n) { return std::string(n, 'x') + "\"t\""; }},
    {"a long first field that begins with a tag",
     [](size_t n) { return "ch" + std::string(n, 'x') + " \"t\""; }},
    {"long blanks before a tag",
     [](size_t n) { return std::string(n, ' ') + "ch \"t\" 1"; }},
    {"long blanks before a tag cut short",
     [](size_t n) { return std::string(n, ' ') + "cv"; }},
    {"long blanks before another tag",
     [](size_t n) { return std::string(n, ' ') + "cx \"t\""; }},
    {"long fields between the tag and the text",
     [](size_t n) { return "BL " + std::string(n, 'x') + " \"t\" 2"; }},
    {"a long run of quotes before a text",
     [](size_t n) { return "ch 1 " + std::string(n, '"') + "t\""; }},
    {"a long run of quotes to the line's end",
     [](size_t n) { return "ch " + std::string(n, '"'); }},
    {"a long text and a long rest after it",
     [](size_t n) {
       return "cv \"" + std::string(n, 'y') + "\" " + std::string(n, 'z') +
              "\"q\"";
     }},
    {"a short text and a long rest after it",
     [](size_t n) { return "ch \"t\"" + std::string(n, '"') + "r\"s"; }},
    {"a long text that runs to the line's end",
     [](size_t n) { return "ch \"" + std::string(n, 'y'); }},
    {"a long text with a NUL inside",
     [](size_t n) {
       return "ch \"" + std::string(n, 'y') + '\0' + "y\"\r\nBL \"after\"";
     }},
    {"long blanks with a NUL inside",
     [](size_t n) { return std::string(n, ' ') + '\0' + "ch \"t\""; }},
};

// Each shape at lengths from just below a block to several blocks, so that
// every place of it (the tag, the first quote, the text's ends, the line's
// end) falls on a block's edge, with every line end; the long line first,
// last, between short records and twice, its key both new and known.
TEST_P(CountRecordsTest, CountsLinesLongerThanTheBlock) {
  constexpr size_t kBlock = 16;
  const char* kEnds[] = {"", "\n", "\r\n", "\r", "\n\r"};
  for (const LongLineShape& shape : kLongLineShapes) {
    std::vector<std::string> files;
    for (size_t n = kBlock - 4; n <= 3 * kBlock + 2; ++n) {
      const std::string line = shape.line(n);
      for (const char* end : kEnds) {
        files.push_back(line + end + "ch \"t\"\r\n");
        files.push_back("ch \"t\"\r\n" + line + end);
        files.push_back("cv \"y\"\n" + line + end + "BL \"t\"\r");
        files.push_back(line + end + "ch \"t\"\n" + line + end);
      }
    }
    for (size_t chunk : {size_t{5}, size_t{1} << 20}) {
      EXPECT_EQ(FirstDifference(files, kBlock, chunk), "")
          << shape.name << ", chunk " << chunk;
    }
  }
}

// Lines of many blocks, with the block the tool reads with.
TEST_P(CountRecordsTest, CountsLinesOfManyBlocks) {
  const size_t kBlock = LineReader::kDefaultBlockSize;
  std::vector<std::string> files;
  for (const LongLineShape& shape : kLongLineShapes) {
    for (size_t n : {kBlock - 1, 3 * kBlock + 7}) {
      files.push_back("ch \"a\"\r\n" + shape.line(n) +
                      "\r\nch \"a\"\r\ncv \"b\"");
    }
  }
  EXPECT_EQ(FirstDifference(files, kBlock, 100000), "");
}

}  // namespace
}  // namespace tally
