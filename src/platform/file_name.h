// The parts of a file name, found by scanning its bytes for separators in a
// character set that may have two-byte characters, and its lower-case form.
// The second byte of such a character can equal an ASCII separator or letter
// (in Shift_JIS, 0x5C is the backslash and the trail byte of many kanji), so
// the scan steps over whole characters.
// Each takes the character set's rules as arguments: file_system.h gives
// the same operations, under the same names, with the system's rules. Kept
// free of system calls so that the double-byte rules can be tested anywhere.
#ifndef TALLY_PLATFORM_FILE_NAME_H_
#define TALLY_PLATFORM_FILE_NAME_H_

#include <string>
#include <string_view>

namespace tally {

// Whether `byte` is the first byte of a two-byte character.
using LeadBytePredicate = bool (*)(unsigned char byte);

// For character sets, such as UTF-8, in which no byte of a multi-byte
// character is an ASCII byte: always false.
bool NoLeadByte(unsigned char byte);

// The extension of `name`: from its last full stop to the end, when none of
// the bytes in `separators` follows that full stop; otherwise empty. A byte
// after a lead byte is never taken for a full stop or a separator; a lead
// byte that ends `name` stands alone.
std::string_view ExtensionOf(std::string_view name, std::string_view separators,
                             LeadBytePredicate is_lead_byte);

// `name` after its last separator (one of the bytes in `separators`), or all
// of `name` when it has none; two-byte characters as in ExtensionOf.
std::string_view WithoutDirectory(std::string_view name,
                                  std::string_view separators,
                                  LeadBytePredicate is_lead_byte);

// `name` with each single-byte character from A to Z lowered (0x41 to 0x5A
// raised by 0x20) and every other byte unchanged. The byte after a lead byte
// is the second half of its character, never a letter of its own: in
// Shift_JIS, テ is 0x83 0x65 and ベ is 0x83 0x45.
std::string LowerCaseFileName(std::string_view name,
                              LeadBytePredicate is_lead_byte);

}  // namespace tally

#endif  // TALLY_PLATFORM_FILE_NAME_H_
