# The desktop window's tests (tests/platform/*_test.cpp) need the window library and SDL.
target_link_libraries(fennerwick_tests PRIVATE fennerwick_desktop SDL2::SDL2)
# The calls the hosts without Java share (tests/platform/local_host_test.cpp).
target_link_libraries(fennerwick_tests PRIVATE fennerwick_host)
