# Every spoken file against its words in tools/assets/speech.tsv: the offline recogniser hears it
# as its own phrase (also under the sparkle), and all are equally loud. It needs python3, the
# recogniser with its English model and ffmpeg (tools/install-deps.sh installs them with the
# test command's packages); without them it reports itself skipped (exit 77), which the test
# command refuses. One build runs it: the sounds are the same in both.
find_program(BW_PYTHON3 python3)
if(BW_PYTHON3)
    add_test(NAME assets_speech
        COMMAND ${BW_PYTHON3} ${CMAKE_SOURCE_DIR}/tools/assets/speech_check.py
                ${CMAKE_SOURCE_DIR}/Resources/sounds ${CMAKE_BINARY_DIR}/speech-check)
else()
    add_test(NAME assets_speech COMMAND sh -c "echo 'skipped: python3 is not installed'; exit 77")
endif()
set_tests_properties(assets_speech PROPERTIES LABELS "game;release-only" SKIP_RETURN_CODE 77)
