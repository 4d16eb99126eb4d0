# The property list fuzz target. fuzz_plist.cpp also joins fuzz_tests (as a replay of the seed
# corpus over the same entry), which builds with any compiler. The libFuzzer program needs
# clang's -fsanitize=fuzzer; with another compiler it is skipped, never built with a second one.
# The code under test is compiled into the target so that libFuzzer sees its coverage.

if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    include(CheckCXXSourceCompiles)
    set(CMAKE_REQUIRED_FLAGS -fsanitize=fuzzer)
    set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=fuzzer)
    check_cxx_source_compiles(
        "#include <cstdint>\n#include <cstddef>\nextern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }"
        BW_HAVE_LIBFUZZER)
    unset(CMAKE_REQUIRED_FLAGS)
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
endif()

if(BW_HAVE_LIBFUZZER)
    set(fuzz_plist_sources
        ${CMAKE_CURRENT_LIST_DIR}/fuzz_plist.cpp
        ${CMAKE_SOURCE_DIR}/engine/gfx/Plist.cpp
        ${CMAKE_SOURCE_DIR}/engine/gfx/Inflate.cpp
        ${CMAKE_SOURCE_DIR}/engine/gfx/BlendMode.cpp
        ${CMAKE_SOURCE_DIR}/engine/gfx/ParticleConfig.cpp
        ${CMAKE_SOURCE_DIR}/engine/gfx/ParticleEmitter.cpp
        ${CMAKE_SOURCE_DIR}/engine/base/Random.cpp)
    add_executable(fuzz_plist ${fuzz_plist_sources})
    target_include_directories(fuzz_plist PRIVATE ${CMAKE_SOURCE_DIR}/engine)
    target_compile_definitions(fuzz_plist PRIVATE BW_LIBFUZZER=1)
    target_compile_options(fuzz_plist PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(fuzz_plist PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(fuzz_plist PRIVATE PkgConfig::PUGIXML ZLIB::ZLIB)
    set_target_properties(fuzz_plist PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)

    # A short, seeded run from the committed seeds. New inputs go to the build folder only.
    set(fuzz_plist_work ${CMAKE_BINARY_DIR}/fuzz/plist-corpus)
    file(MAKE_DIRECTORY ${fuzz_plist_work} ${CMAKE_BINARY_DIR}/fuzz/artifacts)
    add_test(NAME fuzz_plist_short
             COMMAND fuzz_plist -seed=1 -runs=20000 -max_len=8192
                     -artifact_prefix=${CMAKE_BINARY_DIR}/fuzz/artifacts/
                     ${fuzz_plist_work} ${CMAKE_CURRENT_LIST_DIR}/corpus/plist)
    set_tests_properties(fuzz_plist_short PROPERTIES LABELS fuzz TIMEOUT 300)
elseif(BW_BUILD_FUZZ)
    message(STATUS "fuzz_plist needs clang with libFuzzer; only its corpus replay is built")
endif()

# ---------------------------------------------------------------------------------------------
# The description text fuzz target: the text reader and the typed subtitles. fuzz_text.cpp also
# joins fuzz_tests as a replay of corpus/text/. The two files under test are compiled into the
# target for their coverage; the rest of the game and the engine come from their libraries.
if(BW_HAVE_LIBFUZZER AND TARGET bw_game)
    add_executable(fuzz_text
        ${CMAKE_CURRENT_LIST_DIR}/fuzz_text.cpp
        ${CMAKE_SOURCE_DIR}/Classes/menus/Subtitles.cpp
        ${CMAKE_SOURCE_DIR}/Classes/menus/Description_Screen.cpp)
    target_include_directories(fuzz_text PRIVATE ${CMAKE_SOURCE_DIR}/Classes
                               ${CMAKE_SOURCE_DIR}/engine ${RAPIDJSON_INCLUDE_DIR})
    target_compile_definitions(fuzz_text PRIVATE BW_LIBFUZZER=1)
    target_compile_options(fuzz_text PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(fuzz_text PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(fuzz_text PRIVATE bw_game bw_engine)
    set_target_properties(fuzz_text PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)

    set(fuzz_text_work ${CMAKE_BINARY_DIR}/fuzz/text-corpus)
    file(MAKE_DIRECTORY ${fuzz_text_work} ${CMAKE_BINARY_DIR}/fuzz/artifacts)
    add_test(NAME fuzz_text_short
             COMMAND fuzz_text -seed=1 -runs=20000 -max_len=4096
                     -artifact_prefix=${CMAKE_BINARY_DIR}/fuzz/artifacts/
                     ${fuzz_text_work} ${CMAKE_CURRENT_LIST_DIR}/corpus/text)
    set_tests_properties(fuzz_text_short PROPERTIES LABELS fuzz TIMEOUT 300
                         ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
elseif(BW_BUILD_FUZZ)
    message(STATUS "fuzz_text needs clang with libFuzzer; only its corpus replay is built")
endif()

# ---------------------------------------------------------------------------------------------
# The desktop program's script and command-line parsers, the key-value store's key and value
# paths, and the PNG row reader. fuzz_script.cpp, fuzz_store.cpp and fuzz_png.cpp also join
# fuzz_tests (a replay of corpus/script/, corpus/store/ and corpus/png/ and a seeded sweep). The code under test is compiled into
# each target for its coverage; the rest comes from the engine library.
if(BW_HAVE_LIBFUZZER)
    set(_bw_fuzz_script_sources
        ${CMAKE_SOURCE_DIR}/platform/desktop/Script.cpp
        ${CMAKE_SOURCE_DIR}/platform/desktop/DesktopOptions.cpp)
    set(_bw_fuzz_store_sources
        ${CMAKE_SOURCE_DIR}/engine/storage/KeyValueStore.cpp
        ${CMAKE_SOURCE_DIR}/engine/storage/sqlite/SqliteStore.cpp)
    set(_bw_fuzz_png_sources ${CMAKE_SOURCE_DIR}/engine/gfx/PngRows.cpp)
    # Runs per short test: a store input opens, writes and reopens a database, so fewer.
    set(_bw_fuzz_script_runs 20000)
    set(_bw_fuzz_store_runs 3000)
    set(_bw_fuzz_png_runs 20000)
    foreach(_bw_fuzz script store png)
        add_executable(fuzz_${_bw_fuzz} ${CMAKE_CURRENT_LIST_DIR}/fuzz_${_bw_fuzz}.cpp
                       ${_bw_fuzz_${_bw_fuzz}_sources})
        target_include_directories(fuzz_${_bw_fuzz} PRIVATE ${CMAKE_SOURCE_DIR}/engine
                                   ${CMAKE_SOURCE_DIR}/platform/desktop)
        target_compile_definitions(fuzz_${_bw_fuzz} PRIVATE BW_LIBFUZZER=1)
        target_compile_options(fuzz_${_bw_fuzz} PRIVATE -fsanitize=fuzzer,address,undefined)
        target_link_options(fuzz_${_bw_fuzz} PRIVATE -fsanitize=fuzzer,address,undefined)
        target_link_libraries(fuzz_${_bw_fuzz} PRIVATE bw_engine PkgConfig::SQLITE3)
        set_target_properties(fuzz_${_bw_fuzz} PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                              ${CMAKE_BINARY_DIR}/fuzz)
        set(_bw_fuzz_work ${CMAKE_BINARY_DIR}/fuzz/${_bw_fuzz}-corpus)
        file(MAKE_DIRECTORY ${_bw_fuzz_work} ${CMAKE_BINARY_DIR}/fuzz/artifacts)
        add_test(NAME fuzz_${_bw_fuzz}_short
                 COMMAND fuzz_${_bw_fuzz} -seed=1 -runs=${_bw_fuzz_${_bw_fuzz}_runs} -max_len=2048
                         -artifact_prefix=${CMAKE_BINARY_DIR}/fuzz/artifacts/
                         ${_bw_fuzz_work} ${CMAKE_CURRENT_LIST_DIR}/corpus/${_bw_fuzz})
        set_tests_properties(fuzz_${_bw_fuzz}_short PROPERTIES LABELS fuzz TIMEOUT 300)
    endforeach()
elseif(BW_BUILD_FUZZ)
    message(STATUS "fuzz_script, fuzz_store and fuzz_png need clang with libFuzzer; only their replays are built")
endif()
