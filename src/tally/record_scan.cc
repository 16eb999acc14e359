// Choosing the record scanner: the widest one the processor runs, asked of
// the processor once. Which scanners are built depends on the target (see
// CMakeLists.txt): TALLY_SCAN_SSE2 and TALLY_SCAN_AVX2 say which.
#include "tally/record_scan.h"

#include <array>

namespace tally {

extern const RecordScanner kPlainScanner;
#if defined(TALLY_SCAN_SSE2)
extern const RecordScanner kSse2Scanner;
#endif
#if defined(TALLY_SCAN_AVX2)
extern const RecordScanner kAvx2Scanner;
#endif

namespace {

// The usable scanners, from the plain one to the widest.
struct Usable {
  std::array<const RecordScanner*, 3> scanners{};
  size_t count = 0;

  Usable() {
    scanners[count++] = &kPlainScanner;
#if defined(TALLY_SCAN_SSE2)
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("sse2")) return;
    scanners[count++] = &kSse2Scanner;
#endif
#if defined(TALLY_SCAN_AVX2)
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
        __builtin_cpu_supports("bmi2")) {
      scanners[count++] = &kAvx2Scanner;
    }
#endif
  }
};

const Usable& TheUsable() {
  static const Usable usable;
  return usable;
}

}  // namespace

const RecordScanner& ChosenScanner() {
  const Usable& usable = TheUsable();
  return *usable.scanners[usable.count - 1];
}

std::span<const RecordScanner* const> UsableScanners() {
  const Usable& usable = TheUsable();
  return {usable.scanners.data(), usable.count};
}

}  // namespace tally
