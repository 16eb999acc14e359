// Line ends are found a mask at a time: one bit for each of kMaskBytes bytes,
// set at each CR, LF and NUL, so that handing out a line costs one bit scan.
// The buffer keeps kScanPadding bytes of padding behind its end, which makes
// a mask at any offset of the bytes read safe to compute, and lets the lines
// handed out be searched the same way; bits for bytes past the end of what
// was read are cleared.
#include "tally/line_reader.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/exceptions.h"
#include "platform/memory.h"
#include "text/byte_scan.h"

namespace tally {

namespace {

char* Reallocate(char* buffer, size_t capacity) {
  if (capacity > std::numeric_limits<size_t>::max() - kScanPadding) {
    Raise<EOutOfMemory>();
  }
  // realloc can move a large block by remapping its pages, without a copy
  // and without holding old and new at once.
  char* grown = static_cast<char*>(std::realloc(buffer, capacity + kScanPadding));
  if (grown == nullptr) Raise<EOutOfMemory>();
  return grown;
}

}  // namespace

LineReader::LineReader(TByteSource& stream, size_t block_size)
    : stream_(stream),
      buffer_(Reallocate(nullptr, block_size)),
      block_size_(block_size),
      capacity_(block_size) {}

LineReader::~LineReader() { std::free(buffer_); }

size_t LineReader::NextLines(std::string_view* lines, size_t max) {
  size_t count = 0;
  for (;;) {
    while (count < max && TakeLine(&lines[count])) ++count;
    if (count > 0 || at_end_) return count;
    // Reading more may move the bytes, so it waits until no line is out.
    Fill();
  }
}

bool LineReader::TakeLine(std::string_view* line) {
  for (;;) {
    size_t stop;
    if (!NextStop(&stop)) {
      // Past the last line end, only the end of the text makes a line.
      if (!at_end_ || begin_ == end_) return false;
      *line = std::string_view(buffer_ + begin_, end_ - begin_);
      begin_ = end_;
      return true;
    }
    if (after_cr_) {
      after_cr_ = false;
      if (stop == begin_ && buffer_[stop] == '\n') {
        ++begin_;
        continue;
      }
    }
    *line = std::string_view(buffer_ + begin_, stop - begin_);
    begin_ = stop + 1;
    if (buffer_[stop] == '\0') {
      // The text ends here; a NUL right after a line end adds no line.
      at_end_ = true;
      begin_ = end_ = scan_ = 0;
      mask_ = 0;
      return !line->empty();
    }
    if (buffer_[stop] == '\r') SkipLfAfterCr();
    return true;
  }
}

void LineReader::SkipLfAfterCr() {
  if (begin_ == end_) {
    // The LF, if any, is not read yet.
    after_cr_ = true;
    return;
  }
  if (buffer_[begin_] != '\n') return;
  // Its bit is pending in the mask, unless the mask ended just before it.
  if (begin_ < scan_) {
    mask_ &= ~(uint64_t{1} << (begin_ - mask_base_));
  } else {
    scan_ = begin_ + 1;
  }
  ++begin_;
}

bool LineReader::NextStop(size_t* stop) {
  while (mask_ == 0) {
    if (scan_ >= end_) return false;
    mask_base_ = scan_;
    mask_ = LineEndMask(buffer_ + scan_);
    size_t valid = end_ - scan_;
    if (valid < static_cast<size_t>(kMaskBytes)) {
      mask_ &= (uint64_t{1} << valid) - 1;
      scan_ = end_;
    } else {
      scan_ += kMaskBytes;
    }
  }
  *stop = mask_base_ + static_cast<size_t>(std::countr_zero(mask_));
  mask_ &= mask_ - 1;
  return true;
}

void LineReader::Fill() {
  if (begin_ > 0) {
    // Keep only the unfinished line, at the front of the buffer. Every byte
    // of it has been looked at, and no mask is pending.
    std::memmove(buffer_, buffer_ + begin_, end_ - begin_);
    end_ -= begin_;
    scan_ -= begin_;
    begin_ = 0;
  }
  if (end_ == capacity_) {
    Grow();
  } else if (capacity_ >= kShrinkFactor * block_size_ && end_ < block_size_) {
    // The huge line that needed the room is gone: give the room back.
    Resize(block_size_);
  }
  // A block at most, so that the room grown for a huge line is not filled
  // with the lines after it, and memory holds little more than the line.
  size_t got =
      stream_.Read(buffer_ + end_, std::min(capacity_ - end_, block_size_));
  if (got == 0) at_end_ = true;
  end_ += got;
}

void LineReader::Grow() {
  if (capacity_ == std::numeric_limits<size_t>::max()) Raise<EOutOfMemory>();
  Resize(GrownCapacity(capacity_ + 1));
}

void LineReader::Resize(size_t capacity) {
  buffer_ = Reallocate(buffer_, capacity);
  capacity_ = capacity;
}

}  // namespace tally
