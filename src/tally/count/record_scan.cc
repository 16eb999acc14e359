// Choosing the record scanner: the widest one the processor runs, asked of
// the processor once. Which scanners are built beside the baseline's
// depends on the target (see CMakeLists.txt): TALLY_SCAN_AVX2 says so.
#include "tally/count/record_scan.h"

#include <array>

#include "tally/count/line_reader.h"

namespace tally {

// The scanners read past a run into the padding the line reader leaves.
static_assert(kScanReadsPastRun <= LineReader::kPadding);

namespace {

// The scanners this processor runs, from the baseline's to the widest.
struct ProcessorScanners {
  std::array<const RecordScanner*, 2> scanners{};
  size_t count = 0;

  ProcessorScanners() {
    scanners[count++] = &baseline::kScanner;
#if defined(TALLY_SCAN_AVX2)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
        __builtin_cpu_supports("bmi2")) {
      scanners[count++] = &avx2::kScanner;
    }
#endif
  }
};

const ProcessorScanners& TheProcessorScanners() {
  static const ProcessorScanners scanners;
  return scanners;
}

}  // namespace

const RecordScanner& ChosenScanner() {
  const ProcessorScanners& usable = TheProcessorScanners();
  return *usable.scanners[usable.count - 1];
}

std::span<const RecordScanner* const> UsableScanners() {
  const ProcessorScanners& usable = TheProcessorScanners();
  return {usable.scanners.data(), usable.count};
}

}  // namespace tally
