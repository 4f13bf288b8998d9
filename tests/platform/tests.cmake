# The desktop window's tests (tests/platform/*_test.cpp) need the window library and SDL.
target_link_libraries(fennerwick_tests PRIVATE fennerwick_desktop SDL2::SDL2)
