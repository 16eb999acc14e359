// File names and the file system, as the tool needs them. One source file per
// system implements it.
#ifndef TALLY_PLATFORM_FILE_SYSTEM_H_
#define TALLY_PLATFORM_FILE_SYSTEM_H_

#include <string>
#include <string_view>

namespace tally {

// Whether `file_name` exists and is not a directory. A symbolic link counts
// as what it points to.
bool FileExists(const std::string& file_name);

// The extension of `file_name`: from its last full stop to the end, when no
// directory separator or drive colon follows that full stop; otherwise empty.
// Bytes inside a multi-byte character are never taken for either.
std::string_view ExtensionOf(std::string_view file_name);

// `path` without its directory: what follows its last directory separator or
// drive colon, or all of `path` when it has none.
std::string_view WithoutDirectory(std::string_view path);

}  // namespace tally

#endif  // TALLY_PLATFORM_FILE_SYSTEM_H_
