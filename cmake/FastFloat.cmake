# The correctly rounded decimal conversion that the value readers use in place
# of the standard library's floating-point from_chars, which not every
# standard library the plug-in is built with provides. It is header-only, so
# the same header serves native and cross builds alike: it is looked for on
# the host too, not only under a cross build's root.
find_path(ZODRAW_FAST_FLOAT_INCLUDE_DIR fast_float/fast_float.h
  PATHS /usr/include
  CMAKE_FIND_ROOT_PATH_BOTH
  DOC "the folder that holds fast_float/fast_float.h")
if(NOT ZODRAW_FAST_FLOAT_INCLUDE_DIR)
  message(FATAL_ERROR "fast_float/fast_float.h not found: install libfast-float-dev "
                      "or set ZODRAW_FAST_FLOAT_INCLUDE_DIR")
endif()

# Only the header's own folder is put on the include path, through a root
# that holds a link to it and nothing else: the folder around it is the
# host's /usr/include, whose C library headers a cross build must not see.
set(_zodraw_fast_float_root "${PROJECT_BINARY_DIR}/include-roots/fast_float")
zodraw_room_link("${ZODRAW_FAST_FLOAT_INCLUDE_DIR}/fast_float" "${_zodraw_fast_float_root}/fast_float")
add_library(zodraw_fast_float INTERFACE)
target_include_directories(zodraw_fast_float SYSTEM INTERFACE "$<BUILD_INTERFACE:${_zodraw_fast_float_root}>")
