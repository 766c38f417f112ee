# cmake -DSOURCE_DIR=<checkout> -DLAYERS=platform,core,... -P CheckLayers.cmake
#
# Checks that every file of src/<folder> and tests/<folder> includes headers
# of src/ (and fixtures of other test folders) only from its own folder's
# layer and the layers below it. LAYERS
# lists the source folders lowest first; tests/support stands below every
# layer's tests and is not checked. Every include that reaches up is
# reported, and the check fails when there is one.
if(NOT SOURCE_DIR OR NOT LAYERS)
  message(FATAL_ERROR "CheckLayers.cmake needs SOURCE_DIR and LAYERS")
endif()
string(REPLACE "," ";" LAYERS "${LAYERS}")

set(_faults 0)
foreach(folder IN LISTS LAYERS)
  list(FIND LAYERS "${folder}" _own)
  foreach(root src tests)
    file(GLOB _files "${SOURCE_DIR}/${root}/${folder}/*.cpp" "${SOURCE_DIR}/${root}/${folder}/*.h")
    foreach(file IN LISTS _files)
      file(STRINGS "${file}" _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
      foreach(line IN LISTS _includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" _header "${line}")
        # A header is of the deepest listed folder its path starts with
        # ("ui/main/Cam.h" is of ui/main); a test's "../input/InputFixture.h"
        # is of the tests of input.
        string(REGEX REPLACE "^\\.\\./" "" _header "${_header}")
        set(_layer -1)
        foreach(other IN LISTS LAYERS)
          string(LENGTH "${other}/" _length)
          string(SUBSTRING "${_header}" 0 ${_length} _start)
          if(_start STREQUAL "${other}/")
            list(FIND LAYERS "${other}" _layer)
          endif()
        endforeach()
        if(_layer GREATER _own)
          list(GET LAYERS ${_layer} _higher)
          file(RELATIVE_PATH _name "${SOURCE_DIR}" "${file}")
          message(SEND_ERROR "${_name} (${folder}) includes ${_header} of the higher layer ${_higher}")
          math(EXPR _faults "${_faults} + 1")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()
if(_faults GREATER 0)
  message(FATAL_ERROR "${_faults} includes reach a higher layer")
endif()
