// Cuts the bytes of a stream into lines, reading the stream in blocks. Lines
// end at CR LF, at a lone CR and at a lone LF; LF CR is two line ends with an
// empty line between. A last line without an end is a line, and an end at the
// very end of the text adds no empty line. The first NUL byte ends the text:
// it and everything after it are never read.
//
// Memory holds one block, or the line being read when that is longer (and
// an eighth more at most, for a line past a few MiB): never the whole
// stream. Once a huge line has been handed out, the room goes back.
#ifndef TALLY_TALLY_LINE_READER_H_
#define TALLY_TALLY_LINE_READER_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/byte_stream.h"

namespace tally {

class LineReader {
 public:
  static constexpr size_t kDefaultBlockSize = 1 << 18;

  // Reads from `stream`, which must outlive the reader, `block_size` bytes at
  // a time (at least 1).
  explicit LineReader(TByteSource& stream,
                      size_t block_size = kDefaultBlockSize);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Sets lines[0] onwards to the next lines, without their line ends, and
  // returns how many: at least one and at most `max`, or 0 at the end of the
  // text. The pieces stay valid until the next call, so that a caller can
  // look ahead through them. Raises EReadError when the stream fails, and
  // EOutOfMemory when a line does not fit in memory.
  size_t NextLines(std::string_view* lines, size_t max);

 private:
  // Sets `*line` to the next line among the bytes read and returns true; or
  // returns false when they hold no whole line, and at the end of the text.
  bool TakeLine(std::string_view* line);

  // Steps over the LF that follows the CR that ended the last line, taking it
  // out of the pending line ends; when the next byte is not read yet, notes
  // that it is to be skipped if it is an LF.
  void SkipLfAfterCr();

  // Sets `*stop` to the next CR, LF or NUL among the bytes read, and returns
  // true; false when every byte read has been looked at.
  bool NextStop(size_t* stop);

  // Reads more of the stream behind the unread bytes, making room first;
  // notes the end of the stream when there is no more.
  void Fill();
  // Makes room for more of an unfinished line that fills the buffer.
  void Grow();
  // Gives the buffer room for `capacity` bytes, keeping those read: more
  // room for a growing line, or one block again after a huge line.
  void Resize(size_t capacity);

  // A buffer this many blocks large, or larger, is cut back to one block
  // once the line that needed it is gone.
  static constexpr size_t kShrinkFactor = 16;

  TByteSource& stream_;
  char* buffer_;
  size_t block_size_;
  size_t capacity_;        // bytes the buffer holds, besides its padding
  size_t begin_ = 0;       // first byte not yet handed out
  size_t end_ = 0;         // end of the bytes read
  size_t scan_ = 0;        // first byte not yet in a line-end mask
  size_t mask_base_ = 0;   // the byte that bit 0 of mask_ stands for
  uint64_t mask_ = 0;      // line ends from mask_base_ not yet handed out
  bool at_end_ = false;    // the stream is exhausted or a NUL was met
  bool after_cr_ = false;  // the last line ended with CR: skip an LF next
};

}  // namespace tally

#endif  // TALLY_TALLY_LINE_READER_H_
