# The same sources give the same bytes, whichever folder the tree was cloned
# into and whenever it is built (scripts/verify-release.sh rebuilds a release
# to check it; tests/release builds the DLLs in two clones and compares them):
#  - the source folder is written as "." into the debug information, __FILE__
#    and the rest the compiler records, and the build folder as its place
#    under the source folder (or "build" when it lies elsewhere), so that no
#    clone's path reaches the objects and, through them, the DLLs' debug files,
#    the CRC of the debug link, or the tools' build IDs;
#  - the DLLs carry no link time: the PE time stamp is zero. Nothing loads
#    them by it (Windows Installer compares versions); dates that a format
#    requires come from the commit (SOURCE_DATE_EPOCH, scripts/dist.sh).
# Archive members keep the order their CMakeLists.txt names them in, and so
# do the objects of each link.
file(RELATIVE_PATH build_folder_in_tree ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
if(build_folder_in_tree MATCHES "^\\.\\./" OR IS_ABSOLUTE "${build_folder_in_tree}")
  set(build_folder_in_tree build)
endif()
# GCC and Clang try the last map given first: the build folder before the
# source folder that may hold it. (The resource compiler records no path.)
add_compile_options(
  $<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.>
  $<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_BINARY_DIR}=./${build_folder_in_tree}>)
# A compiler launcher may hand the compiler the sources, and these maps, by
# their paths from the build folder, where the compiles run (ccache with a
# base_dir does): such a source path is written as "./" too, tried first, so
# that a build through the launcher gives the same bytes as one without.
file(RELATIVE_PATH source_folder_from_build ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR})
string(REGEX REPLACE "/+$" "" source_folder_from_build "${source_folder_from_build}")
if(source_folder_from_build)
  add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${source_folder_from_build}/=./>)
endif()
if(WIN32)
  add_link_options(-Wl,--no-insert-timestamp)
endif()
