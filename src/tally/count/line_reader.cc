// The buffer keeps LineReader::kPadding bytes behind its end, so that a run
// handed out can be scanned in whole windows; those behind the bytes read
// are zeros. Each block read is searched
// once for a NUL, and from its end backwards for the last line end, which is
// nearly always among its last few bytes; inside a line handed out in parts,
// from its start forwards for the line's end.
#include "tally/count/line_reader.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "platform/memory.h"
#include "text/byte_scan.h"

namespace tally {

LineReader::LineReader(TByteSource& stream, size_t block_size)
    : stream_(stream),
      buffer_(Reallocate(nullptr, block_size, kPadding)),
      block_size_(block_size) {}

LineReader::~LineReader() { std::free(buffer_); }

std::string_view LineReader::NextLines() {
  return line_goes_on_ ? NextPart() : NextWholeLines();
}

std::string_view LineReader::NextWholeLines() {
  for (;;) {
    size_t run_end = at_end_ ? end_ : EndOfWholeLines(searched_);
    if (run_end > begin_) return HandOut(run_end);
    if (at_end_) return {};
    searched_ = end_;
    if (begin_ == 0 && end_ == block_size_) {
      // The line fills the block: what of it is read goes out as its first
      // part, so that memory never holds more of it.
      line_goes_on_ = true;
      return HandOut(end_);
    }
    Fill();
  }
}

std::string_view LineReader::NextPart() {
  while (begin_ == end_ && !at_end_) Fill();
  const char* from = buffer_ + begin_;
  const char* line_end = FindLineEnd(from, buffer_ + end_);
  if (line_end != buffer_ + end_) {
    line_goes_on_ = false;
    return HandOut(static_cast<size_t>(line_end + 1 - buffer_));
  }
  line_goes_on_ = !at_end_;
  return HandOut(end_);
}

std::string_view LineReader::HandOut(size_t run_end) {
  std::string_view run(buffer_ + begin_, run_end - begin_);
  begin_ = searched_ = run_end;
  CheckInvariants();
  return run;
}

size_t LineReader::EndOfWholeLines(size_t from) const {
  const char* after = AfterLastLineEnd(buffer_ + from, buffer_ + end_);
  return after == nullptr ? 0 : static_cast<size_t>(after - buffer_);
}

void LineReader::Fill() {
  if (begin_ > 0) {
    // Keep only the unfinished line, at the front of the buffer.
    std::memmove(buffer_, buffer_ + begin_, end_ - begin_);
    end_ -= begin_;
    searched_ -= begin_;
    begin_ = 0;
  }
  assert(end_ < block_size_);
  char* fresh = buffer_ + end_;
  size_t got = stream_.Read(fresh, block_size_ - end_);
  if (got == 0) at_end_ = true;
  if (const char* nul = FindNul(fresh, fresh + got); nul != fresh + got) {
    got = static_cast<size_t>(nul - fresh);
    at_end_ = true;
  }
  end_ += got;
  // The padding behind the bytes read is defined, so that a scan that reads
  // it (and ignores it) never depends on what the memory held before.
  std::memset(buffer_ + end_, 0, kPadding);
  CheckInvariants();
}

void LineReader::CheckInvariants() const {
  assert(begin_ <= searched_ && searched_ <= end_ && end_ <= block_size_);
  assert(std::all_of(buffer_ + end_, buffer_ + end_ + kPadding,
                     [](char byte) { return byte == '\0'; }));
}

}  // namespace tally
