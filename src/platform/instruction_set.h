// Building part of a source file for instructions that not every processor
// has (AVX2, AES), to be run only where the processor says it has them.
// Everything between TALLY_INSTRUCTIONS_BEGIN("avx2,bmi") and
// TALLY_INSTRUCTIONS_END is built for those instructions, and nothing else
// in the file: the headers, included before it, have their inline functions
// built for any processor, so that the linker, which keeps one copy of each,
// never takes a copy built for AVX2 for code that runs anywhere.
#ifndef TALLY_PLATFORM_INSTRUCTION_SET_H_
#define TALLY_PLATFORM_INSTRUCTION_SET_H_

#define TALLY_PRAGMA_TEXT(text) #text

#if defined(__clang__)
#define TALLY_INSTRUCTIONS_BEGIN(features)                                    \
  _Pragma(TALLY_PRAGMA_TEXT(clang attribute push(                             \
      __attribute__((target(features))), apply_to = function)))
#define TALLY_INSTRUCTIONS_END _Pragma("clang attribute pop")
#else
#define TALLY_INSTRUCTIONS_BEGIN(features) \
  _Pragma("GCC push_options") _Pragma(TALLY_PRAGMA_TEXT(GCC target(features)))
#define TALLY_INSTRUCTIONS_END _Pragma("GCC pop_options")
#endif

#endif  // TALLY_PLATFORM_INSTRUCTION_SET_H_
