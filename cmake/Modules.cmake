# veyra_module(<name> [DEPS <targets>...])
#   A static library from every .cpp in the calling folder (not recursive).
#   Headers are included by path from the tree's top: #include "platform/engine/core/object.h".
function(veyra_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    message(STATUS "module ${name}: no sources yet, skipped")
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# veyra_test(<name> [DEPS <targets>...])
#   A GoogleTest program from every .cpp in the calling folder, registered with CTest.
#   Its main() (tests/support/test_main.cpp) sets VEYRA_SOURCE_DIR, VEYRA_BIN_DIR and SDL's
#   offscreen/dummy drivers unless the environment already has them.
function(veyra_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    message(STATUS "test ${name}: no sources yet, skipped")
    return()
  endif()
  add_executable(${name} ${sources} ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE VEYRA_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             VEYRA_TEST_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} engine_core GTest::gtest GTest::gmock)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
