# The test suite and the benchmarks need libraries that playing the game does not: GoogleTest and
# GoogleMock, Google Benchmark. BB_BUILD_TESTS and BB_BUILD_BENCH are AUTO by default, so a build
# with only the game's packages (make run, a packager's plain CMake build) leaves them out; ON
# insists and stops the configure naming the Debian packages that are missing ("make test" and
# "make bench" ask for them that way), OFF never builds them.
#
# bb_optional_part(VAR FOUND "what" "packages") turns VAR into ON or OFF.
function(bb_optional_part variable found what packages)
  set(wanted "${${variable}}")
  string(TOUPPER "${wanted}" wanted_upper)
  if(NOT wanted_upper STREQUAL "AUTO" AND NOT wanted)
    message(STATUS "${what}: not built (${variable}=${wanted})")
    set(${variable}_ENABLED OFF PARENT_SCOPE)
  elseif(found)
    message(STATUS "${what}: built (${variable}=${wanted})")
    set(${variable}_ENABLED ON PARENT_SCOPE)
  elseif(wanted_upper STREQUAL "AUTO")
    message(STATUS "${what}: not built (${variable}=AUTO, and ${packages} not found)")
    set(${variable}_ENABLED OFF PARENT_SCOPE)
  else()
    message(FATAL_ERROR
            "${variable}=${wanted}, but ${what} cannot be built: its libraries were not found. "
            "Install the Debian packages ${packages} (make test and make bench install them), "
            "or configure with -D${variable}=OFF.")
  endif()
endfunction()

set(BB_BUILD_TESTS AUTO CACHE STRING
    "Build the test suite: AUTO (when GoogleTest and GoogleMock are installed), ON or OFF")
set_property(CACHE BB_BUILD_TESTS PROPERTY STRINGS AUTO ON OFF)
set(BB_BUILD_BENCH AUTO CACHE STRING
    "Build the benchmarks: AUTO (when Google Benchmark is installed), ON or OFF")
set_property(CACHE BB_BUILD_BENCH PROPERTY STRINGS AUTO ON OFF)

# Looked for only when they may be used, so that OFF never even reads their CMake files.
set(bb_gtest_found OFF)
if(BB_BUILD_TESTS)
  find_package(GTest QUIET)
  if(GTest_FOUND AND TARGET GTest::gtest AND TARGET GTest::gtest_main AND TARGET GTest::gmock)
    set(bb_gtest_found ON)
  endif()
endif()
bb_optional_part(BB_BUILD_TESTS ${bb_gtest_found} "the test suite" "libgtest-dev libgmock-dev")

set(bb_benchmark_found OFF)
if(BB_BUILD_BENCH)
  find_package(benchmark QUIET)
  if(benchmark_FOUND AND TARGET benchmark::benchmark AND TARGET benchmark::benchmark_main)
    set(bb_benchmark_found ON)
  endif()
endif()
bb_optional_part(BB_BUILD_BENCH ${bb_benchmark_found} "the benchmarks" "libbenchmark-dev")
