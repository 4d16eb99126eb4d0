# The engine's layering, checked: every include runs down (a script over the sources), and a
# portable module or the game that includes SDL does not build (probes outside the default
# build, built by the tests and expected to fail).
add_test(NAME layering.IncludesRunDown
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
                 -P ${CMAKE_CURRENT_LIST_DIR}/scripts/check_includes.cmake)
set_tests_properties(layering.IncludesRunDown PROPERTIES LABELS "engine;layering")

foreach(_bw_probe scene_includes_sdl:bw_scene game_includes_sdl:bw_game)
    string(REPLACE ":" ";" _bw_probe ${_bw_probe})
    list(GET _bw_probe 0 _bw_probe_name)
    list(GET _bw_probe 1 _bw_probe_links)
    add_library(bw_probe_${_bw_probe_name} OBJECT EXCLUDE_FROM_ALL
                ${CMAKE_CURRENT_LIST_DIR}/probes/${_bw_probe_name}.cpp)
    target_link_libraries(bw_probe_${_bw_probe_name} PRIVATE ${_bw_probe_links})
    add_test(NAME layering.${_bw_probe_name}_does_not_build
             COMMAND ${CMAKE_COMMAND} -DBINARY_DIR=${CMAKE_BINARY_DIR}
                     -DTARGET=bw_probe_${_bw_probe_name} "-DEXPECT=SDL\\.h"
                     -P ${CMAKE_CURRENT_LIST_DIR}/scripts/expect_build_failure.cmake)
    set_tests_properties(layering.${_bw_probe_name}_does_not_build PROPERTIES LABELS "engine;layering")
endforeach()
