# TessalineVersion.h, generated from the project's version and the copyright
# line of LICENSE; C++ code and the DLLs' version resource read it through
# the target tessaline_version:  #include "TessalineVersion.h"
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE TESSALINE_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
if(NOT TESSALINE_COPYRIGHT)
  message(FATAL_ERROR "LICENSE has no line beginning with \"Copyright \"")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
configure_file(${CMAKE_CURRENT_LIST_DIR}/TessalineVersion.h.in
               ${PROJECT_BINARY_DIR}/generated/TessalineVersion.h @ONLY)
add_library(tessaline_version INTERFACE)
target_include_directories(tessaline_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
