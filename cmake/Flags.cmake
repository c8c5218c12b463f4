# Compiler flags shared by every target of the project.
add_library(vastmere_flags INTERFACE)

target_compile_options(vastmere_flags INTERFACE
  -Wall -Wextra -Werror
  # Every machine of a game must compute the same floats.
  -ffp-contract=off -fno-fast-math)

# Programs load only the shared libraries they use: every test program links
# the whole game library, and loading every media library costs each test
# process half a second.
target_link_options(vastmere_flags INTERFACE -Wl,--as-needed)

# A release build is optimised across source files at link time: the game's
# day calls small functions of other files on every province and agent, and
# inlining them across files makes a headless century markedly faster. Every
# float keeps its value (the flags above hold at link time too), so a game
# between a build with it and one without stays in step. Targets made after
# this point take the setting; the sanitizer and fuzz builds never do. Every
# program's link optimises the whole game again (minutes with g++), so a
# tree that builds the test programs leaves it off unless asked; the game's
# own build (./play's) and the benchmarks' have it.
if(VASTMERE_TESTS)
  set(VASTMERE_LTO_DEFAULT OFF)
else()
  set(VASTMERE_LTO_DEFAULT ON)
endif()
option(VASTMERE_LTO "Optimise release builds across source files at link time" ${VASTMERE_LTO_DEFAULT})
set(VASTMERE_LTO_ON OFF)
if(VASTMERE_LTO AND CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT VASTMERE_SANITIZE AND NOT VASTMERE_FUZZ)
  include(CheckIPOSupported)
  check_ipo_supported(RESULT VASTMERE_HAS_IPO OUTPUT VASTMERE_IPO_WHY LANGUAGES C CXX)
  if(VASTMERE_HAS_IPO)
    set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
    set(VASTMERE_LTO_ON ON)
  else()
    message(STATUS "Link-time optimisation is not available here: ${VASTMERE_IPO_WHY}")
  endif()
endif()

# lld links the large test programs about ten times faster than the default
# linker (a sanitizer build of a test program: 28 s against 3 s). It cannot
# read g++'s link-time objects, so a g++ build optimised at link time keeps
# the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld VASTMERE_HAS_LLD)
if(VASTMERE_HAS_LLD AND NOT (VASTMERE_LTO_ON AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU"))
  target_link_options(vastmere_flags INTERFACE -fuse-ld=lld)
  # clang optimises across files one module at a time (ThinLTO) and lld
  # keeps each module's result in a cache: the benchmark programs link the
  # same game, so a link reuses most of what the ones before it optimised.
  # On a loaded machine, one optimising thread a link, the game's program
  # took 180 s to link with an empty cache and the 78 benchmark programs
  # 27 s on average (35 minutes in all).
  if(VASTMERE_LTO_ON AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_link_options(vastmere_flags INTERFACE
      -Wl,--thinlto-cache-dir=${CMAKE_BINARY_DIR}/thinlto-cache)
  endif()
endif()

if(VASTMERE_SANITIZE OR VASTMERE_FUZZ)
  set(VASTMERE_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
      -fno-omit-frame-pointer)
  target_compile_options(vastmere_flags INTERFACE ${VASTMERE_SAN_FLAGS})
  target_link_options(vastmere_flags INTERFACE ${VASTMERE_SAN_FLAGS})
endif()

# The libFuzzer targets need clang. The game's libraries and the fuzz targets
# are compiled once with the coverage instrumentation libFuzzer reads (link
# vastmere_fuzz_coverage privately), in the sources cmake/fuzz_coverage.txt
# names; the same objects serve the tests, which link them without libFuzzer.
add_library(vastmere_fuzz_coverage INTERFACE)
if(VASTMERE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VASTMERE_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++)")
  endif()
  # The listed sources carry libFuzzer's edge counters only (an increment
  # on each edge: cheap); the readers of cmake/fuzz_readers.txt and the fuzz
  # targets carry the rest of its instrumentation too: a call on every
  # comparison and every indirect call, and the stack's depth on every
  # function's entry, which cost the tests a third of their processor time
  # when the game's rules carried them.
  target_compile_options(vastmere_fuzz_coverage INTERFACE
    -fsanitize-coverage=inline-8bit-counters,pc-table)
  set(VASTMERE_FUZZ_READER_FLAGS -fsanitize-coverage=trace-cmp,indirect-calls,stack-depth)
  add_library(vastmere_fuzz_target INTERFACE)
  target_link_libraries(vastmere_fuzz_target INTERFACE vastmere_fuzz_coverage)
  target_compile_options(vastmere_fuzz_target INTERFACE ${VASTMERE_FUZZ_READER_FLAGS})
  file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/fuzz_readers.txt VASTMERE_FUZZ_READERS REGEX "^src/")
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${PROJECT_SOURCE_DIR}/cmake/fuzz_readers.txt)
  foreach(reader IN LISTS VASTMERE_FUZZ_READERS)
    set_property(SOURCE ${PROJECT_SOURCE_DIR}/${reader} APPEND PROPERTY COMPILE_OPTIONS
                 ${VASTMERE_FUZZ_READER_FLAGS})
  endforeach()
  # Only the sources a fuzz target's input reaches are instrumented (the
  # list says which; an empty list instruments every source). The list's
  # digest stands on the command line too: the compile cache does not read
  # the list, and a changed list must compile anew.
  set(VASTMERE_FUZZ_COVERAGE_LIST ${PROJECT_SOURCE_DIR}/cmake/fuzz_coverage.txt CACHE STRING
      "The sources given libFuzzer's coverage instrumentation (empty: every source)")
  if(VASTMERE_FUZZ_COVERAGE_LIST)
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${VASTMERE_FUZZ_COVERAGE_LIST})
    file(MD5 ${VASTMERE_FUZZ_COVERAGE_LIST} VASTMERE_FUZZ_COVERAGE_DIGEST)
    # Named from the build folder (where every compile runs): an absolute
    # path differs between checkouts, and the compile cache, which does not
    # know the option takes a path, then reused no object of another one.
    file(RELATIVE_PATH VASTMERE_FUZZ_COVERAGE_LIST_FROM_BUILD ${CMAKE_BINARY_DIR} ${VASTMERE_FUZZ_COVERAGE_LIST})
    target_compile_options(vastmere_fuzz_coverage INTERFACE
      -fsanitize-coverage-allowlist=${VASTMERE_FUZZ_COVERAGE_LIST_FROM_BUILD}
      -DVASTMERE_FUZZ_COVERAGE_LIST=${VASTMERE_FUZZ_COVERAGE_DIGEST})
  endif()
endif()

# Code that only tests or measures the game (test programs, their fixtures,
# benchmarks) is not optimised in the Debug configuration: it compiles two to
# three times faster, and the game's own code keeps the configuration's
# optimisation.
add_library(vastmere_test_code INTERFACE)
target_compile_options(vastmere_test_code INTERFACE $<$<CONFIG:Debug>:-O0>)
# g++ 12 optimising reports false overlaps in std::string's inlined inserts
# (its bug 105329: a literal + a temporary string), which the tests' and
# benchmarks' text building meets in many places; the game's code keeps the
# warning.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(vastmere_test_code INTERFACE -Wno-restrict)
endif()
# A precompiled header without its time stamp, so that ccache can reuse it.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  target_compile_options(vastmere_test_code INTERFACE -Xclang -fno-pch-timestamp)
endif()
