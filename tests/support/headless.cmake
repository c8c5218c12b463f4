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
  vastmere_unity(vastmere_headless)
endif()
