# cmake -DCXX=compiler -DWORK_DIR=dir -DINCLUDES=dir|dir|... -P LayerIncludes.cmake
# Compiles (syntax only) one source that includes an allowed header and one
# that includes a refused one with the given include paths; fails unless the
# first compiles and the second fails for want of the refused header.
string(REPLACE "|" ";" dirs "${INCLUDES}")
set(flags -std=c++20 -fPIC -fsyntax-only)
foreach(dir IN LISTS dirs)
  list(APPEND flags -I${dir})
endforeach()
file(MAKE_DIRECTORY ${WORK_DIR})
file(WRITE ${WORK_DIR}/allowed.cpp "#include \"domain/RegionCatalogue.h\"\n")
file(WRITE ${WORK_DIR}/refused.cpp "#include \"map/MapFiles.h\"\n")

execute_process(COMMAND ${CXX} ${flags} ${WORK_DIR}/allowed.cpp RESULT_VARIABLE result ERROR_VARIABLE error)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "An allowed include does not compile:\n${error}")
endif()
execute_process(COMMAND ${CXX} ${flags} ${WORK_DIR}/refused.cpp RESULT_VARIABLE result ERROR_VARIABLE error)
if(result EQUAL 0)
  message(FATAL_ERROR "device/ reaches map/MapFiles.h: the layers are not kept apart by the build")
endif()
if(NOT error MATCHES "map/MapFiles.h")
  message(FATAL_ERROR "The refused include failed for another reason:\n${error}")
endif()
message(STATUS "device/ reaches domain/ and not map/")
