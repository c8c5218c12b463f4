# The headless game harness and the sample game it plays, without the test
# framework: the tests' fixtures and the benchmarks both link it.
if(NOT TARGET vastmere_headless)
  set(VASTMERE_HEADLESS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/sample_game.cpp
    ${CMAKE_CURRENT_LIST_DIR}/game_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/headless_game.cpp
    ${CMAKE_CURRENT_LIST_DIR}/headless_screen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/military_probes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/order_driver.cpp)
  add_library(vastmere_headless STATIC ${VASTMERE_HEADLESS_SOURCES})
  target_include_directories(vastmere_headless PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
  target_link_libraries(vastmere_headless PUBLIC vastmere_game vastmere_test_code)
  # The sample world the build writes.
  target_compile_definitions(vastmere_headless PRIVATE
    VASTMERE_SAMPLE_WORLD_DIR="${VASTMERE_SAMPLE_WORLD_DIR}")
  vastmere_needs_sample_world(vastmere_headless)
  # The harness's own work of every frame and month (the state hash's walk
  # of every province and country, the summary's daily counts) keeps the
  # configuration's optimisation that the rest of the test code drops, and
  # clang inlines the game's small accessors there (with the sanitizers'
  # checks they cost more than -O1's inlining threshold): unoptimised, the
  # walk called a province's discovery flag once for each of 1001 countries
  # and cost as much as the months of the game it hashed. (Compiled alone:
  # not in a unity batch nor with the precompiled header of another
  # optimisation.)
  set(clang_debug "$<AND:$<CONFIG:Debug>,$<CXX_COMPILER_ID:Clang>>")
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/game_state.cpp ${CMAKE_CURRENT_LIST_DIR}/headless_game.cpp
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON COMPILE_OPTIONS
    "$<$<CONFIG:Debug>:-O1>;$<${clang_debug}:-mllvm>;$<${clang_debug}:-inline-threshold=400>")
  vastmere_unity(vastmere_headless)
endif()
