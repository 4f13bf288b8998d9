# Scenario tests: the game driven headless through scripts, checked on its trace and dumps.
find_program(FW_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
file(GLOB FW_SCENARIOS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/test_*.py)
# Files registered one entry per test class, so that ctest spreads a long file over the cores.
# Only files whose classes share no cached runs gain from it (each entry is its own process);
# every top-level class of such a file must be a ScenarioTest, so that none is left out.
set(FW_SCENARIOS_BY_CLASS test_grownups)
foreach(scenario ${FW_SCENARIOS})
  get_filename_component(name ${scenario} NAME_WE)
  file(STRINGS ${scenario} lines)
  list(LENGTH lines length)
  set(entries ${name})
  if(name IN_LIST FW_SCENARIOS_BY_CLASS)
    # The classes are read at configure time: an edit of the file configures again.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${scenario})
    file(STRINGS ${scenario} classes REGEX "^class ")
    set(entries)
    foreach(line ${classes})
      if(NOT line MATCHES "^class ([A-Za-z0-9_]+)\\(ScenarioTest\\):")
        message(FATAL_ERROR "${scenario}: \"${line}\" is not a ScenarioTest; register the file whole")
      endif()
      list(APPEND entries ${name}.${CMAKE_MATCH_1})
    endforeach()
  endif()
  # With no times of its own yet (a fresh build, as in CI) ctest starts the costliest tests
  # first; a file's length is a rough guess at how long its runs take.
  list(LENGTH entries count)
  math(EXPR cost "${length} / ${count}")
  foreach(entry ${entries})
    add_test(NAME scenario_${entry}
      COMMAND ${FW_PYTHON3} -m unittest -v ${entry}
      WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR})
    set_tests_properties(scenario_${entry} PROPERTIES
      ENVIRONMENT "FW_GAME=$<TARGET_FILE:fennerwick>;FW_RESOURCES=${FW_RESOURCES_DIR};PYTHONDONTWRITEBYTECODE=1"
      TIMEOUT 600 LABELS scenario COST ${cost})
  endforeach()
endforeach()
# A real window's GL context cannot always be had while other tests render off-screen. The
# sanitizer build does not run it: SDL's X11 video brings in the session bus library, whose
# own allocations the leak checker reports at exit (the headless runs cover the same code).
if(TEST scenario_test_grownups_window)
  set_tests_properties(scenario_test_grownups_window PROPERTIES RUN_SERIAL TRUE LABELS "scenario;window")
  if(FW_SANITIZE)
    set_tests_properties(scenario_test_grownups_window PROPERTIES DISABLED TRUE)
  endif()
endif()
