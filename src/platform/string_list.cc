// Adding to and reading from a string list; see string_list.h.
#include "platform/string_list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/exceptions.h"
#include "platform/memory.h"

namespace tally {

TStringList::TStringList() : bounds_{0} {}

TStringList::~TStringList() { std::free(bytes_); }

char* TStringList::Extend(size_t size) {
  if (size > std::numeric_limits<size_t>::max() - size_) Raise(EOutOfMemory());
  const size_t needed = size_ + size;
  if (needed > capacity_ || bytes_ == nullptr) {
    // At least one byte: realloc may give no block for none.
    const size_t capacity = std::max<size_t>(GrownCapacity(needed), 1);
    bytes_ = Reallocate(bytes_, capacity);
    capacity_ = capacity;
  }
  return bytes_ + size_;
}

void TStringList::Add(std::string_view text) {
  char* next = Extend(text.size());
  // An empty text may have no bytes at all.
  if (!text.empty()) std::memcpy(next, text.data(), text.size());
  bounds_.push_back(size_ + text.size());
  size_ += text.size();
}

std::string_view TStringList::Get(size_t index) const {
  if (index >= Count()) Raise(EStringListError(index, Count()));
  return (*this)[index];
}

void TStringList::Clear() {
  size_ = 0;
  bounds_.resize(1);
}

}  // namespace tally
