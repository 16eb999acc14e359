// The two ends of a stream of bytes: a source to read from and a sink to
// write to. A file stream is both; standard output is a sink.
#ifndef TALLY_PLATFORM_BYTE_STREAM_H_
#define TALLY_PLATFORM_BYTE_STREAM_H_

#include <cstddef>

namespace tally {

class TByteSource {
 public:
  virtual ~TByteSource() = default;

  // Reads up to `count` bytes into `buffer` and returns how many were read;
  // 0 means the end of the source. Raises EReadError when reading fails.
  virtual size_t Read(char* buffer, size_t count) = 0;
};

class TByteSink {
 public:
  virtual ~TByteSink() = default;

  // Writes all `count` bytes at `data`, or raises the error of the place
  // they go to (EWriteError for a file, EInOutError for standard output).
  // Some of them may have arrived when it raises.
  virtual void WriteAll(const char* data, size_t count) = 0;
};

}  // namespace tally

#endif  // TALLY_PLATFORM_BYTE_STREAM_H_
