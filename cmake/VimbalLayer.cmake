# SPDX-License-Identifier: GPL-3.0-or-later
# vimbal_add_layer(<target> [DEPS <libs>...])
# One folder, one static library: every *.cpp of the calling folder except program entries
# (*_main.cpp), with the src/ folder on the include path so headers are named "layer/file.h".
function(vimbal_add_layer target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "_main\\.cpp$")
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
  if(ARG_DEPS)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# vimbal_add_tests(<executable> LIBS <libs>...)
# Every *_test.cpp of the calling folder in one GoogleTest executable, registered with CTest.
function(vimbal_add_tests exe)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  add_executable(${exe} ${sources})
  target_link_libraries(${exe} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${exe} DISCOVERY_TIMEOUT 30)
endfunction()
