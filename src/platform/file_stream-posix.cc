// File streams on POSIX systems, over open(2), read(2) and write(2).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>

#include "platform/exceptions.h"
#include "platform/file_stream.h"

namespace tally {

namespace {

// No open descriptor is negative, so -1 marks a stream without a file: Open requires it, Close
// restores it, and the destructor then closes nothing.
constexpr intptr_t kClosed = -1;

int Fd(intptr_t handle) { return static_cast<int>(handle); }

bool IsDirectory(int fd) {
  struct stat info;
  return fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

TFileStream::TFileStream() : handle_(kClosed) {}

void TFileStream::Open(const std::string& file_name, Mode mode) {
  assert(handle_ == kClosed);
  if (mode == Mode::kOpenRead) {
    int fd = open(file_name.c_str(), O_RDONLY | O_CLOEXEC);
    // A directory opens for reading on POSIX but holds no text.
    if (fd != -1 && IsDirectory(fd)) {
      close(fd);
      fd = -1;
    }
    // handle_ is still kClosed here, so the destructor, which runs even when the delegating
    // constructor raises, has nothing to close.
    if (fd == -1) Raise(EFOpenError(file_name));
    handle_ = fd;
  } else {
    int fd =
        open(file_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd == -1) Raise(EFCreateError(file_name));
    handle_ = fd;
  }
}

TFileStream::~TFileStream() {
  if (handle_ != kClosed) close(Fd(handle_));
}

size_t TFileStream::Read(char* buffer, size_t count) {
  for (;;) {
    ssize_t got = read(Fd(handle_), buffer, count);
    // A short count is returned as it is; 0 means the end of the file.
    if (got >= 0) return static_cast<size_t>(got);
    if (errno != EINTR) Raise(EReadError());
  }
}

void TFileStream::WriteAll(const char* data, size_t count) {
  while (count > 0) {
    ssize_t written = write(Fd(handle_), data, count);
    if (written < 0 && errno == EINTR) continue;
    // Zero counts as failure too, as retrying without progress might never end.
    if (written <= 0) Raise(EWriteError());
    // If 4 of 10 bytes were written, the next round starts at data + 4 with 6 left.
    data += written;
    count -= static_cast<size_t>(written);
  }
}

void TFileStream::Close() {
  int fd = Fd(handle_);
  // Cleared before close, so that a raise below cannot lead the destructor to close the same
  // number again.
  handle_ = kClosed;
  // After EINTR the descriptor may already be free and reused, so close is not retried.
  if (close(fd) != 0 && errno != EINTR) Raise(EWriteError());
}

}  // namespace tally
