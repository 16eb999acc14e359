// Every record scanner this processor runs, held to the reference tally's
// definition of a record: the same texts in the same order, wherever the
// lines fall in the scan's windows and pieces.
#include "tally/count/record_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/instruction_set.h"
#include "random_text.h"
#include "record_cases.h"
#include "reference_tally.h"
#include "scanned_texts.h"
#include "tally/count/line_reader.h"
#include "variant_rows.h"

namespace tally {
namespace {

using Texts = std::vector<std::string>;

// The texts `scanner` finds in `run`, a run of whole lines, scanned in pieces
// of `piece_bytes` (a multiple of 64), with `padding` repeated behind it.
Texts Scan(const RecordScanner& scanner, std::string_view run,
           size_t piece_bytes, std::string_view padding) {
  std::string bytes(run);
  while (bytes.size() < run.size() + LineReader::kPadding) bytes += padding;
  Texts texts;
  testing::AppendScannedTexts(
      scanner, std::string_view(bytes.data(), run.size()), texts, piece_bytes);
  return texts;
}

// Lines around the edges of a window: texts, quotes, blanks and line ends
// just before, at and just past 64 bytes after the tag, and opening blanks
// longer than a window.
std::vector<std::string> WindowEdgeLines() {
  std::vector<std::string> lines;
  for (size_t n = 56; n <= 72; ++n) {
    lines.push_back("ch \"" + std::string(n, 'y') + "\"");
    lines.push_back("cv \"" + std::string(n, 'y'));
    lines.push_back("BL " + std::string(n, 'x') + "\"\"");
    lines.push_back("ch " + std::string(n, '"'));
    lines.push_back("ch " + std::string(n, '"') + "z");
    lines.push_back("ch " + std::string(n, ' ') + "\"t\"");
  }
  for (size_t n = 0; n <= 140; n += 7) {
    lines.push_back(std::string(n, ' ') + "cv \"b\"");
    lines.push_back(std::string(n, ' ') + "xx \"b\"");
  }
  return lines;
}

std::vector<std::string> AllCaseLines() {
  std::vector<std::string> lines = WindowEdgeLines();
  for (const testing::RecordCase& c : testing::kRecordCases) {
    lines.emplace_back(c.line);
  }
  for (std::string_view line : testing::kNotRecordLines)
    lines.emplace_back(line);
  return lines;
}

// Every scanner the build holds, in rows of its own; a processor that lacks
// a scanner's instructions skips its rows, saying so.
class RecordScanTest : public testing::VariantRowTest<const RecordScanner*> {
 protected:
  const RecordScanner& scanner() const { return *variant(); }
};

INSTANTIATE_TEST_SUITE_P(Scanners, RecordScanTest,
                         testing::VariantRows(BuiltScanners()),
                         testing::VariantRowName());

// Each case line after a first line of every length up to two windows, so
// that its tag falls at every place of a window and of a piece, with each
// kind of line end or none, and a record after it.
TEST_P(RecordScanTest, FindsTheTextOfEachLineWhereverItFalls) {
  const std::vector<std::string> lines = AllCaseLines();
  const char* kEnds[] = {"", "\n", "\r\n", "\r"};
  for (const std::string& line : lines) {
    for (size_t before = 0; before <= 130; ++before) {
      for (const char* line_end : kEnds) {
        std::string run = std::string(before, 'x') + "\n" + line + line_end;
        if (*line_end != '\0') run += "ch \"next\"\r\n";
        const Texts expected = testing::ReferenceRecordTexts(run);
        for (size_t piece : {size_t{64}, kPieceBytes}) {
          // Padding that would end a tag and hold a text, or end a text
          // or a line.
          for (std::string_view padding : {" \"padding\" ", "\"", "\n"}) {
            ASSERT_EQ(Scan(scanner(), run, piece, padding), expected)
                << "piece " << piece << ", " << before
                << " bytes before, padding '" << padding << "': " << line;
          }
        }
      }
    }
  }
}

// Each case line across the end of a full piece, starting at every byte of
// its last window, a little before it and just past it, after a piece of
// the densest records (more texts in a window than a writer writes without
// a branch), with a record after it.
TEST_P(RecordScanTest, FindsTheTextOfEachLineAcrossAPieceEnd) {
  const std::vector<std::string> lines = AllCaseLines();
  std::string dense;
  while (dense.size() < kPieceBytes) dense += "ch \"a\n";
  for (size_t start = kPieceBytes - kWindow - kTagBytes;
       start <= kPieceBytes + kTagBytes; ++start) {
    // A line of x's, of the length that brings the case line to `start`.
    const size_t records = (start - 2) / 6;
    const std::string before = dense.substr(0, 6 * records) +
                               std::string(start - 1 - 6 * records, 'x') + "\n";
    for (const std::string& line : lines) {
      const std::string after = line + "\r\nch \"next\"\r\n";
      Texts expected(records, "a");
      for (std::string& text : testing::ReferenceRecordTexts(after)) {
        expected.push_back(std::move(text));
      }
      ASSERT_EQ(Scan(scanner(), before + after, kPieceBytes, "\""), expected)
          << "from byte " << start << ": " << line;
    }
  }
}

// Random data files, cut at their NUL as the line reader cuts them, in
// pieces of several sizes.
TEST_P(RecordScanTest, AgreesWithTheReferenceOnRandomFiles) {
  std::mt19937 rng(1222);
  for (int round = 0; round < 40; ++round) {
    std::string file = testing::RandomDataFile(rng, 2000);
    std::string_view run(file.data(), file.find('\0') == std::string::npos
                                          ? file.size()
                                          : file.find('\0'));
    const Texts expected = testing::ReferenceRecordTexts(run);
    for (size_t piece : {size_t{64}, size_t{192}, size_t{4096}, kPieceBytes}) {
      ASSERT_EQ(Scan(scanner(), run, piece, "c"), expected)
          << "round " << round << ", piece " << piece;
    }
  }
}

// A piece made only of the shortest tagged lines, and one of the shortest
// records, which holds the most texts (the scanners assert that they fit
// in debug builds).
TEST_P(RecordScanTest, APieceOfTheDensestLinesFitsItsTexts) {
  struct DenseCase {
    const char* name;
    std::string_view line;
    size_t texts_per_line;
  };
  const DenseCase kCases[] = {
      {"tags without texts", "ch \n", 0},
      {"tags after a line end of their own", "\nch ", 0},
      {"the shortest records", "ch \"a\n", 1},
  };
  for (const DenseCase& c : kCases) {
    std::string run;
    while (run.size() < 2 * kPieceBytes) run += c.line;
    const size_t lines = run.size() / c.line.size();
    run += "ch \"";
    Texts texts = Scan(scanner(), run, kPieceBytes, "x");
    EXPECT_EQ(texts, testing::ReferenceRecordTexts(run)) << c.name;
    EXPECT_EQ(texts.size(), lines * c.texts_per_line) << c.name;
  }
  EXPECT_GE(kMaxPieceTexts, kPieceBytes / std::string_view("ch \n").size());
}

TEST(RecordScannersTest, TheBaselineScannerIsAlwaysThereAndTheWidestIsChosen) {
  std::span<const RecordScanner* const> scanners = UsableScanners();
  ASSERT_FALSE(scanners.empty());
  EXPECT_STREQ(scanners.front()->name, TALLY_BASELINE_SSE2 ? "sse2" : "plain");
  EXPECT_EQ(&ChosenScanner(), scanners.back());
}

}  // namespace
}  // namespace tally
