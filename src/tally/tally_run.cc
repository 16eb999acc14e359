// The run: names the result file, counts the data file's records a batch of
// lines at a time, echoes each new key, writes the result files.
#include "tally/tally_run.h"

#include "platform/console.h"
#include "platform/error_report.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "tally/key_index.h"
#include "tally/line_reader.h"
#include "tally/output_name.h"
#include "tally/record.h"
#include "tally/result_files.h"

namespace tally {

namespace {

constexpr std::string_view kNotFoundMessage = "DataFile temp.txt is not found";

// Lines are taken this many at a time, so that the lookups of their records
// can be prepared together.
constexpr size_t kBatchLines = 64;

struct Record {
  std::string_view text;
  uint64_t hash;
  size_t guess;  // where the key probably is in KeyList, or kNotFound
};

// Collects the counted records among `lines` into `records`, hashes their
// texts and asks for their index slots. Returns how many there are.
size_t FindRecords(const std::string_view* lines, size_t line_count,
                   const KeyIndex& index, Record* records) {
  size_t record_count = 0;
  for (size_t i = 0; i < line_count; ++i) {
    std::string_view text = CountedRecordText(lines[i]);
    if (text.empty()) continue;
    uint64_t hash = KeyIndex::Hash(text);
    index.PrefetchSlot(hash);
    records[record_count++] = Record{text, hash, KeyIndex::kNotFound};
  }
  return record_count;
}

// Adds 1 to the count of the record's key; a key met for the first time is
// appended with the count 1 and echoed on the console.
void CountRecord(const Record& record, KeyIndex& index,
                 const TStringList& KeyList, std::vector<int64_t>& Counts) {
  auto [position, is_new] = index.FindOrAppend(record.text, record.hash);
  if (!is_new) {
    ++Counts[position];
    return;
  }
  Counts.push_back(1);
  WriteLine(KeyList[position]);
}

void ProcessTally() {
  std::string OutputName(kDefaultOutputName);
  ResolveOutputName(FirstArgument(), OutputName);

  const std::string data_file_name(kDataFileName);
  if (FileIsMissing(data_file_name)) {
    WriteLine(kNotFoundMessage);
    return;
  }
  TStringList KeyList;
  std::vector<int64_t> Counts;
  {
    TFileStream data(data_file_name, TFileStream::Mode::kOpenRead);
    CountRecords(data, KeyList, Counts);
  }
  // Every console line is out before any result file is written, so that a
  // broken standard output stops the run before it changes any file.
  FlushConsole();
  WriteResults(KeyList, Counts, OutputName);
}

}  // namespace

void CountRecords(TByteSource& stream, TStringList& KeyList,
                  std::vector<int64_t>& Counts, size_t block_size) {
  KeyIndex index(KeyList);
  LineReader reader(stream, block_size);
  std::string_view lines[kBatchLines];
  Record records[kBatchLines];
  while (size_t line_count = reader.NextLines(lines, kBatchLines)) {
    size_t record_count = FindRecords(lines, line_count, index, records);
    // The memory each lookup needs is asked for a stage at a time across the
    // batch, so that the waits for it overlap instead of adding up.
    for (size_t i = 0; i < record_count; ++i) {
      size_t guess = index.PrefetchEntry(records[i].hash);
      records[i].guess = guess;
      if (guess != KeyIndex::kNotFound) __builtin_prefetch(&Counts[guess]);
    }
    for (size_t i = 0; i < record_count; ++i) {
      if (records[i].guess != KeyIndex::kNotFound) {
        index.PrefetchKey(records[i].guess);
      }
    }
    for (size_t i = 0; i < record_count; ++i) {
      CountRecord(records[i], index, KeyList, Counts);
    }
  }
}

int RunTally() { return RunWithErrorReport(ProcessTally); }

}  // namespace tally
