cmake_minimum_required(VERSION 3.16)
# Reads the import table of the DLL LIBRARY (OBJDUMP -p) and fails on any
# DLL it imports from beyond Windows' own, the C runtime of its ABI and the
# host's zohost.dll: the plug-in carries its own libxml2, libpng, zlib and
# C++ standard library, so that it never binds to copies of them that a host
# process loaded.
#
# ABI itanium (mingw-w64): the C runtime is msvcrt.dll. ABI msvc: it is the
# universal C runtime (ucrtbase.dll, or its api-ms-win-crt-* forwarders) and
# vcruntime140.dll, the compiler support (exception handling, memcpy) that
# every module built with Microsoft's compiler against the DLL runtime
# imports; not msvcp140.dll, Microsoft's C++ standard library, since libc++
# is linked in, nor msvcrt.dll, the older C runtime with a heap of its own.
execute_process(COMMAND "${OBJDUMP}" -p "${LIBRARY}"
  OUTPUT_VARIABLE _listing ERROR_VARIABLE _errors RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} failed on ${LIBRARY}: ${_errors}")
endif()

# Windows' system DLLs the plug-in's code may import, compared in lower case.
set(_allowed kernel32.dll user32.dll advapi32.dll ws2_32.dll bcrypt.dll ntdll.dll zohost.dll)
if(ABI STREQUAL "msvc")
  list(APPEND _allowed ucrtbase.dll vcruntime140.dll vcruntime140_1.dll)
else()
  list(APPEND _allowed msvcrt.dll)
endif()

# ALSO_ALLOWED: DLLs of the same archive that a program beside the DLL loads.
foreach(_also IN LISTS ALSO_ALLOWED)
  string(TOLOWER "${_also}" _also)
  list(APPEND _allowed "${_also}")
endforeach()

string(REGEX MATCHALL "DLL Name: [^\n]+" _entries "${_listing}")
set(_imports "")
set(_unexpected "")
foreach(_entry IN LISTS _entries)
  string(REGEX REPLACE "^DLL Name: *" "" _name "${_entry}")
  string(STRIP "${_name}" _name)
  string(TOLOWER "${_name}" _lower)
  list(APPEND _imports "${_name}")
  if(NOT _lower IN_LIST _allowed AND NOT _lower MATCHES "^api-ms-win-")
    list(APPEND _unexpected "${_name}")
  endif()
endforeach()

# An empty table means the listing was not read, not a DLL without imports.
if(NOT "kernel32.dll" IN_LIST _imports AND NOT "KERNEL32.dll" IN_LIST _imports)
  message(FATAL_ERROR "no import of KERNEL32.dll found in ${LIBRARY}:\n${_listing}")
endif()
if(_unexpected)
  list(JOIN _unexpected "\n  " _text)
  message(FATAL_ERROR "${LIBRARY} imports DLLs that are not Windows' own, its C runtime or zohost.dll:\n  ${_text}")
endif()
list(JOIN _imports ", " _text)
message(STATUS "imports only ${_text}")
