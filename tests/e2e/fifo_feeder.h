// A named pipe in place of a data file, fed by a thread of the test: a head,
// a block of bytes written over and over, then a tail. The tool reads it as it
// reads a file, so a test can pour in more data than the disk should hold, and
// the tool cannot know the size of its input beforehand.
#ifndef TALLY_TESTS_E2E_FIFO_FEEDER_H_
#define TALLY_TESTS_E2E_FIFO_FEEDER_H_

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace tally::testing {

class FifoFeeder {
 public:
  // Makes the named pipe `path` and starts feeding it `head`, `block`
  // `repeat` times and then `tail`, as soon as a reader opens it. Throws
  // std::runtime_error when the pipe cannot be made.
  FifoFeeder(const std::string& path, std::string head, std::string block,
             uint64_t repeat, std::string tail);
  ~FifoFeeder();
  FifoFeeder(const FifoFeeder&) = delete;
  FifoFeeder& operator=(const FifoFeeder&) = delete;

  // Waits for the feeding to end and returns how many bytes went into the
  // pipe. Call it once the reader has exited: a reader that never opened the
  // pipe gets nothing, and one that left early ends the feeding.
  uint64_t Finish();

 private:
  void Feed();
  int OpenForWriting();
  bool WriteAll(int fd, const std::string& bytes);

  const std::string path_;
  const std::string head_;
  const std::string block_;
  const uint64_t repeat_;
  const std::string tail_;
  std::atomic<bool> reader_exited_ = false;
  uint64_t written_ = 0;
  std::thread thread_;
};

}  // namespace tally::testing

#endif  // TALLY_TESTS_E2E_FIFO_FEEDER_H_
