# The JNI library driven by a real JVM. Not in sanitizer builds: a JVM cannot load an
# instrumented library without preloading the sanitizer runtime.
if(TARGET fennerwick_jni AND NOT FW_SANITIZE)
  add_test(NAME jvm_host
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_jvm_test.sh ${CMAKE_BINARY_DIR} ${FW_RESOURCES_DIR}
          "MQMainLayer|1,MQMainLayer|2")
  set_tests_properties(jvm_host PROPERTIES TIMEOUT 300 LABELS jvm)
endif()
