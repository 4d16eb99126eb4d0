# Every spoken file against its words in tools/assets/speech.tsv: the offline recogniser hears it
# as its own phrase (also under the sparkle), and all are equally loud. Runs where the recogniser
# and ffmpeg are installed (tools/install-deps.sh assets installs them); skipped elsewhere.
find_program(BW_PYTHON3 python3)
if(BW_PYTHON3)
    add_test(NAME assets_speech
        COMMAND ${BW_PYTHON3} ${CMAKE_SOURCE_DIR}/tools/assets/speech_check.py
                ${CMAKE_SOURCE_DIR}/Resources/sounds ${CMAKE_BINARY_DIR}/speech-check)
    set_tests_properties(assets_speech PROPERTIES LABELS game SKIP_RETURN_CODE 77)
endif()
