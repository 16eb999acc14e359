// The count's loop: the line reader hands out runs of whole lines, the
// scanner finds the texts of a piece of a run at a time, and the key store
// hashes and counts them a piece at a time. A line too long for a block
// comes in parts, of which only its record's text is held (long_record.h).
#include "tally/count/count_records.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "tally/count/long_record.h"
#include "tally/count/record_scan.h"
#include "text/byte_scan.h"

namespace tally {

namespace {

// The store reads short texts whole, past their ends.
static_assert(LineReader::kPadding >= kMaxShortTextSize);

// Counts the records of the data file into the key store, a piece of a run
// of lines at a time: the scan finds the piece's texts, and the store counts
// them (KeyStore::CountAll).
class RecordCounter {
 public:
  RecordCounter(KeyStore& KeyList, const RecordScanner& scanner)
      : KeyList_(KeyList),
        scanner_(scanner),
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

  // Counts the record of the line that `reader` hands out in parts, of
  // which `part` is the first, reading it up to its last part.
  void CountLongLine(std::string_view part, LineReader& reader) {
    for (;;) {
      const bool last = !reader.LineGoesOn();
      // The last part ends in the line's end, unless the text ends there.
      if (last && !part.empty() && IsLineEnd(part.back())) {
        part.remove_suffix(1);
      }
      long_record_.Add(part);
      if (last) break;
      part = reader.NextLines();
    }
    const std::string_view text = long_record_.Text();
    if (!text.empty()) {
      KeyList_.CountAll(&text, 1, hashes_.data(), EchoNewKey);
    }
    long_record_.Clear();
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
  LongRecord long_record_;
};

}  // namespace

void CountRecords(TByteSource& stream, KeyStore& KeyList, size_t block_size,
                  const RecordScanner& scanner) {
  RecordCounter counter(KeyList, scanner);
  LineReader reader(stream, block_size);
  while (true) {
    std::string_view run = reader.NextLines();
    if (run.empty()) return;
    if (reader.LineGoesOn()) {
      counter.CountLongLine(run, reader);
    } else {
      counter.CountRun(run);
    }
  }
}

}  // namespace tally
