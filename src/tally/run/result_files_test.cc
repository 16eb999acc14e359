// The result file and the emptied ZUD_TEMP.TXT, written in a fresh directory,
// and the result table over a file that fails part way.
#include "tally/run/result_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <map>

#include "fake_sink.h"
#include "padded_text.h"
#include "platform/exceptions.h"
#include "test_files.h"

namespace tally {
namespace {

using testing::DirectoryEntries;
using testing::ReadFile;
using testing::WriteFile;

// Counts one record of each of `texts` into `store`, in order.
void CountTexts(KeyStore& store,
                std::initializer_list<std::string_view> texts) {
  for (std::string_view text : texts) {
    testing::PaddedText padded(text);
    store.AddRecord(padded.view(), store.Hash(padded.view()));
  }
}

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
  KeyStore KeyList;
  CountTexts(KeyList, {"b", "a, with comma "});
  for (int i = 0; i < 11; ++i) CountTexts(KeyList, {"a, with comma "});
  CountTexts(KeyList, {"\xE9\x83\xA8"});
  WriteResults(KeyList, "kekka.csv");
  EXPECT_EQ(DirectoryEntries("."),
            (std::map<std::string, std::string>{
                {"kekka.csv",
                 "\"b\",1\r\n\"a, with comma \",12\r\n\"\xE9\x83\xA8\",1\r\n"},
                {"ZUD_TEMP.TXT", ""}}));
  EXPECT_EQ(KeyList.DistinctKeys(), 0u);
  EXPECT_TRUE(KeyList.begin() == KeyList.end());
}

TEST_F(WriteResultsTest, NoKeysGiveAnEmptyResultFile) {
  KeyStore KeyList;
  WriteFile("kekka.csv", "stale");
  WriteResults(KeyList, "kekka.csv");
  EXPECT_EQ(DirectoryEntries("."),
            (std::map<std::string, std::string>{{"kekka.csv", ""},
                                                {"ZUD_TEMP.TXT", ""}}));
}

TEST_F(WriteResultsTest, AResultFileNamedLikeTheWorkFileEndsUpEmpty) {
  KeyStore KeyList;
  CountTexts(KeyList, {"a", "a", "a"});
  WriteResults(KeyList, "ZUD_TEMP.TXT");
  EXPECT_EQ(DirectoryEntries("."),
            (std::map<std::string, std::string>{{"ZUD_TEMP.TXT", ""}}));
}

TEST_F(WriteResultsTest, AResultFileThatCannotBeCreatedLeavesTheWorkFile) {
  WriteFile("ZUD_TEMP.TXT", "kept");
  KeyStore KeyList;
  CountTexts(KeyList, {"a"});
  EXPECT_THROW(WriteResults(KeyList, "missing/kekka.csv"), EFCreateError);
  EXPECT_EQ(ReadFile("ZUD_TEMP.TXT"), "kept");
}

// Counts are written in full, past 32 bits too, with the text as it is.
struct LineCase {
  std::string_view text;
  int64_t count;
  std::string_view line;
};

TEST(AppendResultLineTest, WritesTheKeyACommaTheCountAndCrLf) {
  const LineCase kCases[] = {
      {"a", 1, "\"a\",1\r\n"},
      {"b, c", 10, "\"b, c\",10\r\n"},
      {" x ", 2147483647, "\" x \",2147483647\r\n"},
      {"\xE9\x83\xA8", 2147483648LL, "\"\xE9\x83\xA8\",2147483648\r\n"},
      {"y", std::numeric_limits<int64_t>::max(),
       "\"y\",9223372036854775807\r\n"},
  };
  for (const LineCase& c : kCases) {
    testing::FakeSink file;
    TOutputBuffer out(file, 64);
    AppendResultLine(c.text, c.count, out);
    out.Flush();
    EXPECT_EQ(file.bytes(), c.line) << c.text;
  }
}

// A result file that takes only so many bytes, as one on a full disk or at the
// system's file size limit does, holds the table's first bytes, and the
// failure ends the writing: wherever it falls, in a line, at the end of a
// write or in a key too large to be copied. The same runs end to end, where
// the system allows a limit.
TEST(WriteResultTableTest, AFileThatTakesOnlySoManyBytesHoldsTheTablesStart) {
  KeyStore KeyList;
  std::string table;
  const int kCounts[] = {7, 1, 2, 3};
  const std::string kTexts[] = {"a", "b, c", std::string(3 << 20, 'h'), "d"};
  for (size_t i = 0; i < std::size(kTexts); ++i) {
    for (int n = 0; n < kCounts[i]; ++n) CountTexts(KeyList, {kTexts[i]});
    table += "\"" + kTexts[i] + "\"," + std::to_string(kCounts[i]) + "\r\n";
  }
  {
    testing::FakeSink file;
    TOutputBuffer out(file, kResultChunkBytes);
    WriteResultTable(KeyList, out);
    ASSERT_EQ(file.bytes(), table);
  }
  const size_t huge = kTexts[0].size() + kTexts[1].size() + 12;
  for (size_t room : {size_t{0}, size_t{1}, size_t{5}, huge, huge + 1,
                      huge + (1 << 20), table.size() - 3, table.size() - 1}) {
    testing::FakeSink file(room);
    TOutputBuffer out(file, kResultChunkBytes);
    EXPECT_THROW(WriteResultTable(KeyList, out), EWriteError) << room;
    EXPECT_EQ(file.bytes(), table.substr(0, room)) << room;
  }
}

}  // namespace
}  // namespace tally
