# The host bridge against a real JVM, in a test program of its own that starts one JVM through
# the invocation interface: the bridge against a Java stand-in (tests/jvm/org/bramblewick/test),
# and the real Android host activity (platform/android/app/src/main/java) compiled against minimal
# stand-ins of the Android and SDL classes it uses (tests/jvm/standins), driven by the game's
# own host calls (tests/jvm/test_app_activity.cpp).

# The JVM test needs jni.h and libjvm, so it stays out of the engine test program.
get_target_property(_bw_engine_test_sources engine_tests SOURCES)
list(FILTER _bw_engine_test_sources EXCLUDE REGEX ".*/test_host_jni\\.cpp$")
set_property(TARGET engine_tests PROPERTY SOURCES ${_bw_engine_test_sources})

find_package(Java COMPONENTS Development QUIET)
if(TARGET bw_platform_jni AND Java_JAVAC_EXECUTABLE)
    set(_bw_jvm_classes ${CMAKE_CURRENT_BINARY_DIR}/jvm_classes)
    set(_bw_jvm_stamp ${CMAKE_CURRENT_BINARY_DIR}/jvm_classes.stamp)
    file(GLOB_RECURSE _bw_jvm_sources CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_LIST_DIR}/../jvm/*.java
         ${CMAKE_SOURCE_DIR}/platform/android/app/src/main/java/org/bramblewick/*.java)
    # tests/jvm/hidden: classes kept off the JVM's class path, which only a class loader of
    # their own reaches (as an app's classes on a phone).
    set(_bw_jvm_hidden_classes ${CMAKE_CURRENT_BINARY_DIR}/jvm_hidden_classes)
    list(FILTER _bw_jvm_sources EXCLUDE REGEX "/jvm/hidden/")
    file(GLOB_RECURSE _bw_jvm_hidden_sources CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_LIST_DIR}/../jvm/hidden/*.java)
    set(_bw_app_strings ${CMAKE_SOURCE_DIR}/platform/android/app/src/main/res/values/strings.xml)
    # --release keeps the classes loadable by an older JVM than the javac found.
    add_custom_command(OUTPUT ${_bw_jvm_stamp}
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${_bw_jvm_classes} ${_bw_jvm_hidden_classes}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${_bw_jvm_classes} ${_bw_jvm_hidden_classes}
        COMMAND ${Java_JAVAC_EXECUTABLE} --release 11 -Xlint:all -Werror -d ${_bw_jvm_classes}
                ${_bw_jvm_sources}
        COMMAND ${Java_JAVAC_EXECUTABLE} --release 11 -Xlint:all -Werror
                -d ${_bw_jvm_hidden_classes} ${_bw_jvm_hidden_sources}
        # The app's strings, which the stand-in Context reads from the class path.
        COMMAND ${CMAKE_COMMAND} -E copy ${_bw_app_strings} ${_bw_jvm_classes}/res/values/strings.xml
        COMMAND ${CMAKE_COMMAND} -E touch ${_bw_jvm_stamp}
        DEPENDS ${_bw_jvm_sources} ${_bw_jvm_hidden_sources} ${_bw_app_strings}
        COMMENT "Compiling the host activity and its Java stand-ins")
    add_custom_target(bw_jvm_classes DEPENDS ${_bw_jvm_stamp})

    add_executable(engine_jni_tests ${CMAKE_CURRENT_LIST_DIR}/test_host_jni.cpp
                   ${CMAKE_CURRENT_LIST_DIR}/../jvm/test_app_activity.cpp)
    add_dependencies(engine_jni_tests bw_jvm_classes)
    target_include_directories(engine_jni_tests PRIVATE ${JNI_INCLUDE_DIRS}
                               ${CMAKE_CURRENT_LIST_DIR}/../jvm)
    target_link_libraries(engine_jni_tests PRIVATE bw_platform_jni ${JNI_LIBRARIES} bw_test_support
                          GTest::gtest_main)
    target_compile_definitions(engine_jni_tests PRIVATE BW_JVM_CLASS_DIR="${_bw_jvm_classes}"
                               BW_JVM_HIDDEN_CLASS_DIR="${_bw_jvm_hidden_classes}")
    # One test entry for the whole program: one JVM start, and plain set_tests_properties,
    # which takes list values (gtest_discover_tests here passes only the first item of a list).
    # The JVM handles its own signals and keeps its memory to the end, which the sanitizer build
    # would report: the test runs in the optimised build only.
    add_test(NAME engine_jni_tests COMMAND engine_jni_tests WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(engine_jni_tests PROPERTIES
        LABELS "engine;game;release-only" ENVIRONMENT "${BW_TEST_ENV}"
        SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
else()
    # Say what is missing: a JDK without javac, or one whose jni.h or libjvm was not found.
    if(NOT Java_JAVAC_EXECUTABLE)
        set(_bw_jvm_missing "no javac found (install openjdk-17-jdk-headless, or set JAVA_HOME to a JDK)")
    elseif(NOT JNI_FOUND)
        set(_bw_jdk ${JAVA_HOME})
        if(NOT _bw_jdk)
            set(_bw_jdk "$ENV{JAVA_HOME}")
        endif()
        set(_bw_jvm_missing "the JDK's jni.h or libjvm.so was not found (jni.h: ${JAVA_INCLUDE_PATH}, \
libjvm: ${JAVA_JVM_LIBRARY}; JAVA_HOME: ${_bw_jdk})")
    else()
        set(_bw_jvm_missing "the host bridge's JNI sources are missing (engine/platform/jni)")
    endif()
    if(BW_REQUIRE_JVM_TESTS)
        message(FATAL_ERROR "The host bridge's JVM tests (engine_jni_tests and the Android entry "
                            "test) cannot be built: ${_bw_jvm_missing}")
    endif()
    message(STATUS "Host bridge JVM tests not built: ${_bw_jvm_missing}")
endif()
