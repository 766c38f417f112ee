# cmake -DSOURCE_DIR=<checkout> -P CheckOneDurableWrite.cmake
#
# Room on disk is given ahead of a write (fallocate) only by the one routine
# that replaces a file whole and syncs it before the rename
# (src/platform/Files.cpp): room given elsewhere, before a rename without
# its sync, would leave a file of zeros after a power cut. Every other use
# in src/ is reported, and the check fails when there is one.
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckOneDurableWrite.cmake needs SOURCE_DIR")
endif()
file(GLOB_RECURSE _files "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/src/*.h")
set(_faults 0)
foreach(file IN LISTS _files)
  file(RELATIVE_PATH _name "${SOURCE_DIR}" "${file}")
  if(_name STREQUAL "src/platform/Files.cpp")
    continue()
  endif()
  file(STRINGS "${file}" _calls REGEX "fallocate[ \t]*\\(")
  foreach(line IN LISTS _calls)
    string(STRIP "${line}" line)
    if(NOT line MATCHES "^//")
      message(SEND_ERROR "${_name} gives room ahead of a write outside the durable write: ${line}")
      math(EXPR _faults "${_faults} + 1")
    endif()
  endforeach()
endforeach()
if(_faults GREATER 0)
  message(FATAL_ERROR "${_faults} uses of fallocate outside the durable write")
endif()
