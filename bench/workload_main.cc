// tally_workload: writes a benchmark data file.
//
//   tally_workload records FILE BYTES KEYS SEED
//   tally_workload long-line FILE TEXT_BYTES EMPTY_LINES
//   tally_workload huge-key FILE TEXT_BYTES BYTES KEYS SEED
//   tally_workload short-keys FILE KEYS
//
// "records" writes a record workload of at most BYTES bytes with KEYS
// distinct counted texts; "long-line" writes one counted record whose text is
// TEXT_BYTES long, then EMPTY_LINES empty lines; "huge-key" writes that
// record, then a record workload as "records" does; "short-keys" writes one
// record for each of KEYS distinct 3-byte texts. All lines end in CR LF.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/error_report.h"
#include "platform/file_stream.h"
#include "platform/output_buffer.h"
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

void WriteRecords(TFileStream& file, uint64_t size, uint64_t keys,
                  uint64_t seed) {
  RecordWorkload workload(size, keys, seed);
  TOutputBuffer out(file, kWriteChunk);
  std::string line;
  for (uint64_t written = 0;;) {
    line.clear();
    workload.AppendLine(line);
    if (written + line.size() > size) break;
    written += line.size();
    out.Append(line);
  }
  out.Flush();
}

void WriteLongLine(TFileStream& file, uint64_t text_bytes,
                   uint64_t empty_lines) {
  static constexpr std::string_view kUnit = "A long text, 長いテキスト ";
  TOutputBuffer out(file, kWriteChunk);
  out.Append("ch \"");
  for (uint64_t left = text_bytes; left > 0;) {
    std::string_view part =
        kUnit.substr(0, left < kUnit.size() ? left : kUnit.size());
    out.Append(part);
    left -= part.size();
  }
  out.Append("\"\r\n");
  for (uint64_t i = 0; i < empty_lines; ++i) out.Append("\r\n");
  out.Flush();
}

void WriteShortKeys(TFileStream& file, uint64_t keys) {
  TOutputBuffer out(file, kWriteChunk);
  for (uint64_t key = 0; key < keys; ++key) {
    out.Append("ch \"");
    out.Append(ShortKeyText(key));
    out.Append("\"\r\n");
  }
  out.Flush();
}

int g_status = 0;
// The arguments after the program name; the tool itself reads only the
// first, this generator all of them.
std::vector<std::string> g_args;

void Run() {
  const size_t count = g_args.size();
  uint64_t a = 0, b = 0, keys = 0, seed = 0;
  const std::string mode = count > 0 ? g_args[0] : "";
  bool records =
      mode == "records" && count == 5 && ParseNumber(g_args[4], &seed);
  bool long_line = mode == "long-line" && count == 4;
  bool huge_key = mode == "huge-key" && count == 6 &&
                  ParseNumber(g_args[4], &keys) &&
                  ParseNumber(g_args[5], &seed);
  bool short_keys = mode == "short-keys" && count == 3 &&
                    ParseNumber(g_args[2], &keys) && keys <= kShortKeys;
  if (!(records || long_line || huge_key || short_keys) ||
      (!short_keys &&
       (!ParseNumber(g_args[2], &a) || !ParseNumber(g_args[3], &b)))) {
    std::fputs(
        "usage: tally_workload records FILE BYTES KEYS SEED\n"
        "       tally_workload long-line FILE TEXT_BYTES EMPTY_LINES\n"
        "       tally_workload huge-key FILE TEXT_BYTES BYTES KEYS SEED\n"
        "       tally_workload short-keys FILE KEYS\n",
        stderr);
    g_status = 2;
    return;
  }
  TFileStream file(g_args[1], TFileStream::Mode::kCreate);
  if (records) {
    WriteRecords(file, a, b, seed);
  } else if (short_keys) {
    WriteShortKeys(file, keys);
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
  tally::bench::g_args.assign(argv + 1, argv + argc);
  int status = tally::RunWithErrorReport(tally::bench::Run);
  return status != 0 ? status : tally::bench::g_status;
}
