// The run's last stage: the result file, one line per key with its count, and
// the emptied ZUD_TEMP.TXT.
#ifndef TALLY_TALLY_RUN_RESULT_FILES_H_
#define TALLY_TALLY_RUN_RESULT_FILES_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/byte_stream.h"
#include "platform/output_buffer.h"
#include "tally/count/key_store.h"

namespace tally {

// The file that every run which found the data file leaves empty.
inline constexpr std::string_view kWorkFileName = "ZUD_TEMP.TXT";

// The result file is written in chunks of this size.
inline constexpr size_t kResultChunkBytes = 1 << 20;

// Writes the file `OutputName` (created, or truncated) with one line per key
// of `KeyList`, in first-seen order: the key (its text between double
// quotes), a comma, its count in decimal and CR LF; no keys give an empty
// file. Then clears `KeyList`, and creates or truncates ZUD_TEMP.TXT to zero
// bytes. The result file is complete and closed before ZUD_TEMP.TXT is
// touched.
//
// Raises EFCreateError naming the file that cannot be created (ZUD_TEMP.TXT
// is then untouched when it is the result file that failed), and EWriteError
// when the result file cannot be written in full.
void WriteResults(KeyStore& KeyList, const std::string& OutputName);

// The result file's text, written through `out` to its sink: the lines
// WriteResults writes, without the file's opening and closing around them,
// in one walk over the store, all of them sent on when it returns. Raises
// what the sink raises. WriteResults writes through it; a test gives it a
// sink of its own, to see what reaches a file that fails part way.
void WriteResultTable(const KeyStore& KeyList, TOutputBuffer& out);

// Appends to `out` the result file's line of a key whose text is `text`
// and whose count is `count`. Raises what `out` raises.
void AppendResultLine(std::string_view text, int64_t count, TOutputBuffer& out);

}  // namespace tally

#endif  // TALLY_TALLY_RUN_RESULT_FILES_H_
