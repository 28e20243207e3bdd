# Installs the build into a fresh prefix and starts the installed korvex from
# "/", as a menu entry would: it must find its region data beside itself.
#   cmake -DBUILD_DIR=... -DPREFIX=... -P InstallTest.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

foreach(file bin/korvex bin/korvex-sim share/applications/korvex.desktop
             share/icons/hicolor/scalable/apps/korvex.svg share/korvex/.complete share/korvex/Africa.za
             share/korvex/RSA_Logo.jpg share/korvex/Norway_CoastLine.dat share/korvex/Demo_Update_4.08.kvx)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

# From "/", with no standard data folder that holds the data.
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen "XDG_DATA_HOME=${PREFIX}/no-home"
          "XDG_DATA_DIRS=${PREFIX}/no-system" "${PREFIX}/bin/korvex" --check-data
  WORKING_DIRECTORY /
  RESULT_VARIABLE result
  OUTPUT_VARIABLE report
  ERROR_VARIABLE errors)
message(STATUS "${report}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the installed korvex did not find its data (${result}):\n${report}${errors}")
endif()
foreach(expected "Data folder: ${PREFIX}/share/korvex" "RSA_Logo.jpg: [0-9]+ x [0-9]+" "Norway_CoastLine.dat: [0-9]+ segments")
  if(NOT report MATCHES "${expected}")
    message(FATAL_ERROR "not in the report: ${expected}\n${report}")
  endif()
endforeach()
