/*
 * Points descriptor 1 at a file with dup2, keeping a duplicate of the old one in saved_ for Take
 * to restore.
 */
#include "captured_stdout.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace tally::testing {

CapturedStdout::CapturedStdout(int fd) {
  // Text buffered earlier belongs to the old output, not the capture.
  std::fflush(stdout);
  if (fd < 0) {
    fd = open(dir_.File("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  saved_ = dup(STDOUT_FILENO);
  if (fd < 0 || saved_ < 0 || dup2(fd, STDOUT_FILENO) < 0) {
    throw std::runtime_error("cannot capture standard output");
  }
  close(fd);
}

CapturedStdout::~CapturedStdout() {
  if (saved_ >= 0) Take();
}

std::string CapturedStdout::Take() {
  std::fflush(stdout);
  dup2(saved_, STDOUT_FILENO);
  close(saved_);
  saved_ = -1;
  std::string file = dir_.File("stdout");
  // With a caller's fd this file was never created.
  return access(file.c_str(), F_OK) == 0 ? ReadFile(file) : std::string();
}

}  // namespace tally::testing
