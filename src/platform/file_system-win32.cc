// File names on Windows: bytes in the ANSI code page, which may be a
// double-byte one such as Shift_JIS. The backslash separates directories and
// the colon ends a drive; the slash, which the system accepts too, is not
// looked for, so a full stop before one still starts the extension.
#include <windows.h>

#include "platform/file_name.h"
#include "platform/file_system.h"

namespace tally {

namespace {

constexpr std::string_view kSeparators = "\\:";

bool IsAnsiLeadByte(unsigned char byte) {
  return IsDBCSLeadByteEx(CP_ACP, byte) != 0;
}

// The attributes of what the symbolic link `file_name` points to, or
// INVALID_FILE_ATTRIBUTES, with the reason as the last error, when it cannot
// be reached.
DWORD LinkTargetAttributes(const std::string& file_name) {
  HANDLE target =
      CreateFileA(file_name.c_str(), 0,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (target == INVALID_HANDLE_VALUE) return INVALID_FILE_ATTRIBUTES;
  BY_HANDLE_FILE_INFORMATION info;
  DWORD attributes = GetFileInformationByHandle(target, &info)
                         ? info.dwFileAttributes
                         : INVALID_FILE_ATTRIBUTES;
  CloseHandle(target);
  return attributes;
}

}  // namespace

bool FileIsMissing(const std::string& file_name) {
  DWORD attributes = GetFileAttributesA(file_name.c_str());
  // These attributes are the link's own; opening it reaches its target.
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    attributes = LinkTargetAttributes(file_name);
  }
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
  }
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string LowerCaseFileName(std::string_view file_name) {
  return LowerCaseFileName(file_name, IsAnsiLeadByte);
}

std::string_view ExtensionOf(std::string_view file_name) {
  return ExtensionOf(file_name, kSeparators, IsAnsiLeadByte);
}

}  // namespace tally
