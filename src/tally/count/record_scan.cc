// Choosing the record scanner: the fastest one the processor runs, from the
// table of the scanners the build holds. Which are built beside the
// baseline's depends on the target (see CMakeLists.txt): TALLY_SCAN_AVX2
// and TALLY_SCAN_AVX512 say so.
#include "tally/count/record_scan.h"

#include <iterator>

#include "platform/instruction_set.h"
#include "tally/count/line_reader.h"

namespace tally {

// The scanners read past a run into the padding the line reader leaves.
static_assert(kScanReadsPastRun <= LineReader::kPadding);

namespace {

// Every scanner the build holds, each with the instructions it needs: the
// baseline's first, then each after those it is faster than.
constexpr Variant<const RecordScanner*> kScanners[] = {
    {&baseline::kScanner, Instructions()},
#if defined(TALLY_SCAN_AVX2)
    {&avx2::kScanner, Instructions::Named(TALLY_AVX2_SCAN_INSTRUCTIONS)},
#endif
#if defined(TALLY_SCAN_AVX512)
    {&avx512::kScanner, Instructions::Named(TALLY_AVX512_SCAN_INSTRUCTIONS)},
#endif
};

// Those of them this processor runs.
const ProcessorVariants<const RecordScanner*, std::size(kScanners)>&
TheProcessorScanners() {
  static const ProcessorVariants scanners(kScanners);
  return scanners;
}

}  // namespace

const RecordScanner& ChosenScanner() {
  return *TheProcessorScanners().Chosen();
}

std::span<const RecordScanner* const> UsableScanners() {
  return TheProcessorScanners().Usable();
}

std::span<const BuiltScanner> BuiltScanners() {
  return TheProcessorScanners().Built();
}

}  // namespace tally
