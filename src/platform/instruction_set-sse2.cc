// The instruction sets of an x86 processor, where the baseline is SSE2: what
// CPUID says the processor has, and for the sets with registers of their
// own, what XGETBV says the system saves of them (platform/instruction_set.h).
#include <cpuid.h>

#include <algorithm>
#include <cstdint>

#include "platform/instruction_set.h"

namespace tally {

namespace {

// The leaves the sets are told of in.
static_assert(std::ranges::all_of(kInstructionSets, [](const auto& set) {
  return set.leaf == 1 || set.leaf == 7;
}));

// What CPUID's leaf `leaf` (subleaf 0) returns; all 0 where the processor
// has no such leaf.
struct CpuidLeaf {
  unsigned ebx = 0, ecx = 0, edx = 0;

  explicit CpuidLeaf(uint32_t leaf) {
    unsigned eax;
    if (!__get_cpuid_count(leaf, 0, &eax, &ebx, &ecx, &edx))
      ebx = ecx = edx = 0;
  }

  bool Has(CpuidRegister reg, unsigned bit) const {
    const unsigned bits = reg == CpuidRegister::kEbx   ? ebx
                          : reg == CpuidRegister::kEcx ? ecx
                                                       : edx;
    return (bits >> bit) & 1;
  }
};

// The register state the system saves for each program (XCR0), or only
// SSE's where it says nothing of it: without OSXSAVE there is no XGETBV.
uint64_t SavedState(const CpuidLeaf& features) {
  constexpr unsigned kOsxsaveBit = 27;
  if (!features.Has(CpuidRegister::kEcx, kOsxsaveBit)) return kSseState;
  uint32_t low, high;
  __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return (uint64_t{high} << 32) | low;
}

Instructions AskProcessor() {
  const CpuidLeaf features(1), extended(7);
  const uint64_t saved = SavedState(features);
  Instructions has;
  for (size_t row = 0; row < kInstructionSetCount; ++row) {
    const InstructionSet& set = kInstructionSets[row];
    const CpuidLeaf& leaf = set.leaf == 1 ? features : extended;
    if (leaf.Has(set.reg, set.bit) && (saved & set.state) == set.state) {
      has = has | Instructions::Row(row);
    }
  }
  return has;
}

}  // namespace

Instructions ProcessorInstructions() {
  static const Instructions has = AskProcessor();
  return has;
}

}  // namespace tally
