# The soak: random child-like play on a few seeds, a few virtual minutes each, under the
# sanitizer build (tools/soak.py --hours N runs it for longer by hand).
if(FW_SANITIZE AND TARGET fennerwick)
  find_program(FW_SOAK_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
  # One entry a seed, so that the seeds play side by side; each is among the longest tests of
  # the sanitizer build and starts first (the scenario tests' scale of costs, about 30 a
  # second).
  foreach(seed 1 2 3)
    add_test(NAME soak.seed${seed}
      COMMAND ${FW_SOAK_PYTHON3} ${CMAKE_SOURCE_DIR}/tools/soak.py --game $<TARGET_FILE:fennerwick>
              --resources ${FW_RESOURCES_DIR} --seeds ${seed} --minutes 3)
    set_tests_properties(soak.seed${seed} PROPERTIES TIMEOUT 1200 LABELS soak COST 400
      ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
  endforeach()
endif()
find_program(FW_SOAK_CHECKS_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
add_test(NAME soak_checks COMMAND ${FW_SOAK_CHECKS_PYTHON3} -m unittest -v test_soak_checks
  WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR})
set_tests_properties(soak_checks PROPERTIES ENVIRONMENT "PYTHONDONTWRITEBYTECODE=1")
