// The texts a record scanner finds in a run of lines, gathered from every
// piece, for the tests, the fuzzer and the stage timer.
#ifndef TALLY_TESTS_SCANNED_TEXTS_H_
#define TALLY_TESTS_SCANNED_TEXTS_H_

#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "tally/count/record_scan.h"

namespace tally::testing {

// Appends to `texts`, in order, the texts `scanner` finds in `run` (a run of
// whole lines with the line reader's padding behind it), scanned in pieces
// of `piece_bytes`. Text is std::string or std::string_view. Aborts when a
// piece gives more than kMaxPieceTexts.
template <class Text>
void AppendScannedTexts(const RecordScanner& scanner, std::string_view run,
                        std::vector<Text>& texts,
                        size_t piece_bytes = kPieceBytes) {
  auto piece = std::make_unique<PieceTexts>();
  ScanRun(
      scanner, run, *piece,
      [&](const std::string_view* piece_texts, size_t count) {
        if (count > kMaxPieceTexts) std::abort();
        texts.insert(texts.end(), piece_texts, piece_texts + count);
      },
      piece_bytes);
}

}  // namespace tally::testing

#endif  // TALLY_TESTS_SCANNED_TEXTS_H_
