// The run-wide error report: the one place that catches the tool's errors,
// and the text it prints for them; see error_report.h.
#include "platform/error_report.h"

#include <cstdio>
#include <new>
#include <stdexcept>

#include "platform/console.h"
#include "platform/exceptions.h"
#include "platform/fixed_text.h"
#include "platform/process.h"

namespace tally {

namespace {

void Report(const Exception& error) {
  WriteLastWords(FormatErrorReport(error.ClassName(), ModuleName(),
                                   CodeOffset(error.Address()),
                                   error.Message()));
}

}  // namespace

std::string FormatErrorReport(std::string_view class_name,
                              std::string_view module_name, uint32_t offset,
                              std::string_view message) {
  char hex[9];
  std::snprintf(hex, sizeof(hex), "%08X", static_cast<unsigned>(offset));
  std::string report;
  report.append(class_name).append(FixedText("がモジュール "));
  report.append(module_name).append(FixedText(" の ")).append(hex);
  report.append(FixedText(" で発生しました。\n"));
  report.append(message);
  if (!message.empty() && message.back() != '.') report.push_back('.');
  report.append("\r\n");
  return report;
}

int RunWithErrorReport(void (*body)()) {
  try {
    body();
    FlushConsole();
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
  }
  return 1;
}

}  // namespace tally
