// The result file and the emptied ZUD_TEMP.TXT, written in a fresh directory,
// and the result table over a file that fails part way.
#include "tally/run/result_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>

#include "fake_sink.h"
#include "platform/exceptions.h"
#include "test_files.h"

namespace tally {
namespace {

using testing::DirectoryEntries;
using testing::ReadFile;
using testing::WriteFile;

// Runs each test inside a fresh directory, as the tool runs in its own.
class WriteResultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(old_dir_, sizeof(old_dir_)), nullptr);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  }
  void TearDown() override { ASSERT_EQ(chdir(old_dir_), 0); }

  testing::TempDir dir_;
  char old_dir_[4096];
};

TEST_F(WriteResultsTest, WritesKeysInFirstSeenOrderThenEmptiesTheWorkFile) {
  WriteFile("ZUD_TEMP.TXT", "old content");
  TStringList KeyList;
  KeyList.Add("\"b\"");
  KeyList.Add("\"a, with comma \"");
  KeyList.Add("\"\xE9\x83\xA8\"");
  WriteResults(KeyList, {1, 12, 1}, "kekka.csv");
  EXPECT_EQ(DirectoryEntries("."),
            (std::map<std::string, std::string>{
                {"kekka.csv",
                 "\"b\",1\r\n\"a, with comma \",12\r\n\"\xE9\x83\xA8\",1\r\n"},
                {"ZUD_TEMP.TXT", ""}}));
  EXPECT_EQ(KeyList.Count(), 0u);
}

TEST_F(WriteResultsTest, CountsPastThirtyTwoBitsAreWrittenInFull) {
  TStringList KeyList;
  KeyList.Add("\"x\"");
  WriteResults(KeyList, {2147483648LL}, "kekka.csv");
  EXPECT_EQ(ReadFile("kekka.csv"), "\"x\",2147483648\r\n");
}

TEST_F(WriteResultsTest, NoKeysGiveAnEmptyResultFile) {
  TStringList KeyList;
  WriteFile("kekka.csv", "stale");
  WriteResults(KeyList, {}, "kekka.csv");
  EXPECT_EQ(DirectoryEntries("."), (std::map<std::string, std::string>{
                                       {"kekka.csv", ""}, {"ZUD_TEMP.TXT", ""}}));
}

TEST_F(WriteResultsTest, AResultFileNamedLikeTheWorkFileEndsUpEmpty) {
  TStringList KeyList;
  KeyList.Add("\"a\"");
  WriteResults(KeyList, {3}, "ZUD_TEMP.TXT");
  EXPECT_EQ(DirectoryEntries("."),
            (std::map<std::string, std::string>{{"ZUD_TEMP.TXT", ""}}));
}

TEST_F(WriteResultsTest, AResultFileThatCannotBeCreatedLeavesTheWorkFile) {
  WriteFile("ZUD_TEMP.TXT", "kept");
  TStringList KeyList;
  KeyList.Add("\"a\"");
  EXPECT_THROW(WriteResults(KeyList, {1}, "missing/kekka.csv"), EFCreateError);
  EXPECT_EQ(ReadFile("ZUD_TEMP.TXT"), "kept");
}

// A result file that takes only so many bytes, as one on a full disk or at the
// system's file size limit does, holds the table's first bytes, and the
// failure ends the writing: wherever it falls, in a line, at the end of a
// write or in a key too large to be copied. The same runs end to end, where
// the system allows a limit.
TEST(WriteResultTableTest, AFileThatTakesOnlySoManyBytesHoldsTheTablesStart) {
  TStringList KeyList;
  std::string table;
  const std::vector<int64_t> Counts = {7, 1, 2147483648LL, 3};
  const std::string kKeys[] = {"\"a\"", "\"b, c\"",
                               "\"" + std::string(3 << 20, 'h') + "\"", "\"d\""};
  for (size_t i = 0; i < std::size(kKeys); ++i) {
    KeyList.Add(kKeys[i]);
    table += kKeys[i] + "," + std::to_string(Counts[i]) + "\r\n";
  }
  {
    testing::FakeSink file;
    WriteResultTable(KeyList, Counts, file);
    ASSERT_EQ(file.bytes(), table);
  }
  const size_t huge = kKeys[0].size() + kKeys[1].size() + 4;
  for (size_t room : {size_t{0}, size_t{1}, size_t{5}, huge, huge + 1,
                      huge + (1 << 20), table.size() - 3, table.size() - 1}) {
    testing::FakeSink file(room);
    EXPECT_THROW(WriteResultTable(KeyList, Counts, file), EWriteError) << room;
    EXPECT_EQ(file.bytes(), table.substr(0, room)) << room;
  }
}

}  // namespace
}  // namespace tally
