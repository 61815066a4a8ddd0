# Runs the program with ARGS (separated by commas) and checks its exit status and what it
# writes to standard error: a crash or an abort shows as a status that is not
# a number, or a number other than the one expected.
string(REPLACE "," ";" arguments "${ARGS}")
execute_process(COMMAND ${PROGRAM} ${arguments}
                RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_VARIABLE output
                TIMEOUT 60)
if(NOT status STREQUAL "${STATUS}")
  message(FATAL_ERROR "status «${status}», not ${STATUS}; errors:\n${errors}")
endif()
if(NOT errors MATCHES "${ERRORS}")
  message(FATAL_ERROR "errors do not match «${ERRORS}»:\n${errors}")
endif()
