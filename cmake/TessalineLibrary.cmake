# tessaline_library(name SOURCES files... LIBS deps...): a static library of
# the files named. The list is written out, so that a missing file is an error
# when the build is configured rather than a library without it.
function(tessaline_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBS")
  if(NOT arg_SOURCES)
    message(FATAL_ERROR "tessaline_library(${name}): no SOURCES")
  endif()
  add_library(${name} STATIC ${arg_SOURCES})
  target_link_libraries(${name} PUBLIC ${arg_LIBS})
endfunction()
