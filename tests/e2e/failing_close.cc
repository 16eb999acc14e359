// Loaded into the tool with LD_PRELOAD by an end-to-end test: close() of a
// descriptor open on a file named as $TALLY_FAILING_CLOSE_NAME says closes it
// but fails with EIO, as a network file system does when data written
// earlier could not be stored.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int close(int fd) {
  static const auto real_close =
      reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "close"));
  char link[64];
  char target[4096];
  std::snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
  ssize_t length = readlink(link, target, sizeof(target) - 1);
  int result = real_close(fd);
  if (result != 0 || length <= 0) return result;
  target[length] = '\0';
  const char* name = std::strrchr(target, '/');
  const char* failing = std::getenv("TALLY_FAILING_CLOSE_NAME");
  if (name == nullptr || failing == nullptr ||
      std::strcmp(name + 1, failing) != 0) {
    return result;
  }
  errno = EIO;
  return -1;
}
