// The double-byte rules of the file name scan, with Shift_JIS lead bytes.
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

TEST(FileExtensionTest, ShiftJisTrailBytesAreNeverSeparators) {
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
    EXPECT_EQ(FileExtension(c.name, "\\:", ShiftJisLeadByte), c.extension)
        << c.name;
  }
}

TEST(FileExtensionTest, WithoutLeadBytesEveryByteCounts) {
  const ExtensionCase kCases[] = {
      {"a.b\x95\x5C", ""},
      {"\x81.", "."},
      {"dir.d/res", ""},
      {"dir/res.txt", ".txt"},
  };
  for (const ExtensionCase& c : kCases) {
    EXPECT_EQ(FileExtension(c.name, "/\\:", NoLeadByte), c.extension) << c.name;
  }
}

TEST(FileNamePartTest, DropsTheDirectoryUpToTheLastWholeSeparator) {
  const ExtensionCase kCases[] = {
      {"C:\\tools\\tally.exe", "tally.exe"},
      {"C:tally.exe", "tally.exe"},
      {"tally.exe", "tally.exe"},
      {"C:\\\x95\x5C\\\x95\x5C.exe", "\x95\x5C.exe"},
      {"C:\\dir\\", ""},
  };
  for (const ExtensionCase& c : kCases) {
    EXPECT_EQ(FileNamePart(c.name, "\\:", ShiftJisLeadByte), c.extension)
        << c.name;
  }
}

// A name handed over as a piece of a longer text ends where the piece ends:
// the bytes after it are neither full stops nor separators.
TEST(FileNameTest, LooksNoFurtherThanTheEndOfTheName) {
  const std::string_view kText = "dir/res.b.c/x";
  EXPECT_EQ(FileExtension(kText.substr(0, 9), "/", NoLeadByte), ".b");
  EXPECT_EQ(FileNamePart(kText.substr(0, 11), "/", NoLeadByte), "res.b.c");
}

}  // namespace
}  // namespace tally
