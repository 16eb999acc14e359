// Byte streams over files. TFileStream opens a file for reading or creates
// (truncates) one for writing, and is a byte source or sink accordingly; it
// closes the file when it goes out of scope.
#ifndef TALLY_PLATFORM_FILE_STREAM_H_
#define TALLY_PLATFORM_FILE_STREAM_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/byte_stream.h"
#include "platform/outside_instruction_region.h"

namespace tally {

class TFileStream : public TByteSource, public TByteSink {
 public:
  enum class Mode {
    kOpenRead,  // an existing file, for reading; writers are refused
    kCreate,    // created, or truncated to zero bytes, for writing
  };

  // Opens `file_name`, as Open does.
  TFileStream(const std::string& file_name, Mode mode) : TFileStream() {
    Open(file_name, mode);
  }
  // A stream to be opened later, with Open.
  TFileStream();
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  // Opens `file_name` in a stream that is not open. Raises EFOpenError
  // (kOpenRead; also when the name is a directory) or EFCreateError
  // (kCreate) naming the file when that fails.
  void Open(const std::string& file_name, Mode mode);

  size_t Read(char* buffer, size_t count) override;

  // Writes all `count` bytes. Raises EWriteError when fewer reach the file.
  void WriteAll(const char* data, size_t count) override;

  // Closes the file. Raises EWriteError when the system reports that written
  // data was lost on closing.
  void Close();

 private:
  intptr_t handle_;
};

}  // namespace tally

#endif  // TALLY_PLATFORM_FILE_STREAM_H_
