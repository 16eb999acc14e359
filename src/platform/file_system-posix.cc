// File names on POSIX systems. For the extension, the slash separates
// directories and the backslash and the colon are honoured too, as the tool's
// names were made for systems that use them. Names are UTF-8, in which no
// byte of a multi-byte character equals one of these ASCII bytes.
#include <sys/stat.h>

#include <cerrno>

#include "platform/file_name.h"
#include "platform/file_system.h"

namespace tally {

bool FileIsMissing(const std::string& file_name) {
  struct stat info;
  if (stat(file_name.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  // ENOENT: no entry, or a link that points nowhere; ENOTDIR: a link through
  // a file as if it were a folder, which points nowhere either.
  return errno == ENOENT || errno == ENOTDIR;
}

std::string LowerCaseFileName(std::string_view file_name) {
  return LowerCaseFileName(file_name, NoLeadByte);
}

std::string_view ExtensionOf(std::string_view file_name) {
  return ExtensionOf(file_name, "/\\:", NoLeadByte);
}

}  // namespace tally
