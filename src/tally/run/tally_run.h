// The tally run: the program's whole main flow, from naming the result file
// to writing it.
#ifndef TALLY_TALLY_RUN_TALLY_RUN_H_
#define TALLY_TALLY_RUN_TALLY_RUN_H_

#include <string_view>

#include "platform/byte_stream.h"
#include "tally/count/key_store.h"
#include "tally/count/line_reader.h"

namespace tally {

// The data file, read from the current directory.
inline constexpr std::string_view kDataFileName = "temp.txt";

// Reads the lines of `stream` and counts its records into `KeyList`, which
// starts empty: each record's key (its text between two double quotes) is
// appended with the count 1 and echoed as a console line the first time it
// is met; later records with that key add 1 to its count. The stream is read
// `block_size` bytes at a time. Raises what the line reader raises,
// EOutOfMemory when the store cannot grow, and EInOutError when a console
// line cannot be written.
void CountRecords(TByteSource& stream, KeyStore& KeyList,
                  size_t block_size = LineReader::kDefaultBlockSize);

// The program's entry. Names the result file from the command line; when the
// data file is missing, says so and returns 0; otherwise counts its records,
// writes the result files and returns 0. Any failure ends in the run-wide
// error report and returns 1.
int RunTally();

}  // namespace tally

#endif  // TALLY_TALLY_RUN_TALLY_RUN_H_
