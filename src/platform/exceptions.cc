// Messages of the error classes. The texts are the tool's fixed Japanese
// messages, kept here in UTF-8 and shown in the system's character set
// (FixedText); the file names they quote are bytes and pass unchanged.
#include "platform/exceptions.h"

#include <string>

#include "platform/error_report.h"
#include "platform/fixed_text.h"

namespace tally {

namespace {

// The texts of the console error codes that have one of their own.
std::string InOutErrorMessage(int code) {
  switch (code) {
    case 2: return FixedText("ファイルが見つかりません");
    case 3: return FixedText("不正なファイル名です");
    case 4: return FixedText("オープンしたファイルが多すぎます");
    case 5: return FixedText("ファイルへのアクセスが拒否されました");
    case 100: return FixedText("ファイルの末尾以降を読み込みました");
    case 101: return FixedText("ディスクがいっぱいです");
    case 106: return FixedText("入力値が数値ではありません");
    default: return FixedText("I/O エラー (") + std::to_string(code) + ")";
  }
}

// `before`, then the bytes of `file_name`, then `after`.
std::string AboutFile(std::string_view before, std::string_view file_name,
                      std::string_view after) {
  return FixedText(before) + std::string(file_name) + FixedText(after);
}

}  // namespace

EFOpenError::EFOpenError(std::string_view file_name)
    : Exception(AboutFile("ファイル ", file_name, " は開けません")) {}

EFCreateError::EFCreateError(std::string_view file_name)
    : Exception(AboutFile("ファイル ", file_name, " を作成できません")) {}

EWriteError::EWriteError()
    : Exception(FixedText("ストリームへの書き込みエラー")) {}

EReadError::EReadError() : Exception(FixedText("ストリームの読み込みエラー")) {}

EInOutError::EInOutError(int code) : Exception(InOutErrorMessage(code)) {}

EOutOfMemory::EOutOfMemory() { ReleaseReserve(); }

std::string_view EOutOfMemory::Message() const {
  // Made on first use, when the report is written, in place: raising the
  // error must not need memory, and neither must its report.
  static const StaticFixedText message("メモリが足りません");
  return message.view();
}

EStringListError::EStringListError(size_t index, size_t count)
    : Exception(FixedText("リストにインデックス ") + std::to_string(index) +
                FixedText(" の項目はありません (項目数 ") +
                std::to_string(count) + ")") {}

}  // namespace tally
