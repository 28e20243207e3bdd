# A test program refuses a test name it does not hold, so that a test whose
# name in CMake differs from the one its source registers fails instead of
# passing without running anything; without a name it lists its tests.
#   cmake -DPROGRAM=tests_logic -DKNOWN=tst_map_files -P TestProgramNames.cmake
execute_process(COMMAND "${PROGRAM}" tst_no_such_test RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(result EQUAL 0 OR NOT err MATCHES "No test named tst_no_such_test in this program")
  message(FATAL_ERROR "an unknown test name was not refused (${result}):\n${out}${err}")
endif()
execute_process(COMMAND "${PROGRAM}" RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(result EQUAL 0 OR NOT err MATCHES "\n  ${KNOWN}\n")
  message(FATAL_ERROR "without a name, the program did not list ${KNOWN} (${result}):\n${out}${err}")
endif()
