// The -c option's rules for the result file's name; see output_name.h.
#include "tally/run/output_name.h"

#include "platform/file_system.h"

namespace tally {

void ResolveOutputName(std::string_view first_argument,
                       std::string& OutputName) {
  std::string argument = LowerCaseFileName(first_argument);
  if (argument.size() <= 2 || argument.compare(0, 2, "-c") != 0) return;
  OutputName = argument.substr(2);
  std::string_view extension = ExtensionOf(OutputName);
  if (extension.size() == 1) {
    OutputName += "csv";
  } else if (extension.empty()) {
    OutputName += ".csv";
  }
}

}  // namespace tally
