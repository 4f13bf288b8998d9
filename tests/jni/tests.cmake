# The JNI library driven by a real JVM. Not in sanitizer builds: a JVM cannot load an
# instrumented library without preloading the sanitizer runtime.
if(TARGET fennerwick_jni AND NOT FW_SANITIZE)
  # The Java hosts are compiled with the build (javac took most of the test's time); without
  # javac at configure time the test compiles them itself.
  find_program(FW_JAVAC javac)
  set(FW_JVM_HOST_CLASSES "")
  if(FW_JAVAC)
    file(GLOB_RECURSE FW_JVM_HOST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.java)
    set(FW_JVM_HOST_CLASSES ${CMAKE_CURRENT_BINARY_DIR}/jvm-hosts)
    add_custom_command(OUTPUT ${FW_JVM_HOST_CLASSES}/compiled
      COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/compile_hosts.sh ${FW_JVM_HOST_CLASSES}
      COMMAND ${CMAKE_COMMAND} -E touch ${FW_JVM_HOST_CLASSES}/compiled
      DEPENDS ${FW_JVM_HOST_SOURCES} ${CMAKE_CURRENT_LIST_DIR}/compile_hosts.sh
      COMMENT "Compiling the JNI test's Java hosts")
    add_custom_target(jvm_host_classes ALL DEPENDS ${FW_JVM_HOST_CLASSES}/compiled)
  endif()
  add_test(NAME jvm_host
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_jvm_test.sh ${CMAKE_BINARY_DIR} ${FW_RESOURCES_DIR}
          "MQMainLayer|1,MQMainLayer|2" ${FW_JVM_HOST_CLASSES})
  set_tests_properties(jvm_host PROPERTIES TIMEOUT 300 LABELS jvm)
endif()
