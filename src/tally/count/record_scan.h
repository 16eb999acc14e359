// Finding the counted records among many lines at once. A run of whole
// lines is scanned a piece at a time, in one tight loop over the piece's
// 64-byte windows (32 in 32-bit code): vector compares mark each window's
// line ends, blanks, tags and quotes, and bit arithmetic finds from them
// where every text of the window begins and ends (record_scan_bits.h). What
// a window's bytes are is worked out with the widest vector instructions
// the processor has; each way of doing so is a scanner of its own, in a
// source file of its own, built for those instructions (see
// platform/instruction_set.h). All scanners give the same texts as
// CountedRecordText (tally/count/record.h) gives line by line.
#ifndef TALLY_TALLY_COUNT_RECORD_SCAN_H_
#define TALLY_TALLY_COUNT_RECORD_SCAN_H_

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/instruction_set.h"
#include "platform/outside_instruction_region.h"
#include "tally/count/record.h"
#include "tally/count/record_scan_bits.h"

namespace tally {

// What the scan of a run of lines carries from one piece to the next.
struct ScanCarry {
  // 1: the next piece begins a line, or inside the blanks that open one.
  size_t opens = 1;
};

// A piece: the unit of the scan, a stretch of a run of lines that each
// stage goes over in one tight loop. The most bytes of one:
inline constexpr size_t kPieceBytes = 16 << 10;
// The most texts of a piece: one at most for each line that opens with a
// tag, and a tag, its blank and a line end take kTagBytes + 1 bytes.
inline constexpr size_t kMaxPieceTexts = kPieceBytes / (kTagBytes + 1) + 1;
// Every piece of a run but its last is a multiple of this size.
inline constexpr size_t kPieceStep = 64;

// The most bytes a scanner reads past the end of a run: the tag tests of the
// window that the run's end cuts short look at the bytes after its last.
inline constexpr size_t kScanReadsPastRun = kWindow + kTagSize - 1;

// What a piece's scan writes: the texts it hands out, and the offsets in the
// piece of where each begins and ends, which it finds first and makes the
// texts from. Some 100 KB, too large for the stack: the caller holds it.
struct PieceTexts {
  // The most offsets a window writes past the last it finds, without a
  // branch on how many it finds (a whole vector of them, with compress).
  static constexpr size_t kBoundsOverrun = kWindow / 2;

  static constexpr size_t kMaxBounds = 2 * kMaxPieceTexts + kBoundsOverrun;

  std::string_view texts[kMaxPieceTexts];
  // The offsets, in 32 bits where a scanner writes them one at a time, and
  // in 16 where it writes a window's with one store, so that a store holds
  // twice as many (a piece is at most kPieceBytes long). A scanner writes
  // one of the two.
  union {
    uint32_t wide[kMaxBounds];
    uint16_t narrow[kMaxBounds];
  } bounds;
};
static_assert(kPieceBytes <= UINT16_MAX);

struct RecordScanner {
  // The instructions it needs, as the tests name it.
  const char* name;

  // Sets out.texts[0] onwards to the texts of the counted records whose tags
  // lie in the piece [begin, end), in order, and returns how many there are
  // (at most kMaxPieceTexts); out.bounds is its own to write. The piece lies
  // in a run of whole lines that ends at `run_end`, as LineReader hands them
  // out (with its padding behind), and is at most kPieceBytes long; only the
  // run's last piece may have a size that is not a multiple of kPieceStep.
  // `carry` must be ScanCarry{} for the run's first piece, and is left as the
  // next piece needs it. It reads up to kScanReadsPastRun bytes past
  // `run_end`.
  size_t (*find_texts)(const char* begin, const char* end, const char* run_end,
                       ScanCarry& carry, PieceTexts& out);
};

// Scans `run`, a run of whole lines from LineReader (with its padding
// behind), a piece of `piece_bytes` at a time (a multiple of kPieceStep, at
// most kPieceBytes), into `out`, and calls `found(out.texts, count)` after
// each piece with the texts of its records, in order.
template <class Found>
void ScanRun(const RecordScanner& scanner, std::string_view run,
             PieceTexts& out, Found found, size_t piece_bytes = kPieceBytes) {
  assert(piece_bytes > 0 && piece_bytes <= kPieceBytes &&
         piece_bytes % kPieceStep == 0);
  const char* end = run.data() + run.size();
  ScanCarry carry;
  for (const char* piece = run.data(); piece < end; piece += piece_bytes) {
    const char* piece_end = static_cast<size_t>(end - piece) > piece_bytes
                                ? piece + piece_bytes
                                : end;
    found(static_cast<const std::string_view*>(out.texts),
          scanner.find_texts(piece, piece_end, end, carry, out));
  }
}

// The fastest scanner this processor can run.
const RecordScanner& ChosenScanner();

// Every scanner this processor can run, the baseline's first.
std::span<const RecordScanner* const> UsableScanners();

// Every scanner the build holds, the baseline's first, and whether this
// processor runs it: for tests, which skip those it does not.
using BuiltScanner = BuiltVariant<const RecordScanner*>;
std::span<const BuiltScanner> BuiltScanners();

// The scanners, each in a source file of its own (record_scan-NAME.cc),
// built for its instructions (platform/instruction_set.h). The baseline's
// is record_scan-sse2.cc on x86 and record_scan-plain.cc elsewhere; the
// others are chosen at run time, where the processor has the instructions
// that their region is built for, listed here.
namespace baseline {
extern const RecordScanner kScanner;
}
#define TALLY_AVX2_SCAN_INSTRUCTIONS "avx2,bmi,bmi2,popcnt"
namespace avx2 {
extern const RecordScanner kScanner;
}
#define TALLY_AVX512_SCAN_INSTRUCTIONS \
  "avx512f,avx512bw,avx512vl,avx512vbmi2,bmi,bmi2,popcnt"
namespace avx512 {
extern const RecordScanner kScanner;
}

}  // namespace tally

#endif  // TALLY_TALLY_COUNT_RECORD_SCAN_H_
