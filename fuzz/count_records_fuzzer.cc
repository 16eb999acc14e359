// Fuzzes the counting of records: CountRecords, fed the input through a
// stream that hands it out in chunks of random sizes and read in blocks of a
// random size, so that line ends, CR LF pairs and NUL bytes fall across both
// kinds of boundary. The keys, their counts, their order and the console
// lines must equal those of the plain reference tally. Then every record
// scanner the processor runs, not only the one the count chose, scans the
// text in pieces of a random size and must find the texts that the
// reference finds.
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "chunked_stream.h"
#include "platform/console.h"
#include "reference_tally.h"
#include "scanned_texts.h"
#include "tally/count/count_records.h"
#include "tally/count/line_reader.h"
#include "tally/count/record_scan.h"

namespace {

// Standard output is a file in memory, so that the console lines of each
// input can be read back and compared, and nothing reaches the terminal.
void CaptureStdout() {
  int fd = memfd_create("tally-console", 0);
  if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) std::abort();
  close(fd);
}

// The console text written since the last call.
std::string TakeStdout() {
  tally::FlushConsole();
  off_t size = lseek(STDOUT_FILENO, 0, SEEK_CUR);
  std::string text(static_cast<size_t>(size), '\0');
  if (pread(STDOUT_FILENO, text.data(), text.size(), 0) != size ||
      ftruncate(STDOUT_FILENO, 0) != 0 ||
      lseek(STDOUT_FILENO, 0, SEEK_SET) != 0) {
    std::abort();
  }
  return text;
}

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "count_records_fuzzer: %s differ from the reference\n",
               what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  CaptureStdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  // The sizes are taken from the input's end, the text is the rest.
  size_t block_size = input.ConsumeIntegralInRange<size_t>(1, 300);
  size_t max_chunk = input.ConsumeIntegralInRange<size_t>(1, 300);
  unsigned seed = input.ConsumeIntegral<uint16_t>();  // 0: pieces all alike
  size_t scan_piece =
      64 * input.ConsumeIntegralInRange<size_t>(1, tally::kPieceBytes / 64);
  std::string text = input.ConsumeRemainingBytesAsString();

  tally::testing::ChunkedStream stream(text, max_chunk, seed);
  tally::KeyStore KeyList;
  tally::CountRecords(stream, KeyList, block_size);
  std::string console = TakeStdout();

  tally::testing::ReferenceResult expected =
      tally::testing::ReferenceTally(text);
  Check(KeyList.DistinctKeys() == expected.keys.size(), "the numbers of keys");
  Check(KeyList.Keys() == expected.keys, "the keys");
  Check(KeyList.Counts() == expected.counts, "the counts");
  Check(console == expected.console, "the console lines");

  // The bytes behind the run are what a line reader's padding may hold.
  std::string padded = text.substr(0, text.find('\0'));
  const size_t run_size = padded.size();
  padded.append(tally::LineReader::kPadding, '"');
  std::string_view run(padded.data(), run_size);
  const std::vector<std::string> expected_texts =
      tally::testing::ReferenceRecordTexts(run);
  for (const tally::RecordScanner* scanner : tally::UsableScanners()) {
    std::vector<std::string> texts;
    tally::testing::AppendScannedTexts(*scanner, run, texts, scan_piece);
    Check(texts == expected_texts, scanner->name);
  }
  return 0;
}
