// The count's loop: the line reader hands out runs of whole lines, the
// scanner finds the texts of a piece of a run at a time, and the key store
// hashes and counts them a piece at a time.
#include "tally/count/count_records.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "tally/count/record_scan.h"

namespace tally {

namespace {

// The store reads short texts whole, past their ends.
static_assert(LineReader::kPadding >= kMaxShortTextSize);

// Counts the records of the data file into the key store, a piece of a run
// of lines at a time: the scan finds the piece's texts, and the store counts
// them (KeyStore::CountAll).
class RecordCounter {
 public:
  explicit RecordCounter(KeyStore& KeyList)
      : KeyList_(KeyList),
        scanner_(ChosenScanner()),
        piece_(std::make_unique<PieceTexts>()),
        hashes_(kMaxPieceTexts) {}

  // Counts the records of `run`, a run of whole lines from LineReader; each
  // key met for the first time is echoed on the console.
  void CountRun(std::string_view run) {
    ScanRun(scanner_, run, *piece_,
            [this](const std::string_view* texts, size_t count) {
              KeyList_.CountAll(texts, count, hashes_.data(), EchoNewKey);
            });
  }

 private:
  // Out of the loop, as most records find their key.
  [[gnu::noinline]] static void EchoNewKey(std::string_view text) {
    WriteQuotedLine(text);
  }

  KeyStore& KeyList_;
  const RecordScanner& scanner_;
  std::unique_ptr<PieceTexts> piece_;
  std::vector<uint32_t> hashes_;
};

}  // namespace

void CountRecords(TByteSource& stream, KeyStore& KeyList, size_t block_size) {
  RecordCounter counter(KeyList);
  LineReader reader(stream, block_size);
  while (true) {
    std::string_view run = reader.NextLines();
    if (run.empty()) return;
    counter.CountRun(run);
  }
}

}  // namespace tally
