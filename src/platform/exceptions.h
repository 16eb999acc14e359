// The error classes of the run. Every failure the tool can meet is raised as
// one of these and travels, uncaught, to the run-wide error report, which
// prints the class name, the code location of the raise and the message.
// Raise(E(...)) is the only way to throw them: it records the address of the
// call site so that the report can name where the failure arose.
//
// The layer in src/platform stands in for the class library the tool is
// built on: its classes that play that library's are named with a T
// (TStringList, TFileStream), and its error classes with an E, as there; no
// other class takes those prefixes.
#ifndef TALLY_PLATFORM_EXCEPTIONS_H_
#define TALLY_PLATFORM_EXCEPTIONS_H_

#include <new>
#include <string>
#include <string_view>

#include "platform/outside_instruction_region.h"

namespace tally {

class Exception {
 public:
  virtual ~Exception() = default;
  virtual const char* ClassName() const = 0;
  virtual std::string_view Message() const { return message_; }

  // The address of the code that raised the error, or null when unknown.
  const void* Address() const { return address_; }
  void SetAddress(const void* address) { address_ = address; }

 protected:
  Exception() = default;
  explicit Exception(std::string message) : message_(std::move(message)) {}

 private:
  std::string message_;
  const void* address_ = nullptr;
};

// "temp.txt" (or another input) exists but cannot be opened for reading.
class EFOpenError : public Exception {
 public:
  explicit EFOpenError(std::string_view file_name);
  const char* ClassName() const override { return "EFOpenError"; }
};

// A file cannot be created or truncated for writing.
class EFCreateError : public Exception {
 public:
  explicit EFCreateError(std::string_view file_name);
  const char* ClassName() const override { return "EFCreateError"; }
};

// Fewer bytes reached a file than were handed to it.
class EWriteError : public Exception {
 public:
  EWriteError();
  const char* ClassName() const override { return "EWriteError"; }
};

// Reading an opened file failed.
class EReadError : public Exception {
 public:
  EReadError();
  const char* ClassName() const override { return "EReadError"; }
};

// A write to standard output failed; `code`, the system error code, picks
// the message.
class EInOutError : public Exception {
 public:
  explicit EInOutError(int code);
  const char* ClassName() const override { return "EInOutError"; }
};

// Memory ran out. Made, it gives back the memory that the run holds for its
// report (ReleaseReserve, error_report.h); its message is kept apart, so that
// raising it needs no other memory. It is a std::bad_alloc too, as the
// allocation functions must throw one.
class EOutOfMemory : public Exception, public std::bad_alloc {
 public:
  EOutOfMemory();
  const char* ClassName() const override { return "EOutOfMemory"; }
  std::string_view Message() const override;
};

// String `index` of a string list holding `count` strings was asked for,
// and `index` is not below `count`.
class EStringListError : public Exception {
 public:
  EStringListError(size_t index, size_t count);
  const char* ClassName() const override { return "EStringListError"; }
};

// The address of the call instruction that returns to `return_address`. The
// return address itself may already lie in other code: a call that never
// returns is often the last instruction of its block.
inline const void* CallSite(const void* return_address) {
  return static_cast<const char*>(return_address) - 1;
}

// Kept whole and apart: neither inlined nor changed by the optimiser for the
// calls it sees, so that each call stays a call of its own.
#if defined(__clang__)
#define TALLY_SEPARATE [[gnu::noinline]]
#else
#define TALLY_SEPARATE [[gnu::noipa]]
#endif

// Throws `error`, stamped with the address of the call. `file` and `line`
// are left to their defaults, the call's own place in the source: arguments
// that differ at every call keep the compiler from folding two calls of one
// function (the raises of two functions inlined into a third, say) into one,
// which would give different failures one code location.
template <typename E>
[[noreturn]] TALLY_SEPARATE void Raise(E error,
                                       const char* file = __builtin_FILE(),
                                       unsigned line = __builtin_LINE()) {
  static_cast<void>(file);
  static_cast<void>(line);
  error.SetAddress(CallSite(__builtin_return_address(0)));
  throw error;
}

}  // namespace tally

#endif  // TALLY_PLATFORM_EXCEPTIONS_H_
