# What every export check of the build holds a library's exported names to,
# whichever tool listed them and whichever ABI mangled them.

# check_names_are_public(NAMES PUBLIC REQUIRED): fails when any of NAMES
# matches none of the PUBLIC patterns, or any of the REQUIRED names is not
# among them.
function(check_names_are_public names public required)
  set(_unexpected "")
  foreach(_name IN LISTS names)
    set(_ok FALSE)
    foreach(_pattern IN LISTS public)
      if(_name MATCHES "${_pattern}")
        set(_ok TRUE)
      endif()
    endforeach()
    if(NOT _ok)
      list(APPEND _unexpected "${_name}")
    endif()
  endforeach()
  set(_missing "")
  foreach(_name IN LISTS required)
    if(NOT _name IN_LIST names)
      list(APPEND _missing "${_name}")
    endif()
  endforeach()
  if(_unexpected OR _missing)
    list(JOIN _unexpected "\n  " _unexpected_text)
    list(JOIN _missing "\n  " _missing_text)
    message(FATAL_ERROR "${LIBRARY}\nexports names that are not public:\n  ${_unexpected_text}\n"
                        "lacks public names:\n  ${_missing_text}")
  endif()
endfunction()

# check_no_standard_library_names(NAMES): fails when any of the exported
# NAMES holds a standard-library type, read from its demangled form where
# DEMANGLER is set, and for MSVC names (ABI msvc) from the name itself.
function(check_no_standard_library_names names)
  if(NOT names)
    message(FATAL_ERROR "no exported name read from ${LIBRARY}")
  endif()
  set(_offending "")
  foreach(_name IN LISTS names)
    set(_why "")
    if(ABI STREQUAL "msvc" AND (_name MATCHES "std@@" OR _name MATCHES "@__1@"))
      set(_why "the std namespace")
    endif()
    if(DEMANGLER)
      execute_process(COMMAND "${DEMANGLER}" "${_name}" OUTPUT_VARIABLE _plain RESULT_VARIABLE _result
                      ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
      if(_result EQUAL 0 AND _plain MATCHES "std::")
        set(_why "${_plain}")
      endif()
    endif()
    if(_why)
      list(APPEND _offending "${_name} (${_why})")
    endif()
  endforeach()
  if(_offending)
    list(JOIN _offending "\n  " _text)
    message(FATAL_ERROR "${LIBRARY}\nexports names with types of the standard library:\n  ${_text}")
  endif()
endfunction()
