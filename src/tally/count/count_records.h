// The count of a data file's records: its lines read a run at a time, each
// run scanned for the texts of its records, and each text counted into the
// key store.
#ifndef TALLY_TALLY_COUNT_COUNT_RECORDS_H_
#define TALLY_TALLY_COUNT_COUNT_RECORDS_H_

#include <cstddef>

#include "platform/byte_stream.h"
#include "tally/count/key_store.h"
#include "tally/count/line_reader.h"

namespace tally {

// Reads the lines of `stream` and counts its records into `KeyList`, which
// starts empty: each record's key (its text between two double quotes) is
// appended with the count 1 and echoed as a console line the first time it
// is met; later records with that key add 1 to its count. The stream is read
// `block_size` bytes at a time. Raises what the line reader raises,
// EOutOfMemory when the store cannot grow, and EInOutError when a console
// line cannot be written.
void CountRecords(TByteSource& stream, KeyStore& KeyList,
                  size_t block_size = LineReader::kDefaultBlockSize);

}  // namespace tally

#endif  // TALLY_TALLY_COUNT_COUNT_RECORDS_H_
