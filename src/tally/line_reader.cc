#include "tally/line_reader.h"

#include <cstring>
#include <limits>

#include "platform/exceptions.h"
#include "text/byte_scan.h"

namespace tally {

LineReader::LineReader(TStream& stream, size_t block_size)
    : stream_(stream),
      buffer_(new char[block_size]),
      capacity_(block_size) {}

bool LineReader::Next(std::string_view* line) {
  for (;;) {
    char* base = buffer_.get();
    if (after_cr_ && begin_ < end_) {
      if (base[begin_] == '\n') ++begin_;
      after_cr_ = false;
    }
    const char* stop = FindLineEnd(base + begin_ + scanned_, base + end_);
    if (stop != base + end_) {
      *line = std::string_view(base + begin_, stop - (base + begin_));
      begin_ = static_cast<size_t>(stop - base) + 1;
      scanned_ = 0;
      if (*stop == '\0') {
        // The text ends here; a NUL right after a line end adds no line.
        at_end_ = true;
        end_ = begin_ = 0;
        return !line->empty();
      }
      after_cr_ = *stop == '\r';
      return true;
    }
    scanned_ = end_ - begin_;
    if (at_end_ || !Fill()) {
      if (begin_ == end_) return false;
      *line = std::string_view(buffer_.get() + begin_, end_ - begin_);
      begin_ = end_;
      scanned_ = 0;
      return true;
    }
  }
}

bool LineReader::Fill() {
  if (begin_ > 0) {
    // Keep only the unfinished line, at the front of the buffer.
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == capacity_) Grow();
  size_t got = stream_.Read(buffer_.get() + end_, capacity_ - end_);
  if (got == 0) {
    at_end_ = true;
    return false;
  }
  end_ += got;
  return true;
}

void LineReader::Grow() {
  if (capacity_ > std::numeric_limits<size_t>::max() / 2) Raise<EOutOfMemory>();
  size_t capacity = capacity_ * 2;
  std::unique_ptr<char[]> buffer(new char[capacity]);
  std::memcpy(buffer.get(), buffer_.get(), end_);
  buffer_ = std::move(buffer);
  capacity_ = capacity;
}

}  // namespace tally
