// The rules of splitting a Windows command line into arguments.
#include "platform/command_line.h"

#include <gtest/gtest.h>

namespace tally {
namespace {

struct SplitCase {
  std::string command_line;
  std::vector<std::string> arguments;
};

TEST(SplitCommandLineTest, BlanksSeparateAndQuotesGroup) {
  const SplitCase kCases[] = {
      {"", {}},
      {"tally.exe", {"tally.exe"}},
      {"\"C:\\My Tools\\tally.exe\" -cout",
       {"C:\\My Tools\\tally.exe", "-cout"}},
      {"tally  \t-cout\r\n", {"tally", "-cout"}},
      {"tally \x01-cout\x1Fx\x7F", {"tally", "-cout", "x\x7F"}},
      {"tally \"-cmy result\"", {"tally", "-cmy result"}},
      {"tally -c\"my \"result", {"tally", "-cmy result"}},
      // Double quotes alone are an empty argument, which counts: only the
      // first argument is read, and this one is no option.
      {"tally \"\" -cout", {"tally", "", "-cout"}},
      {"tally \"\"\"\" \"", {"tally", "", ""}},
      {"tally \"-cout", {"tally", "-cout"}},
      {"tally \"\"-cout", {"tally", "-cout"}},
      {"tally \" \"", {"tally", " "}},
      // The backslash escapes nothing: the C runtime's rules would make the
      // first of these the one argument `-c"x"` and the second `-cdir\`.
      {"tally -c\\\"x\\\" y", {"tally", "-c\\x\\", "y"}},
      {"tally \"-cdir\\\\\"", {"tally", "-cdir\\\\"}},
      {"tally -c\x95\x5C\"", {"tally", "-c\x95\x5C"}},
      {std::string("tally -ca\0 -cb", 14), {"tally", "-ca"}},
  };
  for (const SplitCase& c : kCases) {
    EXPECT_EQ(SplitCommandLine(c.command_line), c.arguments) << c.command_line;
  }
}

TEST(SplitCommandLineTest, EndsWhereTheViewEnds) {
  const std::string_view kText = "tally -caX -cb";
  EXPECT_EQ(SplitCommandLine(kText.substr(0, 9)),
            (std::vector<std::string>{"tally", "-ca"}));
}

}  // namespace
}  // namespace tally
