# The screen-table test asks the autoplay which screens it can play, so the autoplay (all of
# tools/autoplay but its main) is built into the game tests too.
file(GLOB autoplay_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/autoplay/*.cpp)
list(FILTER autoplay_sources EXCLUDE REGEX ".*/main\\.cpp$")
target_sources(game_tests PRIVATE ${autoplay_sources})
target_include_directories(game_tests PRIVATE ${CMAKE_SOURCE_DIR}/tools/autoplay)
