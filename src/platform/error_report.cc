// The run-wide error report: the one place that catches the tool's errors,
// and the text it prints for them; see error_report.h. The report is made of
// parts that are written one after another, so that writing it needs no
// memory from the heap.
#include "platform/error_report.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <stdexcept>
#include <utility>

#include "platform/console.h"
#include "platform/exceptions.h"
#include "platform/fixed_text.h"
#include "platform/process.h"

namespace tally {

namespace {

// Enough for the exception and the error's own text, and for those of a
// failing write to standard output on the way to the report, with room to
// spare (a text is some 200 bytes).
constexpr size_t kReserveBytes = 64 << 10;

void* g_reserve = nullptr;

// An error that is none of the tool's: an exception of the standard library,
// say, that no code of the tool expected.
class UnexpectedError : public Exception {
 public:
  explicit UnexpectedError(std::string message)
      : Exception(std::move(message)) {}
  const char* ClassName() const override { return "Exception"; }
};

// The eight hex digits of a code location.
using Hex = std::array<char, 9>;

// The report in its parts: joined, they are its text.
std::array<std::string_view, 9> ReportParts(std::string_view class_name,
                                            std::string_view module_name,
                                            uint32_t offset,
                                            std::string_view message,
                                            Hex& hex) {
  static const StaticFixedText kRaisedIn("がモジュール ");
  static const StaticFixedText kAt(" の ");
  static const StaticFixedText kArose(" で発生しました。\n");
  std::snprintf(hex.data(), hex.size(), "%08X", static_cast<unsigned>(offset));
  const bool full_stop = !message.empty() && message.back() != '.';
  return {class_name,
          kRaisedIn.view(),
          module_name,
          kAt.view(),
          std::string_view(hex.data(), 8),
          kArose.view(),
          message,
          full_stop ? "." : "",
          "\r\n"};
}

void Report(const Exception& error) {
  Hex hex;
  const auto parts =
      ReportParts(error.ClassName(), ModuleName(), CodeOffset(error.Address()),
                  error.Message(), hex);
  WriteLastWords(parts);
}

// The report of a run that cannot even hold its reserve: EOutOfMemory,
// located at `where`, the code that failed to hold it.
int ReportNoReserve(const void* where) {
  EOutOfMemory error;
  error.SetAddress(where);
  Report(error);
  return 1;
}

}  // namespace

std::string FormatErrorReport(std::string_view class_name,
                              std::string_view module_name, uint32_t offset,
                              std::string_view message) {
  Hex hex;
  std::string report;
  for (std::string_view part :
       ReportParts(class_name, module_name, offset, message, hex)) {
    report.append(part);
  }
  return report;
}

void ReleaseReserve() {
  std::free(g_reserve);
  g_reserve = nullptr;
}

int RunWithErrorReport(void (*body)()) {
  g_reserve = std::malloc(kReserveBytes);
  if (g_reserve == nullptr) {
    return ReportNoReserve(reinterpret_cast<const void*>(&RunWithErrorReport));
  }
  try {
    body();
    FlushConsole();
    ReleaseReserve();
    return 0;
  } catch (const Exception& error) {
    Report(error);
  } catch (const std::bad_alloc&) {
    // Raised by an allocation that bypassed the tool's own functions.
    Report(EOutOfMemory());
  } catch (const std::length_error&) {
    // A container asked to grow past the largest size it can address (in
    // 32-bit code a large one can): memory has run out all the same.
    Report(EOutOfMemory());
  } catch (const std::exception& error) {
    Report(UnexpectedError(error.what()));
  } catch (...) {
    Report(UnexpectedError(""));
  }
  ReleaseReserve();
  return 1;
}

}  // namespace tally
