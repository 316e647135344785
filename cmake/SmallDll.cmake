# Tessaline.dll goes into the Binary table of every package that uses it, and
# the installer extracts it for each action, so it is built small: each
# function and object in a section of its own, so that the linker drops what
# nothing reaches (module/CMakeLists.txt links with --gc-sections), and -Os
# in Release, which makes it about a tenth smaller than -O3 at no cost the
# actions would notice (their time is the installer's and the disk's).
# Debug information is compiled in and split off into Tessaline.dll.debug
# after the link, so that a crash can still be read.
enable_language(RC)
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-ffunction-sections>
                    $<$<COMPILE_LANGUAGE:CXX>:-fdata-sections>
                    $<$<COMPILE_LANGUAGE:CXX>:-g>)
string(REPLACE "-O3" "-Os" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")

# Ships `target` stripped; its debug information goes beside it as
# <file>.debug, named by a debug link in the file, for debuggers to find.
# objcopy writes the PE time stamp afresh, from SOURCE_DATE_EPOCH when set:
# zero, as the link left it (cmake/Reproducible.cmake).
function(tessaline_split_debug_info target)
  set(file $<TARGET_FILE_NAME:${target}>)
  set(objcopy ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${CMAKE_OBJCOPY})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${objcopy} --only-keep-debug ${file} ${file}.debug
    COMMAND ${objcopy} --strip-all --add-gnu-debuglink=${file}.debug ${file}
    WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
    COMMENT "Splitting the debug information off ${target}"
    VERBATIM)
endfunction()
