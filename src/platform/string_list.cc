// Adding to and reading from a string list; see string_list.h.
#include "platform/string_list.h"

#include <algorithm>

#include "platform/exceptions.h"

namespace tally {

void TStringList::Add(std::string_view text) {
  bytes_.append(text);
  ends_.push_back(bytes_.size());
}

void TStringList::Add(std::initializer_list<std::string_view> pieces) {
  size_t size = bytes_.size();
  for (std::string_view piece : pieces) size += piece.size();
  // Room for the whole string at once: growing piece by piece could double a
  // block just filled by one huge piece. Doubling keeps many small adds cheap.
  if (size > bytes_.capacity()) bytes_.reserve(std::max(size, 2 * bytes_.capacity()));
  for (std::string_view piece : pieces) bytes_.append(piece);
  ends_.push_back(bytes_.size());
}

std::string_view TStringList::Get(size_t index) const {
  if (index >= Count()) Raise<EStringListError>(index, Count());
  return (*this)[index];
}

void TStringList::Clear() {
  bytes_.clear();
  ends_.clear();
}

}  // namespace tally
