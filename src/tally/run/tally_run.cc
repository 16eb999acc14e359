// The run: names the result file, counts the data file's records a batch of
// lines at a time, echoes each new key, writes the result files.
#include "tally/run/tally_run.h"

#include "platform/console.h"
#include "platform/error_report.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "tally/count/key_store.h"
#include "tally/count/line_reader.h"
#include "tally/run/output_name.h"
#include "tally/count/record_scan.h"
#include "tally/run/result_files.h"

namespace tally {

namespace {

constexpr std::string_view kNotFoundMessage = "DataFile temp.txt is not found";

// The store reads short texts whole, past their ends.
static_assert(LineReader::kPadding >= KeyStore::kShortText);

// Counts the records of the data file into the key store, a piece of a run
// of lines at a time, each piece in stages: find the texts, hash them, look
// them up and count them.
class RecordCounter {
 public:
  explicit RecordCounter(KeyStore& KeyList)
      : KeyList_(KeyList),
        scanner_(ChosenScanner()),
        texts_(kMaxPieceTexts),
        hashes_(kMaxPieceTexts) {}

  // Counts the records of `run`, a run of whole lines from LineReader; each
  // key met for the first time is echoed on the console.
  void CountRun(std::string_view run) {
    ScanRun(scanner_, run, texts_.data(),
            [this](const std::string_view* texts, size_t count) {
              KeyList_.HashAll(texts, count, hashes_.data());
              KeyList_.AddRecords(texts, hashes_.data(), count, EchoNewKey);
            });
  }

 private:
  // Out of the loop, as most records find their key.
  [[gnu::noinline]] static void EchoNewKey(std::string_view text) {
    WriteQuotedLine(text);
  }

  KeyStore& KeyList_;
  const RecordScanner& scanner_;
  std::vector<std::string_view> texts_;
  std::vector<uint32_t> hashes_;
};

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

void CountRecords(TByteSource& stream, KeyStore& KeyList, size_t block_size) {
  RecordCounter counter(KeyList);
  LineReader reader(stream, block_size);
  while (true) {
    std::string_view run = reader.NextLines();
    if (run.empty()) return;
    counter.CountRun(run);
  }
}

int RunTally() { return RunWithErrorReport(ProcessTally); }

}  // namespace tally
