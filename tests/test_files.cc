/*
 * Gives a test its own directory on disk, moves whole files in and out as unchanged bytes, and
 * turns a folder into a map that can be compared in one step. Failures to create, open or write
 * throw, while cleanup ignores the error codes it collects.
 */
#include "test_files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tally::testing {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base ? base : "/tmp") + "/tally_test.XXXXXX";
  // mkdtemp writes the chosen name over the X's in place, so pattern holds the real path
  // afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Tests may leave entries without permissions; give them back first.
  for (auto& entry : std::filesystem::recursive_directory_iterator(
           path_, std::filesystem::directory_options::skip_permission_denied,
           ignored)) {
    // Changing permissions through a link would reach its target, perhaps outside this directory.
    // A folder is entered only after this body has run, so restored permissions let the walk go
    // in.
    if (!entry.is_symlink()) {
      std::filesystem::permissions(entry.path(),
                                   std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
  }
  std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream failed, so one check covers both steps.
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

Entries DirectoryEntries(const std::string& dir) {
  Entries entries;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    // Links come first because is_directory and is_fifo follow them. Pipes must not reach
    // ReadFile, where opening one without a writer would block.
    if (entry.is_symlink()) {
      entries[name] = "<link to " +
                      std::filesystem::read_symlink(entry.path()).string() +
                      ">";
    } else if (entry.is_directory()) {
      entries[name] = "<dir>";
    } else if (entry.is_fifo()) {
      entries[name] = "<fifo>";
    } else {
      entries[name] = ReadFile(entry.path().string());
    }
  }
  return entries;
}

}  // namespace tally::testing
