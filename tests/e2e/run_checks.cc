/*
 * Compares what a run left with what was expected, and words each mismatch for the test log. A
 * folder is flattened into one map from relative path to content, so its names are compared first
 * and then its contents, entry by entry. The check against the reference tally uses both
 * comparisons on each data file.
 */
#include "e2e/run_checks.h"

#include <algorithm>

#include "reference_tally.h"

namespace tally::testing {

namespace {

// Every entry under `dir`, subdirectories included as "<dir>" and then with
// their own entries under "name/".
Entries AllEntries(const std::string& dir, const std::string& prefix = "") {
  Entries all;
  for (const auto& [name, content] : DirectoryEntries(dir)) {
    all[prefix + name] = content;
    if (content == "<dir>") {
      // A file x in subdirectory a is stored as "a/x", beside "a" itself, so merged levels do not
      // collide.
      all.merge(AllEntries(dir + "/" + name, prefix + name + "/"));
    }
  }
  return all;
}

std::string Names(const Entries& entries) {
  std::string list;
  for (const auto& entry : entries) list += " " + entry.first;
  return list;
}

}  // namespace

::testing::AssertionResult SameBytes(const std::string& got,
                                     const std::string& want) {
  if (got == want) return ::testing::AssertionSuccess();
  // The search stops at the shorter size: "abc" against "abcd" differs at 3.
  size_t at = static_cast<size_t>(
      std::mismatch(got.begin(),
                    got.begin() + std::min(got.size(), want.size()),
                    want.begin())
          .first -
      got.begin());
  // A difference at byte 100 shows bytes 84 to 131. This start never passes either string's end,
  // so substr cannot throw.
  size_t from = at < 16 ? 0 : at - 16;
  return ::testing::AssertionFailure()
         << got.size() << " bytes where " << want.size()
         << " were expected, first different at byte " << at << ": got "
         << ::testing::PrintToString(got.substr(from, 48)) << ", expected "
         << ::testing::PrintToString(want.substr(from, 48)) << " (from byte "
         << from << ")";
}

::testing::AssertionResult HoldsExactly(const std::string& dir,
                                        const Entries& want) {
  Entries got = AllEntries(dir);
  // Must come before the contents: got[name] below would add a missing entry as empty, which would
  // match an expected empty file.
  if (Names(got) != Names(want)) {
    return ::testing::AssertionFailure()
           << "the folder holds" << Names(got) << " where" << Names(want)
           << " were expected";
  }
  for (const auto& [name, content] : want) {
    if (::testing::AssertionResult same = SameBytes(got[name], content);
        !same) {
      return ::testing::AssertionFailure() << name << ": " << same.message();
    }
  }
  return ::testing::AssertionSuccess();
}

void ExpectTheReferenceTallyOfEach(std::span<const Shape> shapes,
                                   const RunOptions& options) {
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    const ReferenceResult expected = ReferenceTally(shape.data);
    TempDir dir;
    WriteFile(dir.File("temp.txt"), shape.data);
    const RunResult run = RunTallyIn(dir.path(), options);
    // EXPECT rather than ASSERT, so one mismatch hides neither the later checks nor the remaining
    // shapes.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(SameBytes(run.out, expected.console));
    EXPECT_TRUE(HoldsExactly(dir.path(), {{"temp.txt", shape.data},
                                          {"kekka.csv", expected.table},
                                          {"ZUD_TEMP.TXT", ""}}));
  }
}

}  // namespace tally::testing
