// File names on POSIX systems. The slash separates directories, and the
// backslash and the colon are honoured too, as the tool's names were made for
// systems that use them. Names are UTF-8, in which no byte of a multi-byte
// character equals one of these ASCII bytes, so a plain byte scan is exact.
#include <sys/stat.h>

#include "platform/file_system.h"

namespace tally {

bool FileExists(const std::string& file_name) {
  struct stat info;
  return stat(file_name.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::string_view ExtractFileExt(std::string_view file_name) {
  size_t last = file_name.find_last_of("./\\:");
  if (last == std::string_view::npos || file_name[last] != '.') return {};
  return file_name.substr(last);
}

}  // namespace tally
