# What libbramblewick.so compiles of ours: the engine, the game, the game on SDL (platform/sdl,
# the part of platform/ the phone runs) and the Android entry. Read by CMakeLists.txt beside this
# file (the phone's build, through Gradle) and by the desktop test that builds the same library
# (tests/game/android_glue.cmake), so both compile the same list. BW_ROOT is the repository.
file(GLOB_RECURSE BW_ANDROID_SOURCES CONFIGURE_DEPENDS ${BW_ROOT}/engine/*.cpp
     ${BW_ROOT}/Classes/*.cpp)
file(GLOB _bw_android_sdl_game CONFIGURE_DEPENDS ${BW_ROOT}/platform/sdl/*.cpp)
list(APPEND BW_ANDROID_SOURCES ${_bw_android_sdl_game}
     ${BW_ROOT}/platform/android/app/src/main/cpp/main.cpp)
set(BW_ANDROID_INCLUDE_DIRS ${BW_ROOT}/engine ${BW_ROOT}/Classes ${BW_ROOT}/platform/sdl)
