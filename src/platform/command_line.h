// Splitting a command line handed over as one string, as Windows gives it to
// a program, into its arguments. Kept free of system calls so that the rules
// can be tested anywhere.
#ifndef TALLY_PLATFORM_COMMAND_LINE_H_
#define TALLY_PLATFORM_COMMAND_LINE_H_

#include <string>
#include <string_view>
#include <vector>

namespace tally {

// The arguments of `command_line`, the program name first. Blanks and
// control bytes (0x01 to 0x20) separate arguments; double quotes group bytes,
// blanks included, and are removed; no other byte is special, the backslash
// included. An argument of double quotes alone is an empty argument, as the
// C runtime and the system's own split make it. A NUL byte ends the command
// line.
std::vector<std::string> SplitCommandLine(std::string_view command_line);

}  // namespace tally

#endif  // TALLY_PLATFORM_COMMAND_LINE_H_
