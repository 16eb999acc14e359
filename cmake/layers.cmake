# The function that makes a library one of the code's layers. Included from
# the top-level CMakeLists.txt.
#
# The code is in layers, each a library of its own that links only the
# layers below it: platform (what the tool needs of the system, and the
# string list and error classes it is written against), text (byte searches
# and the field splitter), and the tally itself in two halves, count (the
# line reader, the record scan, the hash and the key store) and run above it
# (the entry, the output name, the result files). A layer's headers are
# reached through a folder of its own in the build tree that holds only a
# link to its sources, so that a target sees the headers of the layers it
# links and no others: an include against the direction of the layers fails
# to build. `layer` is the layer's folder under src/.
function(tally_layer target layer)
  string(REPLACE "/" "_" name ${layer})
  set(root ${PROJECT_BINARY_DIR}/layers/${name})
  get_filename_component(parent ${root}/${layer} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${layer} ${root}/${layer}
       SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
  # Debug information stays in, so that the code location of an error
  # report can be looked up with addr2line; with link-time optimisation the
  # code is made at the link, which needs it too.
  target_compile_options(${target} PUBLIC $<$<CXX_COMPILER_ID:GNU,Clang>:-g>)
  target_link_options(${target} INTERFACE $<$<CXX_COMPILER_ID:GNU,Clang>:-g>)
endfunction()

