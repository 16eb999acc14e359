// End-to-end runs of the built tool: each in a fresh directory, comparing
// standard output, the exit status and every file left behind, byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <span>

#include "e2e/fifo_feeder.h"
#include "e2e/run_tally.h"
#include "random_text.h"
#include "reference_tally.h"
#include "test_files.h"

namespace tally::testing {
namespace {

using Entries = std::map<std::string, std::string>;

// The bundled example folder: temp.txt, and the console output and result
// file that it must give.
const std::string kExamplesDir = TALLY_EXAMPLES_DIR;

std::string Module() {
  return std::filesystem::path(TallyExecutable()).filename().string();
}

std::string Report(const std::string& class_name, const std::string& message) {
  return class_name + ToolText("がモジュール ") + Module() +
         ToolText(" の XXXXXXXX で発生しました。\n") + ToolText(message) +
         ".\r\n";
}

// Why a run with `options` cannot be made for the Windows program under
// Wine, or null when it can.
const char* NotUnderWine(const RunOptions& options) {
  if (!TallyIsWindowsProgram()) return nullptr;
  if (options.as_unprivileged_user) return "wine runs only for its owner";
  if (options.file_size_limit > 0) return "wine dies of a file size limit";
  if (options.address_space_limit > 0) {
    return "an address space limit also starves wine itself";
  }
  return nullptr;
}

// Run as the README runs it: on a copy of the example, over a ZUD_TEMP.TXT
// left from an earlier run.
TEST(EndToEndTest, CountsTheBundledExample) {
  const std::string data = ReadFile(kExamplesDir + "/temp.txt");
  // Its lines end in CR LF, as the users' files do; a checkout that changed
  // them would no longer show that.
  for (size_t i = data.find('\n'); i != std::string::npos;
       i = data.find('\n', i + 1)) {
    ASSERT_TRUE(i > 0 && data[i - 1] == '\r') << "a bare LF at byte " << i;
  }
  TempDir dir;
  WriteFile(dir.File("temp.txt"), data);
  WriteFile(dir.File("ZUD_TEMP.TXT"), "left from an earlier run");
  RunResult run = RunTallyIn(dir.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, ReadFile(kExamplesDir + "/expected/console.txt"));
  EXPECT_EQ(DirectoryEntries(dir.path()),
            (Entries{{"temp.txt", data},
                     {"kekka.csv", ReadFile(kExamplesDir + "/expected/kekka.csv")},
                     {"ZUD_TEMP.TXT", ""}}));
}

struct DataCase {
  const char* name;
  std::string data;
  std::string console;
  std::string table;
};

TEST(EndToEndTest, DataFileCases) {
  const DataCase kCases[] = {
      {"empty file", "", "", ""},
      {"no counted records", "xx \"a\"\r\nCH \"b\"\r\nbl \"c\"\r\n", "", ""},
      {"case and blanks make keys distinct",
       "ch \"a\"\r\nch \"A\"\r\nch \" a\"\r\nch \"a \"\r\n",
       "\"a\"\r\n\"A\"\r\n\" a\"\r\n\"a \"\r\n",
       "\"a\",1\r\n\"A\",1\r\n\" a\",1\r\n\"a \",1\r\n"},
      {"blanks before the tag", "   ch \"x\"\r\n", "\"x\"\r\n", "\"x\",1\r\n"},
      {"tag glued to the quote", "ch\"x\"\r\n", "", ""},
      {"tag followed by a tab", "ch\t\"x\"\r\n", "", ""},
      {"empty quotes then text", "ch \"\"rest\r\n", "\"rest\"\r\n", "\"rest\",1\r\n"},
      {"runs of quotes", "ch \"\"\"x\"\"\"\r\n", "\"x\"\r\n", "\"x\",1\r\n"},
      {"only quote is the last byte", "ch text\"\r\n", "", ""},
      {"lf only", "ch \"a\"\nch \"b\"\nch \"a\"\n", "\"a\"\r\n\"b\"\r\n",
       "\"a\",2\r\n\"b\",1\r\n"},
      {"cr only", "ch \"a\"\rch \"b\"\rch \"a\"", "\"a\"\r\n\"b\"\r\n",
       "\"a\",2\r\n\"b\",1\r\n"},
      {"nul ends the input", std::string("ch \"a\"\r\nch \"b\0\"\r\nch \"c\"\r\n", 23),
       "\"a\"\r\n\"b\"\r\n", "\"a\",1\r\n\"b\",1\r\n"},
      {"same key five times", "ch \"k\"\r\ncv \"k\"\r\nBL \"k\"\r\nch \"k\"\r\nch \"k\"",
       "\"k\"\r\n", "\"k\",5\r\n"},
      {"first-seen order, not sorted", "ch \"z\"\r\nch \"y\"\r\n" + std::string(12, 'x') +
       "\r\n" + [] { std::string s; for (int i = 0; i < 11; ++i) s += "ch \"y\"\r\n"; return s; }() +
       "ch \"z2\"\r\n",
       "\"z\"\r\n\"y\"\r\n\"z2\"\r\n", "\"z\",1\r\n\"y\",12\r\n\"z2\",1\r\n"},
      {"commas and blanks kept", "cv 1 \" a,b , c \" 2\r\n", "\" a,b , c \"\r\n",
       "\" a,b , c \",1\r\n"},
  };
  for (const DataCase& c : kCases) {
    TempDir dir;
    WriteFile(dir.File("temp.txt"), c.data);
    RunResult run = RunTallyIn(dir.path());
    EXPECT_EQ(run.status, 0) << c.name;
    EXPECT_EQ(run.out, c.console) << c.name;
    EXPECT_EQ(DirectoryEntries(dir.path()),
              (Entries{{"temp.txt", c.data}, {"kekka.csv", c.table},
                       {"ZUD_TEMP.TXT", ""}}))
        << c.name;
  }
}

TEST(EndToEndTest, AMissingDataFileIsReportedAndNothingIsTouched) {
  const std::function<void(const TempDir&)> kSetups[] = {
      [](const TempDir&) {},
      [](const TempDir& dir) { mkdir(dir.File("temp.txt").c_str(), 0755); },
      [](const TempDir& dir) {
        ASSERT_EQ(symlink("nowhere", dir.File("temp.txt").c_str()), 0);
      },
  };
  for (const auto& setup : kSetups) {
    TempDir dir;
    setup(dir);
    WriteFile(dir.File("ZUD_TEMP.TXT"), "kept");
    Entries before = DirectoryEntries(dir.path());
    RunResult run = RunTallyIn(dir.path(), {.args = {"-cout"}});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "DataFile temp.txt is not found\r\n");
    EXPECT_EQ(DirectoryEntries(dir.path()), before);
  }
}

TEST(EndToEndTest, ASymbolicLinkToTheDataFileCounts) {
  TempDir dir;
  WriteFile(dir.File("data"), "ch \"a\"\r\n");
  ASSERT_EQ(symlink("data", dir.File("temp.txt").c_str()), 0);
  RunResult run = RunTallyIn(dir.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "\"a\"\r\n");
  EXPECT_EQ(ReadFile(dir.File("kekka.csv")), "\"a\",1\r\n");
}

struct NameCase {
  std::vector<std::string> args;
  const char* result_file;
};

TEST(EndToEndTest, TheOptionChoosesTheResultFile) {
  const NameCase kCases[] = {
      {{"-cResult"}, "result.csv"},
      {{"-CResult.TXT"}, "result.txt"},
      {{"-cout."}, "out.csv"},
      {{"-c"}, "kekka.csv"},
      {{"name.csv"}, "kekka.csv"},
      // Any other first argument is no option of the tool's: help and
      // version requests run the tally too.
      {{"--help"}, "kekka.csv"},
      {{"--version"}, "kekka.csv"},
      {{"-h"}, "kekka.csv"},
      {{"/?"}, "kekka.csv"},
      {{"x", "-cname"}, "kekka.csv"},
      {{"-cname", "-cother"}, "name.csv"},
      {{"-cMy Result"}, "my result.csv"},
      // In Shift_JIS, 表 ends in the byte of the backslash; it still belongs
      // to the extension.
      {{"-cA.B表"}, "a.b表"},
  };
  for (const NameCase& c : kCases) {
    TempDir dir;
    WriteFile(dir.File("temp.txt"), "ch \"a\"\r\n");
    RunResult run = RunTallyIn(dir.path(), {.args = c.args});
    EXPECT_EQ(run.status, 0) << c.result_file;
    EXPECT_EQ(DirectoryEntries(dir.path()),
              (Entries{{"temp.txt", "ch \"a\"\r\n"}, {c.result_file, "\"a\",1\r\n"},
                       {"ZUD_TEMP.TXT", ""}}))
        << c.args[0];
  }
}

TEST(EndToEndTest, AResultFileInASubdirectory) {
  // On Windows only the backslash separates directories in the option: the
  // system takes the slash as well, but a full stop before one still starts
  // the extension.
  const NameCase kPosixCases[] = {{{"-cout.d/Res"}, "out.d/res.csv"}};
  const NameCase kWindowsCases[] = {{{"-cout.d\\Res"}, "out.d/res.csv"},
                                    {{"-cout.d/Res"}, "out.d/res"}};
  for (const NameCase& c : TallyIsWindowsProgram()
                               ? std::span<const NameCase>(kWindowsCases)
                               : std::span<const NameCase>(kPosixCases)) {
    TempDir dir;
    WriteFile(dir.File("temp.txt"), "ch \"a\"\r\n");
    mkdir(dir.File("out.d").c_str(), 0755);
    RunResult run = RunTallyIn(dir.path(), {.args = c.args});
    EXPECT_EQ(run.status, 0) << c.args[0];
    EXPECT_EQ(DirectoryEntries(dir.File("out.d")),
              (Entries{{std::filesystem::path(c.result_file).filename().string(),
                        "\"a\",1\r\n"}}))
        << c.args[0];
  }
}

TEST(EndToEndTest, NamesDifferingInLetterCaseAreOneFileOnWindowsOnly) {
  const std::string kData = "ch \"a\"\r\n";
  {
    TempDir dir;
    WriteFile(dir.File("temp.txt"), kData);
    RunResult run = RunTallyIn(dir.path(), {.args = {"-cZUD_TEMP.TXT"}});
    EXPECT_EQ(run.status, 0);
    // The result goes to zud_temp.txt, which is then emptied as ZUD_TEMP.TXT.
    Entries left =
        TallyIsWindowsProgram()
            ? Entries{{"temp.txt", kData}, {"zud_temp.txt", ""}}
            : Entries{{"temp.txt", kData}, {"zud_temp.txt", "\"a\",1\r\n"},
                      {"ZUD_TEMP.TXT", ""}};
    EXPECT_EQ(DirectoryEntries(dir.path()), left);
  }
  {
    TempDir dir;
    WriteFile(dir.File("TEMP.TXT"), kData);
    RunResult run = RunTallyIn(dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, TallyIsWindowsProgram()
                           ? "\"a\"\r\n"
                           : "DataFile temp.txt is not found\r\n");
    Entries left =
        TallyIsWindowsProgram()
            ? Entries{{"TEMP.TXT", kData}, {"kekka.csv", "\"a\",1\r\n"},
                      {"ZUD_TEMP.TXT", ""}}
            : Entries{{"TEMP.TXT", kData}};
    EXPECT_EQ(DirectoryEntries(dir.path()), left);
  }
}

TEST(EndToEndTest, TheDataFileAsResultFileIsReplacedAfterReading) {
  TempDir dir;
  WriteFile(dir.File("temp.txt"), "ch \"a\"\r\nch \"a\"\r\n");
  RunResult run = RunTallyIn(dir.path(), {.args = {"-ctemp.txt"}});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(DirectoryEntries(dir.path()),
            (Entries{{"temp.txt", "\"a\",2\r\n"}, {"ZUD_TEMP.TXT", ""}}));
}

struct FailureCase {
  const char* name;
  std::function<void(const TempDir&)> setup;
  RunOptions options;
  std::string out;  // with the code location masked
  Entries left;     // besides temp.txt
};

TEST(EndToEndTest, FailuresEndInTheReportWithStatusOne) {
  const std::string kData = "ch \"a\"\r\ncv \"b\"\r\n";
  const std::string kEcho = "\"a\"\r\n\"b\"\r\n";
  const std::string kTable = "\"a\",1\r\n\"b\",1\r\n";
  auto work_file = [](const TempDir& dir) {
    WriteFile(dir.File("ZUD_TEMP.TXT"), "kept");
  };
  const FailureCase kCases[] = {
      {"result file in a missing directory", work_file,
       {.args = {"-cmissing/out"}},
       kEcho + Report("EFCreateError", "ファイル missing/out.csv を作成できません"),
       {{"ZUD_TEMP.TXT", "kept"}}},
      {"result file name is a directory",
       [&](const TempDir& dir) {
         work_file(dir);
         mkdir(dir.File("kekka.csv").c_str(), 0755);
       },
       {}, kEcho + Report("EFCreateError", "ファイル kekka.csv を作成できません"),
       {{"ZUD_TEMP.TXT", "kept"}, {"kekka.csv", "<dir>"}}},
      {"work file cannot be created",
       [](const TempDir& dir) { mkdir(dir.File("ZUD_TEMP.TXT").c_str(), 0755); },
       {}, kEcho + Report("EFCreateError", "ファイル ZUD_TEMP.TXT を作成できません"),
       {{"ZUD_TEMP.TXT", "<dir>"}, {"kekka.csv", kTable}}},
      {"disk full",
       [&](const TempDir& dir) {
         work_file(dir);
         ASSERT_EQ(symlink("/dev/full", dir.File("kekka.csv").c_str()), 0);
       },
       {}, kEcho + Report("EWriteError", "ストリームへの書き込みエラー"),
       {{"ZUD_TEMP.TXT", "kept"}, {"kekka.csv", "<link to /dev/full>"}}},
      {"result file larger than a file may grow", work_file,
       {.file_size_limit = 10},
       kEcho + Report("EWriteError", "ストリームへの書き込みエラー"),
       {{"ZUD_TEMP.TXT", "kept"}, {"kekka.csv", kTable.substr(0, 10)}}},
      {"result folder not writable",
       [&](const TempDir& dir) {
         work_file(dir);
         chmod(dir.path().c_str(), 0555);
       },
       {.as_unprivileged_user = true},
       kEcho + Report("EFCreateError", "ファイル kekka.csv を作成できません"),
       {{"ZUD_TEMP.TXT", "kept"}}},
      {"data file cannot be opened",
       [&](const TempDir& dir) {
         work_file(dir);
         chmod(dir.File("temp.txt").c_str(), 0);
         chmod(dir.path().c_str(), 0777);
       },
       {.as_unprivileged_user = true},
       Report("EFOpenError", "ファイル temp.txt は開けません"),
       {{"ZUD_TEMP.TXT", "kept"}}},
      {"standard output closed", work_file, {.stdout_mode = Stdout::kClosed}, "",
       {{"ZUD_TEMP.TXT", "kept"}}},
      {"standard output full", work_file, {.stdout_mode = Stdout::kFull}, "",
       {{"ZUD_TEMP.TXT", "kept"}}},
      {"reader of standard output gone", work_file,
       {.stdout_mode = Stdout::kReaderGone}, "", {{"ZUD_TEMP.TXT", "kept"}}},
  };
  for (const FailureCase& c : kCases) {
    if (const char* why = NotUnderWine(c.options)) {
      std::printf("[  SKIPPED ] %s: %s\n", c.name, why);
      continue;
    }
    TempDir dir;
    WriteFile(dir.File("temp.txt"), kData);
    c.setup(dir);
    RunResult run = RunTallyIn(dir.path(), c.options);
    chmod(dir.File("temp.txt").c_str(), 0644);
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(MaskCodeLocation(run.out), c.out) << c.name;
    Entries left = c.left;
    left["temp.txt"] = kData;
    EXPECT_EQ(DirectoryEntries(dir.path()), left) << c.name;
  }
}

TEST(EndToEndTest, AFailingReadOfTheDataFileIsAReadError) {
  TempDir dir;
  WriteFile(dir.File("ZUD_TEMP.TXT"), "kept");
  // The tool's own memory image opens for reading, but reading its first page,
  // which is never mapped, fails.
  ASSERT_EQ(symlink("/proc/self/mem", dir.File("temp.txt").c_str()), 0);
  RunResult run = RunTallyIn(dir.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(MaskCodeLocation(run.out),
            Report("EReadError", "ストリームの読み込みエラー"));
  EXPECT_EQ(DirectoryEntries(dir.path()),
            (Entries{{"temp.txt", "<link to /proc/self/mem>"},
                     {"ZUD_TEMP.TXT", "kept"}}));
}

TEST(EndToEndTest, AReaderThatLeavesEarlyStopsTheRunBeforeAnyFile) {
  // Far more console text than the pipe and the tool's own buffer hold, so
  // that the tool must write after the reader has left.
  std::string data;
  std::string echo;
  for (int i = 0; i < 100000; ++i) {
    std::string key = "\"key " + std::to_string(i) + "\"";
    data += "ch " + key + "\r\n";
    echo += key + "\r\n";
  }
  TempDir dir;
  WriteFile(dir.File("temp.txt"), data);
  WriteFile(dir.File("ZUD_TEMP.TXT"), "kept");
  RunResult run = RunTallyIn(dir.path(), {.stdout_mode = Stdout::kReaderLeaves});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, echo.substr(0, kReaderLeavesAfter));
  EXPECT_EQ(DirectoryEntries(dir.path()),
            (Entries{{"temp.txt", data}, {"ZUD_TEMP.TXT", "kept"}}));
}

TEST(EndToEndTest, MoreThanFourGiBThroughANamedPipe) {
  if (TallyIsWindowsProgram()) {
    GTEST_SKIP() << "a Linux named pipe is no file to Windows";
  }
  // One MiB of records and longer lines that are no records, ending in a
  // line end so that the repeats join cleanly.
  std::string block;
  uint64_t a_per_block = 0;
  for (; block.size() < (1 << 20) - 300; ++a_per_block) {
    block += "ch \"a\"\r\nxx " + std::string(180, 'z') + "\n";
  }
  block += "BL 1 \"b\"\r";
  block.resize(1 << 20, '\n');
  const uint64_t kRepeat = 4097;  // one MiB past 4 GiB
  const std::string kTail = "cv \"past 4 GiB\"\r\nch \"a\"";
  TempDir dir;
  FifoFeeder feeder(dir.File("temp.txt"), block, kRepeat, kTail);
  RunResult run = RunTallyIn(dir.path());
  EXPECT_EQ(feeder.Finish(), kRepeat * block.size() + kTail.size());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "\"a\"\r\n\"b\"\r\n\"past 4 GiB\"\r\n");
  EXPECT_EQ(DirectoryEntries(dir.path()),
            (Entries{{"temp.txt", "<fifo>"},
                     {"kekka.csv", "\"a\"," + std::to_string(a_per_block * kRepeat + 1) +
                                       "\r\n\"b\"," + std::to_string(kRepeat) +
                                       "\r\n\"past 4 GiB\",1\r\n"},
                     {"ZUD_TEMP.TXT", ""}}));
}

TEST(EndToEndTest, ADataFileHeldOpenForWritingCannotBeOpenedOnWindows) {
  if (!TallyIsWindowsProgram()) {
    GTEST_SKIP() << "only Windows refuses to share a file being written";
  }
  TempDir dir;
  const std::string kData = "ch \"a\"\r\n";
  WriteFile(dir.File("temp.txt"), kData);
  RunResult run;
  {
    WindowsWriterHold hold(dir.path(), "temp.txt");
    run = RunTallyIn(dir.path());
  }
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(MaskCodeLocation(run.out),
            Report("EFOpenError", "ファイル temp.txt は開けません"));
  EXPECT_EQ(DirectoryEntries(dir.path()), (Entries{{"temp.txt", kData}}));
}

TEST(EndToEndTest, OneHugeKeyUnderAMemoryLimitIsOutOfMemory) {
  if (TALLY_SANITIZED) {
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit in the limit";
  }
  const RunOptions kOptions = {.address_space_limit = 64L << 20};
  if (const char* why = NotUnderWine(kOptions)) GTEST_SKIP() << why;
  TempDir dir;
  std::string data = "ch \"" + std::string(96 << 20, 'k') + "\"\r\n";
  WriteFile(dir.File("temp.txt"), data);
  RunResult run = RunTallyIn(dir.path(), kOptions);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(MaskCodeLocation(run.out), Report("EOutOfMemory", "メモリが足りません"));
  EXPECT_EQ(DirectoryEntries(dir.path()).size(), 1u);
}

TEST(EndToEndTest, TheReportedCodeLocationLiesInTheTool) {
  TempDir dir;
  WriteFile(dir.File("temp.txt"), "ch \"a\"\r\n");
  mkdir(dir.File("kekka.csv").c_str(), 0755);
  RunResult run = RunTallyIn(dir.path());
  const std::string before = ToolText(" の ");
  size_t at = run.out.find(before);
  ASSERT_NE(at, std::string::npos) << run.out;
  std::string offset = run.out.substr(at + before.size(), 8);
  std::string command = "addr2line -e '" + TallyExecutable() + "' 0x" + offset;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) GTEST_SKIP() << "addr2line is not available";
  char line[4096] = {};
  bool got = fgets(line, sizeof(line), pipe) != nullptr;
  pclose(pipe);
  if (!got) GTEST_SKIP() << "addr2line is not available";
  EXPECT_NE(std::string(line).find("src/"), std::string::npos) << line;
}

TEST(EndToEndTest, AgreesWithTheReferenceOnRandomFiles) {
  std::mt19937 rng(42);
  for (int i = 0; i < 300; ++i) {
    TempDir dir;
    std::string data = RandomDataFile(rng, 1 + i % 60);
    WriteFile(dir.File("temp.txt"), data);
    ReferenceResult expected = ReferenceTally(data);
    RunResult run = RunTallyIn(dir.path());
    ASSERT_EQ(run.status, 0) << "file " << i;
    ASSERT_EQ(run.out, expected.console) << "file " << i;
    ASSERT_EQ(DirectoryEntries(dir.path()),
              (Entries{{"temp.txt", data}, {"kekka.csv", expected.table},
                       {"ZUD_TEMP.TXT", ""}}))
        << "file " << i;
  }
}

}  // namespace
}  // namespace tally::testing
