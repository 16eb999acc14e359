// tally_stage_times: the time of each stage of the count, alone, on a data
// file, in nanoseconds per line and per counted record. For finding where
// the time goes; bench/run.sh measures the tool as a whole.
//
//   tally_stage_times FILE [ROUNDS]
//   tally_stage_times --chosen
//
// The stages: reading the file in blocks; cutting it into runs of lines
// (reading included); finding the record texts with each scanner the
// processor runs; hashing the texts with each algorithm it runs; looking
// them up and counting them, from an empty store and with every key in it
// already; and the whole count, console lines included
// (send standard output to /dev/null). Each figure is the best of ROUNDS
// (default 5). --chosen prints the scanner and the hash that the tool
// chooses on this processor.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/error_report.h"
#include "platform/file_stream.h"
#include "platform/process.h"
#include "scanned_texts.h"
#include "tally/count/count_records.h"
#include "tally/count/key_store.h"
#include "tally/count/line_reader.h"
#include "tally/count/record_scan.h"
#include "tally/count/text_hash.h"

namespace tally::bench {

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
  size_t lines = 0;
  size_t records = 0;
};

// The best time of `rounds` calls of `stage`, in nanoseconds.
template <class Stage>
double BestOf(int rounds, Stage stage) {
  double best = 1e300;
  for (int i = 0; i < rounds; ++i) {
    auto start = Clock::now();
    stage();
    best = std::min(
        best,
        std::chrono::duration<double, std::nano>(Clock::now() - start).count());
  }
  return best;
}

void Print(const char* stage, double ns, const Figures& f) {
  std::fprintf(stderr, "%-22s %8.2f ns/line %8.2f ns/record %9.1f ms\n", stage,
               ns / f.lines, ns / f.records, ns / 1e6);
}

// The runs of whole lines of the file, as LineReader hands them out to the
// scan, copied. The parts of lines longer than a block, which the scan never
// sees, are left out.
std::vector<std::string> ReadRuns(const std::string& name) {
  TFileStream file(name, TFileStream::Mode::kOpenRead);
  LineReader reader(file);
  std::vector<std::string> runs;
  bool in_line = false;
  for (std::string_view run; !(run = reader.NextLines()).empty();) {
    if (!in_line && !reader.LineGoesOn()) {
      runs.emplace_back(run).append(LineReader::kPadding, '\0');
    }
    in_line = reader.LineGoesOn();
  }
  return runs;
}

// How many texts `scanner` finds in `runs`: the scan alone, which leaves each
// piece's texts where the count would hash them.
size_t CountTexts(const RecordScanner& scanner,
                  const std::vector<std::string>& runs) {
  auto piece = std::make_unique<PieceTexts>();
  size_t count = 0;
  for (const std::string& padded : runs) {
    std::string_view run(padded.data(), padded.size() - LineReader::kPadding);
    ScanRun(scanner, run, *piece,
            [&](const std::string_view*, size_t texts) { count += texts; });
  }
  return count;
}

// The texts `scanner` finds in `runs`, gathered.
std::vector<std::string_view> FindTexts(const RecordScanner& scanner,
                                        const std::vector<std::string>& runs) {
  std::vector<std::string_view> texts;
  for (const std::string& padded : runs) {
    std::string_view run(padded.data(), padded.size() - LineReader::kPadding);
    testing::AppendScannedTexts(scanner, run, texts);
  }
  return texts;
}

void Run(const std::string& name, int rounds) {
  std::vector<std::string> runs = ReadRuns(name);
  Figures f;
  for (const std::string& run : runs) {
    f.lines += static_cast<size_t>(std::count(run.begin(), run.end(), '\n'));
  }
  f.records = FindTexts(ChosenScanner(), runs).size();
  std::fprintf(stderr, "%zu lines, %zu records\n", f.lines, f.records);

  std::vector<char> block(LineReader::kDefaultBlockSize);
  Print("read",
        BestOf(rounds,
               [&] {
                 TFileStream file(name, TFileStream::Mode::kOpenRead);
                 while (file.Read(block.data(), block.size()) != 0) {
                 }
               }),
        f);
  Print("read and cut runs",
        BestOf(rounds,
               [&] {
                 TFileStream file(name, TFileStream::Mode::kOpenRead);
                 LineReader reader(file);
                 while (!reader.NextLines().empty()) {
                 }
               }),
        f);
  for (const RecordScanner* scanner : UsableScanners()) {
    std::string label = std::string("find texts, ") + scanner->name;
    size_t found = 0;
    Print(label.c_str(),
          BestOf(rounds, [&] { found = CountTexts(*scanner, runs); }), f);
    if (found != f.records) {
      std::fprintf(stderr, "%s found %zu texts, not %zu\n", scanner->name,
                   found, f.records);
      std::exit(1);
    }
  }
  std::vector<std::string_view> texts = FindTexts(ChosenScanner(), runs);
  std::vector<uint32_t> hashes(texts.size());
  for (TextHash::Algorithm algorithm : TextHash::UsableAlgorithms()) {
    TextHash hash(RunSeed(), algorithm);
    std::string label = std::string("hash, ") + TextHash::Name(algorithm);
    Print(label.c_str(),
          BestOf(
              rounds,
              [&] { hash.HashAll(texts.data(), texts.size(), hashes.data()); }),
          f);
  }
  const uint64_t seed = RunSeed();
  KeyStore(seed).HashAll(texts.data(), texts.size(), hashes.data());
  // In pieces, as the count looks them up.
  Print("look up and count",
        BestOf(rounds,
               [&] {
                 KeyStore KeyList(seed);
                 for (size_t i = 0; i < texts.size(); i += kMaxPieceTexts) {
                   KeyList.AddRecords(
                       texts.data() + i, hashes.data() + i,
                       std::min(kMaxPieceTexts, texts.size() - i),
                       [](std::string_view) {});
                 }
               }),
        f);
  // The same with every key already in the store, as most records of a
  // large count find theirs.
  {
    KeyStore known(seed);
    auto count_all = [&] {
      for (size_t i = 0; i < texts.size(); i += kMaxPieceTexts) {
        known.AddRecords(texts.data() + i, hashes.data() + i,
                         std::min(kMaxPieceTexts, texts.size() - i),
                         [](std::string_view) {});
      }
    };
    count_all();
    Print("look up known keys", BestOf(rounds, count_all), f);
  }
  // The two stages above as the count runs them, one loop where it can.
  Print("hash, look up and count",
        BestOf(rounds,
               [&] {
                 KeyStore KeyList(seed);
                 for (size_t i = 0; i < texts.size(); i += kMaxPieceTexts) {
                   KeyList.CountAll(texts.data() + i,
                                    std::min(kMaxPieceTexts, texts.size() - i),
                                    hashes.data() + i, [](std::string_view) {});
                 }
               }),
        f);
  Print("the whole count",
        BestOf(rounds,
               [&] {
                 TFileStream file(name, TFileStream::Mode::kOpenRead);
                 KeyStore KeyList;
                 CountRecords(file, KeyList);
                 FlushConsole();
               }),
        f);
}

}  // namespace

}  // namespace tally::bench

int main(int argc, char** argv) {
  tally::InitPlatform(argc, argv);
  if (argc == 2 && std::string_view(argv[1]) == "--chosen") {
    std::printf(
        "%s, %s\n", tally::ChosenScanner().name,
        tally::TextHash::Name(tally::TextHash::UsableAlgorithms().back()));
    return 0;
  }
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: tally_stage_times FILE [ROUNDS]\n"
                 "       tally_stage_times --chosen\n");
    return 2;
  }
  static std::string name = argv[1];
  static int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  return tally::RunWithErrorReport([] { tally::bench::Run(name, rounds); });
}
