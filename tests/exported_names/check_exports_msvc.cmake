# The MSVC C++ ABI's half of check_exports.cmake: the same public names,
# mangled as Microsoft's compiler mangles them, read from llvm-objdump -p.
# A DLL exports no RTTI of its own; its virtual table (??_7) it does.
execute_process(COMMAND "${OBJDUMP}" -p "${LIBRARY}"
  OUTPUT_VARIABLE _listing ERROR_VARIABLE _errors RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} failed on ${LIBRARY}: ${_errors}")
endif()

set(_public
  "^\\?\\?[0-9]ZoGiXmlDrawStream@@"            # constructors, destructor, assignment
  "^\\?\\?_7ZoGiXmlDrawStream@@6B@$"           # virtual table
  "^\\?[A-Za-z0-9_]+@ZoGiXmlDrawStream@@"     # members, gpDesc
  "^\\?ZoDecodeBase64ToBinary@@YA"
  "^\\?ZoEncodeBinaryToBase64@@YA"
  "^\\?ZoEncodeBitmap@@YAPEADPEBUtagBITMAPINFO@@@Z$"
  "^\\?ZoFreeBuffer@@YAXPEAX@Z$"
  "^\\?ZoDrawStreamVersionText@@YAPEBDXZ$"
  "^\\?ZoDrawStreamVersion@@YA\\?AUZoDrawStreamVersionNumbers@@XZ$"
  "^ZoDrawDocument(Create|Destroy|SetCursor|AddGraphics|WriteText)$"  # the document writer's calls
  "^ZoDrawGraphics(Set(Id|Color|LineType|LineWeight|Filled)|Add(Graphics|Line|Polyline|Circle|Image|Transform|PositionTransform|ScaleTransform|RotateTransform))$"
  "^ZoDrawTransformAddGraphics$"
  "^DllMain$")
set(_required
  "??_7ZoGiXmlDrawStream@@6B@" "??0ZoGiXmlDrawStream@@QEAA@XZ" "??1ZoGiXmlDrawStream@@UEAA@XZ"
  "?gpDesc@ZoGiXmlDrawStream@@2PEAVZoRxClass@@EA" "?setXmlString@ZoGiXmlDrawStream@@QEAAXPEBD@Z"
  "?getIdNameByGsMarker@ZoGiXmlDrawStream@@QEBAPEBD_J@Z"
  "?ZoEncodeBitmap@@YAPEADPEBUtagBITMAPINFO@@@Z" "?ZoFreeBuffer@@YAXPEAX@Z" DllMain
  "?ZoDrawStreamVersionText@@YAPEBDXZ" "?ZoDrawStreamVersion@@YA?AUZoDrawStreamVersionNumbers@@XZ"
  ZoDrawDocumentCreate ZoDrawDocumentWriteText ZoDrawGraphicsAddLine ZoDrawGraphicsAddImage
  ZoDrawTransformAddGraphics)
# STANDARD_LIBRARY_ONLY: another DLL or shared library of the build (the
# test kit's), whose own tests hold its names: only the check for
# standard-library types applies.
if(STANDARD_LIBRARY_ONLY)
  set(_public ".")
  set(_required "")
endif()

# The export table's "ORDINAL RVA NAME" lines, after its heading.
string(REPLACE "\n" ";" _lines "${_listing}")
set(_seen "")
set(_in_table FALSE)
foreach(_line IN LISTS _lines)
  if(_line MATCHES "^ *Ordinal +RVA +Name")
    set(_in_table TRUE)
  elseif(_in_table AND _line MATCHES "^ *[0-9]+ +0x[0-9a-fA-F]+ +([^ ]+)$")
    list(APPEND _seen "${CMAKE_MATCH_1}")
  elseif(_in_table)
    set(_in_table FALSE)
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/export_rules.cmake")
check_names_are_public("${_seen}" "${_public}" "${_required}")
check_no_standard_library_names("${_seen}")
list(LENGTH _seen _count)
message(STATUS "${_count} exported names, all public, none with a standard-library type")
