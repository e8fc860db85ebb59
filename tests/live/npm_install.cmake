# Installs the browser tests' npm packages (puppeteer-core, pinned by
# package-lock.json) into DEST, a folder of the build tree, unless the same
# lock file is installed there already. Run by the test "view: npm install".
foreach(_file package.json package-lock.json)
  file(COPY_FILE "${SOURCE}/${_file}" "${DEST}/${_file}" ONLY_IF_DIFFERENT)
endforeach()
file(SHA256 "${SOURCE}/package-lock.json" _lock)
set(_stamp "${DEST}/node_modules/.zodraw-lock")
if(EXISTS "${_stamp}")
  file(READ "${_stamp}" _installed)
  if(_installed STREQUAL _lock)
    message(STATUS "puppeteer-core is installed in ${DEST}")
    return()
  endif()
endif()
# ci installs exactly what the lock file says; no install scripts run, and
# none is needed (puppeteer-core downloads no browser: the tests use Debian's).
execute_process(COMMAND "${NPM}" ci --no-audit --no-fund --ignore-scripts --loglevel=error
                WORKING_DIRECTORY "${DEST}" RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "npm ci failed in ${DEST} (${_result}): the browser tests need puppeteer-core from the npm registry")
endif()
file(WRITE "${_stamp}" "${_lock}")
