# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE, made by CMakeLists.txt, which sets
# FW_PACKAGED_PROGRAM): the package's Depends line, as dpkg-shlibdeps finds it for the program
# from the libraries it links (versioned, the runtime packages, never the -dev ones).
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
find_program(FW_SHLIBDEPS dpkg-shlibdeps)
if(NOT FW_SHLIBDEPS)
  message(FATAL_ERROR "depends.cmake: dpkg-shlibdeps (package dpkg-dev) is needed to package")
endif()
# dpkg-shlibdeps wants a source tree's debian/control; an empty one in a scratch folder does.
string(RANDOM LENGTH 8 fw_suffix)
set(fw_work "${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/shlibdeps-${fw_suffix}")
file(REMOVE_RECURSE "${fw_work}")
file(WRITE "${fw_work}/debian/control" "")
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C
                        ${FW_SHLIBDEPS} --ignore-missing-info -O "${FW_PACKAGED_PROGRAM}"
  WORKING_DIRECTORY "${fw_work}"
  RESULT_VARIABLE fw_result
  OUTPUT_VARIABLE fw_output
  ERROR_VARIABLE fw_error
  OUTPUT_STRIP_TRAILING_WHITESPACE)
file(REMOVE_RECURSE "${fw_work}")
if(NOT fw_result EQUAL 0 OR NOT fw_output MATCHES "^shlibs:Depends=(.+)$")
  message(FATAL_ERROR "depends.cmake: dpkg-shlibdeps failed on ${FW_PACKAGED_PROGRAM}: ${fw_error}")
endif()
# libcurl is loaded on the first transfer, not linked, so dpkg-shlibdeps cannot see it: named
# here, at the first version with the options the engine sets (CURLOPT_PROTOCOLS_STR, 7.85).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}, libcurl4 (>= 7.85.0)")
