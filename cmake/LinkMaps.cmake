# Every program and DLL the build links writes its link map beside it
# (Tessaline.dll.map, tessaline.map): which archive members, objects and
# shared libraries the linker really took. scripts/sbom.py reads the maps of
# what dist/ ships to name the parts each binary is made of.
get_property(enabled_languages GLOBAL PROPERTY ENABLED_LANGUAGES)
foreach(lang IN ITEMS C CXX)
  if(lang IN_LIST enabled_languages)
    string(APPEND CMAKE_${lang}_CREATE_SHARED_LIBRARY " -Wl,-Map=<TARGET>.map")
    string(APPEND CMAKE_${lang}_CREATE_SHARED_MODULE " -Wl,-Map=<TARGET>.map")
    string(APPEND CMAKE_${lang}_LINK_EXECUTABLE " -Wl,-Map=<TARGET>.map")
  endif()
endforeach()
