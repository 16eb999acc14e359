#include "tally/result_files.h"

#include <charconv>

#include "platform/file_stream.h"

namespace tally {

namespace {

// The result text goes out in pieces of about this size, so that a large
// tally never needs a second copy of itself in memory.
constexpr size_t kWriteChunk = 1 << 20;

void AppendCount(int64_t count, std::string& text) {
  char digits[24];
  char* digits_end = std::to_chars(digits, digits + sizeof(digits), count).ptr;
  text.push_back(',');
  text.append(digits, digits_end);
  text.append("\r\n");
}

void WriteTable(const TStringList& KeyList, const std::vector<int64_t>& Counts,
                TFileStream& file) {
  std::string text;
  text.reserve(kWriteChunk + 64);
  for (size_t i = 0; i < KeyList.Count(); ++i) {
    std::string_view key = KeyList[i];
    if (key.size() >= kWriteChunk) {
      // A huge key goes out as it is, rather than as a copy.
      file.WriteBuffer(text.data(), text.size());
      file.WriteBuffer(key.data(), key.size());
      text.clear();
    } else {
      text.append(key);
    }
    AppendCount(Counts[i], text);
    if (text.size() >= kWriteChunk) {
      file.WriteBuffer(text.data(), text.size());
      text.clear();
    }
  }
  file.WriteBuffer(text.data(), text.size());
}

}  // namespace

void WriteResults(TStringList& KeyList, const std::vector<int64_t>& Counts,
                  const std::string& OutputName) {
  {
    TFileStream result(OutputName, TFileStream::Mode::kCreate);
    WriteTable(KeyList, Counts, result);
    result.Close();
  }
  KeyList.Clear();
  TFileStream work(std::string(kWorkFileName), TFileStream::Mode::kCreate);
  work.Close();
}

}  // namespace tally
