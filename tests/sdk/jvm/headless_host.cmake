# Runs the game headless against the Java test host and checks what reached the
# host: cmake -DGAME=... -DCLASSPATH=... -DLOG=... -P headless_host.cmake
file(REMOVE ${LOG})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env MIRRA_TEST_HOST_LOG=${LOG} ${GAME} --headless --frames 40 --host-classpath ${CLASSPATH}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the game failed (${status}):\n${out}\n${err}")
endif()
file(READ ${LOG} calls)
# The advert units of the system configuration at start-up; then the loading
# page, its bar filled, asks for the login (the test host does not answer).
set(expected "initPlugin(Sdk)\ncalledFromMirra(9|{\"bannerId\":\"e1c3732a9a02d3\",\"insertId\":\"dc46ebcd1555a5\",\"rewardId\":\"c07b2bdd4486e9\"})\ncalledFromMirra(0|login)\n")
if(NOT calls STREQUAL expected)
  message(FATAL_ERROR "the host saw:\n${calls}\nexpected:\n${expected}")
endif()

# A class path that does not exist is a fatal error with a message.
execute_process(COMMAND ${GAME} --headless --frames 1 --host-classpath ${CLASSPATH}/no-such-dir
                RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 1 OR NOT err MATCHES "no such file or directory")
  message(FATAL_ERROR "a missing class path gave ${status}: ${err}")
endif()
