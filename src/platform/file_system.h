// File names and the file system, as the tool needs them. One source file per
// system implements it.
#ifndef TALLY_PLATFORM_FILE_SYSTEM_H_
#define TALLY_PLATFORM_FILE_SYSTEM_H_

#include <string>
#include <string_view>

namespace tally {

// Whether there is no file named `file_name`: no entry of that name, a
// symbolic link that points nowhere, or a directory (a link counts as what it
// points to). False when there is one, and also when the test cannot tell (a
// folder without search permission, a loop of links), so that the open that
// follows meets the failure and reports it.
bool FileIsMissing(const std::string& file_name);

// `file_name` with each single-byte A to Z lowered; the bytes of multi-byte
// characters are left as they are.
std::string LowerCaseFileName(std::string_view file_name);

// The extension of `file_name`: from its last full stop to the end, when no
// directory separator or drive colon follows that full stop; otherwise empty.
// Bytes inside a multi-byte character are never taken for either.
std::string_view ExtensionOf(std::string_view file_name);

}  // namespace tally

#endif  // TALLY_PLATFORM_FILE_SYSTEM_H_
