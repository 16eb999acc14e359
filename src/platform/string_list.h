// TStringList: an ordered, growable list of byte strings, indexed from 0,
// never sorted, duplicates allowed. All strings live end to end in one block
// of bytes, so a list costs little more than its text, adding a string
// allocates only when the block must grow, and Clear keeps the block for
// reuse.
#ifndef TALLY_PLATFORM_STRING_LIST_H_
#define TALLY_PLATFORM_STRING_LIST_H_

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tally {

class TStringList {
 public:
  size_t Count() const { return ends_.size(); }

  // Appends `text` as a new string at the end.
  void Add(std::string_view text);

  // Appends the concatenation of `pieces` as one new string at the end.
  void Add(std::initializer_list<std::string_view> pieces);

  // String `index`, valid until the list next changes. Raises
  // EStringListError when `index` is not below Count(). The tool's own loops
  // hold valid indexes and read with [] below; this checked read is for code
  // that follows the list's rules to the letter, such as the plain tally that
  // the tests hold the tool to.
  std::string_view Get(size_t index) const;

  // String `index` without the range check, for callers that hold a valid
  // index.
  std::string_view operator[](size_t index) const {
    size_t begin = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(bytes_.data() + begin, ends_[index] - begin);
  }

  // Removes every string.
  void Clear();

 private:
  // The key index asks early for the memory that reading a string will touch
  // (tally/key_index.cc); this gives it the layout, and nothing else.
  friend struct StringListLayout;

  std::string bytes_;
  std::vector<size_t> ends_;  // ends_[i]: where string i ends in bytes_
};

}  // namespace tally

#endif  // TALLY_PLATFORM_STRING_LIST_H_
