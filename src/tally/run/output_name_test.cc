/*
 * Checks the result file's name that comes out of a first argument, starting from the default
 * name: one table of arguments that replace it, one of arguments that must leave it alone.
 */
#include "tally/run/output_name.h"

#include <gtest/gtest.h>

namespace tally {
namespace {

struct NameCase {
  const char* argument;
  const char* output_name;
};

// A full stop before a separator starts no extension, so `dir.old/res` still gains `.csv`, while
// `out.` gains only `csv`.
TEST(ResolveOutputNameTest, FollowsTheOptionRules) {
  const NameCase kCases[] = {
      {"-cResult", "result.csv"},
      {"-CResult.TXT", "result.txt"},
      {"-cout.", "out.csv"},
      {"-c.csv", ".csv"},
      {"-cx", "x.csv"},
      {"-ca.b.c", "a.b.c"},
      {"-cdir.old\\res", "dir.old\\res.csv"},
      {"-cdir.old/res", "dir.old/res.csv"},
      {"-cc:res", "c:res.csv"},
      {"-cc:", "c:.csv"},
      {"-cdir/", "dir/.csv"},
      {"-c.", ".csv"},
      {"-c..", "..csv"},
      {"-cZUD_TEMP.TXT", "zud_temp.txt"},
      {"-c\xC3\x84X.TXT", "\xC3\x84x.txt"},  // only A to Z are lowered
      {"-c name", " name.csv"},
  };
  for (const NameCase& c : kCases) {
    // Set anew for each case, since an argument that is not taken would leave the previous case's
    // name standing.
    std::string OutputName(kDefaultOutputName);
    ResolveOutputName(c.argument, OutputName);
    EXPECT_EQ(OutputName, c.output_name) << c.argument;
  }
}

// A bare `-c` is two bytes long and names nothing, so it is ignored too.
TEST(ResolveOutputNameTest, OtherArgumentsKeepTheDefault) {
  const char* kArguments[] = {
      "", "-c", "-C", "/cname", "name.csv", "-xname", "c-name", "--cname", "-"};
  for (const char* argument : kArguments) {
    std::string OutputName(kDefaultOutputName);
    ResolveOutputName(argument, OutputName);
    EXPECT_EQ(OutputName, "kekka.csv") << argument;
  }
}

}  // namespace
}  // namespace tally
