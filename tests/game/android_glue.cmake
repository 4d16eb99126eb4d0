# The Android entry (platform/android/app/src/main/cpp/main.cpp) built here as the device builds
# it: a shared library of the very source list the phone's library compiles (sources.cmake there:
# the engine, the game, platform/sdl and the entry, with the desktop's SDL and the JDK's jni.h
# in place of the NDK's), in which nothing may stay unresolved. Only the calls that need the NDK
# are left out (the storage folder, the device log). A test loads it the way SDL's activity does
# and runs the game through its SDL_main.
if(TARGET bw_platform_jni)
    set(BW_ROOT ${CMAKE_SOURCE_DIR})
    include(${CMAKE_SOURCE_DIR}/platform/android/app/src/main/cpp/sources.cmake)
    add_library(bramblewick_android_check SHARED ${BW_ANDROID_SOURCES})
    target_include_directories(bramblewick_android_check PRIVATE ${BW_ANDROID_INCLUDE_DIRS}
                               ${JNI_INCLUDE_DIRS} ${RAPIDJSON_INCLUDE_DIR})
    target_link_libraries(bramblewick_android_check PRIVATE PkgConfig::SDL2 PkgConfig::SQLITE3
                          PkgConfig::PUGIXML ZLIB::ZLIB Threads::Threads)
    # A sanitizer build leaves the sanitizer's runtime to the program that loads the library
    # (clang links it into executables only), so the check for unresolved names is off there.
    if(NOT BW_SANITIZE)
        target_link_options(bramblewick_android_check PRIVATE -Wl,--no-undefined)
    endif()
    set_target_properties(bramblewick_android_check PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/android-entry)
    add_dependencies(game_tests bramblewick_android_check)
    target_compile_definitions(game_tests PRIVATE
        BW_ANDROID_CHECK_LIBRARY="$<TARGET_FILE:bramblewick_android_check>")
endif()
