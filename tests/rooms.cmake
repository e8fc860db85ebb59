# The rooms' include roots refuse an #include that points the wrong way: a
# one-line source including one header is compiled with the include
# directories of the room's own sources, and the build must fail on exactly
# that header, or succeed for an arrow that is allowed (cmake/Rooms.cmake
# draws them). Each case builds one target of this tree, so the cases take
# turns.
set(_zodraw_room_cases
  # room                  header                              allowed
  "zodraw_drawable        engine/xml_drawer.h                 yes"
  "zodraw_drawable        engine/handlers/circle.h            no"
  "zodraw_drawable        encoding/base64.h                   yes"
  "zodraw_drawable        writer/ZoDrawDocument.h             no"
  "zodraw_engine          image/image_decoder.h               yes"
  "zodraw_engine          image/png_image_decoder.h           no"
  "zodraw_engine          drawable/ZoGiXmlDrawStream.h        no"
  "zodraw_engine          writer/ZoDrawDocument.h             no"
  "zodraw_engine          vocabulary/ZoDrawVocabulary.h       yes"
  "zodraw_writer          drawable/ZoGiXmlDrawStream.h        yes"
  "zodraw_writer          image/png_header.h                  yes"
  "zodraw_writer          engine/xml_drawer.h                 no"
  "zodraw_writer          drawable/xml_draw_stream_imp.h      no"
  "zodraw_value_readers   engine/handlers/circle.h            no"
  "zodraw_value_readers   image/image_decoder.h               no"
  "zodraw_xml_parser      values/value_parsers.h              no"
  "zodraw_image           host/zo_gi.h                        no"
  "zodraw_image           vocabulary/ZoDrawVocabulary.h       no"
  "zodraw_image           encoding/base64.h                   no"
  "zodraw_image           values/value_parsers.h              no"
  "zodraw_encoding        drawable/ZoGiXmlDrawStream.h        no"
  "zodraw_encoding        image/image_decoder.h               no"
  "zodraw_encoding        platform/limits.h                   yes"
  "zohost                 platform/limits.h                   no"
  "zohost                 drawable/ZoGiXmlDrawStream.h        no"
  "zodraw_inspect         drawable/ZoGiXmlDrawStream.h        yes"
  "zodraw_inspect         testkit/recording_host.h            yes"
  "zodraw_inspect         drawable/xml_draw_stream_imp.h      no"
  "zodraw_inspect         engine/xml_drawer.h                 no"
  "zodraw_inspect         tools/cli/options.h                 no"
  "zodraw_tool            inspect/ZoDrawKit.h                 yes"
  "zodraw_tool            testkit/recording_host.h            yes"
  "zodraw_tool            values/value_parsers.h              yes"
  "zodraw_tool            xml/xml_parser.h                    yes"
  "zodraw_tool            image/png_header.h                  yes"
  "zodraw_tool            vocabulary/ZoDrawVocabulary.h       yes"
  "zodraw_tool            encoding/base64.h                   no"
  "zodraw_tool            engine/xml_drawer.h                 no"
  "zodraw_tool            engine/pass_storage.h               no"
  "zodraw_tool            engine/handlers/circle.h            no"
  "zodraw_tool            image/png_image_decoder.h           no"
  "zodraw_tool            drawable/xml_draw_stream_imp.h      no"
  "zodraw_tool            xml/xml_encodings.h                 no"
)
set(_index 0)
foreach(_case IN LISTS _zodraw_room_cases)
  string(REGEX REPLACE " +" ";" _case "${_case}")
  list(GET _case 0 _room)
  list(GET _case 1 _header)
  list(GET _case 2 _allowed)
  if(NOT TARGET ${_room})
    continue()  # zodraw_tool, in a build without the tools
  endif()
  math(EXPR _index "${_index} + 1")
  set(_probe rooms_probe_${_index})
  set(_source "${CMAKE_CURRENT_BINARY_DIR}/rooms/${_probe}.cpp")
  file(CONFIGURE OUTPUT "${_source}" CONTENT "#include \"${_header}\"\n")
  add_library(${_probe} OBJECT EXCLUDE_FROM_ALL "${_source}")
  target_include_directories(${_probe} PRIVATE "$<TARGET_PROPERTY:${_room},INCLUDE_DIRECTORIES>")
  if(_allowed STREQUAL "yes")
    set(_name "rooms: ${_room} may include ${_header}")
  else()
    set(_name "rooms: ${_room} may not include ${_header}")
  endif()
  add_test(NAME "${_name}"
    COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --config $<CONFIG> --target ${_probe})
  set_tests_properties("${_name}" PROPERTIES RESOURCE_LOCK zodraw_build_tree)
  if(_allowed STREQUAL "no")
    # gcc: "drawable/x.h: No such file or directory"; clang: "'drawable/x.h' file not found".
    string(REPLACE "." "\\." _header_pattern "${_header}")
    set_tests_properties("${_name}" PROPERTIES
      PASS_REGULAR_EXPRESSION "${_header_pattern}('|:) *(No such file|file not found)")
  endif()
endforeach()
