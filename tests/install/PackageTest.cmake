# Makes the Debian package from the build and checks that it holds the
# programs, the region data and the menu entry.
#   cmake -DBUILD_DIR=... -DCPACK=... -DDPKG_DEB=... -P PackageTest.cmake
file(GLOB old "${BUILD_DIR}/korvex_*.deb")
if(old)
  file(REMOVE ${old})
endif()
execute_process(COMMAND "${CPACK}" -G DEB -D CPACK_STRIP_FILES=OFF -D CPACK_DEBIAN_COMPRESSION_TYPE=zstd
                        -D CPACK_DEBIAN_PACKAGE_SHLIBDEPS=OFF
                WORKING_DIRECTORY "${BUILD_DIR}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack failed (${result}):\n${output}")
endif()
file(GLOB package "${BUILD_DIR}/korvex_*.deb")
list(LENGTH package count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made ${count} packages, not one: ${package}")
endif()
execute_process(COMMAND "${DPKG_DEB}" -c "${package}" RESULT_VARIABLE result OUTPUT_VARIABLE contents)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -c ${package} failed (${result})")
endif()
foreach(expected ./usr/bin/korvex ./usr/bin/korvex-sim ./usr/share/korvex/Africa.za
                 ./usr/share/korvex/Norway_CoastLine.dat ./usr/share/korvex/RSA_Logo.jpg
                 ./usr/share/applications/korvex.desktop)
  string(REPLACE "." "\\." pattern "${expected}")
  if(NOT contents MATCHES " ${pattern}\n")
    message(FATAL_ERROR "the package lacks ${expected}:\n${contents}")
  endif()
endforeach()
message(STATUS "${package} holds the programs, the region data and the menu entry")
