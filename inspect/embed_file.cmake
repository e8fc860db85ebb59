# Writes OUTPUT, a C++ source defining zodraw::NAME and zodraw::NAME_SIZE
# ("Size" appended) with the bytes of INPUT. Bytes, not a string literal:
# MSVC limits string literals to 16 KB.
file(READ "${INPUT}" _hex HEX)
string(LENGTH "${_hex}" _hex_length)
math(EXPR _size "${_hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n" _bytes "${_bytes}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT} by tools/embed_file.cmake; do not edit.\n"
  "#include <cstddef>\n"
  "namespace zodraw {\n"
  "extern const unsigned char ${NAME}[];\n"
  "extern const std::size_t ${NAME}Size;\n"
  "const unsigned char ${NAME}[] = {\n${_bytes}0x00};\n"
  "const std::size_t ${NAME}Size = ${_size};\n"
  "}  // namespace zodraw\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
