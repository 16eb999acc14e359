// The text of a long line's record, grown as the line's parts bring more of
// it, by the rule of the tool's growing blocks (platform/memory.h).
#include "tally/count/long_record.h"

#include <cstdlib>
#include <cstring>

#include "platform/memory.h"
#include "tally/count/short_text.h"

namespace tally {

LongRecord::~LongRecord() { std::free(text_); }

void LongRecord::Add(std::string_view part) {
  const std::string_view more = search_.Next(part);
  if (more.empty()) return;
  if (more.size() > capacity_ - size_) {
    const size_t capacity = GrownCapacity(size_ + more.size());
    text_ = Reallocate(text_, capacity, kMaxShortTextSize);
    capacity_ = capacity;
  }
  std::memcpy(text_ + size_, more.data(), more.size());
  size_ += more.size();
  // The bytes the store reads past a short text are defined.
  std::memset(text_ + size_, 0, kMaxShortTextSize);
}

void LongRecord::Clear() {
  std::free(text_);
  search_ = RecordTextSearch();
  text_ = nullptr;
  size_ = capacity_ = 0;
}

}  // namespace tally
