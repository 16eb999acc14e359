// The run: names the result file, counts the data file's records, writes the
// result files.
#include "tally/run/tally_run.h"

#include "platform/console.h"
#include "platform/error_report.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "tally/count/count_records.h"
#include "tally/count/key_store.h"
#include "tally/run/output_name.h"
#include "tally/run/result_files.h"

namespace tally {

namespace {

constexpr std::string_view kNotFoundMessage = "DataFile temp.txt is not found";

void ProcessTally() {
  std::string OutputName(kDefaultOutputName);
  ResolveOutputName(FirstArgument(), OutputName);

  const std::string data_file_name(kDataFileName);
  if (FileIsMissing(data_file_name)) {
    WriteLine(kNotFoundMessage);
    return;
  }
  KeyStore KeyList;
  {
    TFileStream data(data_file_name, TFileStream::Mode::kOpenRead);
    CountRecords(data, KeyList);
  }
  // Every console line is out before any result file is written, so that a
  // broken standard output stops the run before it changes any file.
  FlushConsole();
  WriteResults(KeyList, OutputName);
}

}  // namespace

int RunTally() { return RunWithErrorReport(ProcessTally); }

}  // namespace tally
