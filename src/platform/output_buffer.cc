// Holding output back for a sink; see output_buffer.h.
#include "platform/output_buffer.h"

namespace tally {

namespace {

// Empties a string when it goes out of scope, on the way out of an error too.
class ClearOnExit {
 public:
  explicit ClearOnExit(std::string& text) : text_(text) {}
  ~ClearOnExit() { text_.clear(); }
  ClearOnExit(const ClearOnExit&) = delete;
  ClearOnExit& operator=(const ClearOnExit&) = delete;

 private:
  std::string& text_;
};

}  // namespace

TOutputBuffer::TOutputBuffer(TByteSink& sink, size_t capacity)
    : sink_(sink), capacity_(capacity) {
  held_.reserve(capacity);
}

void TOutputBuffer::Append(std::string_view bytes) {
  if (bytes.size() > capacity_ - held_.size()) Flush();
  if (bytes.size() >= capacity_) {
    // Huge bytes, such as a key of many megabytes, go out as they are
    // rather than as a copy.
    sink_.WriteAll(bytes.data(), bytes.size());
  } else {
    held_.append(bytes);
  }
}

void TOutputBuffer::Flush() {
  if (held_.empty()) return;
  ClearOnExit clear(held_);
  sink_.WriteAll(held_.data(), held_.size());
}

}  // namespace tally
