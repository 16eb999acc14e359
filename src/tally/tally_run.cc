#include "tally/tally_run.h"

#include "platform/console.h"
#include "platform/error_report.h"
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

void ProcessTally() {
  std::string OutputName(kDefaultOutputName);
  if (ParamCount() > 0) ResolveOutputName(ParamStr(1), OutputName);

  const std::string data_file_name(kDataFileName);
  if (!FileExists(data_file_name)) {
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

void CountRecords(TStream& stream, TStringList& KeyList,
                  std::vector<int64_t>& Counts, size_t block_size) {
  KeyIndex index(KeyList);
  LineReader lines(stream, block_size);
  std::string_view line;
  while (lines.Next(&line)) {
    std::string_view text = CountedRecordText(line);
    if (text.empty()) continue;
    size_t position = index.Find(text);
    if (position != KeyIndex::kNotFound) {
      ++Counts[position];
      continue;
    }
    KeyList.Add({"\"", text, "\""});
    Counts.push_back(1);
    index.AddLast();
    WriteLine(KeyList[KeyList.Count() - 1]);
  }
}

int RunTally() { return RunWithErrorReport(ProcessTally); }

}  // namespace tally
