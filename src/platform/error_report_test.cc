#include "platform/error_report.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

#include "captured_stdout.h"
#include "code_location.h"
#include "platform/console.h"
#include "platform/exceptions.h"

namespace tally {
namespace {

struct ReportCase {
  const char* message;
  const char* last_line;
};

TEST(FormatErrorReportTest, AddsAFullStopOnlyWhereMissing) {
  const ReportCase kCases[] = {
      {"ファイル kekka.csv を作成できません",
       "ファイル kekka.csv を作成できません.\r\n"},
      {"ends with a stop.", "ends with a stop.\r\n"},
      {"", "\r\n"},
  };
  for (const ReportCase& c : kCases) {
    EXPECT_EQ(FormatErrorReport("EFCreateError", "tally", 0x1A2B, c.message),
              std::string("EFCreateErrorがモジュール tally の 00001A2B "
                          "で発生しました。\n") +
                  c.last_line)
        << c.message;
  }
}

// The report as this test program, tally_tests, prints it.
std::string Report(const std::string& class_name, const std::string& message,
                   const std::string& location = "XXXXXXXX") {
  return class_name + "がモジュール tally_tests の " + location +
         " で発生しました。\n" + message + ".\r\n";
}

// Keeps an allocation that must fail from being left out as unused.
void* volatile g_block;

struct RunCase {
  const char* name;
  void (*body)();
  int status;
  std::string out;  // code locations masked
};

// What a run that ends in each way prints, after the console lines written
// before the end.
TEST(RunWithErrorReportTest, WritesHeldLinesThenOneReport) {
  const RunCase kCases[] = {
      {"normal end", [] { WriteLine("\"a\""); }, 0, "\"a\"\r\n"},
      {"open error",
       [] {
         WriteLine("\"a\"");
         Raise(EFOpenError("temp.txt"));
       },
       1,
       "\"a\"\r\n" + Report("EFOpenError", "ファイル temp.txt は開けません")},
      {"create error", [] { Raise(EFCreateError("dir/x.csv")); }, 1,
       Report("EFCreateError", "ファイル dir/x.csv を作成できません")},
      {"write error", [] { Raise(EWriteError()); }, 1,
       Report("EWriteError", "ストリームへの書き込みエラー")},
      {"read error", [] { Raise(EReadError()); }, 1,
       Report("EReadError", "ストリームの読み込みエラー")},
      {"out of memory", [] { Raise(EOutOfMemory()); }, 1,
       Report("EOutOfMemory", "メモリが足りません")},
      // An allocation that fails names the code that asked for it.
      {"allocation fails",
       [] {
         WriteLine("\"a\"");
         g_block = ::operator new(std::numeric_limits<size_t>::max() / 4);
       },
       1, "\"a\"\r\n" + Report("EOutOfMemory", "メモリが足りません")},
      // One that bypassed the tool's allocation functions cannot say where.
      {"bad_alloc from elsewhere", [] { throw std::bad_alloc(); }, 1,
       Report("EOutOfMemory", "メモリが足りません", "00000000")},
      // A container grown past its largest size, as a large one can be in
      // 32-bit code, has run out of memory too.
      {"container past its largest size",
       [] {
         WriteLine("\"a\"");
         std::vector<uint32_t> slots;
         slots.reserve(slots.max_size() + 1);
       },
       1,
       "\"a\"\r\n" + Report("EOutOfMemory", "メモリが足りません", "00000000")},
      // An exception that no code of the tool expected is reported too.
      {"standard library exception",
       [] {
         WriteLine("\"a\"");
         throw std::runtime_error("unexpected");
       },
       1, "\"a\"\r\n" + Report("Exception", "unexpected", "00000000")},
      {"exception of no class", [] { throw 7; }, 1,
       "Exceptionがモジュール tally_tests の 00000000 で発生しました。\n\r\n"},
      {"console not found", [] { Raise(EInOutError(2)); }, 1,
       Report("EInOutError", "ファイルが見つかりません")},
      {"console name", [] { Raise(EInOutError(3)); }, 1,
       Report("EInOutError", "不正なファイル名です")},
      {"console files", [] { Raise(EInOutError(4)); }, 1,
       Report("EInOutError", "オープンしたファイルが多すぎます")},
      {"console access", [] { Raise(EInOutError(5)); }, 1,
       Report("EInOutError", "ファイルへのアクセスが拒否されました")},
      {"console end", [] { Raise(EInOutError(100)); }, 1,
       Report("EInOutError", "ファイルの末尾以降を読み込みました")},
      {"console disk full", [] { Raise(EInOutError(101)); }, 1,
       Report("EInOutError", "ディスクがいっぱいです")},
      {"console number", [] { Raise(EInOutError(106)); }, 1,
       Report("EInOutError", "入力値が数値ではありません")},
      {"console other code", [] { Raise(EInOutError(32)); }, 1,
       Report("EInOutError", "I/O エラー (32)")},
  };
  for (const RunCase& c : kCases) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's allocator reports a failed allocation itself.
    if (std::string(c.name) == "allocation fails") continue;
#endif
    testing::CapturedStdout captured;
    int status = RunWithErrorReport(c.body);
    std::string out = captured.Take();
    EXPECT_EQ(status, c.status) << c.name;
    EXPECT_EQ(testing::MaskCodeLocation(out, " の ", " で発生しました。"),
              c.out)
        << c.name;
  }
}

}  // namespace
}  // namespace tally
