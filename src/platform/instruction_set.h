// Choosing code by processor. One rule, for every module that has faster
// code for some processors:
// - The baseline is chosen when the tool is compiled: what every processor
//   the build targets has. On x86 that is SSE2 (every 64-bit x86 processor
//   has it, and the 32-bit Windows build is compiled for it), used by plain
//   `#if TALLY_BASELINE_SSE2`, or by a source file of its own that the
//   build chooses; elsewhere, and in the build with plain loops only
//   (TALLY_PLAIN_LOOPS, the `portable` preset, which builds and tests them),
//   plain loops stand in for it.
// - Instructions that a processor of the target may lack (AVX2, AES)
//   are chosen at run time: their code is in a source file of its own, built
//   for them in an instruction region (below), and runs only where the
//   processor, asked once, says it has them. The baseline's code is the
//   fallback, and every build tests both.
//
// An instruction region builds part of a source file for such instructions.
// A file opens its region after all its includes, and closes it at its end:
//   #define TALLY_INSTRUCTIONS "avx2,bmi"
//   #include "platform/instruction_region_begin.h"
//   ...
//   #include "platform/instruction_region_end.h"
// Everything between is built for those instructions, and nothing else in
// the file: the headers, included before, have their inline functions built
// for any processor, so that the linker, which keeps one copy of each, never
// takes a copy built for AVX2 for code that runs anywhere. A region opened
// without TALLY_INSTRUCTIONS is built for the baseline. TALLY_INSTRUCTIONS
// lists sets by their names in kInstructionSets (below), the one place each
// set is named and told how to find: a name that is none of them does not
// compile.
//
// While a region is open TALLY_INSTRUCTION_REGION is defined: the headers
// that such code needs refuse to be included inside it
// (platform/outside_instruction_region.h), and those written to be built for
// a region's instructions refuse to be included outside it.
//
// The code chosen at run time is chosen from a table of variants, each row
// the code and the instructions it needs, named as its region names them
// (Variant, ProcessorVariants below): the code runs where the processor
// says it has every set of the list, and the system saves the registers
// they use.
#ifndef TALLY_PLATFORM_INSTRUCTION_SET_H_
#define TALLY_PLATFORM_INSTRUCTION_SET_H_

// The build says which baseline it chose (CMakeLists.txt): 1 for SSE2.
#if !defined(TALLY_BASELINE_SSE2)
#error "TALLY_BASELINE_SSE2 is set by the build"
#elif TALLY_BASELINE_SSE2 && !defined(__SSE2__)
#error "the SSE2 baseline needs code compiled for SSE2"
#endif

#define TALLY_PRAGMA_TEXT(text) #text

#if defined(__clang__)
#define TALLY_INSTRUCTIONS_PUSH(features)         \
  _Pragma(TALLY_PRAGMA_TEXT(clang attribute push( \
      __attribute__((target(features))), apply_to = function)))
#define TALLY_INSTRUCTIONS_POP _Pragma("clang attribute pop")
#else
#define TALLY_INSTRUCTIONS_PUSH(features) \
  _Pragma("GCC push_options") _Pragma(TALLY_PRAGMA_TEXT(GCC target(features)))
#define TALLY_INSTRUCTIONS_POP _Pragma("GCC pop_options")
#endif

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/outside_instruction_region.h"

namespace tally {

// Where CPUID tells of a set: a bit of one of the registers that leaf
// `leaf` (subleaf 0) returns.
enum class CpuidRegister { kEbx, kEcx, kEdx };

// The register state that a set's instructions use beyond SSE's, as the
// bits of XCR0 (read with XGETBV) by which the system says it saves it for
// each program: the AVX registers' upper halves, and for AVX-512 the mask
// registers and the upper and added vector registers as well.
inline constexpr uint64_t kSseState = 0x2;
inline constexpr uint64_t kAvxState = kSseState | 0x4;
inline constexpr uint64_t kAvx512State = kAvxState | 0xE0;

// An instruction set that code may be chosen by.
struct InstructionSet {
  // As TALLY_INSTRUCTIONS and the compilers' target attribute name it.
  std::string_view name;
  uint32_t leaf;
  CpuidRegister reg;
  unsigned bit;
  // The state the system must save for the set to be usable, beyond what
  // every program has.
  uint64_t state;
};

// Every set code may be chosen by, each named once.
inline constexpr InstructionSet kInstructionSets[] = {
    {"sse2", 1, CpuidRegister::kEdx, 26, 0},
    {"popcnt", 1, CpuidRegister::kEcx, 23, 0},
    {"aes", 1, CpuidRegister::kEcx, 25, 0},
    {"avx", 1, CpuidRegister::kEcx, 28, kAvxState},
    {"bmi", 7, CpuidRegister::kEbx, 3, 0},
    {"avx2", 7, CpuidRegister::kEbx, 5, kAvxState},
    {"bmi2", 7, CpuidRegister::kEbx, 8, 0},
    {"avx512f", 7, CpuidRegister::kEbx, 16, kAvx512State},
    {"avx512bw", 7, CpuidRegister::kEbx, 30, kAvx512State},
    {"avx512vl", 7, CpuidRegister::kEbx, 31, kAvx512State},
    {"avx512vbmi2", 7, CpuidRegister::kEcx, 6, kAvx512State},
};
inline constexpr size_t kInstructionSetCount = std::size(kInstructionSets);

// Some of kInstructionSets, one bit each by its row.
class Instructions {
 public:
  // None: what the baseline needs.
  constexpr Instructions() = default;

  // The sets that `list` names, a comma-separated list of names as
  // TALLY_INSTRUCTIONS is ("avx2,bmi"); a name that is no set's, or an empty
  // one, does not compile.
  static consteval Instructions Named(std::string_view list) {
    Instructions named;
    for (size_t start = 0; start <= list.size();) {
      size_t comma = list.find(',', start);
      if (comma == std::string_view::npos) comma = list.size();
      named.bits_ |= uint32_t{1} << RowOf(list.substr(start, comma - start));
      start = comma + 1;
    }
    return named;
  }

  // The set of row `row` of kInstructionSets.
  static constexpr Instructions Row(size_t row) {
    Instructions one;
    one.bits_ = uint32_t{1} << row;
    return one;
  }

  constexpr Instructions operator|(Instructions other) const {
    Instructions both;
    both.bits_ = bits_ | other.bits_;
    return both;
  }

  // Whether these hold every set of `needed`.
  constexpr bool Hold(Instructions needed) const {
    return (needed.bits_ & ~bits_) == 0;
  }

  friend constexpr bool operator==(Instructions, Instructions) = default;

 private:
  static consteval size_t RowOf(std::string_view name) {
    for (size_t row = 0; row < kInstructionSetCount; ++row) {
      if (kInstructionSets[row].name == name) return row;
    }
    throw "no instruction set has this name";
  }

  static_assert(kInstructionSetCount <= 32);
  uint32_t bits_ = 0;
};

// The sets this processor has and the system saves the state of, asked of
// them once. None where the build chose plain loops.
Instructions ProcessorInstructions();

// A variant of some code that is chosen at run time: the code (a scanner, an
// algorithm) and the instructions its region is built for.
template <class Code>
struct Variant {
  Code code;
  Instructions needs;
};

// A row of a table of variants and whether this processor runs it: for the
// tests, which give every row the build holds a case of its own and skip
// those the processor lacks the instructions of.
template <class Code>
struct BuiltVariant {
  Code code;
  bool usable;
};

// Which variants of `table` this processor runs. The table lists the
// baseline's first, which needs nothing, and each other after those it is
// faster than: the last that runs is the one chosen.
template <class Code, size_t kRows>
class ProcessorVariants {
 public:
  explicit ProcessorVariants(const Variant<Code> (&table)[kRows],
                             Instructions processor = ProcessorInstructions()) {
    assert(table[0].needs == Instructions());
    for (size_t row = 0; row < kRows; ++row) {
      const bool runs = processor.Hold(table[row].needs);
      built_[row] = {table[row].code, runs};
      if (runs) usable_[usable_count_++] = table[row].code;
    }
  }

  // The code of the rows that run, in the table's order: never empty, as
  // the baseline runs everywhere.
  std::span<const Code> Usable() const {
    return {usable_.data(), usable_count_};
  }
  const Code& Chosen() const { return usable_[usable_count_ - 1]; }

  // Every row of the table, in its order, with whether the processor runs it.
  std::span<const BuiltVariant<Code>> Built() const { return built_; }

 private:
  std::array<Code, kRows> usable_{};
  std::array<BuiltVariant<Code>, kRows> built_{};
  size_t usable_count_ = 0;
};

}  // namespace tally

#endif  // TALLY_PLATFORM_INSTRUCTION_SET_H_
