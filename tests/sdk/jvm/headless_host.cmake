# Runs the game headless against the Java test host and checks what reached the
# host and when the menu came, on a save folder of its own:
#   cmake -DGAME=... -DCLASSPATH=... -DLOG=... -DDATA=... -P headless_host.cmake

# One headless run of FRAMES frames with the test host answering after DELAY
# (MIRRA_TEST_HOST_DELAY_MS); sets calls (what the host saw) and menu_ms (the
# run's firstMenuMs figure, negative when the menu never showed).
function(run_game frames delay)
  file(REMOVE ${LOG})
  file(REMOVE_RECURSE ${DATA})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env MIRRA_TEST_HOST_LOG=${LOG} MIRRA_TEST_HOST_DELAY_MS=${delay}
            ${GAME} --headless --frames ${frames} --stats --data-dir ${DATA} --host-classpath ${CLASSPATH}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the game failed (${status}):\n${out}\n${err}")
  endif()
  string(REGEX MATCH "{[^\n]*\"firstMenuMs\"[^\n]*}" stats "${out}")
  if(NOT stats)
    message(FATAL_ERROR "no figures line in:\n${out}")
  endif()
  string(JSON menu GET "${stats}" firstMenuMs)
  file(READ ${LOG} seen)
  set(calls "${seen}" PARENT_SCOPE)
  set(menu_ms "${menu}" PARENT_SCOPE)
endfunction()

# The advert units of the system configuration at start-up; then the loading
# page, its bar filled, asks for the login.
set(expected "initPlugin(Sdk)\ncalledFromMirra(9|{\"bannerId\":\"e1c3732a9a02d3\",\"insertId\":\"dc46ebcd1555a5\",\"rewardId\":\"c07b2bdd4486e9\"})\ncalledFromMirra(0|login)\n")

# A host that never answers the login: the game stays on the loading page.
run_game(240 never)
if(NOT calls STREQUAL expected)
  message(FATAL_ERROR "the host saw:\n${calls}\nexpected:\n${expected}")
endif()
if(NOT menu_ms LESS 0)
  message(FATAL_ERROR "the menu showed (at ${menu_ms} ms) although the host never answered the login")
endif()

# A host that answers at once: the menu follows the answer.
run_game(120 0)
if(NOT calls STREQUAL expected)
  message(FATAL_ERROR "the host saw:\n${calls}\nexpected:\n${expected}")
endif()
if(menu_ms LESS 0)
  message(FATAL_ERROR "the menu never showed although the host answered the login")
endif()

# A class path that does not exist is a fatal error with a message.
execute_process(COMMAND ${GAME} --headless --frames 1 --data-dir ${DATA} --host-classpath ${CLASSPATH}/no-such-dir
                RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 1 OR NOT err MATCHES "no such file or directory")
  message(FATAL_ERROR "a missing class path gave ${status}: ${err}")
endif()
