// The double-byte rules of the file name scan and of lower-casing, with
// Shift_JIS lead bytes.
#include "platform/file_name.h"

#include <gtest/gtest.h>

namespace tally {
namespace {

// The lead bytes of Shift_JIS (code page 932).
bool ShiftJisLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

struct ExtensionCase {
  const char* name;
  const char* extension;
};

TEST(ExtensionOfTest, ShiftJisTrailBytesAreNeverSeparators) {
  // 0x95 0x5C is 表 and 0x83 0x5C is ソ: their second byte is the backslash.
  const ExtensionCase kCases[] = {
      {"res.txt", ".txt"},
      {"res", ""},
      {"res.", "."},
      {"dir.old\\res", ""},
      {"c:res", ""},
      {"c:.csv", ".csv"},
      {"dir.d/res", ".d/res"},  // the slash is not a separator here
      {"\x95\x5C", ""},
      {"a.b\x95\x5C", ".b\x95\x5C"},
      {"a.\x83\x5C\x83\x5C", ".\x83\x5C\x83\x5C"},
      {"\x95\x5C.txt", ".txt"},
      {"dir.d\\\x95\x5C", ""},
      {"a.b\x81", ".b\x81"},  // a lead byte without its trail stands alone
      {"\x81.", ""},          // a trail byte is not a full stop either
  };
  for (const ExtensionCase& c : kCases) {
    EXPECT_EQ(ExtensionOf(c.name, "\\:", ShiftJisLeadByte), c.extension)
        << c.name;
  }
}

TEST(ExtensionOfTest, WithoutLeadBytesEveryByteCounts) {
  const ExtensionCase kCases[] = {
      {"a.b\x95\x5C", ""},
      {"\x81.", "."},
      {"dir.d/res", ""},
      {"dir/res.txt", ".txt"},
  };
  for (const ExtensionCase& c : kCases) {
    EXPECT_EQ(ExtensionOf(c.name, "/\\:", NoLeadByte), c.extension) << c.name;
  }
}

TEST(WithoutDirectoryTest, DropsTheDirectoryUpToTheLastWholeSeparator) {
  const ExtensionCase kCases[] = {
      {"C:\\tools\\tally.exe", "tally.exe"},
      {"C:tally.exe", "tally.exe"},
      {"tally.exe", "tally.exe"},
      {"C:\\\x95\x5C\\\x95\x5C.exe", "\x95\x5C.exe"},
      {"C:\\dir\\", ""},
  };
  for (const ExtensionCase& c : kCases) {
    EXPECT_EQ(WithoutDirectory(c.name, "\\:", ShiftJisLeadByte), c.extension)
        << c.name;
  }
}

struct LowerCaseCase {
  const char* name;
  const char* lower;
};

TEST(LowerCaseFileNameTest, ShiftJisTrailBytesAreNeverLetters) {
  const LowerCaseCase kCases[] = {
      {"RESULT.TXT", "result.txt"},
      {"AZ@[`az", "az@[`az"},  // only 0x41 to 0x5A change
      {"\x83\x65\x83\x58\x83\x67", "\x83\x65\x83\x58\x83\x67"},  // テスト
      {"\x8F\x57\x8C\x76", "\x8F\x57\x8C\x76"},                  // 集計
      {"\x83\x41\x83\x43\x83\x45.TXT",
       "\x83\x41\x83\x43\x83\x45.txt"},            // アイウ.TXT
      {"A\x8F\x57\x42", "a\x8F\x57\x62"},          // A集B (B is 0x42, b 0x62)
      {"\x95\x5C\x83\x5C.", "\x95\x5C\x83\x5C."},  // 表ソ.
      {"\xE0\x41\xFC\x5A", "\xE0\x41\xFC\x5A"},    // the last lead bytes
      // Single-byte katakana are no lead bytes (A is 0x41, a 0x61).
      {"\xA0\x41\xDFZ", "\xA0\x61\xDFz"},
      {"X\x81", "x\x81"},  // a lead byte that ends the name stands alone
  };
  for (const LowerCaseCase& c : kCases) {
    EXPECT_EQ(LowerCaseFileName(c.name, ShiftJisLeadByte), c.lower) << c.name;
  }
}

TEST(LowerCaseFileNameTest, WithoutLeadBytesEveryLetterIsLowered) {
  EXPECT_EQ(LowerCaseFileName("\x83\x41\x8F\x57Z", NoLeadByte),
            "\x83\x61\x8F\x77z");
  EXPECT_EQ(LowerCaseFileName("-c\xC3\x84X.TXT", NoLeadByte),
            "-c\xC3\x84x.txt");
}

// A name handed over as a view into a longer text ends where the view ends:
// the bytes after it are neither full stops nor separators.
TEST(FileNameTest, LooksNoFurtherThanTheEndOfTheName) {
  const std::string_view kText = "dir/res.b.c/x";
  EXPECT_EQ(ExtensionOf(kText.substr(0, 9), "/", NoLeadByte), ".b");
  EXPECT_EQ(WithoutDirectory(kText.substr(0, 11), "/", NoLeadByte), "res.b.c");
}

}  // namespace
}  // namespace tally
