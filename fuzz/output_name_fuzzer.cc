// Fuzzes ResolveOutputName against the -c rules, worked out here a second
// time in the plainest way: the argument lower-cased A to Z only; a name only
// when the argument is "-c" and at least one more byte; "csv" appended after
// a final full stop and ".csv" when no extension follows the last directory
// separator ('/', '\\') or drive colon. Any other argument leaves the name
// that was there.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tally/run/output_name.h"

namespace {

std::string ExpectedName(std::string_view argument, const std::string& before) {
  std::string lower;
  for (char c : argument) {
    lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a')
                                         : c);
  }
  if (lower.size() < 3 || lower[0] != '-' || lower[1] != 'c') return before;
  std::string name = lower.substr(2);
  // Where the extension starts, or npos; a separator ends any extension.
  size_t extension = std::string::npos;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '.') {
      extension = i;
    } else if (name[i] == '/' || name[i] == '\\' || name[i] == ':') {
      extension = std::string::npos;
    }
  }
  if (extension == std::string::npos) return name + ".csv";
  if (extension == name.size() - 1) return name + "csv";
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view argument(reinterpret_cast<const char*>(data), size);
  // A name other than the default, to see that it is left alone.
  const std::string before = size % 2 == 0 ? "kekka.csv" : "Prior.Name";
  std::string OutputName = before;
  tally::ResolveOutputName(argument, OutputName);
  if (OutputName != ExpectedName(argument, before)) {
    std::fprintf(stderr, "output_name_fuzzer: got \"%s\", expected \"%s\"\n",
                 OutputName.c_str(), ExpectedName(argument, before).c_str());
    std::abort();
  }
  return 0;
}
