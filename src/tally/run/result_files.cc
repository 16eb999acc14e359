// The result table goes through an output buffer over the result file, so
// that it is written in large chunks and a large tally never needs a second
// copy of itself in memory.
#include "tally/run/result_files.h"

#include <charconv>

#include "platform/file_stream.h"

namespace tally {

namespace {

// Room for a double quote, a comma, the 20 characters of the longest count,
// CR and LF.
using CountField = char[24];

// What follows a key's text in its line: the closing double quote, a comma,
// `count` in decimal and CR LF, made in `field`.
std::string_view FormatCount(int64_t count, CountField& field) {
  field[0] = '"';
  field[1] = ',';
  char* end = std::to_chars(field + 2, field + sizeof(field) - 2, count).ptr;
  *end++ = '\r';
  *end++ = '\n';
  return std::string_view(field, static_cast<size_t>(end - field));
}

}  // namespace

void AppendResultLine(std::string_view text, int64_t count,
                      TOutputBuffer& out) {
  CountField field;
  out.Append("\"");
  out.Append(text);
  out.Append(FormatCount(count, field));
}

void WriteResultTable(const KeyStore& KeyList, TOutputBuffer& out) {
  for (KeyStore::KeyCount key : KeyList) {
    AppendResultLine(key.text, key.count, out);
  }
  out.Flush();
}

void WriteResults(KeyStore& KeyList, const std::string& OutputName) {
  {
    // The memory of the writing is had before the result file is opened,
    // which empties it: a run that finds too little leaves the file as it
    // was.
    TFileStream result;
    TOutputBuffer out(result, kResultChunkBytes);
    result.Open(OutputName, TFileStream::Mode::kCreate);
    WriteResultTable(KeyList, out);
    result.Close();
  }
  KeyList.Clear();
  TFileStream work(std::string(kWorkFileName), TFileStream::Mode::kCreate);
  work.Close();
}

}  // namespace tally
