// Cuts the bytes of a stream into runs of whole lines, reading the stream in
// blocks, so that the run's scan can look at many lines at once. Lines end
// at CR LF, at a lone CR and at a lone LF. A last line without an end is a
// line. The first NUL byte ends the text: it and everything after it are
// never handed out, and the stream is not read past the block that holds it.
//
// Memory holds one block, or the line being read when that is longer (and
// an eighth more at most, for a line past a few MiB): never the whole
// stream. Once a huge line has been handed out, the room goes back.
#ifndef TALLY_TALLY_COUNT_LINE_READER_H_
#define TALLY_TALLY_COUNT_LINE_READER_H_

#include <cstddef>
#include <string_view>

#include "platform/byte_stream.h"

namespace tally {

class LineReader {
 public:
  static constexpr size_t kDefaultBlockSize = 1 << 18;

  // How many readable bytes follow every run handed out: the run's scan
  // reads whole windows of bytes and ignores those past the run. They are
  // the text that follows, as far as it has been read, and zeros after it.
  static constexpr size_t kPadding = 128;

  // Reads from `stream`, which must outlive the reader, `block_size` bytes at
  // a time (at least 1).
  explicit LineReader(TByteSource& stream,
                      size_t block_size = kDefaultBlockSize);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next run of whole lines, line ends included: it begins where a line
  // begins and ends just after a CR or LF, or at the end of the text. A CR
  // LF may be cut between two runs, the CR ending one and the LF beginning
  // the next. Empty only at the end of the text. The run, and kPadding bytes
  // behind it, stay valid until the next call. As soon as the stream has
  // given a line end the lines before it are handed out, without waiting
  // for a whole block. Raises EReadError when the stream fails, and
  // EOutOfMemory when a line does not fit in memory.
  std::string_view NextLines();

 private:
  // The position just after the last CR or LF in [from, end_), or 0 when
  // there is none.
  size_t EndOfWholeLines(size_t from) const;

  // Reads more of the stream behind the unread bytes, making room first;
  // notes the end of the text when there is no more, or at a NUL.
  void Fill();
  // Makes room for more of an unfinished line that fills the buffer.
  void Grow();
  // Gives the buffer room for `capacity` bytes, keeping those read: more
  // room for a growing line, or one block again after a huge line.
  void Resize(size_t capacity);
  // Asserts the order of the indices below.
  void CheckInvariants() const;

  // A buffer this many blocks large, or larger, is cut back to one block
  // once the line that needed it is gone.
  static constexpr size_t kShrinkFactor = 16;

  TByteSource& stream_;
  char* buffer_;
  size_t block_size_;
  // Always begin_ <= searched_ <= end_ <= capacity_, and the kPadding bytes
  // from end_ on are zeros.
  size_t capacity_;      // bytes the buffer holds, besides its padding
  size_t begin_ = 0;     // first byte not yet handed out
  size_t end_ = 0;       // end of the bytes read
  size_t searched_ = 0;  // [begin_, searched_) holds no line end
  bool at_end_ = false;  // the stream is exhausted or a NUL was met
};

}  // namespace tally

#endif  // TALLY_TALLY_COUNT_LINE_READER_H_
