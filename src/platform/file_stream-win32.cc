// File streams on Windows, over CreateFileA, ReadFile and WriteFile. File
// names are bytes in the ANSI code page.
#include <windows.h>

#include <algorithm>
#include <cassert>

#include "platform/exceptions.h"
#include "platform/file_stream.h"

namespace tally {

namespace {

// Larger requests are split, so that a count never overflows a DWORD.
constexpr size_t kMaxTransfer = 1 << 30;

HANDLE Handle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

intptr_t OpenHandle(const std::string& file_name, DWORD access, DWORD share,
                    DWORD disposition, DWORD flags) {
  HANDLE file = CreateFileA(file_name.c_str(), access, share, nullptr,
                            disposition, flags, nullptr);
  return reinterpret_cast<intptr_t>(file);
}

const intptr_t kClosed = reinterpret_cast<intptr_t>(INVALID_HANDLE_VALUE);

}  // namespace

TFileStream::TFileStream() : handle_(kClosed) {}

void TFileStream::Open(const std::string& file_name, Mode mode) {
  assert(handle_ == kClosed);
  if (mode == Mode::kOpenRead) {
    // Sharing reading only: a file that another program holds open for
    // writing is refused, and no program can start writing it meanwhile.
    // A directory does not open this way.
    handle_ =
        OpenHandle(file_name, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING,
                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN);
    if (handle_ == kClosed) Raise(EFOpenError(file_name));
  } else {
    handle_ = OpenHandle(file_name, GENERIC_WRITE, FILE_SHARE_READ,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
    if (handle_ == kClosed) Raise(EFCreateError(file_name));
  }
}

TFileStream::~TFileStream() {
  if (handle_ != kClosed) CloseHandle(Handle(handle_));
}

size_t TFileStream::Read(char* buffer, size_t count) {
  DWORD got = 0;
  if (!ReadFile(Handle(handle_), buffer,
                static_cast<DWORD>(std::min(count, kMaxTransfer)), &got,
                nullptr)) {
    Raise(EReadError());
  }
  return got;
}

void TFileStream::WriteAll(const char* data, size_t count) {
  while (count > 0) {
    DWORD written = 0;
    if (!WriteFile(Handle(handle_), data,
                   static_cast<DWORD>(std::min(count, kMaxTransfer)), &written,
                   nullptr) ||
        written == 0) {
      Raise(EWriteError());
    }
    data += written;
    count -= written;
  }
}

void TFileStream::Close() {
  HANDLE file = Handle(handle_);
  handle_ = kClosed;
  if (!CloseHandle(file)) Raise(EWriteError());
}

}  // namespace tally
