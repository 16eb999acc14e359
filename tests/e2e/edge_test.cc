// End-to-end runs at the edges of what users meet: Japanese names in the
// option, a slow or broken standard output, a data file that is there but
// cannot be reached, a huge key, and a program file replaced while it runs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "e2e/run_checks.h"
#include "e2e/run_tally.h"
#include "test_files.h"

namespace tally::testing {
namespace {

// `count` records with distinct keys, and what the console and the result
// file get from them.
struct Tally {
  std::string data;
  std::string console;
  std::string table;
};

Tally DistinctKeys(int count) {
  Tally tally;
  for (int i = 0; i < count; ++i) {
    std::string key = "\"key " + std::to_string(i) + "\"";
    tally.data += "ch " + key + "\r\n";
    tally.console += key + "\r\n";
    tally.table += key + ",1\r\n";
  }
  return tally;
}

struct NameCase {
  const char* argument;
  const char* result_file;
};

// In Shift_JIS, the second byte of many characters is an ASCII letter or the
// backslash: テ is 0x83 0x65, ス 0x83 0x58, 集 0x8F 0x57, ア イ ウ 0x83 0x41,
// 0x43, 0x45; 表 and ソ end in 0x5C. Lowering such a byte would name another
// character (テスト would become テベト). In UTF-8 no byte of these is ASCII.
TEST(JapaneseNameTest, TheOptionLowersOnlySingleByteLetters) {
  const NameCase kCases[] = {
      {"-cテスト", "テスト.csv"},
      {"-c集計", "集計.csv"},
      {"-cアイウ.TXT", "アイウ.txt"},
      {"-CA集B", "a集b.csv"},
      {"-c表", "表.csv"},
      {"-cソ.", "ソ.csv"},
      {"-cテスト.CSV", "テスト.csv"},
  };
  const std::string kData = "ch \"a\"\r\n";
  for (const NameCase& c : kCases) {
    TempDir dir;
    WriteFile(dir.File("temp.txt"), kData);
    RunResult run = RunTallyIn(dir.path(), {.args = {c.argument}});
    EXPECT_EQ(run.status, 0) << c.argument;
    EXPECT_TRUE(HoldsExactly(dir.path(), {{"temp.txt", kData},
                                          {c.result_file, "\"a\",1\r\n"},
                                          {"ZUD_TEMP.TXT", ""}}))
        << c.argument;
  }
}

// Runs the tool on many times what a pipe holds, so that it finds standard
// output, in `mode`, full again and again, and expects every line.
void ExpectEveryLineThroughASlowPipe(Stdout mode) {
  const Tally kTally = DistinctKeys(50000);
  TempDir dir;
  WriteFile(dir.File("temp.txt"), kTally.data);
  RunResult run = RunTallyIn(dir.path(), {.stdout_mode = mode});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(SameBytes(run.out, kTally.console));
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(HoldsExactly(dir.path(), {{"temp.txt", kTally.data},
                                        {"kekka.csv", kTally.table},
                                        {"ZUD_TEMP.TXT", ""}}));
}

TEST(SlowStdoutTest, ANonBlockingPipeWithASlowReaderGetsEveryLine) {
  ExpectEveryLineThroughASlowPipe(Stdout::kNonBlockingSlowReader);
}

// A Windows pipe in no-wait mode takes nothing, and reports no error, while
// it is full: the tool must wait for it as for a non-blocking pipe.
TEST(SlowStdoutTest, ANoWaitPipeWithASlowReaderGetsEveryLineOnWindows) {
  if (!TallyIsWindowsProgram()) {
    GTEST_SKIP() << "only Windows has pipes in no-wait mode";
  }
  ExpectEveryLineThroughASlowPipe(Stdout::kNoWaitPipeSlowReader);
}

// A standard output that takes nothing: a report on standard error, status 1
// and no result file, whether the tool meets it at its last write (a few
// keys, held back to the end) or while it still counts (more console text
// than the pipe holds, so that a reader that leaves early leaves while the
// tool still writes).
constexpr int kFewKeys = 2;
constexpr int kManyKeys = 100000;

struct BrokenStdoutCase {
  std::string name;
  Stdout mode;
  std::vector<int> keys;  // the runs: distinct keys in temp.txt
  size_t console_bytes;   // of the console lines that reach the reader
  const char* message;    // of the report on the POSIX system
  // Of the report under Wine, which names a pipe whose reader has gone
  // either way, as the timing of the reader's end falls.
  std::vector<std::string> windows_messages;
};

void PrintTo(const BrokenStdoutCase& row, std::ostream* out) {
  *out << row.name;
}

class BrokenStdoutTest : public ::testing::TestWithParam<BrokenStdoutCase> {};

TEST_P(BrokenStdoutTest, TheReportGoesToStandardError) {
  const BrokenStdoutCase& row = GetParam();
  std::vector<std::string> reports;
  for (const std::string& message :
       TallyIsWindowsProgram() ? row.windows_messages
                               : std::vector<std::string>{row.message}) {
    reports.push_back(MaskedReport("EInOutError", message));
  }
  for (int keys : row.keys) {
    SCOPED_TRACE(std::to_string(keys) + " keys");
    const Tally kTally = DistinctKeys(keys);
    TempDir dir;
    WriteFile(dir.File("temp.txt"), kTally.data);
    WriteFile(dir.File("ZUD_TEMP.TXT"), "kept");
    RunResult run = RunTallyIn(dir.path(), {.stdout_mode = row.mode});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(
        SameBytes(run.out, kTally.console.substr(0, row.console_bytes)));
    EXPECT_NE(
        std::find(reports.begin(), reports.end(), MaskCodeLocation(run.err)),
        reports.end())
        << run.err;
    EXPECT_TRUE(HoldsExactly(
        dir.path(), {{"temp.txt", kTally.data}, {"ZUD_TEMP.TXT", "kept"}}));
  }
}

std::vector<BrokenStdoutCase> BrokenStdoutCases() {
  const std::vector<std::string> kPipeGone = {"I/O エラー (232)",
                                              "I/O エラー (233)"};
  return {
      {.name = "closed",
       .mode = Stdout::kClosed,
       .keys = {kFewKeys, kManyKeys},
       .console_bytes = 0,
       .message = "I/O エラー (9)",
       .windows_messages = {"I/O エラー (6)"}},
      {.name = "full",
       .mode = Stdout::kFull,
       .keys = {kFewKeys, kManyKeys},
       .console_bytes = 0,
       .message = "ディスクがいっぱいです",
       .windows_messages = {"ディスクがいっぱいです"}},
      {.name = "reader_gone",
       .mode = Stdout::kReaderGone,
       .keys = {kFewKeys, kManyKeys},
       .console_bytes = 0,
       .message = "I/O エラー (32)",
       .windows_messages = kPipeGone},
      // Few keys would all reach a reader that leaves only after
      // kReaderLeavesAfter bytes.
      {.name = "reader_leaves",
       .mode = Stdout::kReaderLeaves,
       .keys = {kManyKeys},
       .console_bytes = kReaderLeavesAfter,
       .message = "I/O エラー (32)",
       .windows_messages = kPipeGone},
  };
}

INSTANTIATE_TEST_SUITE_P(Rows, BrokenStdoutTest,
                         ::testing::ValuesIn(BrokenStdoutCases()), RowName());

// temp.txt is a link into a folder that the tool may not search, so that it
// is the tool, started in a folder it may enter, that meets the refusal: the
// open error, with ZUD_TEMP.TXT kept and no result file.
TEST(UnreachableDataFileTest,
     BehindAFolderWithoutSearchPermissionIsAnOpenError) {
  if (TallyIsWindowsProgram() && geteuid() == 0) {
    GTEST_SKIP() << "root passes every permission, and wine runs only for "
                    "its owner";
  }
  TempDir dir;
  WriteFile(dir.File("ZUD_TEMP.TXT"), "kept");
  const std::string locked = dir.File("locked");
  ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
  WriteFile(locked + "/temp.txt", "ch \"a\"\r\n");
  ASSERT_EQ(symlink("locked/temp.txt", dir.File("temp.txt").c_str()), 0);
  ASSERT_EQ(chmod(locked.c_str(), 0666), 0);
  // Root passes every permission: the tool then runs as another user, who
  // must be able to enter the folder it starts in.
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  RunResult run = RunTallyIn(dir.path(), {.as_unprivileged_user = true});
  chmod(locked.c_str(), 0755);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(MaskCodeLocation(run.out),
            MaskedReport("EFOpenError", "ファイル temp.txt は開けません"));
  EXPECT_TRUE(
      HoldsExactly(dir.path(), {{"ZUD_TEMP.TXT", "kept"},
                                {"temp.txt", "<link to locked/temp.txt>"},
                                {"locked", "<dir>"},
                                {"locked/temp.txt", "ch \"a\"\r\n"}}));
}

TEST(HugeKeyTest, FitsInLittleMoreThanTwiceItsSize) {
  if (TALLY_SANITIZED) {
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit in the limit";
  }
  if (TallyIsWindowsProgram()) {
    GTEST_SKIP() << "an address space limit also starves wine itself";
  }
  // The line being read and the stored key, and room for the program:
  // never a third copy, whatever follows the key.
  const size_t kKeyBytes = size_t{256} << 20;
  const long kLimit = static_cast<long>(kKeyBytes / 2 * 5);
  const std::string kKey = "\"" + std::string(kKeyBytes - 2, 'k') + "\"";
  const Tally kOthers = DistinctKeys(1000);
  TempDir dir;
  WriteFile(dir.File("temp.txt"), "ch " + kKey + "\r\n" + kOthers.data);
  RunResult run = RunTallyIn(dir.path(), {.address_space_limit = kLimit});
  // A failure ends in the report, after the console lines.
  EXPECT_EQ(run.status, 0) << run.out.substr(
      run.out.rfind('\n', run.out.size() - 2) + 1);
  EXPECT_TRUE(run.out == kKey + "\r\n" + kOthers.console)
      << run.out.size() << " bytes";
  run.out.clear();
  std::string table = ReadFile(dir.File("kekka.csv"));
  EXPECT_TRUE(table == kKey + ",1\r\n" + kOthers.table)
      << table.size() << " bytes";
  EXPECT_EQ(ReadFile(dir.File("ZUD_TEMP.TXT")), "");
}

// The lines before the key are held back (standard output is a pipe) when
// memory runs out for it: they still come out, before the report.
TEST(HugeKeyTest, PastTheMemoryLimitIsOutOfMemoryAfterTheLinesBeforeIt) {
  if (TALLY_SANITIZED) {
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit in the limit";
  }
  if (TallyIsWindowsProgram()) {
    GTEST_SKIP() << "an address space limit also starves wine itself";
  }
  const std::string kData =
      "ch \"a\"\r\nBL \"b\"\r\nch \"" + std::string(96 << 20, 'k') + "\"\r\n";
  TempDir dir;
  WriteFile(dir.File("temp.txt"), kData);
  RunResult run = RunTallyIn(dir.path(), {.address_space_limit = 64L << 20});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(MaskCodeLocation(run.out),
            "\"a\"\r\n\"b\"\r\n" +
                MaskedReport("EOutOfMemory", "メモリが足りません"));
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(HoldsExactly(dir.path(), {{"temp.txt", kData}}));
}

// Under every limit of the address space, from one too low for the program
// to start up to one that lets the run finish, the run either finishes or
// ends in the report of EOutOfMemory, after whole console lines, and then
// leaves the files as they were: never an abort, whatever allocation is the
// first to fail (that of the exception itself, of the report's text, or of
// the writing of the result file, which must not empty the old one first).
TEST(MemoryLimitTest, EveryLimitEndsInTheReportOrAWholeRun) {
  if (TALLY_SANITIZED) {
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit in the limit";
  }
  if (TallyIsWindowsProgram()) {
    GTEST_SKIP() << "an address space limit also starves wine itself";
  }
  const Tally kTally = DistinctKeys(3000);
  const Entries kBefore = {{"temp.txt", kTally.data},
                           {"kekka.csv", "\"old\",1\r\n"},
                           {"ZUD_TEMP.TXT", "kept"}};
  const std::string kReport =
      MaskedReport("EOutOfMemory", "メモリが足りません");
  bool started = false;
  bool finished = false;
  constexpr long kStep = 8 << 10;
  for (long limit = 4L << 20; limit < 64L << 20 && !finished; limit += kStep) {
    TempDir dir;
    for (const auto& [name, bytes] : kBefore) WriteFile(dir.File(name), bytes);
    RunResult run = RunTallyIn(dir.path(), {.address_space_limit = limit});
    // Too little for the system to load the program: it never ran.
    if (!started && run.status == 127 && run.out.empty()) continue;
    started = true;
    if (run.status == 0) {
      finished = true;
      EXPECT_EQ(run.out, kTally.console) << limit;
      EXPECT_TRUE(HoldsExactly(dir.path(), {{"temp.txt", kTally.data},
                                            {"kekka.csv", kTally.table},
                                            {"ZUD_TEMP.TXT", ""}}))
          << limit;
      continue;
    }
    ASSERT_EQ(run.status, 1) << limit << ": " << run.out << run.err;
    const std::string out = MaskCodeLocation(run.out);
    ASSERT_TRUE(
        out.size() >= kReport.size() &&
        out.compare(out.size() - kReport.size(), kReport.size(), kReport) == 0)
        << limit << ": " << run.out;
    const std::string lines = out.substr(0, out.size() - kReport.size());
    EXPECT_TRUE(kTally.console.compare(0, lines.size(), lines) == 0 &&
                (lines.empty() || lines.back() == '\n'))
        << limit << ": " << lines.size() << " bytes of lines";
    EXPECT_TRUE(HoldsExactly(dir.path(), kBefore)) << limit;
  }
  EXPECT_TRUE(started);
  EXPECT_TRUE(finished);
}

struct ReplacedProgramCase {
  const char* name;
  std::function<void(const std::string&)> change;  // of the program file
};

TEST(ModuleNameTest, IsTheNameTheProgramWasStartedFrom) {
  const ReplacedProgramCase kCases[] = {
      {"deleted", [](const std::string& exe) { std::filesystem::remove(exe); }},
      {"replaced",
       [](const std::string& exe) {
         WriteFile(exe + ".new", "a newer version");
         std::filesystem::rename(exe + ".new", exe);
       }},
  };
  // More console text than the pipe and the tool's buffer hold: the tool is
  // still counting when the first bytes arrive.
  const Tally kTally = DistinctKeys(30000);
  // Under a name of its own, and started with yet another name as argv[0]:
  // the report names the file.
  const std::string kModule =
      "renamed-" + std::filesystem::path(TallyExecutable()).filename().string();
  for (const ReplacedProgramCase& c : kCases) {
    TempDir program_dir;
    const std::string exe = program_dir.File(kModule);
    std::filesystem::copy_file(TallyExecutable(), exe);
    TempDir dir;
    WriteFile(dir.File("temp.txt"), kTally.data);
    mkdir(dir.File("kekka.csv").c_str(), 0755);
    RunResult run = RunTallyIn(
        dir.path(), {.program = exe,
                     .program_name = TallyIsWindowsProgram() ? "" : "other",
                     .on_first_output = [&] { c.change(exe); }});
    EXPECT_EQ(run.status, 1) << c.name;
    const std::string report = MaskedReport(
        "EFCreateError", "ファイル kekka.csv を作成できません", kModule);
    EXPECT_TRUE(MaskCodeLocation(run.out) == kTally.console + report)
        << c.name << ": "
        << run.out.substr(std::min(run.out.size(), kTally.console.size()));
  }
}

}  // namespace
}  // namespace tally::testing
