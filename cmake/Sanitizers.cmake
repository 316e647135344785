# The sanitizers the robustness builds use, named once: the linux-asan preset
# turns them on for everything (TESSALINE_SANITIZE), the fuzzers add them to
# the code they reach. Their run-time options live in the linux-asan test
# preset (CMakePresets.json), which the fuzz test preset inherits.
set(TESSALINE_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer)

option(TESSALINE_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(TESSALINE_SANITIZE)
  add_compile_options(${TESSALINE_SANITIZER_FLAGS})
  add_link_options(${TESSALINE_SANITIZER_FLAGS})
  # GCC's flow analysis under the sanitizers' instrumentation reports
  # uninitialized members inside libstdc++ (std::function in <regex>) that
  # the plain build does not: a warning there, not an error.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-error=maybe-uninitialized)
  endif()
endif()
