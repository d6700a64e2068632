# dentist_module(NAME DIRS dir... [DEPS target...])
# One static library from every .cpp under the given folders (relative to the repository
# root). Folders are globbed so adding a file needs no CMake edit.
function(dentist_module name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    set(sources "${PROJECT_SOURCE_DIR}/cmake/empty.cpp")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# dentist_test(NAME [LIBS target...] [SOURCES file...])
# A GoogleTest program from the .cpp files of the calling folder (or the given sources),
# registered test by test with CTest.
function(dentist_test name)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES;ENVIRONMENT" ${ARGN})
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  endif()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(test_${name} PRIVATE
    DENTIST_RESOURCES_DIR="${DENTIST_RESOURCES_DIR}"
    DENTIST_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    DENTIST_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # A sanitizer tree's tests carry their own settings (leak checks, the suppressions), so
  # `ctest --test-dir build/asan` runs them as the preset does.
  set(environment ${ARG_ENVIRONMENT})
  if(DENTIST_SANITIZE)
    list(APPEND environment
      "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1"
      "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
      # llvmpipe draws on the test's own thread: the leak checker's stop at exit then never
      # meets a rasteriser thread half way through its own exit (it crashed so under load).
      "LP_NUM_THREADS=0")
  endif()
  include(GoogleTest)
  # The gtest names (readable for every parameterised case) are the CTest names: no printed
  # parameter values, which for a struct are raw bytes that change from build to build.
  # Each test is labelled with its program, so a tree that builds only some programs (the tsan
  # run) selects their tests with `ctest -L`.
  # (An empty ENVIRONMENT would take the next word for its value.)
  if(environment)
    gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
      PROPERTIES LABELS "test_${name}" ENVIRONMENT "${environment}")
  else()
    gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES LABELS "test_${name}")
  endif()
endfunction()
