// End-to-end runs of the built tool: each in a fresh directory, comparing
// standard output, the exit status and every file left behind, byte for byte.
// The tables are parameterised tests with one named test per row; a row that
// cannot be made for the program under test is skipped, with the reason.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

#include "e2e/fifo_feeder.h"
#include "e2e/run_checks.h"
#include "e2e/run_tally.h"
#include "random_text.h"
#include "reference_tally.h"
#include "test_files.h"

namespace tally::testing {
namespace {

// The bundled example folder: temp.txt, and the console output and result
// file that it must give.
const std::string kExamplesDir = TALLY_EXAMPLES_DIR;

// Why a run with `options` cannot be made for the Windows program under
// Wine, or null when it can.
const char* NotUnderWine(const RunOptions& options) {
  if (!TallyIsWindowsProgram()) return nullptr;
  if (options.as_unprivileged_user) return "wine runs only for its owner";
  if (options.file_size_limit > 0) return "wine dies of a file size limit";
  if (options.address_space_limit > 0) {
    return "an address space limit also starves wine itself";
  }
  if (options.stack_limit > 0) return "a stack limit also starves wine itself";
  return nullptr;
}

constexpr const char* kNoNamedPipe = "a Linux named pipe is no file to Windows";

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
  EXPECT_TRUE(HoldsExactly(
      dir.path(),
      {{"temp.txt", data},
       {"kekka.csv", ReadFile(kExamplesDir + "/expected/kekka.csv")},
       {"ZUD_TEMP.TXT", ""}}));
}

// A data file and what it must give: the console lines and the result file.
struct DataCase {
  std::string name;
  std::string data;
  std::string console;
  std::string table;
};

void PrintTo(const DataCase& row, std::ostream* out) { *out << row.name; }

std::string Repeat(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

std::vector<DataCase> DataCases() {
  return {
      {.name = "empty_file", .data = "", .console = "", .table = ""},
      {.name = "no_counted_records",
       .data = "xx \"a\"\r\nCH \"b\"\r\nbl \"c\"\r\n",
       .console = "",
       .table = ""},
      {.name = "case_and_blanks_make_keys_distinct",
       .data = "ch \"a\"\r\nch \"A\"\r\nch \" a\"\r\nch \"a \"\r\n",
       .console = "\"a\"\r\n\"A\"\r\n\" a\"\r\n\"a \"\r\n",
       .table = "\"a\",1\r\n\"A\",1\r\n\" a\",1\r\n\"a \",1\r\n"},
      {.name = "blanks_before_the_tag",
       .data = "   ch \"x\"\r\n",
       .console = "\"x\"\r\n",
       .table = "\"x\",1\r\n"},
      {.name = "tag_glued_to_the_quote",
       .data = "ch\"x\"\r\n",
       .console = "",
       .table = ""},
      {.name = "tag_followed_by_a_tab",
       .data = "ch\t\"x\"\r\n",
       .console = "",
       .table = ""},
      {.name = "empty_quotes_then_text",
       .data = "ch \"\"rest\r\n",
       .console = "\"rest\"\r\n",
       .table = "\"rest\",1\r\n"},
      {.name = "runs_of_quotes",
       .data = "ch \"\"\"x\"\"\"\r\n",
       .console = "\"x\"\r\n",
       .table = "\"x\",1\r\n"},
      {.name = "only_quote_is_the_last_byte",
       .data = "ch text\"\r\n",
       .console = "",
       .table = ""},
      {.name = "lf_only",
       .data = "ch \"a\"\nch \"b\"\nch \"a\"\n",
       .console = "\"a\"\r\n\"b\"\r\n",
       .table = "\"a\",2\r\n\"b\",1\r\n"},
      {.name = "cr_only",
       .data = "ch \"a\"\rch \"b\"\rch \"a\"",
       .console = "\"a\"\r\n\"b\"\r\n",
       .table = "\"a\",2\r\n\"b\",1\r\n"},
      {.name = "nul_ends_the_input",
       .data = std::string("ch \"a\"\r\nch \"b\0\"\r\nch \"c\"\r\n", 23),
       .console = "\"a\"\r\n\"b\"\r\n",
       .table = "\"a\",1\r\n\"b\",1\r\n"},
      {.name = "same_key_five_times",
       .data = "ch \"k\"\r\ncv \"k\"\r\nBL \"k\"\r\nch \"k\"\r\nch \"k\"",
       .console = "\"k\"\r\n",
       .table = "\"k\",5\r\n"},
      {.name = "first_seen_order_not_sorted",
       .data = "ch \"z\"\r\nch \"y\"\r\n" + std::string(12, 'x') + "\r\n" +
               Repeat("ch \"y\"\r\n", 11) + "ch \"z2\"\r\n",
       .console = "\"z\"\r\n\"y\"\r\n\"z2\"\r\n",
       .table = "\"z\",1\r\n\"y\",12\r\n\"z2\",1\r\n"},
      {.name = "commas_and_blanks_kept",
       .data = "cv 1 \" a,b , c \" 2\r\n",
       .console = "\" a,b , c \"\r\n",
       .table = "\" a,b , c \",1\r\n"},
      // Texts that differ in their last byte only. (Texts that share a hash
      // cannot be named here: the hash is seeded afresh for each run; the
      // key store test makes some.)
      {.name = "texts_differing_in_their_last_byte",
       .data = "ch \"t37068\"\r\nch \"t37069\"\r\nch \"t37069\"\r\n",
       .console = "\"t37068\"\r\n\"t37069\"\r\n",
       .table = "\"t37068\",1\r\n\"t37069\",2\r\n"},
  };
}

// Runs the tool on `row.data` and compares all it gives with the row.
void ExpectRun(const DataCase& row) {
  TempDir dir;
  WriteFile(dir.File("temp.txt"), row.data);
  RunResult run = RunTallyIn(dir.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(SameBytes(run.out, row.console));
  EXPECT_TRUE(HoldsExactly(dir.path(), {{"temp.txt", row.data},
                                        {"kekka.csv", row.table},
                                        {"ZUD_TEMP.TXT", ""}}));
}

class DataFileTest : public ::testing::TestWithParam<DataCase> {};

TEST_P(DataFileTest, GivesTheConsoleLinesAndTheResultFile) {
  ExpectRun(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rows, DataFileTest, ::testing::ValuesIn(DataCases()),
                         RowName());

// Records of the texts `texts`, each followed by CR LF; and the console
// lines and the result file they give, each text counted once.
DataCase OnceEach(std::string name, const std::vector<std::string>& texts) {
  DataCase row{.name = std::move(name)};
  for (const std::string& text : texts) {
    row.data += "ch \"" + text + "\"\r\n";
    row.console += "\"" + text + "\"\r\n";
    row.table += "\"" + text + "\",1\r\n";
  }
  return row;
}

// Short texts around texts whose keys (the text in its quotes) are one byte
// under, at and one byte over `size`, so that the text held back before a
// large item must come out first, and whatever follows it after.
DataCase AroundSize(std::string name, size_t size) {
  return OnceEach(std::move(name),
                  {"first", std::string(size - 3, 'u'), "between 1",
                   std::string(size - 2, 'a'), "between 2",
                   std::string(size - 1, 'o'), "last"});
}

// A record line of exactly `size` bytes, ended by CR LF, whose text fills it.
DataCase LineOfSize(std::string name, size_t size) {
  const std::string text(size - 5, 't');
  return {.name = std::move(name),
          .data = "ch \"" + text + "\"\r\nch \"next\"\r\n",
          .console = "\"" + text + "\"\r\n\"next\"\r\n",
          .table = "\"" + text + "\",1\r\n\"next\",1\r\n"};
}

// The tool's buffers: console text is written out in chunks of 64 KiB,
// the result file in chunks of 1 MiB, and the data file is read in blocks of
// 256 KiB. Items as large as these take paths of their own. The rows are made
// when they run, as they are megabytes.
constexpr size_t kConsoleBuffer = 64 << 10;
constexpr size_t kResultChunk = 1 << 20;
constexpr size_t kReadBlock = 256 << 10;

struct LargeItemCase {
  std::string name;
  DataCase (*make)(std::string name, size_t size);
  size_t size;
};

void PrintTo(const LargeItemCase& row, std::ostream* out) { *out << row.name; }

DataCase FillingTheConsoleBuffer(std::string name, size_t size) {
  return OnceEach(std::move(name), {std::string(size - 8, 'f'), "x", "y"});
}

class LargeItemTest : public ::testing::TestWithParam<LargeItemCase> {};

TEST_P(LargeItemTest, GivesTheConsoleLinesAndTheResultFile) {
  const LargeItemCase& row = GetParam();
  ExpectRun(row.make(row.name, row.size));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LargeItemTest,
    ::testing::ValuesIn(std::vector<LargeItemCase>{
        {"console_lines_around_the_console_buffer", AroundSize, kConsoleBuffer},
        {"console_text_filling_the_console_buffer", FillingTheConsoleBuffer,
         kConsoleBuffer},
        {"result_lines_around_the_result_chunk", AroundSize, kResultChunk},
        {"line_a_byte_shorter_than_a_read_block", LineOfSize, kReadBlock - 1},
        {"line_as_long_as_a_read_block", LineOfSize, kReadBlock},
        {"line_a_byte_longer_than_a_read_block", LineOfSize, kReadBlock + 1},
    }),
    RowName());

// Which programs a row is made for.
enum class System { kAny, kPosix, kWindows };

// One run in a prepared folder and all it must give.
struct RunCase {
  std::string name;
  std::optional<std::string> data;  // temp.txt, written before `setup`
  std::function<void(const TempDir&)> setup;
  // A copy of the tool run in its place, made in the folder under this name
  // and not among `left`; empty: the tool itself.
  std::string program;
  RunOptions options;
  int status = 0;
  // With the code locations of error reports masked, and on a terminal
  // without its control sequences.
  std::string out;
  Entries left;  // every entry of the folder afterwards
  System system = System::kAny;
  const char* only_because = "";  // why the row is made for one system only
};

void PrintTo(const RunCase& row, std::ostream* out) { *out << row.name; }

class RunCaseTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunCaseTest, GivesTheOutputStatusAndFiles) {
  const RunCase& row = GetParam();
  if ((row.system == System::kPosix && TallyIsWindowsProgram()) ||
      (row.system == System::kWindows && !TallyIsWindowsProgram())) {
    GTEST_SKIP() << row.only_because;
  }
  if (const char* why = NotUnderWine(row.options)) GTEST_SKIP() << why;
  TempDir dir;
  if (row.data) WriteFile(dir.File("temp.txt"), *row.data);
  if (row.setup) row.setup(dir);
  RunOptions options = row.options;
  if (!row.program.empty()) {
    options.program = dir.File(row.program);
    std::filesystem::copy_file(TallyExecutable(), options.program);
  }
  RunResult run = RunTallyIn(dir.path(), options);
  if (!row.program.empty()) std::filesystem::remove(options.program);
  if (options.stdout_mode == Stdout::kTerminal) {
    run.out = WithoutControlSequences(run.out);
  }
  // A data file made unreadable must be read back to be compared.
  struct stat info;
  if (lstat(dir.File("temp.txt").c_str(), &info) == 0 &&
      S_ISREG(info.st_mode)) {
    chmod(dir.File("temp.txt").c_str(), 0644);
  }
  EXPECT_EQ(run.status, row.status);
  EXPECT_TRUE(SameBytes(MaskCodeLocation(run.out), row.out));
  // A report that reaches standard output is not repeated on standard error.
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(HoldsExactly(dir.path(), row.left));
}

constexpr const char* kLetterCase =
    "only Windows takes names that differ in letter case for one file";

void KeepWorkFile(const TempDir& dir) {
  WriteFile(dir.File("ZUD_TEMP.TXT"), "kept");
}

// Makes temp.txt a symbolic link to `target` and keeps a work file.
std::function<void(const TempDir&)> LinkTo(std::string target) {
  return [target](const TempDir& dir) {
    ASSERT_EQ(symlink(target.c_str(), dir.File("temp.txt").c_str()), 0);
    KeepWorkFile(dir);
  };
}

// What becomes of temp.txt when it is missing, something else than a file,
// or a link.
std::vector<RunCase> DataFileCases() {
  const std::string kNotFound = "DataFile temp.txt is not found\r\n";
  const std::string kData = "ch \"a\"\r\nch \"a\"\r\n";
  return {
      {.name = "missing",
       .setup = KeepWorkFile,
       .options = {.args = {"-cout"}},
       .status = 0,
       .out = kNotFound,
       .left = {{"ZUD_TEMP.TXT", "kept"}}},
      {.name = "a_directory",
       .setup =
           [](const TempDir& dir) {
             mkdir(dir.File("temp.txt").c_str(), 0755);
             KeepWorkFile(dir);
           },
       .options = {.args = {"-cout"}},
       .status = 0,
       .out = kNotFound,
       .left = {{"temp.txt", "<dir>"}, {"ZUD_TEMP.TXT", "kept"}}},
      {.name = "a_link_to_nowhere",
       .setup = LinkTo("nowhere"),
       .options = {.args = {"-cout"}},
       .status = 0,
       .out = kNotFound,
       .left = {{"temp.txt", "<link to nowhere>"}, {"ZUD_TEMP.TXT", "kept"}}},
      {.name = "a_link_to_a_directory",
       .setup =
           [make_link = LinkTo("folder")](const TempDir& dir) {
             mkdir(dir.File("folder").c_str(), 0755);
             make_link(dir);
           },
       .options = {.args = {"-cout"}},
       .status = 0,
       .out = kNotFound,
       .left = {{"temp.txt", "<link to folder>"},
                {"folder", "<dir>"},
                {"ZUD_TEMP.TXT", "kept"}}},
      {.name = "a_link_to_a_file",
       .setup =
           [make_link = LinkTo("data")](const TempDir& dir) {
             WriteFile(dir.File("data"), "ch \"a\"\r\n");
             make_link(dir);
           },
       .status = 0,
       .out = "\"a\"\r\n",
       .left = {{"temp.txt", "<link to data>"},
                {"data", "ch \"a\"\r\n"},
                {"kekka.csv", "\"a\",1\r\n"},
                {"ZUD_TEMP.TXT", ""}}},
      // The link leads through a file, which holds no entries: missing.
      {.name = "a_link_through_a_file",
       .setup =
           [](const TempDir& dir) {
             WriteFile(dir.File("file"), "ch \"a\"\r\n");
             ASSERT_EQ(symlink("file/temp.txt", dir.File("temp.txt").c_str()),
                       0);
           },
       .status = 0,
       .out = kNotFound,
       .left = {{"temp.txt", "<link to file/temp.txt>"},
                {"file", "ch \"a\"\r\n"}}},
      {.name = "also_the_result_file",
       .data = kData,
       .options = {.args = {"-ctemp.txt"}},
       .status = 0,
       .out = "\"a\"\r\n",
       .left = {{"temp.txt", "\"a\",2\r\n"}, {"ZUD_TEMP.TXT", ""}}},
      {.name = "named_in_upper_case_on_posix",
       .setup =
           [kData](const TempDir& dir) {
             WriteFile(dir.File("TEMP.TXT"), kData);
           },
       .status = 0,
       .out = kNotFound,
       .left = {{"TEMP.TXT", kData}},
       .system = System::kPosix,
       .only_because = kLetterCase},
      {.name = "named_in_upper_case_on_windows",
       .setup =
           [kData](const TempDir& dir) {
             WriteFile(dir.File("TEMP.TXT"), kData);
           },
       .status = 0,
       .out = "\"a\"\r\n",
       .left = {{"TEMP.TXT", kData},
                {"kekka.csv", "\"a\",2\r\n"},
                {"ZUD_TEMP.TXT", ""}},
       .system = System::kWindows,
       .only_because = kLetterCase},
  };
}

INSTANTIATE_TEST_SUITE_P(DataFile, RunCaseTest,
                         ::testing::ValuesIn(DataFileCases()), RowName());

// The result file that the arguments choose.
RunCase ResultFileCase(std::string name, std::vector<std::string> args,
                       std::string result_file, System system = System::kAny,
                       const char* only_because = "") {
  const std::string kData = "ch \"a\"\r\n";
  Entries left = {{"temp.txt", kData}, {"ZUD_TEMP.TXT", ""}};
  std::function<void(const TempDir&)> setup;
  if (size_t slash = result_file.rfind('/'); slash != std::string::npos) {
    std::string folder = result_file.substr(0, slash);
    setup = [folder](const TempDir& dir) {
      mkdir(dir.File(folder).c_str(), 0755);
    };
    left[folder] = "<dir>";
  }
  left[result_file] = "\"a\",1\r\n";
  return {.name = std::move(name),
          .data = kData,
          .setup = setup,
          .options = {.args = std::move(args)},
          .status = 0,
          .out = "\"a\"\r\n",
          .left = left,
          .system = system,
          .only_because = only_because};
}

std::vector<RunCase> ResultFileCases() {
  const char* kOnlyWindowsSeparator =
      "on Windows only the backslash separates directories in the option";
  const char* kOnlyPosixSeparator =
      "on POSIX systems the slash separates directories and the backslash is "
      "a byte of the name";
  const std::string kData = "ch \"a\"\r\n";
  const std::string kManualPageData =
      "ch 10 \"Room 1\" 20\r\ncv 3 \"Hall, east\"\r\nxx \"not counted\"\r\n"
      "ch 11 \"Room 1\" 21\r\n";
  return {
      ResultFileCase("name_without_extension", {"-cResult"}, "result.csv"),
      ResultFileCase("name_with_extension", {"-CResult.TXT"}, "result.txt"),
      ResultFileCase("name_ending_in_a_full_stop", {"-cout."}, "out.csv"),
      ResultFileCase("option_without_name", {"-c"}, "kekka.csv"),
      ResultFileCase("argument_without_option", {"name.csv"}, "kekka.csv"),
      // Any other first argument is no option of the tool's: help and
      // version requests run the tally too.
      ResultFileCase("help_request", {"--help"}, "kekka.csv"),
      ResultFileCase("version_request", {"--version"}, "kekka.csv"),
      ResultFileCase("short_help_request", {"-h"}, "kekka.csv"),
      ResultFileCase("windows_help_request", {"/?"}, "kekka.csv"),
      ResultFileCase("option_as_second_argument", {"x", "-cname"}, "kekka.csv"),
      ResultFileCase("second_option_ignored", {"-cname", "-cother"},
                     "name.csv"),
      // An empty first argument is the first all the same.
      ResultFileCase("empty_first_argument", {"", "-cout"}, "kekka.csv"),
      ResultFileCase("blank_inside_the_name", {"-cMy Result"}, "my result.csv"),
      // In Shift_JIS, 表 ends in the byte of the backslash; it still belongs
      // to the extension.
      ResultFileCase("double_byte_character_ending_in_a_backslash_byte",
                     {"-cA.B表"}, "a.b表"),
      ResultFileCase("in_a_folder_with_a_full_stop", {"-cout.d/Res"},
                     "out.d/res.csv", System::kPosix, kOnlyWindowsSeparator),
      // A byte of the name that still ends the search for an extension.
      ResultFileCase("backslash_after_a_full_stop", {"-ca.b\\c"}, "a.b\\c.csv",
                     System::kPosix, kOnlyWindowsSeparator),
      ResultFileCase("in_a_folder_with_a_full_stop_on_windows",
                     {"-cout.d\\Res"}, "out.d/res.csv", System::kWindows,
                     kOnlyPosixSeparator),
      // The system takes the slash too, but a full stop before one still
      // starts the extension.
      ResultFileCase("slash_after_a_full_stop_on_windows", {"-cout.d/Res"},
                     "out.d/res", System::kWindows, kOnlyPosixSeparator),
      // The README's table of arguments, as it gives them.
      ResultFileCase("readme_slash_option", {"/cname"}, "kekka.csv"),
      // The name follows the option straight away; after a blank it is a
      // second argument.
      ResultFileCase("readme_blank_after_the_option", {"-c", "out"},
                     "kekka.csv"),
      ResultFileCase("readme_in_a_folder_with_a_full_stop", {"-cdir.old/res"},
                     "dir.old/res.csv", System::kPosix, kOnlyWindowsSeparator),
      ResultFileCase("readme_colon_after_a_full_stop", {"-ca.b:c"}, "a.b:c.csv",
                     System::kPosix,
                     "on Windows a colon in a name names a drive or a stream"),
      ResultFileCase("readme_in_a_folder_with_a_full_stop_on_windows",
                     {"-cdir.old\\res"}, "dir.old/res.csv", System::kWindows,
                     kOnlyPosixSeparator),
      ResultFileCase("readme_slash_after_a_full_stop_on_windows",
                     {"-cdir.old/res"}, "dir.old/res", System::kWindows,
                     kOnlyPosixSeparator),
      // The program's name in double quotes and the text glued to it are one
      // word, the program's: there is no first argument.
      {.name = "readme_option_glued_to_the_quoted_program_name_on_windows",
       .data = kData,
       .options = {.glued_to_program = "-cname"},
       .status = 0,
       .out = "\"a\"\r\n",
       .left = {{"temp.txt", kData},
                {"kekka.csv", "\"a\",1\r\n"},
                {"ZUD_TEMP.TXT", ""}},
       .system = System::kWindows,
       .only_because = "only a Windows program splits its command line itself"},
      // The manual page's example, whole.
      {.name = "manual_page_example",
       .data = kManualPageData,
       .options = {.args = {"-cresult"}},
       .status = 0,
       .out = "\"Room 1\"\r\n\"Hall, east\"\r\n",
       .left = {{"temp.txt", kManualPageData},
                {"result.csv", "\"Room 1\",2\r\n\"Hall, east\",1\r\n"},
                {"ZUD_TEMP.TXT", ""}}},
      ResultFileCase("named_like_the_work_file", {"-cZUD_TEMP.TXT"},
                     "zud_temp.txt", System::kPosix, kLetterCase),
      // The result goes to zud_temp.txt, which is then emptied as
      // ZUD_TEMP.TXT.
      {.name = "named_like_the_work_file_on_windows",
       .data = kData,
       .options = {.args = {"-cZUD_TEMP.TXT"}},
       .status = 0,
       .out = "\"a\"\r\n",
       .left = {{"temp.txt", kData}, {"zud_temp.txt", ""}},
       .system = System::kWindows,
       .only_because = kLetterCase},
  };
}

INSTANTIATE_TEST_SUITE_P(ResultFile, RunCaseTest,
                         ::testing::ValuesIn(ResultFileCases()), RowName());

// Failures: the console lines met so far, the report and status 1; files
// that were not written yet stay as they were. (A broken standard output is
// BrokenStdoutTest's.)
std::vector<RunCase> FailureCases() {
  const std::string kData = "ch \"a\"\r\ncv \"b\"\r\n";
  const std::string kEcho = "\"a\"\r\n\"b\"\r\n";
  const std::string kTable = "\"a\",1\r\n\"b\",1\r\n";
  const std::string kWriteError =
      MaskedReport("EWriteError", "ストリームへの書き込みエラー");
  const std::string kOpenError =
      MaskedReport("EFOpenError", "ファイル temp.txt は開けません");
  const std::string kCreateError = "ファイル kekka.csv を作成できません";
  return {
      {.name = "result_file_in_a_missing_directory",
       .data = kData,
       .setup = KeepWorkFile,
       .options = {.args = {"-cmissing/out"}},
       .status = 1,
       .out = kEcho + MaskedReport("EFCreateError",
                                   "ファイル missing/out.csv を作成できません"),
       .left = {{"temp.txt", kData}, {"ZUD_TEMP.TXT", "kept"}}},
      {.name = "result_file_name_is_a_directory",
       .data = kData,
       .setup =
           [](const TempDir& dir) {
             KeepWorkFile(dir);
             mkdir(dir.File("kekka.csv").c_str(), 0755);
           },
       .status = 1,
       .out = kEcho + MaskedReport("EFCreateError",
                                   "ファイル kekka.csv を作成できません"),
       .left = {{"temp.txt", kData},
                {"ZUD_TEMP.TXT", "kept"},
                {"kekka.csv", "<dir>"}}},
      {.name = "work_file_cannot_be_created",
       .data = kData,
       .setup =
           [](const TempDir& dir) {
             mkdir(dir.File("ZUD_TEMP.TXT").c_str(), 0755);
           },
       .status = 1,
       .out = kEcho + MaskedReport("EFCreateError",
                                   "ファイル ZUD_TEMP.TXT を作成できません"),
       .left = {{"temp.txt", kData},
                {"ZUD_TEMP.TXT", "<dir>"},
                {"kekka.csv", kTable}}},
      {.name = "disk_full",
       .data = kData,
       .setup =
           [](const TempDir& dir) {
             KeepWorkFile(dir);
             ASSERT_EQ(symlink("/dev/full", dir.File("kekka.csv").c_str()), 0);
           },
       .status = 1,
       .out = kEcho + kWriteError,
       .left = {{"temp.txt", kData},
                {"ZUD_TEMP.TXT", "kept"},
                {"kekka.csv", "<link to /dev/full>"}}},
      {.name = "result_file_larger_than_a_file_may_grow",
       .data = kData,
       .setup = KeepWorkFile,
       .options = {.file_size_limit = 10},
       .status = 1,
       .out = kEcho + kWriteError,
       .left = {{"temp.txt", kData},
                {"ZUD_TEMP.TXT", "kept"},
                {"kekka.csv", kTable.substr(0, 10)}}},
      {.name = "result_folder_not_writable",
       .data = kData,
       .setup =
           [](const TempDir& dir) {
             KeepWorkFile(dir);
             chmod(dir.path().c_str(), 0555);
           },
       .options = {.as_unprivileged_user = true},
       .status = 1,
       .out = kEcho + MaskedReport("EFCreateError",
                                   "ファイル kekka.csv を作成できません"),
       .left = {{"temp.txt", kData}, {"ZUD_TEMP.TXT", "kept"}}},
      {.name = "data_file_cannot_be_opened",
       .data = kData,
       .setup =
           [](const TempDir& dir) {
             KeepWorkFile(dir);
             chmod(dir.File("temp.txt").c_str(), 0);
             chmod(dir.path().c_str(), 0777);
           },
       .options = {.as_unprivileged_user = true},
       .status = 1,
       .out = kOpenError,
       .left = {{"temp.txt", kData}, {"ZUD_TEMP.TXT", "kept"}}},
      // A loop of links is there but cannot be opened: not a missing file.
      {.name = "data_file_a_loop_of_links",
       .setup = LinkTo("temp.txt"),
       .status = 1,
       .out = kOpenError,
       .left = {{"temp.txt", "<link to temp.txt>"}, {"ZUD_TEMP.TXT", "kept"}}},
      {.name = "data_file_a_loop_through_two_links",
       .setup =
           [make_link = LinkTo("other")](const TempDir& dir) {
             ASSERT_EQ(symlink("temp.txt", dir.File("other").c_str()), 0);
             make_link(dir);
           },
       .status = 1,
       .out = kOpenError,
       .left = {{"temp.txt", "<link to other>"},
                {"other", "<link to temp.txt>"},
                {"ZUD_TEMP.TXT", "kept"}}},
      // The tool's own memory image opens for reading, but reading its first
      // page, which is never mapped, fails.
      {.name = "data_file_cannot_be_read",
       .setup = LinkTo("/proc/self/mem"),
       .status = 1,
       .out = MaskedReport("EReadError", "ストリームの読み込みエラー"),
       .left = {{"temp.txt", "<link to /proc/self/mem>"},
                {"ZUD_TEMP.TXT", "kept"}}},
      // The report names the program file whatever its name holds: on
      // Windows the yen sign (U+00A5) becomes the backslash's byte in the
      // ANSI code page, and is no separator there.
      {.name = "program_named_with_a_yen_sign",
       .data = kData,
       .setup =
           [](const TempDir& dir) {
             KeepWorkFile(dir);
             mkdir(dir.File("kekka.csv").c_str(), 0755);
           },
       .program = "a¥b.exe",
       .status = 1,
       .out = kEcho +
              MaskedReport("EFCreateError", kCreateError, ToolText("a¥b.exe")),
       .left = {{"temp.txt", kData},
                {"ZUD_TEMP.TXT", "kept"},
                {"kekka.csv", "<dir>"}}},
      // A stack of 38 KiB, far below the system's default, is no failure:
      // what the count writes for each piece is held on the heap.
      {.name = "a_small_stack_is_enough",
       .data = Repeat(kData, 3000),
       .setup = KeepWorkFile,
       .options = {.stack_limit = 38 << 10},
       .status = 0,
       .out = kEcho,
       .left = {{"temp.txt", Repeat(kData, 3000)},
                {"kekka.csv", "\"a\",3000\r\n\"b\",3000\r\n"},
                {"ZUD_TEMP.TXT", ""}}},
  };
}

INSTANTIATE_TEST_SUITE_P(Failure, RunCaseTest,
                         ::testing::ValuesIn(FailureCases()), RowName());

// A console is written 16 KiB at a time, and shows each write's bytes on
// their own: a key past that size whose double-byte character (in the ANSI
// code page) straddles the cut still shows it whole. A pipe passes the same
// bytes.
std::vector<RunCase> ConsoleCases() {
  // After the key's double quote and 16,382 bytes, the first byte of 表 is
  // the last of the first write.
  const std::string kText = std::string(16 * 1024 - 2, 'k') + "表ソb";
  const std::string kData = "ch \"" + ToolText(kText) + "\"\r\n";
  const Entries kLeft = {{"temp.txt", kData},
                         {"kekka.csv", "\"" + ToolText(kText) + "\",1\r\n"},
                         {"ZUD_TEMP.TXT", ""}};
  return {
      // Wine's console shows the characters in the terminal's UTF-8.
      {.name = "character_across_a_console_write_on_a_terminal",
       .data = kData,
       .options = {.stdout_mode = Stdout::kTerminal},
       .status = 0,
       .out = "\"" + kText + "\"\r\n",
       .left = kLeft},
      {.name = "character_across_a_console_write_through_a_pipe",
       .data = kData,
       .status = 0,
       .out = "\"" + ToolText(kText) + "\"\r\n",
       .left = kLeft},
  };
}

INSTANTIATE_TEST_SUITE_P(Console, RunCaseTest,
                         ::testing::ValuesIn(ConsoleCases()), RowName());

// A file system may report only on closing that written data was lost.
TEST(EndToEndTest, AFileThatFailsToCloseIsAWriteError) {
  if (TallyIsWindowsProgram())
    GTEST_SKIP() << "LD_PRELOAD is for Linux programs";
  if (TALLY_SANITIZED) {
    GTEST_SKIP() << "the sanitizer's run-time must be the first library loaded";
  }
  const std::string kData = "ch \"a\"\r\n";
  const std::string kOut =
      "\"a\"\r\n" + MaskedReport("EWriteError", "ストリームへの書き込みエラー");
  // The result file first, ZUD_TEMP.TXT only once it is complete.
  const struct {
    const char* file;
    Entries left;
  } kCases[] = {
      {"kekka.csv",
       {{"temp.txt", kData},
        {"kekka.csv", "\"a\",1\r\n"},
        {"ZUD_TEMP.TXT", "kept"}}},
      {"ZUD_TEMP.TXT",
       {{"temp.txt", kData},
        {"kekka.csv", "\"a\",1\r\n"},
        {"ZUD_TEMP.TXT", ""}}},
  };
  setenv("LD_PRELOAD", TALLY_FAILING_CLOSE, 1);
  for (const auto& c : kCases) {
    TempDir dir;
    WriteFile(dir.File("temp.txt"), kData);
    KeepWorkFile(dir);
    setenv("TALLY_FAILING_CLOSE_NAME", c.file, 1);
    RunResult run = RunTallyIn(dir.path());
    EXPECT_EQ(run.status, 1) << c.file;
    EXPECT_EQ(MaskCodeLocation(run.out), kOut) << c.file;
    EXPECT_TRUE(HoldsExactly(dir.path(), c.left)) << c.file;
  }
  unsetenv("TALLY_FAILING_CLOSE_NAME");
  unsetenv("LD_PRELOAD");
}

// On a terminal each new text is shown as soon as its record is read: the
// tool is still reading temp.txt, and the next line is not written yet.
TEST(EndToEndTest, OnATerminalEachNewTextShowsAtOnce) {
  if (TallyIsWindowsProgram()) GTEST_SKIP() << kNoNamedPipe;
  TempDir dir;
  LiveRun live(dir.path(), LiveRun::Output::kTerminal);
  ASSERT_TRUE(live.Feed("ch \"a\"\r\n"));
  EXPECT_EQ(live.AwaitOutput(5), "\"a\"\r\n");
  ASSERT_TRUE(live.Feed("xx \"c\"\r\ncv \"a\"\r\nBL 1 \"b\"\r\n"));
  EXPECT_EQ(live.AwaitOutput(10), "\"a\"\r\n\"b\"\r\n");
  RunResult run = live.Finish();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "\"a\"\r\n\"b\"\r\n");
  EXPECT_TRUE(HoldsExactly(dir.path(), {{"temp.txt", "<fifo>"},
                                        {"kekka.csv", "\"a\",2\r\n\"b\",1\r\n"},
                                        {"ZUD_TEMP.TXT", ""}}));
}

// The same for every program, whatever its standard input: on a terminal
// the first text shows while the tool is still counting; through a pipe it
// would come with the last, in one write. The program is stopped once its
// first text has arrived, and nothing more may come meanwhile. The console is
// recognised from standard output's own handle, whether standard input is
// that terminal too or /dev/null.
TEST(EndToEndTest, OnATerminalTheFirstTextShowsWhileTheRunGoesOn) {
  // Millions of records of one text after the first keep the tool counting
  // for a tenth of a second or more.
  std::string data = "ch \"a\"\r\n";
  for (int i = 0; i < 8000000; ++i) data += "ch \"a\"\r\n";
  data += "BL \"b\"\r\n";
  for (bool stdin_from_terminal : {true, false}) {
    SCOPED_TRACE(stdin_from_terminal ? "standard input from the terminal"
                                     : "standard input from /dev/null");
    TempDir dir;
    WriteFile(dir.File("temp.txt"), data);
    RunResult run =
        RunTallyIn(dir.path(), {.stdout_mode = Stdout::kTerminal,
                                .stdin_from_terminal = stdin_from_terminal,
                                .pause_at_first_text = true});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(WithoutControlSequences(run.out_at_pause), "\"a\"\r\n");
    EXPECT_EQ(WithoutControlSequences(run.out), "\"a\"\r\n\"b\"\r\n");
    EXPECT_TRUE(
        HoldsExactly(dir.path(), {{"temp.txt", data},
                                  {"kekka.csv", "\"a\",8000001\r\n\"b\",1\r\n"},
                                  {"ZUD_TEMP.TXT", ""}}));
  }
}

// Through a pipe the texts may be held back, but not all of them to the end:
// a long run's output comes out while it runs.
TEST(EndToEndTest, ThroughAPipeTextsComeOutWhileTheRunGoesOn) {
  if (TallyIsWindowsProgram()) GTEST_SKIP() << kNoNamedPipe;
  std::string data;
  std::string echo;
  for (int i = 0; echo.size() < (1 << 20); ++i) {
    std::string key = "\"text " + std::to_string(i) + "\"";
    data += "ch " + key + "\r\n";
    echo += key + "\r\n";
  }
  TempDir dir;
  LiveRun live(dir.path(), LiveRun::Output::kPipe);
  ASSERT_TRUE(live.Feed(data));
  std::string so_far = live.AwaitOutput(1);
  EXPECT_FALSE(so_far.empty())
      << "nothing came out of " << echo.size() << " bytes of texts";
  EXPECT_EQ(echo.substr(0, so_far.size()), so_far);
  ASSERT_TRUE(live.Feed("ch \"last\"\r\n"));
  RunResult run = live.Finish();
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(SameBytes(run.out, echo + "\"last\"\r\n"));
}

TEST(EndToEndTest, MoreThanFourGiBThroughANamedPipe) {
  if (TallyIsWindowsProgram()) GTEST_SKIP() << kNoNamedPipe;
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
  FifoFeeder feeder(dir.File("temp.txt"), "", block, kRepeat, kTail);
  RunResult run = RunTallyIn(dir.path());
  EXPECT_EQ(feeder.Finish(), kRepeat * block.size() + kTail.size());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "\"a\"\r\n\"b\"\r\n\"past 4 GiB\"\r\n");
  EXPECT_TRUE(HoldsExactly(
      dir.path(),
      {{"temp.txt", "<fifo>"},
       {"kekka.csv", "\"a\"," + std::to_string(a_per_block * kRepeat + 1) +
                         "\r\n\"b\"," + std::to_string(kRepeat) +
                         "\r\n\"past 4 GiB\",1\r\n"},
       {"ZUD_TEMP.TXT", ""}}));
}

// Everything written into the named pipe `path`, made here, by writers that
// open it within LiveRun::kPatience: read from a thread, to the first end of
// a writer's, so that the tool's open of it for writing does not wait.
class FifoDrain {
 public:
  explicit FifoDrain(const std::string& path) {
    if (mkfifo(path.c_str(), 0644) != 0) throw std::runtime_error("mkfifo");
    // Open without waiting; no end is seen until a writer has come and gone.
    fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) throw std::runtime_error("open " + path);
    thread_ = std::thread([this] { Drain(); });
  }
  ~FifoDrain() {
    if (thread_.joinable()) thread_.join();
    close(fd_);
  }

  // Waits for the writer's end and returns what it wrote.
  std::string Finish() {
    thread_.join();
    return bytes_;
  }

 private:
  void Drain() {
    const auto deadline = std::chrono::steady_clock::now() + LiveRun::kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
      struct pollfd ready = {fd_, POLLIN, 0};
      if (poll(&ready, 1, 10) <= 0) continue;
      char buffer[4096];
      ssize_t got = read(fd_, buffer, sizeof(buffer));
      if (got > 0) bytes_.append(buffer, static_cast<size_t>(got));
      if (got == 0 && (ready.revents & POLLHUP) != 0) return;
    }
  }

  int fd_ = -1;
  std::string bytes_;
  std::thread thread_;
};

// As the manual says: the result file and ZUD_TEMP.TXT may be named pipes,
// whose readers get the table and an immediate end.
TEST(EndToEndTest, NamedPipesAsTheResultFilesPassTheirBytesToTheirReaders) {
  if (TallyIsWindowsProgram()) GTEST_SKIP() << kNoNamedPipe;
  TempDir dir;
  const std::string kData = "ch \"a\"\r\nBL \"b\"\r\nch \"a\"\r\n";
  WriteFile(dir.File("temp.txt"), kData);
  FifoDrain table(dir.File("kekka.csv"));
  FifoDrain work_file(dir.File("ZUD_TEMP.TXT"));
  RunResult run = RunTallyIn(dir.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "\"a\"\r\n\"b\"\r\n");
  EXPECT_EQ(table.Finish(), "\"a\",2\r\n\"b\",1\r\n");
  EXPECT_EQ(work_file.Finish(), "");
  EXPECT_TRUE(HoldsExactly(dir.path(), {{"temp.txt", kData},
                                        {"kekka.csv", "<fifo>"},
                                        {"ZUD_TEMP.TXT", "<fifo>"}}));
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
            MaskedReport("EFOpenError", "ファイル temp.txt は開けません"));
  EXPECT_TRUE(HoldsExactly(dir.path(), {{"temp.txt", kData}}));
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

// A program deeper in the folder tree than the system can name in one path
// (PATH_MAX, 4096 bytes) cannot learn its file's path from the system; the
// report then takes the name it was started by.
TEST(EndToEndTest, TheReportNamesAProgramTooDeepForAPath) {
  if (TallyIsWindowsProgram()) {
    GTEST_SKIP() << "Windows paths are limited otherwise";
  }
  TempDir dir;
  const int start = open(".", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(start, 0);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  // Each folder is entered before the next is made, as the whole path is
  // too long for any one call.
  const std::string kFolder(99, 'd');
  constexpr int kDepth = 45;
  for (int i = 0; i < kDepth; ++i) {
    ASSERT_EQ(mkdir(kFolder.c_str(), 0755), 0);
    ASSERT_EQ(chdir(kFolder.c_str()), 0);
  }
  std::filesystem::copy_file(TallyExecutable(), "counter");
  WriteFile("temp.txt", "ch \"a\"\r\n");
  mkdir("kekka.csv", 0755);
  RunResult run = RunTallyIn(".", {.program = "./counter"});
  Entries left = DirectoryEntries(".");
  // The folders are taken down the same way.
  for (const char* name :
       {"counter", "temp.txt", "kekka.csv", "ZUD_TEMP.TXT"}) {
    std::filesystem::remove(name);
  }
  for (int i = 0; i < kDepth; ++i) {
    ASSERT_EQ(chdir(".."), 0);
    ASSERT_EQ(rmdir(kFolder.c_str()), 0);
  }
  ASSERT_EQ(fchdir(start), 0);
  close(start);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(MaskCodeLocation(run.out),
            "\"a\"\r\n" + MaskedReport("EFCreateError",
                                       "ファイル kekka.csv を作成できません",
                                       "counter"));
  EXPECT_EQ(left.size(), 3u);
}

// Windows names a program file in a path longer than MAX_PATH (260
// characters) only to a caller that asks with a larger buffer.
// Runs a copy of the tool at `program` to a failure and expects its report
// to name the module `module`. The folder it runs in stays short: Wine
// cannot enter a longer one.
void ExpectReportNames(const std::string& program, const std::string& module) {
  std::filesystem::copy_file(TallyExecutable(), program);
  TempDir work;
  WriteFile(work.File("temp.txt"), "ch \"a\"\r\n");
  mkdir(work.File("kekka.csv").c_str(), 0755);
  RunResult run = RunTallyIn(work.path(), {.program = program});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(MaskCodeLocation(run.out),
            "\"a\"\r\n" + MaskedReport("EFCreateError",
                                       "ファイル kekka.csv を作成できません",
                                       module));
}

TEST(EndToEndTest, TheReportNamesAWindowsProgramPastMaxPath) {
  if (!TallyIsWindowsProgram()) GTEST_SKIP() << "MAX_PATH is Windows' limit";
  TempDir dir;
  std::string folder = dir.path();
  for (char letter : {'d', 'e', 'f'}) {
    folder += "/" + std::string(99, letter);
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  }
  const std::string program = folder + "/counter.exe";
  ASSERT_GT(program.size(), 260u);
  ExpectReportNames(program, "counter.exe");
}

// A program whose path, in the ANSI code page, runs past MAX_PATH bytes in
// the middle of a double-byte character, though it has fewer characters:
// the report names the program file, not a piece of a folder.
TEST(EndToEndTest, TheReportNamesAWindowsProgramInADoubleBytePath) {
  if (!TallyIsWindowsProgram()) GTEST_SKIP() << "MAX_PATH is Windows' limit";
  if (ToolText("表") != "\x95\x5C") {
    GTEST_SKIP() << "the test's bytes are those of Shift_JIS (CP932)";
  }
  TempDir dir;
  // Under Wine the path is Z: and the folder, with backslashes. An ASCII
  // folder brings the first double-byte character to byte 140 of the path,
  // so that, two bytes each, one of them takes bytes 260 and 261, past a
  // buffer of MAX_PATH + 1 bytes: the ANSI call stops before it and reports
  // no error. The path has 217 characters.
  const size_t kFirstWide = 140;
  const size_t before = 2 + dir.path().size() + 1;
  ASSERT_LT(before + 1, kFirstWide);
  std::string folder =
      dir.path() + "/" + std::string(kFirstWide - 1 - before, 'd');
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  folder += "/";
  for (int i = 0; i < 70; ++i) folder += "表";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  const std::string program = folder + "/集計.exe";
  ExpectReportNames(program, ToolText("集計.exe"));
}

// Runs the tool on `data` and compares all it gives with the reference.
void ExpectAsTheReference(const std::string& data) {
  ReferenceResult expected = ReferenceTally(data);
  ExpectRun(
      {.data = data, .console = expected.console, .table = expected.table});
}

TEST(EndToEndTest, AgreesWithTheReferenceOnRandomFiles) {
  std::mt19937 rng(42);
  for (int i = 0; i < 300; ++i) {
    SCOPED_TRACE("file " + std::to_string(i));
    ExpectAsTheReference(RandomDataFile(rng, 1 + i % 60));
    if (HasFailure()) return;
  }
}

// Files of many read blocks, with lines past a mask and past a block, runs
// of quotes inside long lines, and thousands of distinct texts.
TEST(EndToEndTest, AgreesWithTheReferenceOnLargeRandomFiles) {
  std::mt19937 rng(11);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("file " + std::to_string(i));
    ExpectAsTheReference(RandomLargeDataFile(rng, 3 << 20, 20000));
    if (HasFailure()) return;
  }
}

// Every line of up to seven bytes made of the bytes that matter to the
// rules: blank, double quote, the letters of the tags and the tab. The
// lines end in CR LF, LF and CR in turn.
TEST(EndToEndTest, AgreesWithTheReferenceOnEveryShortLine) {
  const std::string_view kBytes = " \"chvBL\t";
  const std::string_view kEnds[] = {"\r\n", "\n", "\r"};
  std::string data;
  std::string line;
  size_t count = 0;
  // Counts through every line in order, as numbers in base 8 of each length.
  std::function<void(size_t)> every_line = [&](size_t length) {
    if (line.size() == length) {
      data.append(line).append(kEnds[count++ % std::size(kEnds)]);
      return;
    }
    for (char byte : kBytes) {
      line.push_back(byte);
      every_line(length);
      line.pop_back();
    }
  };
  for (size_t length = 0; length <= 7; ++length) every_line(length);
  ExpectAsTheReference(data);
}

}  // namespace
}  // namespace tally::testing
