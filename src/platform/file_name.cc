// Scanning file names character by character; see file_name.h.
#include "platform/file_name.h"

namespace tally {

namespace {

// The position of the last single-byte character of `name` that is one of
// `delimiters`, or npos.
size_t LastDelimiter(std::string_view name, std::string_view delimiters,
                     LeadBytePredicate is_lead_byte) {
  size_t last = std::string_view::npos;
  for (size_t i = 0; i < name.size(); ++i) {
    char byte = name[i];
    if (is_lead_byte(static_cast<unsigned char>(byte)) && i + 1 < name.size()) {
      ++i;
    } else if (delimiters.find(byte) != std::string_view::npos) {
      last = i;
    }
  }
  return last;
}

}  // namespace

bool NoLeadByte(unsigned char) { return false; }

std::string_view ExtensionOf(std::string_view name, std::string_view separators,
                             LeadBytePredicate is_lead_byte) {
  size_t stop = LastDelimiter(name, ".", is_lead_byte);
  if (stop == std::string_view::npos) return {};
  // The full stop is a whole character, so the rest starts on one too.
  std::string_view extension = name.substr(stop);
  if (LastDelimiter(extension, separators, is_lead_byte) !=
      std::string_view::npos) {
    return {};
  }
  return extension;
}

std::string_view WithoutDirectory(std::string_view name,
                                  std::string_view separators,
                                  LeadBytePredicate is_lead_byte) {
  size_t last = LastDelimiter(name, separators, is_lead_byte);
  return last == std::string_view::npos ? name : name.substr(last + 1);
}

std::string LowerCaseFileName(std::string_view name,
                              LeadBytePredicate is_lead_byte) {
  std::string lower(name);
  for (size_t i = 0; i < lower.size(); ++i) {
    char& byte = lower[i];
    if (is_lead_byte(static_cast<unsigned char>(byte))) {
      ++i;
    } else if (byte >= 'A' && byte <= 'Z') {
      byte = static_cast<char>(byte + ('a' - 'A'));
    }
  }
  return lower;
}

}  // namespace tally
