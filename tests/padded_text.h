// A text kept in front of padding, as a record's text is in a run of lines:
// the key store and the hash read a short text whole, past its end, and the
// padding must not change what they do.
#ifndef TALLY_TESTS_PADDED_TEXT_H_
#define TALLY_TESTS_PADDED_TEXT_H_

#include <string>
#include <string_view>

#include "tally/count/short_text.h"

namespace tally::testing {

class PaddedText {
 public:
  explicit PaddedText(std::string_view text, char padding = 'p')
      : bytes_(std::string(text) + std::string(kMaxShortTextSize, padding)),
        size_(text.size()) {}
  std::string_view view() const { return {bytes_.data(), size_}; }

 private:
  std::string bytes_;
  size_t size_;
};

}  // namespace tally::testing

#endif  // TALLY_TESTS_PADDED_TEXT_H_
