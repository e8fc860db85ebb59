# Run with cmake -P: the kit's library exports its plain functions and no
# other name, so nothing of a standard library (std::, libc++'s __1, a
# mangled C++ name of any ABI) crosses it. NM lists a Linux library's
# dynamic symbols; OBJDUMP a DLL's export table (GNU's or LLVM's layout).
set(_expected ZoKitCheck ZoKitCreateChecker ZoKitDestroyChecker ZoKitHasViews ZoKitIds ZoKitLayOut ZoKitPick)

if(NM)
  execute_process(COMMAND "${NM}" -D --defined-only "${LIBRARY}" OUTPUT_VARIABLE _out RESULT_VARIABLE _rc)
  string(REGEX MATCHALL "[^\n]+" _lines "${_out}")
  set(_names "")
  foreach(_line IN LISTS _lines)
    # Only what the library defines as its own: code and data.
    if(_line MATCHES "^[0-9a-fA-F]* +[TDBRVWi] +([^ ]+)$")
      list(APPEND _names "${CMAKE_MATCH_1}")
    endif()
  endforeach()
else()
  execute_process(COMMAND "${OBJDUMP}" -p "${LIBRARY}" OUTPUT_VARIABLE _out RESULT_VARIABLE _rc)
  string(FIND "${_out}" "Export Table" _at)
  if(_at EQUAL -1)
    message(FATAL_ERROR "${LIBRARY} has no export table:\n${_out}")
  endif()
  string(SUBSTRING "${_out}" ${_at} -1 _out)
  string(REGEX MATCHALL "[^\n]+" _lines "${_out}")
  set(_names "")
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "^[ \t]*\\[ *[0-9]+\\] +([^ ]+)$")            # GNU objdump
      list(APPEND _names "${CMAKE_MATCH_1}")
    elseif(_line MATCHES "^ +[0-9]+ +0x[0-9a-fA-F]+ +([^ ]+)$")    # llvm-objdump
      list(APPEND _names "${CMAKE_MATCH_1}")
    elseif(_names AND _line MATCHES "^[A-Z]")
      break()  # the next table
    endif()
  endforeach()
endif()
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "cannot list the exports of ${LIBRARY}")
endif()
list(SORT _names)
if(NOT _names STREQUAL "${_expected}")
  message(FATAL_ERROR "${LIBRARY} exports\n  ${_names}\nwhere the kit's plain functions are\n  ${_expected}")
endif()
message(STATUS "${LIBRARY} exports its plain functions only")
