# Every spoken file against its words in tools/assets/speech.tsv: the offline recogniser hears it
# as its own phrase alone, under the sparkle and over the music as the game mixes it, and all are
# equally loud. It needs python3, the recogniser with its English model and ffmpeg
# (tools/install-deps.sh installs them with the test command's packages); without one of them it
# fails, saying which. One build runs it: the sounds are the same in both.
find_program(BW_PYTHON3 python3)
if(BW_PYTHON3)
    add_test(NAME assets_speech
        COMMAND ${BW_PYTHON3} ${CMAKE_SOURCE_DIR}/tools/assets/speech_check.py
                ${CMAKE_SOURCE_DIR}/Resources/sounds ${CMAKE_BINARY_DIR}/speech-check)
else()
    add_test(NAME assets_speech
        COMMAND sh -c "echo 'FAIL the speech check cannot run: python3 is not installed'; exit 1")
endif()
set_tests_properties(assets_speech PROPERTIES LABELS "game;release-only")
