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
// without TALLY_INSTRUCTIONS is built for the baseline.
//
// While a region is open TALLY_INSTRUCTION_REGION is defined: the headers
// that such code needs refuse to be included inside it, and those written
// to be built for a region's instructions refuse to be included outside it.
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

#endif  // TALLY_PLATFORM_INSTRUCTION_SET_H_
