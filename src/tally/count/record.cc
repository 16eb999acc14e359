// Finding a line's tag and quoted text without splitting the line; see
// record.h.
#include "tally/count/record.h"

#include <algorithm>
#include <cstring>

#include "text/byte_scan.h"

namespace tally {

std::string_view RecordTextSearch::Next(std::string_view part) {
  const char* p = part.data();
  const char* const end = p + part.size();
  while (p != end) {
    switch (stage_) {
      case Stage::kBlanks:
        while (p != end && *p == kBlank) ++p;
        if (p != end) stage_ = Stage::kTag;
        break;
      case Stage::kTag: {
        // The tag must be followed by a blank: without one there is no room
        // left for a quoted text after it anyway.
        const size_t taken =
            std::min(kTagBytes - tag_size_, static_cast<size_t>(end - p));
        std::memcpy(tag_ + tag_size_, p, taken);
        tag_size_ += taken;
        p += taken;
        if (tag_size_ == kTagBytes) {
          stage_ = IsCountedTag(tag_) ? Stage::kBeforeQuote : Stage::kPassed;
        }
        break;
      }
      case Stage::kBeforeQuote:
        // Nothing up to the tag's blank is a double quote, so the first
        // field of the quote split holds the tag and the text is the next
        // run of non-quotes.
        p = FindByte(p, end, kQuote);
        if (p != end) stage_ = Stage::kQuotes;
        break;
      case Stage::kQuotes:
        while (p != end && *p == kQuote) ++p;
        if (p != end) stage_ = Stage::kText;
        break;
      case Stage::kText: {
        const char* text_end = FindByte(p, end, kQuote);
        if (text_end != end) stage_ = Stage::kPassed;
        return std::string_view(p, static_cast<size_t>(text_end - p));
      }
      case Stage::kPassed: return {};
    }
  }
  return {};
}

std::string_view CountedRecordText(std::string_view line) {
  return RecordTextSearch().Next(line);
}

}  // namespace tally
