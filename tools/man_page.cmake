# Runs tresolin-tool --help and turns its text into the manual page.
# cmake -DTOOL=... -DGENERATOR=... -DVERSION=... -DHELP=... -DOUTPUT=... -P man_page.cmake
execute_process(COMMAND ${TOOL} --help OUTPUT_FILE ${HELP} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${TOOL} --help failed: ${rc}")
endif()
execute_process(COMMAND ${GENERATOR} ${HELP} ${VERSION} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "making the manual page failed: ${rc}")
endif()
