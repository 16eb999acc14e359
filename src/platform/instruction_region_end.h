// Closes the instruction region that platform/instruction_region_begin.h
// opened. No include guard: it closes one region each time.
#if !defined(TALLY_INSTRUCTION_REGION)
#error "no instruction region is open"
#endif
#undef TALLY_INSTRUCTION_REGION

#if defined(TALLY_INSTRUCTIONS)
TALLY_INSTRUCTIONS_POP
#undef TALLY_INSTRUCTIONS
#endif
