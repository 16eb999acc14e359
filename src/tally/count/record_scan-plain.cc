// The baseline's record scanner where there are no vector instructions to
// build on (platform/instruction_set.h): a window's byte tests are a loop
// over its bytes.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tally/count/record.h"
#include "tally/count/record_scan.h"
#include "tally/count/record_scan_bits.h"
#include "text/byte_scan.h"

// A region for the baseline.
#include "platform/instruction_region_begin.h"
// The stages, built for the region's instructions.
#include "tally/count/record_scan_stages.h"

namespace tally::baseline {
namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

struct Bytes {
  static void EndVectorState() {}

  static Bits LineEnds(const char* p) {
    Bits bits = 0;
    for (unsigned i = 0; i < kWindow; ++i) {
      if (IsLineEnd(p[i])) bits |= Bits{1} << i;
    }
    return bits;
  }

  static TextBits QuotesAndLineEnds(const char* p) {
    TextBits t = {0, 0};
    for (unsigned i = 0; i < kWindow; ++i) {
      const Bits bit = Bits{1} << i;
      if (p[i] == '"') t.quotes |= bit;
      if (IsLineEnd(p[i])) t.line_ends |= bit;
    }
    return t;
  }
};

}  // namespace

const RecordScanner kScanner = {"plain", tally::FindTexts<Bytes>};

}  // namespace tally::baseline

#include "platform/instruction_region_end.h"
