# Where the build takes xxHash from; the one place that says so.
#
# The tool uses xxHash header-only (xxhash.h with XXH_INLINE_ALL): none of
# its library is linked, and the program needs no xxHash at run time.
#
# The native build finds libxxhash through pkg-config (Debian:
# libxxhash-dev, which ships libxxhash.pc); a copy installed elsewhere is
# found by putting the folder of its .pc file on PKG_CONFIG_PATH.
#
# The cross build must not search the build machine's include folders: they
# hold headers for another system. It takes xxhash.h alone from
# TALLY_XXHASH_INCLUDE_DIR and copies it into the build tree. By default that
# folder is the one the build machine's pkg-config names for libxxhash;
# any folder holding xxhash.h will do, such as an unpacked xxHash release:
#   -DTALLY_XXHASH_INCLUDE_DIR=/path/to/xxHash
#
# Defines the interface library tally_xxhash, which carries what a source
# file that includes xxhash.h needs.
find_package(PkgConfig REQUIRED)
add_library(tally_xxhash INTERFACE)

if(NOT CMAKE_CROSSCOMPILING)
  pkg_check_modules(TALLY_XXHASH REQUIRED libxxhash)
  target_include_directories(tally_xxhash INTERFACE
                             ${TALLY_XXHASH_INCLUDE_DIRS})
  target_compile_options(tally_xxhash INTERFACE ${TALLY_XXHASH_CFLAGS_OTHER})
  return()
endif()

set(TALLY_XXHASH_INCLUDE_DIR "" CACHE PATH
    "Folder holding the xxhash.h that the cross build copies")
set(tally_xxhash_dir ${TALLY_XXHASH_INCLUDE_DIR})
if(NOT tally_xxhash_dir)
  pkg_get_variable(tally_xxhash_dir libxxhash includedir)
  if(NOT tally_xxhash_dir)
    message(FATAL_ERROR "pkg-config knows no libxxhash: install "
            "libxxhash-dev or set TALLY_XXHASH_INCLUDE_DIR")
  endif()
endif()
if(NOT EXISTS ${tally_xxhash_dir}/xxhash.h)
  message(FATAL_ERROR "no xxhash.h in ${tally_xxhash_dir}")
endif()
configure_file(${tally_xxhash_dir}/xxhash.h
               ${PROJECT_BINARY_DIR}/xxhash/xxhash.h COPYONLY)
target_include_directories(tally_xxhash INTERFACE
                           ${PROJECT_BINARY_DIR}/xxhash)
