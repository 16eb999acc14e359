// Tests run once for each variant of some code that the build holds (a
// record scanner, a text hash), a row each, named after the variant; the
// rows of a variant whose instructions this processor lacks are skipped,
// saying so, so that every build lists the same rows.
#ifndef TALLY_TESTS_VARIANT_ROWS_H_
#define TALLY_TESTS_VARIANT_ROWS_H_

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "platform/instruction_set.h"
#include "tally/count/record_scan.h"
#include "tally/count/text_hash.h"

namespace tally::testing {

// A variant's name, and what kind of code it is, as the rows say them.
inline std::string VariantName(const RecordScanner* scanner) {
  return scanner->name;
}
inline std::string VariantName(TextHash::Algorithm algorithm) {
  return TextHash::Name(algorithm);
}
inline const char* VariantKind(const RecordScanner*) { return "scanner"; }
inline const char* VariantKind(TextHash::Algorithm) { return "hash"; }

// The fixture of a test with a row for each variant of `Code`.
template <class Code>
class VariantRowTest : public ::testing::TestWithParam<BuiltVariant<Code>> {
 protected:
  void SetUp() override {
    if (!this->GetParam().usable) {
      GTEST_SKIP() << "the " << VariantName(variant()) << " "
                   << VariantKind(variant())
                   << " needs instructions this processor lacks";
    }
  }
  Code variant() const { return this->GetParam().code; }
};

// The rows of `built`, for INSTANTIATE_TEST_SUITE_P, and their names.
template <class Code>
auto VariantRows(std::span<const BuiltVariant<Code>> built) {
  return ::testing::ValuesIn(built.begin(), built.end());
}
struct VariantRowName {
  template <class Code>
  std::string operator()(
      const ::testing::TestParamInfo<BuiltVariant<Code>>& info) const {
    return VariantName(info.param.code);
  }
};

}  // namespace tally::testing

#endif  // TALLY_TESTS_VARIANT_ROWS_H_
