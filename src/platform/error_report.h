// The run-wide error report. The tool raises its errors and catches none of
// them; RunWithErrorReport is the one place that does. It prints one report on
// standard output and turns the error into exit status 1.
#ifndef TALLY_PLATFORM_ERROR_REPORT_H_
#define TALLY_PLATFORM_ERROR_REPORT_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace tally {

// The report's text: the class name, "がモジュール ", the module name, " の ",
// the offset, " で発生しました。", a LF, the message, a full stop unless the
// message is empty or already ends with one, and CR LF. `offset` is written
// as eight upper-case hex digits. The fixed words are in the system's
// character set (FixedText); the names and the message are bytes, written as
// they are.
std::string FormatErrorReport(std::string_view class_name,
                              std::string_view module_name, uint32_t offset,
                              std::string_view message);

// Runs `body`. Returns 0 when it returns, after writing out held-back console
// text. When an error escapes `body`, writes out held-back console text, then
// the report, and returns 1. std::bad_alloc and std::length_error (a container
// grown past its largest size) are reported as EOutOfMemory; any other
// exception as an Exception with its text, if it has one.
//
// Reporting needs no memory from the heap, and raising EOutOfMemory needs
// little, which the run holds back from its start for it: memory held
// before `body` runs, and given back when memory runs out (ReleaseReserve).
// When even that cannot be had, `body` does not run, and the report of
// EOutOfMemory is the run's.
int RunWithErrorReport(void (*body)());

// Gives the memory held back for the report to the system's allocator, when
// the run holds it: memory has run out, and the error about to be raised and
// what it leads to need some. EOutOfMemory calls it when it is made.
void ReleaseReserve();

}  // namespace tally

#endif  // TALLY_PLATFORM_ERROR_REPORT_H_
