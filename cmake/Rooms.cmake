# The library's folders ("rooms") as build targets. A room's sources see the
# headers of their own folder and of the rooms the room links, nothing else,
# so an #include that points the wrong way does not compile.
#
# Includes are written from the top of the tree ("engine/xml_drawer.h"). Each
# room therefore gets an include root of its own in the build tree: a folder
# that holds a single link, named after the room, to the room's source folder.
# A target adds the roots of the rooms it links and no other.
#
# The arrows allowed (tests/rooms.cmake proves that others are refused):
#   drawable -> engine -> image, encoding -> platform, host
#   test kit -> drawable, host
#   inspect  -> test kit, drawable, the engine's value readers and libxml2 unit, image (its PNG header)
#   tools    -> inspect, test kit, drawable, image (its PNG header)

set(ZODRAW_ROOM_ROOTS "${PROJECT_BINARY_DIR}/rooms")

# Makes <link> a symbolic link to <target> (again, when it points elsewhere:
# a build tree configured from another checkout).
function(zodraw_room_link target link)
  if(IS_SYMLINK "${link}")
    file(READ_SYMLINK "${link}" _points_to)
    if(_points_to STREQUAL target)
      return()
    endif()
    file(REMOVE "${link}")
  endif()
  get_filename_component(_dir "${link}" DIRECTORY)
  file(MAKE_DIRECTORY "${_dir}")
  file(CREATE_LINK "${target}" "${link}" SYMBOLIC)
endfunction()

# Sets <out> to the include root that exposes <folder> and nothing else.
function(zodraw_room_root folder out)
  set(_root "${ZODRAW_ROOM_ROOTS}/${folder}")
  zodraw_room_link("${PROJECT_SOURCE_DIR}/${folder}" "${_root}/${folder}")
  set(${out} "${_root}" PARENT_SCOPE)
endfunction()

# What every room of the plug-in is compiled with; the shared and the static
# library link it too. fuzz/ adds its instrumentation here.
add_library(zodraw_room_settings INTERFACE)
target_compile_definitions(zodraw_room_settings INTERFACE ZODRAW_BUILDING)

# zodraw_room(<target> <folder> SOURCES <files> USES <targets>): an object
# library of the sources (relative to the calling folder) that sees <folder>
# and what <targets> expose. Every room's objects go into the shared and the
# static library (ZODRAW_ROOM_TARGETS).
function(zodraw_room target folder)
  cmake_parse_arguments(PARSE_ARGV 2 _room "" "" "SOURCES;USES")
  add_library(${target} OBJECT ${_room_SOURCES})
  zodraw_room_root(${folder} _root)
  target_include_directories(${target} PUBLIC "$<BUILD_INTERFACE:${_root}>")
  target_link_libraries(${target} PUBLIC ${_room_USES} PRIVATE zodraw_room_settings)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  set_property(GLOBAL APPEND PROPERTY ZODRAW_ROOM_TARGETS ${target})
endfunction()

# Lets <target> see the given headers of another room, one by one, through a
# root of its own: for an arrow that is still to be turned round.
function(zodraw_room_exception target)
  set(_root "${ZODRAW_ROOM_ROOTS}/exceptions/${target}")
  foreach(_header IN LISTS ARGN)
    zodraw_room_link("${PROJECT_SOURCE_DIR}/${_header}" "${_root}/${_header}")
  endforeach()
  target_include_directories(${target} PRIVATE "${_root}")
endfunction()
