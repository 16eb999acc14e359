// tally_workload: writes a benchmark data file.
//
//   tally_workload records FILE BYTES KEYS SEED
//   tally_workload long-line FILE TEXT_BYTES EMPTY_LINES
//   tally_workload huge-key FILE TEXT_BYTES BYTES KEYS SEED
//
// "records" writes a record workload of at most BYTES bytes with KEYS
// distinct counted texts; "long-line" writes one counted record whose text is
// TEXT_BYTES long, then EMPTY_LINES empty lines; "huge-key" writes that
// record, then a record workload as "records" does. All lines end in CR LF.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/error_report.h"
#include "platform/file_stream.h"
#include "platform/process.h"
#include "workload.h"

namespace tally::bench {

namespace {

constexpr size_t kWriteChunk = 4 << 20;

bool ParseNumber(const std::string& text, uint64_t* value) {
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, *value);
  return !text.empty() && error == std::errc() && ptr == end;
}

// Writes `out` to `file` once it holds a chunk, or always when `last`.
void Drain(TFileStream& file, std::string& out, bool last) {
  if (!last && out.size() < kWriteChunk) return;
  file.WriteBuffer(out.data(), out.size());
  out.clear();
}

void WriteRecords(TFileStream& file, uint64_t size, uint64_t keys,
                  uint64_t seed) {
  RecordWorkload workload(size, keys, seed);
  std::string out;
  std::string line;
  uint64_t written = 0;
  for (;;) {
    line.clear();
    workload.AppendLine(line);
    if (written + line.size() > size) break;
    written += line.size();
    out += line;
    Drain(file, out, false);
  }
  Drain(file, out, true);
}

void WriteLongLine(TFileStream& file, uint64_t text_bytes,
                   uint64_t empty_lines) {
  static constexpr std::string_view kUnit = "A long text, 長いテキスト ";
  std::string out = "ch \"";
  for (uint64_t left = text_bytes; left > 0;) {
    std::string_view piece = kUnit.substr(0, left < kUnit.size() ? left : kUnit.size());
    out += piece;
    left -= piece.size();
    Drain(file, out, false);
  }
  out += "\"\r\n";
  for (uint64_t i = 0; i < empty_lines; ++i) {
    out += "\r\n";
    Drain(file, out, false);
  }
  Drain(file, out, true);
}

int g_status = 0;

void Run() {
  std::string mode = ParamStr(1);
  uint64_t a = 0, b = 0, keys = 0, seed = 0;
  bool records = mode == "records" && ParamCount() == 5 &&
                 ParseNumber(ParamStr(5), &seed);
  bool long_line = mode == "long-line" && ParamCount() == 4;
  bool huge_key = mode == "huge-key" && ParamCount() == 6 &&
                  ParseNumber(ParamStr(5), &keys) &&
                  ParseNumber(ParamStr(6), &seed);
  if (!(records || long_line || huge_key) || !ParseNumber(ParamStr(3), &a) ||
      !ParseNumber(ParamStr(4), &b)) {
    std::fputs("usage: tally_workload records FILE BYTES KEYS SEED\n"
               "       tally_workload long-line FILE TEXT_BYTES EMPTY_LINES\n"
               "       tally_workload huge-key FILE TEXT_BYTES BYTES KEYS SEED\n",
               stderr);
    g_status = 2;
    return;
  }
  TFileStream file(ParamStr(2), TFileStream::Mode::kCreate);
  if (records) {
    WriteRecords(file, a, b, seed);
  } else if (long_line) {
    WriteLongLine(file, a, b);
  } else {
    WriteLongLine(file, a, 0);
    WriteRecords(file, b, keys, seed);
  }
  file.Close();
}

}  // namespace

}  // namespace tally::bench

int main(int argc, char** argv) {
  tally::InitPlatform(argc, argv);
  int status = tally::RunWithErrorReport(tally::bench::Run);
  return status != 0 ? status : tally::bench::g_status;
}
