# Each folder of src/core is one static library, ambrolux_<folder>, built from
# every .cpp in it; adding a source file needs no edit here. Keeping the
# modules apart means a half-written file in one subsystem does not stop the
# others from building and testing.
function(amx_core_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(NOT sources)
    # A module that is still only headers.
    add_library(ambrolux_${name} INTERFACE)
    target_include_directories(ambrolux_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src/core)
    target_link_libraries(ambrolux_${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(ambrolux_${name} STATIC ${sources})
  target_include_directories(ambrolux_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src/core)
  target_link_libraries(ambrolux_${name} PUBLIC ${ARG_DEPS})
  set_target_properties(ambrolux_${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  amx_pch(ambrolux_${name} core)
endfunction()

# Test code itself is compiled without optimisation: the code under test is
# the optimised libraries, and the test files (GoogleTest and Qt Test macros,
# large tables of cases) build in half the time at -O0.
function(amx_test_compile_options target)
  target_compile_options(${target} PRIVATE -O0)
endfunction()

# A test program per folder of tests/<layer>/<name>, from every .cpp in it,
# registered test by test with CTest; PROPERTIES go to every test.
function(amx_gtest target dir)
  cmake_parse_arguments(ARG "" "TIMEOUT;PCH" "LIBS;PROPERTIES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  amx_test_compile_options(${target})
  amx_pch(${target} gtest ${ARG_PCH})
  target_compile_definitions(${target} PRIVATE
      AMX_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
      AMX_EXAMPLES_DIR="${PROJECT_SOURCE_DIR}/examples")
  if(ARG_TIMEOUT)
    list(APPEND ARG_PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  endif()
  if(ARG_PROPERTIES)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST PROPERTIES ${ARG_PROPERTIES})
  else()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST)
  endif()
endfunction()
