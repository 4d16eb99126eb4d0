# Read by cpack before it makes the Debian package (CPACK_PROJECT_CONFIG_FILE): the package
# depends on the runtime libraries the program links, as dpkg-shlibdeps finds them. CPack's own
# search (CPACK_DEBIAN_PACKAGE_SHLIBDEPS) first runs `file` on each of the several hundred
# asset files, which takes seconds; only the program can link anything.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_DEBIAN_PACKAGE_DEPENDS)
    set(_bw_work "${CPACK_PACKAGE_DIRECTORY}/shlibdeps")
    file(MAKE_DIRECTORY "${_bw_work}/debian")
    file(TOUCH "${_bw_work}/debian/control")  # dpkg-shlibdeps wants a source package around it
    execute_process(COMMAND dpkg-shlibdeps -O "-e${CPACK_BW_PROGRAM}"
        WORKING_DIRECTORY "${_bw_work}" RESULT_VARIABLE _bw_result
        OUTPUT_VARIABLE _bw_output ERROR_VARIABLE _bw_errors OUTPUT_STRIP_TRAILING_WHITESPACE)
    file(REMOVE_RECURSE "${_bw_work}")
    if(NOT _bw_result EQUAL 0 OR NOT _bw_output MATCHES "shlibs:Depends=(.+)")
        message(FATAL_ERROR "dpkg-shlibdeps found no dependencies of ${CPACK_BW_PROGRAM}: ${_bw_errors}")
    endif()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")
endif()
