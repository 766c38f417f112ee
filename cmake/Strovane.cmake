# strovane_library(NAME DIR [EXCLUDE FILES...]): a static library of every
# .cpp file in DIR but the excluded ones.
function(strovane_library name dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/*.cpp")
  if(ARG_EXCLUDE)
    list(REMOVE_ITEM _sources ${ARG_EXCLUDE})
  endif()
  strovane_library_from(${name} "${_sources}")
endfunction()

# strovane_library_from(NAME SOURCES): a static library of the sources given
# (an empty one while a folder has none yet).
function(strovane_library_from name sources)
  if(NOT sources)
    set(_stub "${PROJECT_BINARY_DIR}/stubs/${name}_empty.cpp")
    if(NOT EXISTS "${_stub}")
      file(WRITE "${_stub}" "// This folder has no sources yet.\n")
    endif()
    set(sources "${_stub}")
  endif()
  add_library(strovane_${name} STATIC ${sources})
  target_include_directories(strovane_${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_compile_options(strovane_${name} PRIVATE -Wall -Wextra)
endfunction()
