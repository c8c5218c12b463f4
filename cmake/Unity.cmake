# Unity batches: with VASTMERE_UNITY a target's sources compile a few at a
# time, each batch as one file that includes them. At -O1 under the
# sanitizers most of a file's compile goes to the inline and template
# functions it emits again (the standard library's, the game's headers'); a
# batch emits each once. It pays in a clean build (./check turns it on) and
# costs in an incremental one, where a touched source compiles its whole
# batch again and the compile cache misses when any file of the batch
# changed, so it is off by default.
#
# Sources in a batch share one file's scope: two file-local helpers of one
# name clash. Give such a helper a distinct name or a named namespace; a
# file that cannot join (macros it leaves defined, say) gets the source
# property SKIP_UNITY_BUILD_INCLUSION and a comment why. Sources with their
# own compile definitions or options compile alone anyway.
option(VASTMERE_UNITY "Compile each library's and test program's sources in batches (unity build)" OFF)
set(VASTMERE_UNITY_BATCH 8 CACHE STRING "Sources in one unity batch")
# The game's library batches twice as many: its 370 sources made 47 batches
# of 8, each compiling the same headers' inline and template functions again.
set(VASTMERE_UNITY_GAME_BATCH 16 CACHE STRING "Sources in one unity batch of the game's library")
# The test programs and the benchmarks (their code unoptimised) batch twice
# as many: most of their files' compile is the test framework's and the
# game's templates, which a batch instantiates once (a pair of test_country's
# batches of 8: 40.8 CPU-s, one batch of their 16 files: 31.3 CPU-s), and
# each program still has a few batches to spread over the cores.
set(VASTMERE_UNITY_PROGRAM_BATCH 16 CACHE STRING "Sources in one unity batch of a test or benchmark program")

# libFuzzer's coverage list names sources, but the compiler sees a batch's
# own file: the sources the list names batch apart ("cov" batches), and the
# compiler reads a second list that names those batches.
set(VASTMERE_UNITY_COVERED_REGEX "")
if(VASTMERE_UNITY AND VASTMERE_FUZZ AND VASTMERE_FUZZ_COVERAGE_LIST)
  file(STRINGS ${VASTMERE_FUZZ_COVERAGE_LIST} coverage_lines REGEX "^src:")
  set(regexes "")
  foreach(line IN LISTS coverage_lines)
    string(REGEX REPLACE "^src:[ \t]*" "" glob "${line}")
    string(STRIP "${glob}" glob)
    string(REGEX REPLACE "([.+()^$|{}\\\\])" "\\\\\\1" regex "${glob}")
    string(REPLACE "*" ".*" regex "${regex}")
    string(REPLACE "?" "." regex "${regex}")
    list(APPEND regexes "^${regex}$")
  endforeach()
  list(JOIN regexes "|" VASTMERE_UNITY_COVERED_REGEX)
  # A second list beside the first: clang joins them.
  set(list ${CMAKE_BINARY_DIR}/fuzz_coverage_unity.txt)
  file(CONFIGURE OUTPUT ${list} CONTENT "src:*/Unity/unity_cov*\n")
  target_compile_options(vastmere_fuzz_coverage INTERFACE -fsanitize-coverage-allowlist=${list})
endif()

# Puts the target's C++ sources into batches of VASTMERE_UNITY_BATCH (of
# VASTMERE_UNITY_PROGRAM_BATCH for a program), in
# their order (the files of one folder together, sharing most headers).
# Call it in the folder that made the target.
# A second argument, when given, is the target's batch size.
function(vastmere_unity target)
  get_target_property(sources ${target} SOURCES)
  # Every batched target's sources are listed (whether batched in this tree
  # or not) for the check that no two of them define a name that would
  # clash in one batch (tools/file_local_names).
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE)
    get_source_file_property(skip ${path} SKIP_UNITY_BUILD_INCLUSION)
    if(path MATCHES "\\.cpp$" AND NOT skip)
      set_property(GLOBAL APPEND PROPERTY VASTMERE_UNITY_SOURCES "${target}\t${path}")
    endif()
  endforeach()
  if(NOT VASTMERE_UNITY)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  set(batch ${VASTMERE_UNITY_BATCH})
  if(ARGC GREATER 1)
    set(batch ${ARGV1})
  elseif(type STREQUAL "EXECUTABLE")
    set(batch ${VASTMERE_UNITY_PROGRAM_BATCH})
  endif()
  set(covered "")
  set(plain "")
  set(covreader "")
  set(reader "")
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE)
    get_source_file_property(skip ${path} SKIP_UNITY_BUILD_INCLUSION)
    if(skip)
      continue()
    endif()
    # The fuzz targets' readers carry more instrumentation, as options of
    # their own (cmake/Flags.cmake), which would keep each out of the
    # batches: they batch among themselves, the options set on the batch.
    get_source_file_property(options ${path} COMPILE_OPTIONS)
    set(kind "")
    if(VASTMERE_FUZZ_READER_FLAGS AND options STREQUAL "${VASTMERE_FUZZ_READER_FLAGS}")
      set(kind reader)
    endif()
    if(VASTMERE_UNITY_COVERED_REGEX AND path MATCHES "${VASTMERE_UNITY_COVERED_REGEX}")
      if(kind STREQUAL "reader")
        list(APPEND covreader ${path})
      else()
        list(APPEND covered ${path})
      endif()
    elseif(kind STREQUAL "reader")
      list(APPEND reader ${path})
    else()
      list(APPEND plain ${path})
    endif()
  endforeach()
  foreach(kind covered plain covreader reader)
    set(index 0)
    set(count 0)
    foreach(path IN LISTS ${kind})
      if(kind STREQUAL "covered")
        set(group cov${index})
      elseif(kind STREQUAL "plain")
        set(group batch${index})
      else()
        # covreader<N> batches are named by the second coverage list too.
        set(group ${kind}${index})
        set_property(SOURCE ${path} PROPERTY COMPILE_OPTIONS)
        set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}.dir/Unity/unity_${group}_cxx.cxx
                                    PROPERTIES COMPILE_OPTIONS "${VASTMERE_FUZZ_READER_FLAGS}")
      endif()
      set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${group})
      math(EXPR count "${count} + 1")
      if(count EQUAL batch)
        set(count 0)
        math(EXPR index "${index} + 1")
      endif()
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()
