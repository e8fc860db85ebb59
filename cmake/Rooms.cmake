# The library's folders ("rooms") as build targets. A room's sources see the
# headers of their own folder and what the rooms they use expose, nothing
# else, so an #include that points the wrong way does not compile.
#
# Includes are written from the top of the tree ("engine/xml_drawer.h"). Each
# room therefore gets include roots of its own in the build tree, folders
# that hold links named after the room:
#   rooms/<folder>/<folder>         -> the whole folder, for its own sources
#                                      (and for the tests, which reach inside)
#   rooms/public/<folder>/<folder>/ -> one link per public header, for the
#                                      rooms that use it, when the room names
#                                      its public headers
# A room's users see its public root and what its public headers include
# (EXPOSES), not what the room itself uses: an arrow is one step, never a
# path through a room.
#
# The arrows allowed (tests/rooms.cmake probes them, and every forbidden
# arrow the plan names):
#   drawable -> engine's headers (and values, xml: the drawer's includes them),
#               encoding, platform, host
#   engine   -> value readers, parser unit, image, encoding, vocabulary,
#               platform, host
#   writer   -> drawable's header, encoding, image's headers, vocabulary,
#               platform, host
#   values   -> vocabulary, platform, host     xml -> platform, libxml2
#   image    -> platform                       encoding -> platform, host
#   test kit -> drawable's header, host, platform
#   inspect  -> test kit, drawable's header, value readers, parser unit's
#               header, image's headers, vocabulary, host, platform
#   tools    -> inspect, test kit, drawable's header, image's headers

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

# Sets <out> to the include root that exposes <folder> whole and nothing else.
function(zodraw_room_root folder out)
  set(_root "${ZODRAW_ROOM_ROOTS}/${folder}")
  zodraw_room_link("${PROJECT_SOURCE_DIR}/${folder}" "${_root}/${folder}")
  set(${out} "${_root}" PARENT_SCOPE)
endfunction()

# Sets <out> to the include root that exposes the given headers of <folder>
# (names relative to the folder) and nothing else of it.
function(zodraw_room_public_root folder out)
  set(_root "${ZODRAW_ROOM_ROOTS}/public/${folder}")
  foreach(_header IN LISTS ARGN)
    zodraw_room_link("${PROJECT_SOURCE_DIR}/${folder}/${_header}" "${_root}/${folder}/${_header}")
  endforeach()
  set(${out} "${_root}" PARENT_SCOPE)
endfunction()

# Sets <out> to the include root of what the room <target> shows its users,
# for a target that is not a room (the test kit, the tool, the shared library).
function(zodraw_room_public_root_of target out)
  get_target_property(_root ${target} ZODRAW_PUBLIC_ROOT)
  set(${out} "${_root}" PARENT_SCOPE)
endfunction()

# What every room of the plug-in is compiled with; the shared and the static
# library link it too. fuzz/ adds its instrumentation here.
add_library(zodraw_room_settings INTERFACE)
target_compile_definitions(zodraw_room_settings INTERFACE ZODRAW_BUILDING)

# Every room's folder whole, for the static library the tests, benchmarks and
# fuzz targets link: they reach the internals that the rooms keep apart.
add_library(zodraw_room_internals INTERFACE)

# zodraw_room(<target> <folder> SOURCES <files> USES <targets>
#             [EXPOSES <targets>] [PUBLIC_HEADERS <headers>]):
# an object library of the sources (relative to the calling folder) that
# sees <folder> and what <targets> expose. Its users see its PUBLIC_HEADERS
# (the whole folder when none are named) and what EXPOSES expose: the rooms
# and libraries that those headers include. Every room's objects go into the
# shared and the static library (ZODRAW_ROOM_TARGETS).
function(zodraw_room target folder)
  cmake_parse_arguments(PARSE_ARGV 2 _room "" "" "SOURCES;USES;EXPOSES;PUBLIC_HEADERS")
  add_library(${target} OBJECT ${_room_SOURCES})
  zodraw_room_root(${folder} _root)
  target_include_directories(zodraw_room_internals INTERFACE "$<BUILD_INTERFACE:${_root}>")
  if(_room_PUBLIC_HEADERS)
    zodraw_room_public_root(${folder} _public_root ${_room_PUBLIC_HEADERS})
    target_include_directories(${target} PRIVATE "$<BUILD_INTERFACE:${_root}>"
                               INTERFACE "$<BUILD_INTERFACE:${_public_root}>")
  else()
    set(_public_root "${_root}")
    target_include_directories(${target} PUBLIC "$<BUILD_INTERFACE:${_root}>")
  endif()
  set_target_properties(${target} PROPERTIES ZODRAW_PUBLIC_ROOT "${_public_root}")
  # What the room uses is for its own sources; object libraries still pass
  # the libraries among them on to what links the objects.
  target_link_libraries(${target} PUBLIC ${_room_EXPOSES} PRIVATE ${_room_USES} zodraw_room_settings)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  set_property(GLOBAL APPEND PROPERTY ZODRAW_ROOM_TARGETS ${target})
endfunction()
