// Choosing the record scanner: the widest one the processor runs, asked of
// the processor once. Which scanners are built beside the baseline's
// depends on the target (see CMakeLists.txt): TALLY_SCAN_AVX2 says so, and
// TALLY_SCAN_AVX512.
#include "tally/count/record_scan.h"

#include <array>

#include "tally/count/line_reader.h"

namespace tally {

// The scanners read past a run into the padding the line reader leaves.
static_assert(kScanReadsPastRun <= LineReader::kPadding);

namespace {

// The scanners built, from the baseline's to the widest, and those of them
// this processor runs. The processor's answer about AVX and AVX-512
// includes the system's: it must save the registers (for AVX-512 the mask
// registers and all of the ZMM ones) for each program.
struct ProcessorScanners {
  std::array<BuiltScanner, 3> built{};
  size_t built_count = 0;
  std::array<const RecordScanner*, 3> usable{};
  size_t usable_count = 0;

  void Add(const RecordScanner& scanner, bool runs) {
    built[built_count++] = {&scanner, runs};
    if (runs) usable[usable_count++] = &scanner;
  }

  ProcessorScanners() {
    Add(baseline::kScanner, true);
#if defined(TALLY_SCAN_AVX2)
    __builtin_cpu_init();
    Add(avx2::kScanner,
        __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
            __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt"));
#endif
#if defined(TALLY_SCAN_AVX512)
    Add(avx512::kScanner, __builtin_cpu_supports("avx512f") &&
                              __builtin_cpu_supports("avx512bw") &&
                              __builtin_cpu_supports("avx512vl") &&
                              __builtin_cpu_supports("avx512vbmi2") &&
                              __builtin_cpu_supports("bmi") &&
                              __builtin_cpu_supports("bmi2") &&
                              __builtin_cpu_supports("popcnt"));
#endif
  }
};

const ProcessorScanners& TheProcessorScanners() {
  static const ProcessorScanners scanners;
  return scanners;
}

}  // namespace

const RecordScanner& ChosenScanner() { return *UsableScanners().back(); }

std::span<const RecordScanner* const> UsableScanners() {
  const ProcessorScanners& scanners = TheProcessorScanners();
  return {scanners.usable.data(), scanners.usable_count};
}

std::span<const BuiltScanner> BuiltScanners() {
  const ProcessorScanners& scanners = TheProcessorScanners();
  return {scanners.built.data(), scanners.built_count};
}

}  // namespace tally
