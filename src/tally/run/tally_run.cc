// The run: names the result file, counts the data file's records a batch of
// lines at a time, echoes each new key, writes the result files.
#include "tally/run/tally_run.h"

#include "platform/console.h"
#include "platform/error_report.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "tally/count/key_index.h"
#include "tally/count/line_reader.h"
#include "tally/run/output_name.h"
#include "tally/count/record_scan.h"
#include "tally/run/result_files.h"

namespace tally {

namespace {

constexpr std::string_view kNotFoundMessage = "DataFile temp.txt is not found";

// The index reads short texts whole, past their ends.
static_assert(LineReader::kPadding >= KeyIndex::kShortText);

// Past this many keys the index and the keys outgrow the processor's
// caches, and the memory of each lookup is asked for ahead of it.
constexpr size_t kPrefetchFromKeys = 1 << 14;

// How many records ahead of its lookup each kind of memory is asked for:
// the index slot first, then the key list entry that the slot names, then
// the key's bytes, each once the memory the last one asked for has come.
constexpr size_t kSlotAhead = 16;
constexpr size_t kEntryAhead = 8;
constexpr size_t kKeyAhead = 4;

// Counts the records of the data file into KeyList and Counts, a piece of a
// run of lines at a time, each piece in stages: find the texts, hash them,
// look them up.
class RecordCounter {
 public:
  RecordCounter(TStringList& KeyList, std::vector<int64_t>& Counts)
      : KeyList_(KeyList),
        Counts_(Counts),
        index_(KeyList),
        scanner_(ChosenScanner()),
        texts_(kMaxPieceTexts),
        hashes_(kMaxPieceTexts) {}

  // Counts the records of `run`, a run of whole lines from LineReader.
  void CountRun(std::string_view run) {
    ScanRun(scanner_, run, texts_.data(),
            [this](const std::string_view* texts, size_t count) {
              index_.HashAll(texts, count, hashes_.data());
              if (KeyList_.Count() < kPrefetchFromKeys) {
                for (size_t i = 0; i < count; ++i) CountText(i);
              } else {
                CountTextsPrefetching(count);
              }
            });
  }

 private:
  // Adds 1 to the count of text i's key; a key met for the first time is
  // appended with the count 1 and echoed on the console. Built into the
  // loops that call it: it runs once for each record.
  [[gnu::always_inline]] void CountText(size_t i) {
    auto [position, is_new] = index_.FindOrAppend(texts_[i], hashes_[i]);
    if (is_new) [[unlikely]] {
      CountNewKey(position);
    } else {
      ++Counts_[position];
    }
  }

  // A key met for the first time, just appended at `position`: out of the
  // loop, as most records find their key.
  [[gnu::noinline]] void CountNewKey(size_t position) {
    Counts_.push_back(1);
    WriteLine(KeyList_[position]);
  }

  // The same for texts 0 to count-1, asking for the memory of each lookup
  // ahead of it, so that the waits for it overlap instead of adding up.
  void CountTextsPrefetching(size_t count) {
    size_t guesses[kEntryAhead + 1];
    for (size_t i = 0; i < count; ++i) {
      if (i + kSlotAhead < count) index_.PrefetchSlot(hashes_[i + kSlotAhead]);
      if (i + kEntryAhead < count) {
        size_t guess = index_.PrefetchEntry(hashes_[i + kEntryAhead]);
        guesses[(i + kEntryAhead) % std::size(guesses)] = guess;
        if (guess != KeyIndex::kNotFound) __builtin_prefetch(&Counts_[guess]);
      }
      if (i + kKeyAhead < count && i + kKeyAhead >= kEntryAhead) {
        size_t guess = guesses[(i + kKeyAhead) % std::size(guesses)];
        if (guess != KeyIndex::kNotFound) index_.PrefetchKey(guess);
      }
      CountText(i);
    }
  }

  TStringList& KeyList_;
  std::vector<int64_t>& Counts_;
  KeyIndex index_;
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
  RecordCounter counter(KeyList, Counts);
  LineReader reader(stream, block_size);
  while (true) {
    std::string_view run = reader.NextLines();
    if (run.empty()) return;
    counter.CountRun(run);
  }
}

int RunTally() { return RunWithErrorReport(ProcessTally); }

}  // namespace tally
