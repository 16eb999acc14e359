# What `cmake --install` puts in place and what `cpack` packs from it: on
# Linux a Debian package (bin/tally, the manual page, the copyright file),
# for Windows a zip of tally.exe with the README and the licences.
# Included from the top-level CMakeLists.txt.
include(GNUInstallDirs)

# The manual page writes its Japanese texts as Unicode escapes. A device
# without those glyphs (a terminal in an ASCII locale, PostScript) shows a
# question mark for each, as terminals do for a character they cannot show,
# instead of dropping it with a warning; .fchar leaves devices that have the
# glyph alone.
file(READ doc/tally.1.in tally_man_source)
string(REGEX MATCHALL "\\\\\\[u[0-9A-F]+\\]" tally_man_escapes
       "${tally_man_source}")
string(REGEX REPLACE "[][\\]" "" tally_man_escapes "${tally_man_escapes}")
list(REMOVE_DUPLICATES tally_man_escapes)
set(TALLY_MAN_FALLBACKS "")
foreach(code IN LISTS tally_man_escapes)
  string(APPEND TALLY_MAN_FALLBACKS ".fchar \\[${code}] ?\n")
endforeach()
string(STRIP "${TALLY_MAN_FALLBACKS}" TALLY_MAN_FALLBACKS)
configure_file(doc/tally.1.in tally.1 @ONLY)

if(WIN32)
  # One folder, as Windows users unpack it: the program beside its papers.
  install(TARGETS tally RUNTIME DESTINATION .)
  install(FILES README.md LICENSE DESTINATION .)
  install(FILES doc/copyright DESTINATION . RENAME copyright.txt)
else()
  install(TARGETS tally RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # Manual pages are installed compressed; -n leaves out the file's name and
  # time, so that the same page always packs to the same bytes.
  find_program(TALLY_GZIP gzip REQUIRED)
  add_custom_command(OUTPUT tally.1.gz
                     COMMAND ${TALLY_GZIP} -9nkf tally.1
                     DEPENDS ${PROJECT_BINARY_DIR}/tally.1
                     WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
  add_custom_target(tally_man_page ALL DEPENDS tally.1.gz)
  install(FILES ${PROJECT_BINARY_DIR}/tally.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES doc/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# The program keeps its debug information (CPACK_STRIP_FILES stays off), so
# that the code location of an error report can be looked up in the
# installed file too.
set(CPACK_PACKAGE_VENDOR "The tally developers")
set(CPACK_PACKAGE_CONTACT "The tally developers")
set(CPACK_PACKAGE_DESCRIPTION [[
Started in a folder that holds temp.txt, tally counts each distinct quoted
text of the records tagged ch, cv or BL, prints each text the first time it
is met, and writes the texts with their counts to kekka.csv.]])
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  # tally_<version>_<architecture>.deb, depending on the shared libraries
  # the program links, as dpkg-shlibdeps finds them (it needs dpkg-dev and
  # file).
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
