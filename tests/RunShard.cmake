# Runs one shard of the test TEST_NAME of the test program TEST: every
# SHARDS-th of its test functions (each data row counts on its own),
# starting at the SHARD-th. The shards together run each of its functions
# once, so a long test runs side by side in several processes.
#   cmake -DTEST=program -DTEST_NAME=test -DSHARD=i -DSHARDS=n -P RunShard.cmake
execute_process(COMMAND "${TEST}" "${TEST_NAME}" -datatags OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TEST} ${TEST_NAME} -datatags failed: ${result}")
endif()

# Lines are "Class function" or "Class function tag"; a tag may hold spaces.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(index 0)
set(selected "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^[^ ]+ ([^ ]+)( (.+))?$")
    continue()
  endif()
  set(case "${CMAKE_MATCH_1}")
  if(CMAKE_MATCH_3)
    string(APPEND case ":${CMAKE_MATCH_3}")
  endif()
  math(EXPR turn "${index} % ${SHARDS}")
  if(turn EQUAL SHARD)
    list(APPEND selected "${case}")
  endif()
  math(EXPR index "${index} + 1")
endforeach()

if(index EQUAL 0)
  message(FATAL_ERROR "${TEST} ${TEST_NAME} -datatags listed no test function")
endif()
if(NOT selected)
  message(STATUS "shard ${SHARD} of ${SHARDS}: no function left for it")
  return()
endif()
execute_process(COMMAND "${TEST}" "${TEST_NAME}" ${selected} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TEST} ${TEST_NAME} (shard ${SHARD} of ${SHARDS}) failed: ${result}")
endif()
