// What the tool knows of its own process: the command line, the program
// file's name and where in that file its code lies. One source file
// per system implements it.
#ifndef TALLY_PLATFORM_PROCESS_H_
#define TALLY_PLATFORM_PROCESS_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace tally {

// Prepares the process for the run: keeps the command line and makes sure
// that writes to standard output report their failures instead of ending the
// process. Called once, first thing in main.
void InitPlatform(int argc, char** argv);

// The first command-line argument after the program name, as bytes, or an
// empty string when there is none: the only one the tool reads.
std::string FirstArgument();

// The running program file's name without its directory, valid for the
// whole run. Needs no memory from the heap.
std::string_view ModuleName();

// The code location of `address` as a symbolizer such as addr2line expects
// it for the program file: the offset from the start of the image on POSIX
// systems, the virtual address in the image as linked on Windows. Null
// gives 0.
uint32_t CodeOffset(const void* address);

// A number drawn afresh for each run from the system's source of random
// bytes, so that whoever writes a data file cannot know it in advance. Falls
// back on the clock when that source fails; never fails itself.
uint64_t RunSeed();

}  // namespace tally

#endif  // TALLY_PLATFORM_PROCESS_H_
