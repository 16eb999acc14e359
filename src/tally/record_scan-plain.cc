// The record scanner that needs no vector instructions: a window's byte
// tests are a loop over its bytes. Every processor runs it, and the tests
// hold the other scanners to it.
#include "tally/record_scan_stages.h"

namespace tally {

namespace {

struct PlainBytes {
  static Bits LineEnds(const char* p) {
    Bits bits = 0;
    for (unsigned i = 0; i < kWindow; ++i) {
      if (p[i] == '\r' || p[i] == '\n') bits |= kOne << i;
    }
    return bits;
  }

  static TextBits Text(const char* p) {
    TextBits t = {0, 0};
    for (unsigned i = 0; i < kWindow; ++i) {
      const Bits bit = kOne << i;
      if (p[i] == '"') t.quotes |= bit;
      if (p[i] == '\r' || p[i] == '\n') t.line_ends |= bit;
    }
    return t;
  }
};

}  // namespace

extern const RecordScanner kPlainScanner = {"plain", FindTexts<PlainBytes>};

}  // namespace tally
