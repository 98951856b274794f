# morvak_test_suite(<suite> SOURCES <files>... DEPS <targets>... [TIMEOUT <seconds>])
# Builds <suite>_tests from the sources given and registers its tests with
# CTest. Fixture paths reach the tests through MORVAK_SOURCE_DIR and
# MORVAK_BINARY_DIR.
function(morvak_test_suite suite)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  set(target ${suite}_tests)
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} morvak_testing GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    MORVAK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    MORVAK_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(properties ENVIRONMENT "LANG=C.UTF-8")
  if(ARG_TIMEOUT)
    list(APPEND properties TIMEOUT ${ARG_TIMEOUT})
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()
