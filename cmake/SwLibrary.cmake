# sw_glob_library(NAME DIR [EXCLUDE regex] DEPS ...): a static library of every .cpp under DIR.
# Globbing keeps new components from needing CMake edits; CONFIGURE_DEPENDS re-globs on build.
function(sw_glob_library name dir)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(NOT srcs)
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE sw_warnings)
endfunction()

# sw_glob_tests(NAME DIR DEPS ...): one GoogleTest executable of every .cpp under DIR.
function(sw_glob_tests name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} sw_test_support GTest::gtest GTest::gmock sw_warnings)
  sw_unity_tests(${name})
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;SW_ASSETS_DIR=${SW_ASSETS_DIR}")
endfunction()

# sw_unity_tests(TARGET): batch the target's files when SW_UNITY_TESTS is on.
function(sw_unity_tests name)
  if(SW_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${SW_UNITY_TESTS_BATCH})
  endif()
endfunction()

# sw_optimise_when_sanitized(FILES...): CI's sanitizer builds are unoptimised, since on two
# cores their build costs more than their run; the few files whose loops dominate the
# sanitized run are compiled at -O1 there, which costs seconds of build and saves minutes.
function(sw_optimise_when_sanitized)
  if((SW_SANITIZE OR SW_TSAN) AND SW_SANITIZE_OPT STREQUAL "-O0")
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "-O1")
  endif()
endfunction()
