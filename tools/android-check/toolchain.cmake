# The host toolchain of the Android build check (tools/check-android.sh): this machine's clang
# in a sysroot that holds what the NDK's sysroot holds (the C and C++ libraries, zlib, jni.h)
# and nothing else, with CMake's library, include and package searches confined to it, as the
# NDK's toolchain file confines them. The sources of the SDL family and the rest are handed to
# the build as FETCHCONTENT_SOURCE_DIR_<NAME> folders, never searched for.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${CMAKE_HOST_SYSTEM_PROCESSOR})
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)

# The sysroot comes from the command line, and through the environment into CMake's own test
# projects (which read this file again).
if(BW_CHECK_SYSROOT)
    set(ENV{BW_CHECK_SYSROOT} "${BW_CHECK_SYSROOT}")
else()
    set(BW_CHECK_SYSROOT "$ENV{BW_CHECK_SYSROOT}")
endif()
if(NOT IS_DIRECTORY "${BW_CHECK_SYSROOT}")
    message(FATAL_ERROR "BW_CHECK_SYSROOT is not a folder: '${BW_CHECK_SYSROOT}'")
endif()
set(CMAKE_SYSROOT "${BW_CHECK_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH "${BW_CHECK_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config sees only the sysroot's (none): no library of this machine is found through it.
set(ENV{PKG_CONFIG_LIBDIR} "${BW_CHECK_SYSROOT}/usr/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${BW_CHECK_SYSROOT}")
