# The Android glue cannot be linked here, but it is compiled against the JDK's jni.h so that it
# keeps up with the engine and the game entry.
if(JNI_FOUND AND TARGET bw_game)
    add_library(bw_android_glue OBJECT ${CMAKE_SOURCE_DIR}/platform/android/jni/main.cpp)
    target_include_directories(bw_android_glue PRIVATE ${JNI_INCLUDE_DIRS}
                               ${CMAKE_SOURCE_DIR}/engine ${CMAKE_SOURCE_DIR}/Classes)
    add_dependencies(game_tests bw_android_glue)
endif()
