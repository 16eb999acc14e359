// Synthetic data files for the benchmark. A record workload is CR LF lines of
// which about half are counted records (ch, cv and BL with a quoted text, some
// with numbers before and after it) and the rest other tags, some with quoted
// texts of their own and some that only look like records (CH, chx). Texts mix
// ASCII, with blanks and commas, and Japanese in UTF-8. Everything follows
// from the seed, so that a run can be repeated byte for byte.
#ifndef TALLY_BENCH_WORKLOAD_H_
#define TALLY_BENCH_WORKLOAD_H_

#include <cstdint>
#include <string>

namespace tally::bench {

// A small fast generator of 64-bit numbers (splitmix64).
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  // A number from 0 to `bound` minus 1; `bound` must not be 0.
  uint64_t Below(uint64_t bound) { return Next() % bound; }

 private:
  uint64_t state_;
};

// The record text of key number `key`: distinct keys give distinct texts,
// none of which holds a double quote, a line end or a NUL.
std::string KeyText(uint64_t key);

// The 3-byte record text of key number `key`, which must be below
// kShortKeys: distinct keys give distinct texts, of bytes other than a
// double quote, a line end or a NUL.
inline constexpr uint64_t kShortKeys = 252 * 252 * 252;
std::string ShortKeyText(uint64_t key);

// Makes the lines of a record workload of about `size` bytes in which exactly
// `key_count` distinct texts are counted (fewer only when the size leaves
// room for fewer records). New keys appear evenly spread over the first 70%
// of the records; every other record picks one of the keys met so far at
// random.
class RecordWorkload {
 public:
  RecordWorkload(uint64_t size, uint64_t key_count, uint64_t seed);

  // Appends the next line and its CR LF to `out`.
  void AppendLine(std::string& out);

 private:
  uint64_t NextKey();
  void AppendRecord(std::string& out);
  void AppendOther(std::string& out);
  void AppendNumber(std::string& out);

  Random random_;
  uint64_t key_count_;
  uint64_t keys_met_ = 0;
  uint64_t records_ = 0;
  uint64_t new_key_spacing_;  // records from one new key to the next
};

}  // namespace tally::bench

#endif  // TALLY_BENCH_WORKLOAD_H_
