// A byte sink that keeps what it is given, write by write, and can be told to
// fail part way, as a file that reaches the disk's end or its size limit
// takes the bytes that fit and then fails.
#ifndef TALLY_TESTS_FAKE_SINK_H_
#define TALLY_TESTS_FAKE_SINK_H_

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "platform/byte_stream.h"
#include "platform/exceptions.h"

namespace tally::testing {

class FakeSink : public TByteSink {
 public:
  // Takes `room` bytes in all; the write that would go past them takes what
  // fits and raises EWriteError, and so does every write after it.
  explicit FakeSink(size_t room = std::numeric_limits<size_t>::max())
      : room_(room) {}

  void WriteAll(const char* data, size_t count) override {
    writes_.push_back(Write{std::string(data, count), data});
    size_t taken = std::min(count, room_);
    bytes_.append(data, taken);
    room_ -= taken;
    if (taken < count) Raise(EWriteError());
  }

  struct Write {
    std::string bytes;  // all that was handed over, taken or not
    const char* data;   // where they were handed over from
  };

  const std::string& bytes() const { return bytes_; }  // the bytes taken
  const std::vector<Write>& writes() const { return writes_; }

 private:
  size_t room_;
  std::string bytes_;
  std::vector<Write> writes_;
};

}  // namespace tally::testing

#endif  // TALLY_TESTS_FAKE_SINK_H_
