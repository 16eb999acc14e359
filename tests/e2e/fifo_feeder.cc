#include "e2e/fifo_feeder.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace tally::testing {

namespace {

// A larger pipe takes the block in fewer, larger writes.
constexpr int kPipeSize = 1 << 20;

}  // namespace

FifoFeeder::FifoFeeder(const std::string& path, std::string head,
                       std::string block, uint64_t repeat, std::string tail)
    : path_(path),
      head_(std::move(head)),
      block_(std::move(block)),
      repeat_(repeat),
      tail_(std::move(tail)) {
  if (mkfifo(path_.c_str(), 0644) != 0) {
    throw std::runtime_error("mkfifo " + path_);
  }
  thread_ = std::thread(&FifoFeeder::Feed, this);
}

FifoFeeder::~FifoFeeder() {
  if (thread_.joinable()) Finish();
}

uint64_t FifoFeeder::Finish() {
  reader_exited_ = true;
  thread_.join();
  return written_;
}

void FifoFeeder::Feed() {
  // A reader that leaves makes writes fail with EPIPE; the signal that comes
  // with them must not end the test.
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);

  int fd = OpenForWriting();
  if (fd < 0) return;
  fcntl(fd, F_SETPIPE_SZ, kPipeSize);
  bool ok = WriteAll(fd, head_);
  for (uint64_t i = 0; ok && i < repeat_; ++i) ok = WriteAll(fd, block_);
  if (ok) WriteAll(fd, tail_);
  close(fd);
}

// Opening a pipe for writing blocks until a reader comes, which may be never;
// a non-blocking open is tried instead until one comes or the reader exited.
int FifoFeeder::OpenForWriting() {
  for (;;) {
    int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      fcntl(fd, F_SETFL, 0);
      return fd;
    }
    if (errno != ENXIO || reader_exited_) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool FifoFeeder::WriteAll(int fd, const std::string& bytes) {
  const char* data = bytes.data();
  size_t size = bytes.size();
  while (size > 0) {
    ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<size_t>(written);
    written_ += static_cast<uint64_t>(written);
  }
  return true;
}

}  // namespace tally::testing
