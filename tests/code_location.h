// The code location of an error report, masked so that reports can be
// compared whole: it changes with every build of the tool.
#ifndef TALLY_TESTS_CODE_LOCATION_H_
#define TALLY_TESTS_CODE_LOCATION_H_

#include <string>
#include <string_view>

namespace tally::testing {

// `out` with every code location of a report, eight hex digits between the
// report's words `before` and `after`, replaced by XXXXXXXX; a location of
// 00000000 (none known) stays as it is, so that a test can tell it apart.
std::string MaskCodeLocation(std::string_view out, std::string_view before,
                             std::string_view after);

}  // namespace tally::testing

#endif  // TALLY_TESTS_CODE_LOCATION_H_
