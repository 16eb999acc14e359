// TStringList: an ordered, growable list of byte strings, indexed from 0,
// never sorted, duplicates allowed. All strings live end to end in one block
// of bytes, so a list costs little more than its text, adding a string
// allocates only when the block must grow, and Clear keeps the block for
// reuse. The block grows in place where the system can (realloc remaps the
// pages of a large block), so that a huge string is not copied again when
// the next one is added.
#ifndef TALLY_PLATFORM_STRING_LIST_H_
#define TALLY_PLATFORM_STRING_LIST_H_

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/outside_instruction_region.h"

namespace tally {

class TStringList {
 public:
  TStringList();
  ~TStringList();
  TStringList(const TStringList&) = delete;
  TStringList& operator=(const TStringList&) = delete;

  size_t Count() const { return bounds_.size() - 1; }

  // Appends `text` as a new string at the end. Raises EOutOfMemory when the
  // block cannot grow; the list is then unchanged.
  void Add(std::string_view text);

  // String `index`, valid until the list next changes. Raises
  // EStringListError when `index` is not below Count().
  std::string_view Get(size_t index) const;

  // String `index` without the range check, for callers that hold a valid
  // index.
  std::string_view operator[](size_t index) const {
    return std::string_view(bytes_ + bounds_[index],
                            bounds_[index + 1] - bounds_[index]);
  }

  // Removes every string.
  void Clear();

 private:
  // Makes room for `size` more bytes behind the last string and returns where
  // they go; they belong to the list once the caller records their end.
  char* Extend(size_t size);

  char* bytes_ = nullptr;  // the block, from malloc
  size_t size_ = 0;        // bytes of the block in use
  size_t capacity_ = 0;    // bytes of the block for strings
  // Where string i begins in bytes_ is bounds_[i], where it ends
  // bounds_[i + 1]: a 0 first, then each string's end.
  std::vector<size_t> bounds_;
};

}  // namespace tally

#endif  // TALLY_PLATFORM_STRING_LIST_H_
