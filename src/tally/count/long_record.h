// The record of a line too long for the line reader's block, which hands it
// out in parts (tally/count/line_reader.h): each part is searched as it
// comes and passed over, and only the bytes of the record's text are held
// until the line ends. So a line costs memory up to its text's end, and
// beyond the block only as much as its text.
#ifndef TALLY_TALLY_COUNT_LONG_RECORD_H_
#define TALLY_TALLY_COUNT_LONG_RECORD_H_

#include <cstddef>
#include <string_view>

#include "tally/count/record.h"

namespace tally {

class LongRecord {
 public:
  LongRecord() = default;
  ~LongRecord();
  LongRecord(const LongRecord&) = delete;
  LongRecord& operator=(const LongRecord&) = delete;

  // Takes the line's next part, which holds no line end. Raises
  // EOutOfMemory when the text does not fit in memory.
  void Add(std::string_view part);

  // The text of the line's record, as far as its parts have been added, or
  // an empty view when it is no record (or not yet known to be one). The
  // kMaxShortTextSize bytes from its start are readable, as the key store
  // reads them; it stays valid until the next Add or Clear.
  std::string_view Text() const { return {text_, size_}; }

  // Forgets the line, for the next long one, and gives back the room its
  // text took.
  void Clear();

 private:
  RecordTextSearch search_;
  char* text_ = nullptr;  // from malloc, with kMaxShortTextSize zeros behind
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace tally

#endif  // TALLY_TALLY_COUNT_LONG_RECORD_H_
