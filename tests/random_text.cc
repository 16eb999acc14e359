#include "random_text.h"

#include <string_view>

namespace tally::testing {

namespace {

int Pick(std::mt19937& rng, int n) {
  return std::uniform_int_distribution<int>(0, n - 1)(rng);
}

template <size_t N>
std::string_view PickFrom(std::mt19937& rng, const std::string_view (&items)[N]) {
  return items[Pick(rng, static_cast<int>(N))];
}

}  // namespace

std::string RandomLine(std::mt19937& rng, bool allow_nul) {
  static const std::string_view kTags[] = {
      "ch", "cv", "BL", "CH", "Ch", "bl", "Bl", "cvx", "c", "", "xx", "ch\t"};
  // Few distinct texts, so that keys repeat and counts grow.
  static const std::string_view kPieces[] = {
      " ", "  ", "\t", "\"", "\"\"", "\"\"\"", ",", "a", "Room 1", "b,c",
      "\xE9\x83\xA8\xE5\xB1\x8B", "\xFF", "\x80", "10", "ch", "BL", "x y"};
  std::string line(Pick(rng, 3) == 0 ? Pick(rng, 3) : 0, ' ');
  line += PickFrom(rng, kTags);
  int pieces = Pick(rng, 8);
  for (int i = 0; i < pieces; ++i) line += PickFrom(rng, kPieces);
  if (allow_nul && Pick(rng, 50) == 0) {
    line.insert(line.begin() + Pick(rng, static_cast<int>(line.size()) + 1), '\0');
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

}  // namespace tally::testing
