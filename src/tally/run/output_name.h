// The -c option: the one setting of the tool, choosing the result file's name.
#ifndef TALLY_TALLY_RUN_OUTPUT_NAME_H_
#define TALLY_TALLY_RUN_OUTPUT_NAME_H_

#include <string>
#include <string_view>

namespace tally {

// The result file's name unless the command line chooses another.
inline constexpr std::string_view kDefaultOutputName = "kekka.csv";

// Replaces `OutputName` when `first_argument`, lower-cased (single-byte A-Z
// only, see LowerCaseFileName), is "-c" followed by at least one byte: the
// name is then the rest of the lower-cased argument, with "csv" appended when
// it ends in a full stop and ".csv" when it has no extension at all. Any
// other argument, or none (an empty view), leaves `OutputName` as it is.
// Never fails: a name the file system rejects fails only when the result
// file is created.
void ResolveOutputName(std::string_view first_argument,
                       std::string& OutputName);

}  // namespace tally

#endif  // TALLY_TALLY_RUN_OUTPUT_NAME_H_
