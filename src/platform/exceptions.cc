// Messages of the error classes. The texts are the tool's fixed Japanese
// messages, kept here in UTF-8.
#include "platform/exceptions.h"

#include <string>

namespace tally {

namespace {

// The texts of the console error codes that have one of their own.
std::string InOutErrorMessage(int code) {
  switch (code) {
    case 2: return "ファイルが見つかりません";
    case 3: return "不正なファイル名です";
    case 4: return "オープンしたファイルが多すぎます";
    case 5: return "ファイルへのアクセスが拒否されました";
    case 100: return "ファイルの末尾以降を読み込みました";
    case 101: return "ディスクがいっぱいです";
    case 106: return "入力値が数値ではありません";
    default: return "I/O エラー (" + std::to_string(code) + ")";
  }
}

}  // namespace

EFOpenError::EFOpenError(std::string_view file_name)
    : Exception("ファイル " + std::string(file_name) + " は開けません") {}

EFCreateError::EFCreateError(std::string_view file_name)
    : Exception("ファイル " + std::string(file_name) + " を作成できません") {}

EWriteError::EWriteError() : Exception("ストリームへの書き込みエラー") {}

EReadError::EReadError() : Exception("ストリームの読み込みエラー") {}

EInOutError::EInOutError(int code)
    : Exception(InOutErrorMessage(code)), code_(code) {}

std::string_view EOutOfMemory::Message() const { return "メモリが足りません"; }

EStringListError::EStringListError(size_t index)
    : Exception("リストのインデックスが範囲を超えています (" +
                std::to_string(index) + ")") {}

}  // namespace tally
