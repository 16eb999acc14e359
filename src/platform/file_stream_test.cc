// File streams as their callers meet them: what opens, what is raised, and
// that no descriptor outlives its stream.
#include "platform/file_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/exceptions.h"
#include "test_files.h"

namespace tally {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// The descriptor that the next file opened gets: the lowest free one.
int NextDescriptor() {
  int fd = open("/dev/null", O_RDONLY);
  close(fd);
  return fd;
}

TEST(TFileStreamTest, ReadsAFileAndLeavesNoDescriptorBehind) {
  TempDir dir;
  WriteFile(dir.File("data"), "abc");
  const int free_before = NextDescriptor();
  {
    TFileStream stream(dir.File("data"), TFileStream::Mode::kOpenRead);
    char buffer[8];
    EXPECT_EQ(stream.Read(buffer, sizeof(buffer)), 3u);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    EXPECT_EQ(stream.Read(buffer, sizeof(buffer)), 0u);
  }
  EXPECT_EQ(NextDescriptor(), free_before);
}

TEST(TFileStreamTest, WhatCannotBeOpenedRaisesAndLeavesNoDescriptorBehind) {
  TempDir dir;
  mkdir(dir.File("folder").c_str(), 0755);
  const int free_before = NextDescriptor();
  // A directory opens for reading on POSIX systems, but holds no text.
  EXPECT_THROW(TFileStream(dir.File("folder"), TFileStream::Mode::kOpenRead),
               EFOpenError);
  EXPECT_THROW(TFileStream(dir.File("missing"), TFileStream::Mode::kOpenRead),
               EFOpenError);
  EXPECT_THROW(TFileStream(dir.File("folder"), TFileStream::Mode::kCreate),
               EFCreateError);
  EXPECT_EQ(NextDescriptor(), free_before);
}

TEST(TFileStreamTest, WritesAndClosesTheFile) {
  TempDir dir;
  WriteFile(dir.File("out"), "old and longer");
  const int free_before = NextDescriptor();
  TFileStream stream(dir.File("out"), TFileStream::Mode::kCreate);
  stream.WriteAll("new", 3);
  stream.Close();
  EXPECT_EQ(NextDescriptor(), free_before);
  EXPECT_EQ(ReadFile(dir.File("out")), "new");
}

TEST(TFileStreamTest, AFailureReportedOnClosingIsAWriteError) {
  TempDir dir;
  const int fd = NextDescriptor();
  TFileStream stream(dir.File("out"), TFileStream::Mode::kCreate);
  // Closed behind the stream's back, the descriptor fails to close again:
  // the one failure of close that can be made at will.
  ASSERT_EQ(close(fd), 0);
  EXPECT_THROW(stream.Close(), EWriteError);
}

}  // namespace
}  // namespace tally
