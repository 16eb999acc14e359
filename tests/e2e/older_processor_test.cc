// The shipped program end to end on processors older than this one, under
// qemu-user's emulation of their models: each reports the sets its model has
// and no others, and stops the program (SIGILL) at an instruction of AVX,
// AVX2, BMI2 or AES where the model lacks it, and at any of AVX-512, which
// the emulation has on no model. (BMI1's TZCNT runs as the older BSF there,
// as on such a processor itself.) So the program must give the same output,
// status and files on each model, with no instruction of a newer set in the
// code it chooses there: the baseline's where a model lacks AVX2, the AVX2
// scanner's where it lacks AVX-512. Runs where qemu-x86_64 is installed
// (.ci/run installs qemu-user).
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "e2e/run_checks.h"
#include "e2e/run_tally.h"
#include "random_text.h"
#include "test_files.h"

namespace tally::testing {
namespace {

// qemu-x86_64's path, or empty where the build found none.
const std::string kQemu = TALLY_QEMU_X86_64;

struct Model {
  const char* name;
  // qemu's -cpu: a model, less the features the emulation lacks, of which it
  // would warn on standard error.
  const char* cpu;
};

void PrintTo(const Model& model, std::ostream* out) { *out << model.name; }

class OlderProcessorTest : public ::testing::TestWithParam<Model> {};

// Why the program under test cannot be run under qemu-x86_64, or null when it
// can.
const char* NotUnderQemu() {
  if (kQemu.empty()) return "qemu-user (qemu-x86_64) is not installed";
  if (TallyIsWindowsProgram()) return "qemu-x86_64 runs Linux programs";
#if !defined(__x86_64__)
  return "qemu-x86_64 runs x86-64 programs";
#endif
  if (TALLY_SANITIZED)
    return "the sanitized program does not finish under qemu";
  return nullptr;
}

TEST_P(OlderProcessorTest, GivesTheOutputStatusAndFiles) {
  if (const char* why = NotUnderQemu()) GTEST_SKIP() << why;
  const Model& model = GetParam();
  std::mt19937 rng(23);
  const Shape kShapes[] = {
      {"example", ReadFile(std::string(TALLY_EXAMPLES_DIR) + "/temp.txt")},
      {"short lines", RandomDataFile(rng, 3000)},
      {"many pieces and keys", RandomLargeDataFile(rng, 1 << 20, 5000)},
  };
  ExpectTheReferenceTallyOfEach(
      kShapes,
      {.program = kQemu, .args = {"-cpu", model.cpu, TallyExecutable()}});
}

INSTANTIATE_TEST_SUITE_P(
    Models, OlderProcessorTest,
    ::testing::Values(
        // The baseline's scanner and the XXH hash.
        Model{"nehalem_without_aes_or_avx", "Nehalem"},
        // The baseline's scanner and the AES hash.
        Model{"westmere_with_aes_without_avx", "Westmere"},
        // The AVX2 scanner and the AES hash.
        Model{"haswell_with_avx2_without_avx512",
              "Haswell-noTSX,-pcid,-x2apic,-tsc-deadline,-invpcid"}),
    RowName());

}  // namespace
}  // namespace tally::testing
