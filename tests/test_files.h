// Files for tests: a fresh temporary directory per test, and reading and
// writing whole files as bytes.
#ifndef TALLY_TESTS_TEST_FILES_H_
#define TALLY_TESTS_TEST_FILES_H_

#include <map>
#include <string>

namespace tally::testing {

// A new empty directory, removed with everything in it on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

// The entries of a folder by name: a regular file maps to its bytes, a
// directory to "<dir>", a named pipe to "<fifo>", a symbolic link to
// "<link to TARGET>".
using Entries = std::map<std::string, std::string>;

// Every entry of `dir` (not recursive).
Entries DirectoryEntries(const std::string& dir);

}  // namespace tally::testing

#endif  // TALLY_TESTS_TEST_FILES_H_
