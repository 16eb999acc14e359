#include "workload.h"

#include <charconv>
#include <string_view>

namespace tally::bench {

namespace {

// Bytes of an average line, for spreading the new keys over the file.
constexpr uint64_t kAverageLineBytes = 30;
// New keys are all met within this fraction of the records, so that the file
// surely holds every one of them.
constexpr uint64_t kNewKeyPercent = 70;

void AppendDecimal(uint64_t value, std::string& out) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof(digits), value).ptr);
}

}  // namespace

uint64_t Random::Next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

std::string KeyText(uint64_t key) {
  // Each form starts differently and holds the key's number, so no two keys
  // share a text.
  std::string text;
  Random shape(key);
  switch (key % 5) {
    case 0: text = "Room "; break;
    case 1: text = "Hall, east wing "; break;
    case 2: text = "会議室 第"; break;
    case 3: text = "北 "; break;
    default: text = "Building B, floor "; break;
  }
  AppendDecimal(key, text);
  switch (shape.Below(4)) {
    case 0: break;
    case 1: text += ", 東京"; break;
    case 2: text += " 号室"; break;
    default: text += ", side door"; break;
  }
  return text;
}

std::string ShortKeyText(uint64_t key) {
  std::string text;
  for (int digit = 0; digit < 3; ++digit, key /= 252) {
    // The 252 bytes from 1 to 255 other than LF, CR and the double quote.
    unsigned byte = static_cast<unsigned>(key % 252) + 1;
    if (byte >= '\n') ++byte;
    if (byte >= '\r') ++byte;
    if (byte >= '"') ++byte;
    text += static_cast<char>(byte);
  }
  return text;
}

RecordWorkload::RecordWorkload(uint64_t size, uint64_t key_count, uint64_t seed)
    : random_(seed), key_count_(key_count) {
  // Half the lines are records.
  uint64_t records = size / kAverageLineBytes / 2;
  uint64_t spread = records * kNewKeyPercent / 100;
  new_key_spacing_ = key_count == 0 ? 0 : spread / key_count;
}

void RecordWorkload::AppendLine(std::string& out) {
  if (random_.Below(2) == 0) {
    AppendRecord(out);
  } else {
    AppendOther(out);
  }
  out += "\r\n";
}

uint64_t RecordWorkload::NextKey() {
  uint64_t record = records_++;
  if (keys_met_ < key_count_ && record >= keys_met_ * new_key_spacing_) {
    return keys_met_++;
  }
  return random_.Below(keys_met_);
}

void RecordWorkload::AppendNumber(std::string& out) {
  AppendDecimal(random_.Below(100000), out);
}

void RecordWorkload::AppendRecord(std::string& out) {
  // The tags spelled out again, apart from the tool's list (kCountedTags in
  // tally/count/record.h), as the awk tally of bench/run.sh spells them: a
  // change to that list then shows as a difference in the checks of the
  // results.
  static constexpr std::string_view kTags[] = {"ch", "cv", "BL"};
  uint64_t form = random_.Below(8);
  if (form == 0) out += "  ";
  out += kTags[random_.Below(3)];
  out += ' ';
  if (form >= 4) {
    AppendNumber(out);
    out += ' ';
  }
  out += '"';
  out += KeyText(NextKey());
  out += '"';
  if (form >= 6) {
    out += ' ';
    AppendNumber(out);
  }
}

void RecordWorkload::AppendOther(std::string& out) {
  switch (random_.Below(6)) {
    case 0:
      out += "xx ";
      AppendNumber(out);
      out += ' ';
      AppendNumber(out);
      break;
    case 1:
      out += "tm 12:34:56 \"note, ";
      AppendNumber(out);
      out += '"';
      break;
    case 2:
      // Looks like a record but its tag is upper case.
      out += "CH \"";
      out += KeyText(random_.Below(key_count_ + 1));
      out += '"';
      break;
    case 3:
      out += "chx 1 \"長い名前の項目 ";
      AppendNumber(out);
      out += '"';
      break;
    case 4:
      out += "id ";
      AppendNumber(out);
      out += " 東京都 千代田区";
      break;
    default: out += "# comment, no text"; break;
  }
}

}  // namespace tally::bench
