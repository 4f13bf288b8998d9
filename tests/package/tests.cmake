# The Debian package: built with cpack from this build, checked by Debian's own tools and
# played from an unpacked copy. Only builds that can be packaged (not the sanitizer build).
if(NOT TARGET package_files)
  return()
endif()
find_program(FW_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
add_test(NAME package_deb
  COMMAND ${FW_PYTHON3} -m unittest -v test_package
  WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR})
set_tests_properties(package_deb PROPERTIES
  ENVIRONMENT "FW_GAME=$<TARGET_FILE:fennerwick>;FW_CPACK=${CMAKE_CPACK_COMMAND};FW_CPACK_CONFIG=${CMAKE_BINARY_DIR}/CPackConfig.cmake;FW_PROJECT_VERSION=${PROJECT_VERSION};FW_APP_ID=${FW_APP_ID};FW_SOURCE_DIR=${CMAKE_SOURCE_DIR};PYTHONDONTWRITEBYTECODE=1"
  TIMEOUT 600 LABELS package)
# Started first in a fresh build: cpack, lintian and three plays make it the longest entry
# (about 16 s), and the longest must not start late. Above every scenario file's cost (its
# length, the longest about 500 lines).
set_tests_properties(package_deb PROPERTIES COST 1000)
