# cmake -DGROFF=... -DPAGE=zodraw.1 -DOUTPUT=zodraw.txt -P ManText.cmake
# The manual page as plain text, for readers without man (a Windows download).
execute_process(COMMAND "${GROFF}" -t -man -Tascii -P-cbou "${PAGE}"
  OUTPUT_FILE "${OUTPUT}.part" RESULT_VARIABLE _result ERROR_VARIABLE _errors)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "groff failed on ${PAGE}: ${_errors}")
endif()
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
