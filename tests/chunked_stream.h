// A stream over bytes in memory that hands them out in chunks of chosen or
// random sizes, so that line ends, CR LF pairs and NUL bytes fall across the
// reader's block boundaries.
#ifndef TALLY_TESTS_CHUNKED_STREAM_H_
#define TALLY_TESTS_CHUNKED_STREAM_H_

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "platform/byte_stream.h"

namespace tally::testing {

class ChunkedStream : public TByteSource {
 public:
  // Each Read hands out at most `max_chunk` bytes; with a seed, a random
  // number from 1 to `max_chunk`.
  ChunkedStream(std::string bytes, size_t max_chunk, unsigned seed = 0)
      : bytes_(std::move(bytes)),
        max_chunk_(max_chunk),
        random_(seed != 0),
        rng_(seed) {}

  size_t Read(char* buffer, size_t count) override {
    size_t chunk =
        random_ ? std::uniform_int_distribution<size_t>(1, max_chunk_)(rng_)
                : max_chunk_;
    size_t n = std::min({count, chunk, bytes_.size() - offset_});
    std::memcpy(buffer, bytes_.data() + offset_, n);
    offset_ += n;
    return n;
  }

  size_t offset() const { return offset_; }

 private:
  std::string bytes_;
  size_t max_chunk_;
  bool random_;
  std::mt19937 rng_;
  size_t offset_ = 0;
};

}  // namespace tally::testing

#endif  // TALLY_TESTS_CHUNKED_STREAM_H_
