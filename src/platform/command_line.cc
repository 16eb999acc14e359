// Splitting a command line string into arguments; see command_line.h.
#include "platform/command_line.h"

namespace tally {

namespace {

// Without the cast, bytes from 0x80 up would be negative where char is signed, and would separate.
bool IsSeparator(char byte) { return static_cast<unsigned char>(byte) <= 0x20; }

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view command_line) {
  // Without a NUL, find returns npos and substr keeps everything.
  command_line = command_line.substr(0, command_line.find('\0'));
  std::vector<std::string> arguments;
  size_t i = 0;
  while (i < command_line.size()) {
    if (IsSeparator(command_line[i])) {
      ++i;
      continue;
    }
    std::string argument;
    bool quoted = false;
    for (; i < command_line.size(); ++i) {
      char byte = command_line[i];
      if (byte == '"') {
        quoted = !quoted;
      } else if (!quoted && IsSeparator(byte)) {
        break;
      } else {
        argument.push_back(byte);
      }
    }
    // Pushed even when empty, so "" counts as an argument; an unclosed quote runs to the end.
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

}  // namespace tally
