# What the build targets: the system, whose name picks the system-specific
# source files, and the baseline instructions, which pick the scanner that
# every processor of that system runs. Included from the top-level
# CMakeLists.txt; sets TALLY_SYSTEM, TALLY_KERNEL and TALLY_BASELINE.

# Each system-specific source file is named for the interfaces it needs:
# TALLY_SYSTEM's (POSIX or Win32), or TALLY_KERNEL's where a POSIX file
# would need Linux itself (Linux or Win32).
if(WIN32)
  set(TALLY_SYSTEM win32)
  set(TALLY_KERNEL win32)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(TALLY_SYSTEM posix)
  set(TALLY_KERNEL linux)
else()
  message(FATAL_ERROR "tally builds for Linux and Windows, not ${CMAKE_SYSTEM_NAME}")
endif()

# The baseline instructions, which every processor the build targets has
# (the rule is in src/platform/instruction_set.h): SSE2 on x86, plain loops
# elsewhere and with TALLY_PLAIN_LOOPS. The faster instructions chosen at run
# time are added to the count in the top-level CMakeLists.txt.
if(NOT TALLY_PLAIN_LOOPS AND
   CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|x86|i[3-6]86)$")
  set(TALLY_BASELINE sse2)
  # 64-bit code always has SSE2; 32-bit code is compiled for it, as every
  # processor that runs a supported Windows has it (Windows 8 and later
  # require it), for its speed (doc/design.md, "SSE2 in the 32-bit
  # program").
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-msse2>)
  endif()
else()
  set(TALLY_BASELINE plain)
endif()
