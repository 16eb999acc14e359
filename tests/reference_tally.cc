/*
 * Works out the expected result for a data file in passes: bytes are cut into lines, each line is
 * tested for a record, and the texts found are counted by key in first-seen order.
 */
#include "reference_tally.h"

#include <map>

#include "platform/string_list.h"
#include "text/split_fields.h"

namespace tally::testing {

std::vector<std::string> ReferenceLines(std::string_view text) {
  // Without a NUL, find gives npos and substr keeps the whole text.
  text = text.substr(0, text.find('\0'));
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      // CR LF is one line end, so its LF is skipped here; LF CR still makes two.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line.push_back(c);
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::optional<std::string> ReferenceRecordText(std::string_view line) {
  TStringList QuoteFields;
  TStringList SpaceFields;
  SplitFields(line, '"', QuoteFields);
  SplitFields(line, ' ', SpaceFields);
  // Tested first, so that an empty line returns before Get(0) is asked for a tag.
  if (QuoteFields.Count() < 2) return std::nullopt;
  std::string_view tag = SpaceFields.Get(0);
  // The tags spelled out again, apart from the tool's own list, on purpose:
  // a change to that list shows here as a difference from the reference.
  if (tag != "ch" && tag != "cv" && tag != "BL") return std::nullopt;
  return std::string(QuoteFields.Get(1));
}

std::vector<std::string> ReferenceRecordTexts(std::string_view text) {
  std::vector<std::string> texts;
  for (const std::string& line : ReferenceLines(text)) {
    if (std::optional<std::string> record = ReferenceRecordText(line)) {
      texts.push_back(*record);
    }
  }
  return texts;
}

ReferenceResult ReferenceTally(std::string_view data_file) {
  ReferenceResult result;
  std::map<std::string, size_t> position;
  for (const std::string& text : ReferenceRecordTexts(data_file)) {
    std::string key = "\"" + text + "\"";
    // The size is read before the key is pushed, so it is the key's index in both vectors: a, b, a
    // gives counts 2 and 1.
    auto [it, is_new] = position.emplace(key, result.keys.size());
    if (!is_new) {
      ++result.counts[it->second];
      continue;
    }
    result.keys.push_back(key);
    result.counts.push_back(1);
    result.console += key + "\r\n";
  }
  // Runs after the loop, when the counts are final.
  for (size_t j = 0; j < result.keys.size(); ++j) {
    result.table +=
        result.keys[j] + "," + std::to_string(result.counts[j]) + "\r\n";
  }
  return result;
}

}  // namespace tally::testing
