// Cuts the bytes of a stream into runs of whole lines, reading the stream in
// blocks, so that the run's scan can look at many lines at once. Lines end
// at CR LF, at a lone CR and at a lone LF. A last line without an end is a
// line. The first NUL byte ends the text: it and everything after it are
// never handed out, and the stream is not read past the block that holds it.
//
// Memory holds one block, whatever the lines: a line that does not fit in
// one is handed out in parts, as it is read.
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
  // for a whole block. Raises EReadError when the stream fails.
  //
  // A line that fills the block before its end is read is handed out in
  // runs that are parts of it instead: the first begins where the line
  // begins, none holds a line end, and the last ends just after the line's
  // end, or at the end of the text (it may then be empty). LineGoesOn()
  // tells them apart.
  std::string_view NextLines();

  // Whether the run handed out last is a part of a line whose next bytes
  // come in the next run: true after each part of a line but its last.
  bool LineGoesOn() const { return line_goes_on_; }

 private:
  // NextLines, between lines and inside a line handed out in parts.
  std::string_view NextWholeLines();
  std::string_view NextPart();
  // Hands out [begin_, run_end).
  std::string_view HandOut(size_t run_end);
  // The position just after the last CR or LF in [from, end_), or 0 when
  // there is none.
  size_t EndOfWholeLines(size_t from) const;

  // Reads more of the stream behind the unread bytes, which must leave room
  // in the block once moved to its front; notes the end of the text when
  // there is no more, or at a NUL.
  void Fill();
  // Asserts the order of the indices below.
  void CheckInvariants() const;

  TByteSource& stream_;
  char* buffer_;  // a block, and kPadding bytes behind it
  size_t block_size_;
  // Always begin_ <= searched_ <= end_ <= block_size_, and the kPadding
  // bytes from end_ on are zeros.
  size_t begin_ = 0;           // first byte not yet handed out
  size_t end_ = 0;             // end of the bytes read
  size_t searched_ = 0;        // [begin_, searched_) holds no line end
  bool at_end_ = false;        // the stream is exhausted or a NUL was met
  bool line_goes_on_ = false;  // the run handed out last is a part of a line
};

}  // namespace tally

#endif  // TALLY_TALLY_COUNT_LINE_READER_H_
