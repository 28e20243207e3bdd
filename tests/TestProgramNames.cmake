# A test program refuses a test name it does not hold, so that a test whose
# name in CMake differs from the one its source registers fails instead of
# passing without running anything; without a name it lists its tests.
#   cmake "-DPROGRAMS=tests_logic|tests_windows" "-DKNOWN=tst_map_files|tst_import_window" -P TestProgramNames.cmake
# KNOWN names one test of each program, in the same order.
string(REPLACE "|" ";" programs "${PROGRAMS}")
string(REPLACE "|" ";" known "${KNOWN}")
list(LENGTH programs count)
list(LENGTH known known_count)
if(count EQUAL 0 OR NOT count EQUAL known_count)
  message(FATAL_ERROR "give one known test for each program: ${PROGRAMS} / ${KNOWN}")
endif()
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  list(GET programs ${i} program)
  list(GET known ${i} name)
  # Refused, with the list of the program's tests.
  execute_process(COMMAND "${program}" tst_no_such_test RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(result EQUAL 0 OR NOT err MATCHES "No test named tst_no_such_test in this program")
    message(FATAL_ERROR "${program}: an unknown test name was not refused (${result}):\n${out}${err}")
  endif()
  if(NOT err MATCHES "\n  ${name}\n")
    message(FATAL_ERROR "${program}: refusing a name, the program did not list ${name} (${result}):\n${out}${err}")
  endif()
  # The programs share their main(): one of them shows that without a name it lists its tests too.
  if(i EQUAL 0)
    execute_process(COMMAND "${program}" RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(result EQUAL 0 OR NOT err MATCHES "\n  ${name}\n")
      message(FATAL_ERROR "${program}: without a name, the program did not list ${name} (${result}):\n${out}${err}")
    endif()
  endif()
endforeach()
