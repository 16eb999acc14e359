// Refuses the header that includes it inside an instruction region
// (platform/instruction_set.h). A header's inline functions must be built
// for any processor: the linker keeps one copy of each, and could otherwise
// take one built for a region's instructions for code that runs anywhere.
// Every header with inline code includes it among its includes, and so do the
// few that declare what a region's code calls. No include guard: it checks
// each time.
#if defined(TALLY_INSTRUCTION_REGION)
#error \
    "a header with inline code must be included before the instruction region opens"
#endif
