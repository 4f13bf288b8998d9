# Scenario tests: the game driven headless through scripts, checked on its trace and dumps.
find_program(FW_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
file(GLOB FW_SCENARIOS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/test_*.py)
foreach(scenario ${FW_SCENARIOS})
  get_filename_component(name ${scenario} NAME_WE)
  add_test(NAME scenario_${name}
    COMMAND ${FW_PYTHON3} -m unittest -v ${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR})
  set_tests_properties(scenario_${name} PROPERTIES
    ENVIRONMENT "FW_GAME=$<TARGET_FILE:fennerwick>;FW_RESOURCES=${FW_RESOURCES_DIR};PYTHONDONTWRITEBYTECODE=1"
    TIMEOUT 600 LABELS scenario)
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
