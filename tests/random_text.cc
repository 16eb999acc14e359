#include "random_text.h"

#include <string_view>

namespace tally::testing {

namespace {

int Pick(std::mt19937& rng, int n) {
  return std::uniform_int_distribution<int>(0, n - 1)(rng);
}

template <size_t N>
std::string_view PickFrom(std::mt19937& rng,
                          const std::string_view (&items)[N]) {
  return items[Pick(rng, static_cast<int>(N))];
}

}  // namespace

std::string RandomLine(std::mt19937& rng, bool allow_nul) {
  static const std::string_view kTags[] = {
      "ch", "cv", "BL", "CH", "Ch", "bl", "Bl", "cvx", "c", "", "xx", "ch\t"};
  // Few distinct texts, so that keys repeat and counts grow.
  // clang-format off
  static const std::string_view kParts[] = {
      " ", "  ", "\t", "\"", "\"\"", "\"\"\"", ",", "a", "Room 1", "b,c",
      "\xE9\x83\xA8\xE5\xB1\x8B", "\xFF", "\x80", "10", "ch", "BL", "x y"};
  // clang-format on
  std::string line(Pick(rng, 3) == 0 ? Pick(rng, 3) : 0, ' ');
  line += PickFrom(rng, kTags);
  int parts = Pick(rng, 8);
  for (int i = 0; i < parts; ++i) line += PickFrom(rng, kParts);
  if (allow_nul && Pick(rng, 50) == 0) {
    line.insert(line.begin() + Pick(rng, static_cast<int>(line.size()) + 1),
                '\0');
  }
  return line;
}

std::string RandomDataFile(std::mt19937& rng, int line_count) {
  static const std::string_view kEnds[] = {"\r\n", "\n", "\r", "\n\r"};
  std::string text;
  for (int i = 0; i < line_count; ++i) {
    text += RandomLine(rng, /*allow_nul=*/true);
    // The last line sometimes has no end.
    if (i + 1 < line_count || Pick(rng, 2) == 0) text += PickFrom(rng, kEnds);
  }
  return text;
}

namespace {

// A line of `length` bytes or a little more that starts as a RandomLine
// does; the rest is runs of plain bytes, blanks and now and then double
// quotes, one in `quote_odds` parts.
std::string LongLine(std::mt19937& rng, size_t length, int quote_odds) {
  static const std::string_view kQuotes[] = {"\"", "\"\"", "\"\"\"", "\" \""};
  static const std::string_view kParts[] = {
      "x", "yz", " ", "  ", "ch ", ",", "\xE9\x83\xA8", "\xFF", "\t"};
  std::string line = RandomLine(rng);
  line.reserve(length + 8);
  while (line.size() < length) {
    if (Pick(rng, quote_odds) == 0) {
      line += PickFrom(rng, kQuotes);
    } else {
      line.append(static_cast<size_t>(1 + Pick(rng, 40)),
                  PickFrom(rng, kParts)[0]);
      line += PickFrom(rng, kParts);
    }
  }
  return line;
}

}  // namespace

std::string RandomLargeDataFile(std::mt19937& rng, size_t size,
                                int distinct_texts) {
  static const std::string_view kEnds[] = {"\r\n", "\n", "\r", "\n\r"};
  static const std::string_view kTags[] = {"ch", "cv", "BL"};
  // Lines past a read block cost much; three or so per file are enough.
  constexpr size_t kReadBlock = 256 << 10;
  size_t next_huge_line = size / 4;
  std::string text;
  text.reserve(size + 4 * kReadBlock);
  while (text.size() < size) {
    int kind = Pick(rng, 100);
    if (text.size() >= next_huge_line) {
      next_huge_line += size / 4;
      text += LongLine(rng, kReadBlock + Pick(rng, kReadBlock), 5000);
    } else if (kind < 75) {
      text += PickFrom(rng, kTags);
      text += Pick(rng, 2) == 0 ? " " : " 12 ";
      text += "\"text " + std::to_string(Pick(rng, distinct_texts)) + "\"";
    } else if (kind < 95) {
      text += RandomLine(rng);
    } else {
      text += LongLine(rng, 65 + Pick(rng, 300), 8);
    }
    text += PickFrom(rng, kEnds);
  }
  return text;
}

}  // namespace tally::testing
