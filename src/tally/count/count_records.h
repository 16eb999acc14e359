// The count of a data file's records: its lines read a run at a time, each
// run scanned for the texts of its records, and each text counted into the
// key store.
#ifndef TALLY_TALLY_COUNT_COUNT_RECORDS_H_
#define TALLY_TALLY_COUNT_COUNT_RECORDS_H_

#include <cstddef>

#include "platform/byte_stream.h"
#include "tally/count/key_store.h"
#include "tally/count/line_reader.h"
#include "tally/count/record_scan.h"

namespace tally {

// Reads the lines of `stream` and counts its records into `KeyList`, which
// starts empty: each record's key (its text between two double quotes) is
// appended with the count 1 and echoed as a console line the first time it
// is met; later records with that key add 1 to its count. The stream is read
// `block_size` bytes at a time, and its lines scanned by `scanner`, which
// this processor must run. Memory holds a block of the stream and, of a
// line longer than that, its text. Raises what the line reader raises,
// EOutOfMemory when the store or a long line's text cannot grow, and
// EInOutError when a console line cannot be written.
void CountRecords(TByteSource& stream, KeyStore& KeyList,
                  size_t block_size = LineReader::kDefaultBlockSize,
                  const RecordScanner& scanner = ChosenScanner());

}  // namespace tally

#endif  // TALLY_TALLY_COUNT_COUNT_RECORDS_H_
