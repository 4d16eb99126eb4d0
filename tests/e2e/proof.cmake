# Labels for the long proof tests of e2e_tests, so that each runs once, in the build where it
# matters: `release-only` (timing-sensitive, e.g. kills mid-write) or `sanitizer-only` (long
# runs whose worth is the sanitizer's watch). gtest_discover_tests finds the tests at test
# time, so the labels are set by a script CTest includes after the discovered list.
set(_bw_proof_labels
    "CrashStore[.]"  "e2e,release-only"
    "MonkeyLong[.]"  "e2e,sanitizer-only"
    "SoakLong[.]"    "e2e,sanitizer-only"
    "SoakMemory[.]"  "e2e,release-only"
    # SDL shows its X11 message box from a forked copy of the program, which a sanitized
    # program with threads cannot be: the real "Leave the game?" box is answered in the
    # optimised build.
    "WindowUnderXvfb[.]TwoClicks"  "e2e,release-only")
set(_bw_proof_script "${CMAKE_CURRENT_BINARY_DIR}/e2e_proof_labels.cmake")
file(WRITE ${_bw_proof_script} "set(_rules \"${_bw_proof_labels}\")\n")
file(APPEND ${_bw_proof_script} [=[
list(LENGTH _rules _n)
math(EXPR _last "${_n} - 1")
foreach(_test IN LISTS e2e_tests_TESTS)
    foreach(_i RANGE 0 ${_last} 2)
        math(EXPR _j "${_i} + 1")
        list(GET _rules ${_i} _pattern)
        list(GET _rules ${_j} _labels)
        string(REPLACE "," ";" _labels "${_labels}")
        if(_test MATCHES "^${_pattern}")
            set_tests_properties("${_test}" PROPERTIES LABELS "${_labels}")
        endif()
    endforeach()
endforeach()
]=])
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_bw_proof_script})

# The monkey and soak tests run the built tools.
foreach(_bw_tool monkey autoplay)
    if(TARGET ${_bw_tool} AND TARGET e2e_tests)
        add_dependencies(e2e_tests ${_bw_tool})
    endif()
endforeach()
