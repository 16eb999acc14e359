// The result table goes through an output buffer over the result file, so
// that it is written in large pieces and a large tally never needs a second
// copy of itself in memory.
#include "tally/run/result_files.h"

#include <charconv>

#include "platform/file_stream.h"
#include "platform/output_buffer.h"

namespace tally {

namespace {

constexpr size_t kWriteChunk = 1 << 20;

// Room for a comma, the 20 characters of the longest count, CR and LF.
using CountField = char[24];

// What follows a key in its line: a comma, `count` in decimal and CR LF,
// made in `field`.
std::string_view FormatCount(int64_t count, CountField& field) {
  field[0] = ',';
  char* end = std::to_chars(field + 1, field + sizeof(field) - 2, count).ptr;
  *end++ = '\r';
  *end++ = '\n';
  return std::string_view(field, static_cast<size_t>(end - field));
}

}  // namespace

void WriteResultTable(const TStringList& KeyList,
                      const std::vector<int64_t>& Counts, TByteSink& file) {
  TOutputBuffer out(file, kWriteChunk);
  for (size_t i = 0; i < KeyList.Count(); ++i) {
    CountField field;
    out.Append(KeyList[i]);
    out.Append(FormatCount(Counts[i], field));
  }
  out.Flush();
}

void WriteResults(TStringList& KeyList, const std::vector<int64_t>& Counts,
                  const std::string& OutputName) {
  {
    TFileStream result(OutputName, TFileStream::Mode::kCreate);
    WriteResultTable(KeyList, Counts, result);
    result.Close();
  }
  KeyList.Clear();
  TFileStream work(std::string(kWorkFileName), TFileStream::Mode::kCreate);
  work.Close();
}

}  // namespace tally
