/*
 * Finds each place where `before`, eight upper-case hex digits and `after` follow one another, and
 * overwrites the digits in a copy of the text.
 */
#include "code_location.h"

#include <algorithm>
#include <cctype>

namespace tally::testing {

namespace {

constexpr size_t kDigits = 8;

bool IsLocation(std::string_view digits) {
  return digits.size() == kDigits &&
         std::all_of(digits.begin(), digits.end(), [](char c) {
           return std::isdigit(static_cast<unsigned char>(c)) ||
                  (c >= 'A' && c <= 'F');
         });
}

}  // namespace

std::string MaskCodeLocation(std::string_view out, std::string_view before,
                             std::string_view after) {
  std::string masked(out);
  for (size_t at = masked.find(before); at != std::string::npos;
       at = masked.find(before, at + 1)) {
    const size_t digits = at + before.size();
    const std::string_view location =
        std::string_view(masked).substr(digits, kDigits);
    // IsLocation comes first: it refuses a piece cut short by the end of the text, so the later
    // substr cannot start past the end and throw.
    if (IsLocation(location) && location != "00000000" &&
        std::string_view(masked).substr(digits + kDigits, after.size()) ==
            after) {
      masked.replace(digits, kDigits, "XXXXXXXX");
    }
  }
  return masked;
}

}  // namespace tally::testing
