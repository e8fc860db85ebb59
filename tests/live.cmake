# zodraw view in a real browser: Debian's chromium, headless, driven by
# puppeteer-core from npm, which the first test installs into the build tree
# (pinned by tests/live/package-lock.json), as make installs Debian's packages.
# A case exits with 77, and so is skipped, only where chromium cannot run.
# Only where the build has zodraw view (ZODRAW_LIVE_VIEW).
if(NOT TARGET zodraw OR NOT ZODRAW_LIVE_VIEW)
  # No live page to test.
elseif(WIN32 AND CMAKE_CROSSCOMPILING_EMULATOR MATCHES "wine-run\\.sh")
  # zodraw.exe view under wine, asked from this side by node (no browser).
  find_program(ZODRAW_NODE NAMES node nodejs REQUIRED)
  list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 _wine_run)
  list(GET CMAKE_CROSSCOMPILING_EMULATOR 1 _wine_prefix)
  set(_live_build ${CMAKE_CURRENT_BINARY_DIR}/live)
  foreach(_case windowsPage windowsDrawing)
    add_test(NAME "view: ${_case}" COMMAND ${ZODRAW_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/live/view_test.mjs ${_case})
    set_tests_properties("view: ${_case}" PROPERTIES TIMEOUT 180
      ENVIRONMENT "ZODRAW=$<TARGET_FILE:zodraw>;ZODRAW_WINE_RUN=${_wine_run};ZODRAW_WINE_PREFIX=${_wine_prefix};ZODRAW_SCRATCH=${_live_build}/scratch")
  endforeach()
elseif(NOT CMAKE_CROSSCOMPILING)
  find_program(ZODRAW_NODE NAMES node nodejs)
  find_program(ZODRAW_NPM npm)
  set(_live_source ${CMAKE_CURRENT_SOURCE_DIR}/live)
  set(_live_build ${CMAKE_CURRENT_BINARY_DIR}/live)
  file(MAKE_DIRECTORY ${_live_build})
  if(NOT ZODRAW_NODE OR NOT ZODRAW_NPM)
    # make deps installs both; without them the browser tests cannot be
    # told apart from passing ones, so they fail.
    add_test(NAME "view: node and npm" COMMAND ${CMAKE_COMMAND} -E false)
    message(WARNING "node or npm is missing: the browser tests of zodraw view fail until they are installed (make deps)")
  else()
    add_test(NAME "view: npm install"
             COMMAND ${CMAKE_COMMAND} -DNPM=${ZODRAW_NPM} -DSOURCE=${_live_source} -DDEST=${_live_build}
                     -P ${_live_source}/npm_install.cmake)
    set_tests_properties("view: npm install" PROPERTIES FIXTURES_SETUP zodraw_view_npm TIMEOUT 300)
    foreach(_case page hover live broken highlight tabs switches badInput security usage)
      add_test(NAME "view: ${_case}" COMMAND ${ZODRAW_NODE} ${_live_source}/view_test.mjs ${_case})
      set_tests_properties("view: ${_case}" PROPERTIES
        FIXTURES_REQUIRED zodraw_view_npm
        SKIP_RETURN_CODE 77
        TIMEOUT 120
        ENVIRONMENT "ZODRAW=$<TARGET_FILE:zodraw>;ZODRAW_NODE_MODULES=${_live_build};ZODRAW_SCRATCH=${_live_build}/scratch;ZODRAW_SCREENSHOTS=${_live_build}/screenshots")
    endforeach()
  endif()
endif()
