#include "platform/error_report.h"

#include <gtest/gtest.h>

#include "platform/exceptions.h"

namespace tally {
namespace {

struct ReportCase {
  const char* message;
  const char* last_line;
};

TEST(FormatErrorReportTest, AddsAFullStopOnlyWhereMissing) {
  const ReportCase kCases[] = {
      {"ファイル kekka.csv を作成できません", "ファイル kekka.csv を作成できません.\r\n"},
      {"ends with a stop.", "ends with a stop.\r\n"},
      {"", "\r\n"},
  };
  for (const ReportCase& c : kCases) {
    EXPECT_EQ(FormatErrorReport("EFCreateError", "tally", 0x1A2B, c.message),
              std::string("EFCreateErrorがモジュール tally の 00001A2B "
                          "で発生しました。\n") + c.last_line)
        << c.message;
  }
}

struct MessageCase {
  const Exception& error;
  const char* class_name;
  const char* message;
};

TEST(ExceptionTest, ClassNamesAndMessages) {
  const MessageCase kCases[] = {
      {EFOpenError("temp.txt"), "EFOpenError", "ファイル temp.txt は開けません"},
      {EFCreateError("x.csv"), "EFCreateError", "ファイル x.csv を作成できません"},
      {EWriteError(), "EWriteError", "ストリームへの書き込みエラー"},
      {EReadError(), "EReadError", "ストリームの読み込みエラー"},
      {EOutOfMemory(), "EOutOfMemory", "メモリが足りません"},
      {EInOutError(2), "EInOutError", "ファイルが見つかりません"},
      {EInOutError(3), "EInOutError", "不正なファイル名です"},
      {EInOutError(4), "EInOutError", "オープンしたファイルが多すぎます"},
      {EInOutError(5), "EInOutError", "ファイルへのアクセスが拒否されました"},
      {EInOutError(100), "EInOutError", "ファイルの末尾以降を読み込みました"},
      {EInOutError(101), "EInOutError", "ディスクがいっぱいです"},
      {EInOutError(106), "EInOutError", "入力値が数値ではありません"},
      {EInOutError(32), "EInOutError", "I/O エラー (32)"},
  };
  for (const MessageCase& c : kCases) {
    EXPECT_STREQ(c.error.ClassName(), c.class_name);
    EXPECT_EQ(c.error.Message(), c.message) << c.class_name;
  }
}

}  // namespace
}  // namespace tally
