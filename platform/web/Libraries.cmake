# The libraries of the browser build: Debian's sources of zlib, libpng, libdeflate,
# libjpeg-turbo and pugixml built for WebAssembly by tools/web/build-libs.sh into FW_WEB_DEPS,
# and RapidJSON's headers from Debian's rapidjson-dev. The same libraries as every other
# host, no ports.
set(FW_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps" CACHE PATH "Libraries built for the browser")
if(NOT EXISTS ${FW_WEB_DEPS}/lib/libpng.a OR NOT EXISTS ${FW_WEB_DEPS}/lib/libdeflate.a)
  message(FATAL_ERROR "No browser libraries in ${FW_WEB_DEPS}: run tools/web/build-libs.sh ${FW_WEB_DEPS}")
endif()

function(fw_web_library target file)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION ${FW_WEB_DEPS}/lib/${file}
    INTERFACE_INCLUDE_DIRECTORIES ${FW_WEB_DEPS}/include)
endfunction()
fw_web_library(ZLIB::ZLIB libz.a)
fw_web_library(PNG::PNG libpng.a)
set_target_properties(PNG::PNG PROPERTIES INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
fw_web_library(libdeflate::libdeflate libdeflate.a)
fw_web_library(JPEG::JPEG libjpeg.a)
fw_web_library(pugixml::pugixml libpugixml.a)

# Only RapidJSON's own folder, so the host's system headers stay out of the browser build.
find_path(FW_RAPIDJSON_HEADERS rapidjson/document.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/rapidjson-include)
file(CREATE_LINK ${FW_RAPIDJSON_HEADERS}/rapidjson ${CMAKE_BINARY_DIR}/rapidjson-include/rapidjson SYMBOLIC)
add_library(rapidjson INTERFACE)
target_include_directories(rapidjson SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/rapidjson-include)

# Nothing runs on a second thread in the browser.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# Clang checks GCC does not: RapidJSON's iterators trip clang's C++20 reversed-operator check in every caller.
add_compile_options(-Wno-ambiguous-reversed-operator)
# and every layer's init(arguments) hides Node::init() on purpose (create() calls the one it means).
add_compile_options(-Wno-overloaded-virtual)
