// Sanitizer settings built into the tool when it is built with
// AddressSanitizer and UBSan. A sanitizer report, a leak found at exit
// included, ends the program with status 86 instead of the default 1, which
// is the tool's own failure status: a test that runs the tool then sees the
// report as a wrong exit status even when it expected a failure.

extern "C" const char* __asan_default_options() {
  return "detect_leaks=1:exitcode=86";
}

extern "C" const char* __ubsan_default_options() {
  return "print_stacktrace=1:exitcode=86";
}
