// Adding to and reading from a string list; see string_list.h.
#include "platform/string_list.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/exceptions.h"
#include "platform/memory.h"

namespace tally {

TStringList::TStringList() : bounds_{0} {}

TStringList::~TStringList() { std::free(bytes_); }

char* TStringList::Extend(size_t size) {
  if (size > std::numeric_limits<size_t>::max() - size_) Raise<EOutOfMemory>();
  const size_t needed = size_ + size;
  if (needed > capacity_ || bytes_ == nullptr) {
    size_t capacity = GrownCapacity(needed);
    if (capacity > std::numeric_limits<size_t>::max() - kReadAhead) {
      Raise<EOutOfMemory>();
    }
    char* grown = static_cast<char*>(std::realloc(bytes_, capacity + kReadAhead));
    if (grown == nullptr) Raise<EOutOfMemory>();
    bytes_ = grown;
    capacity_ = capacity;
  }
  return bytes_ + size_;
}

void TStringList::Add(std::string_view text) {
  Add({text});
}

void TStringList::Add(std::initializer_list<std::string_view> pieces) {
  size_t size = 0;
  for (std::string_view piece : pieces) size += piece.size();
  // Room for the whole string at once: growing piece by piece could grow a
  // block just filled by one huge piece.
  char* next = Extend(size);
  for (std::string_view piece : pieces) {
    if (piece.empty()) continue;  // an empty piece may have no bytes at all
    std::memcpy(next, piece.data(), piece.size());
    next += piece.size();
  }
  bounds_.push_back(size_ + size);
  size_ += size;
}

std::string_view TStringList::Get(size_t index) const {
  if (index >= Count()) Raise<EStringListError>(index, Count());
  return (*this)[index];
}

void TStringList::Clear() {
  size_ = 0;
  bounds_.resize(1);
}

}  // namespace tally
