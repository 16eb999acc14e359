// Output held back and sent on to a sink in large chunks, so that many small
// writes cost few system calls.
#ifndef TALLY_PLATFORM_OUTPUT_BUFFER_H_
#define TALLY_PLATFORM_OUTPUT_BUFFER_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/byte_stream.h"

namespace tally {

class TOutputBuffer {
 public:
  // Holds up to `capacity` bytes for `sink`, which must outlive the buffer.
  // Bytes still held when the buffer goes are lost: Flush first.
  TOutputBuffer(TByteSink& sink, size_t capacity);
  TOutputBuffer(const TOutputBuffer&) = delete;
  TOutputBuffer& operator=(const TOutputBuffer&) = delete;

  // Adds `bytes` after the held ones; when they do not fit beside them, the
  // held bytes go out first. `bytes` of at least the capacity are not
  // copied: they go out themselves, after the held bytes. Raises what the
  // sink raises; the held bytes are then dropped.
  void Append(std::string_view bytes);

  // Sends the held bytes, if any. Raises what the sink raises; the held
  // bytes are dropped all the same, as some of them may have arrived and
  // sending them again would repeat those.
  void Flush();

 private:
  TByteSink& sink_;
  const size_t capacity_;
  std::string held_;
};

}  // namespace tally

#endif  // TALLY_PLATFORM_OUTPUT_BUFFER_H_
