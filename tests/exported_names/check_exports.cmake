cmake_minimum_required(VERSION 3.16)
# Lists the names that LIBRARY exports and fails on any that is not public:
# the members, virtual table and type information of ZoGiXmlDrawStream, the
# document writer's plain calls (C names), the version query, the
# encoding functions, ZoFreeBuffer and DllMain. The public names must all be
# there too, so that an empty listing cannot pass.
#
# An ELF library's dynamic symbols are read with NM; a DLL's export table
# with OBJDUMP -p (GNU objdump's listing, or llvm-objdump's where ABI is
# msvc). ABI names the C++ ABI the library was built for: itanium (the
# default) or msvc, whose names are Microsoft's (ABI_NAMES_MSVC below).
# On Win64 the 64-bit integers mangle as long long and BITMAPINFO is the
# typedef of tagBITMAPINFO.
#
# No exported name may hold a type of the standard library: a caller built
# with another standard library lays its types out otherwise. Where
# DEMANGLER is given (c++filt, llvm-undname), every name is demangled and
# must not mention std::; MSVC names are also looked at as they are, for
# the std namespace (std@@) and libc++'s inline namespace (__1).
if(NOT ABI)
  set(ABI itanium)
endif()
if(ABI STREQUAL "msvc")
  include("${CMAKE_CURRENT_LIST_DIR}/check_exports_msvc.cmake")
  return()
endif()
if(OBJDUMP)
  set(_tool "${OBJDUMP}")
  execute_process(COMMAND "${OBJDUMP}" -p "${LIBRARY}"
    OUTPUT_VARIABLE _listing ERROR_VARIABLE _errors RESULT_VARIABLE _result)
  set(_bitmap_info 13tagBITMAPINFO)
else()
  set(_tool "${NM}")
  execute_process(COMMAND "${NM}" -D --defined-only "${LIBRARY}"
    OUTPUT_VARIABLE _listing ERROR_VARIABLE _errors RESULT_VARIABLE _result)
  set(_bitmap_info 10BITMAPINFO)
endif()
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "${_tool} failed on ${LIBRARY}: ${_errors}")
endif()

set(_public
  "^_ZNK?17ZoGiXmlDrawStream"         # members, constructors, destructors, gpDesc
  "^_ZT[VIS]17ZoGiXmlDrawStream$"      # vtable, typeinfo, typeinfo name
  "^_Z22ZoDecodeBase64ToBinaryPKc"
  "^_Z22ZoEncodeBinaryToBase64PKh"
  "^_Z14ZoEncodeBitmapPK${_bitmap_info}$"
  "^_Z12ZoFreeBufferPv$"
  "^_Z23ZoDrawStreamVersionTextv$"
  "^_Z19ZoDrawStreamVersionv$"
  "^ZoDrawDocument(Create|Destroy|SetCursor|AddGraphics|WriteText)$"  # the document writer's calls
  "^ZoDrawGraphics(Set(Id|Color|LineType|LineWeight|Filled)|Add(Graphics|Line|Polyline|Circle|Image|Transform|PositionTransform|ScaleTransform|RotateTransform))$"
  "^ZoDrawTransformAddGraphics$"
  "^DllMain$")
set(_required
  _ZTV17ZoGiXmlDrawStream _ZTI17ZoGiXmlDrawStream _ZN17ZoGiXmlDrawStream6gpDescE
  _ZN17ZoGiXmlDrawStream12setXmlStringEPKc _Z14ZoEncodeBitmapPK${_bitmap_info} _Z12ZoFreeBufferPv DllMain
  _Z23ZoDrawStreamVersionTextv _Z19ZoDrawStreamVersionv ZoDrawDocumentCreate ZoDrawDocumentWriteText
  ZoDrawGraphicsAddLine ZoDrawGraphicsAddImage ZoDrawTransformAddGraphics)
# STANDARD_LIBRARY_ONLY: another DLL or shared library of the build (the
# test kit's), whose own tests hold its names: only the check for
# standard-library types applies.
if(STANDARD_LIBRARY_ONLY)
  set(_public ".")
  set(_required "")
endif()

string(REPLACE "\n" ";" _lines "${_listing}")
if(OBJDUMP)
  # Only the export table's "[ ordinal] name" lines, each made "0 T name".
  set(_exports "")
  set(_in_table FALSE)
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
      set(_in_table TRUE)
    elseif(_in_table AND _line MATCHES "^[ \t]*\\[ *[0-9]+\\] (.+)$")
      list(APPEND _exports "0 T ${CMAKE_MATCH_1}")
    elseif(_in_table)
      set(_in_table FALSE)
    endif()
  endforeach()
  set(_lines "${_exports}")
endif()
set(_seen "")
foreach(_line IN LISTS _lines)
  # "ADDRESS TYPE NAME" (NAME may carry a version suffix after '@').
  if(_line MATCHES "^[0-9a-fA-F]* *[A-Za-z] +([^ @]+)")
    list(APPEND _seen "${CMAKE_MATCH_1}")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/export_rules.cmake")
check_names_are_public("${_seen}" "${_public}" "${_required}")
check_no_standard_library_names("${_seen}")
list(LENGTH _seen _count)
message(STATUS "${_count} exported names, all public")
