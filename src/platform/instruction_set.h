// Building part of a source file for instructions that not every processor
// has (AVX2, AES), to be run only where the processor says it has them. A
// file opens its instruction region after all its includes, and closes it
// at its end:
//   #define TALLY_INSTRUCTIONS "avx2,bmi"
//   #include "platform/instruction_region_begin.h"
//   ...
//   #include "platform/instruction_region_end.h"
// Everything between is built for those instructions, and nothing else in
// the file: the headers, included before, have their inline functions built
// for any processor, so that the linker, which keeps one copy of each, never
// takes a copy built for AVX2 for code that runs anywhere. A region opened
// without TALLY_INSTRUCTIONS is built for any processor.
//
// While a region is open TALLY_INSTRUCTION_REGION is defined: the headers
// that such code needs refuse to be included inside it, and those written
// to be built for a region's instructions refuse to be included outside it.
#ifndef TALLY_PLATFORM_INSTRUCTION_SET_H_
#define TALLY_PLATFORM_INSTRUCTION_SET_H_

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
